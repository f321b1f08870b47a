/*
 * Tests a laser device that works through a linked driver. SetUp links the driver but does not
 * initialize the laser, and until Initialize has run the laser answers defaults and passes nothing
 * on. After that the tests cover its name, the range check on the wavelength, saving and restoring
 * through a filter setting, the archive, and lookup by laser type. The laser name seen through
 * automation is a stored copy that GetLaserName refreshes from the driver, so the order of those
 * calls matters.
 */
#include "devices/logical/Laser.h"

#include "automation/core/FilterSetting.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/tests/ProgramTreeFixture.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

namespace {

class LaserTest : public ProgramTreeFixture {
protected:
    void SetUp() override {
        ProgramTreeFixture::SetUp();
        driver = Add<CTestLaserDriver>(root);
        laser = Add<CLaser>(root);
        laser->SetPhysicalDevice(driver);
        laser->SetLaserType(50);
        ASSERT_EQ(laser->QueryDispatch(dispatch.Put()), S_OK);
        mask.Initialize();
    }

    CTestLaserDriver* driver = nullptr;
    CLaser* laser = nullptr;
    CComPtr<IDispatch> dispatch;
    CInstrumentSettingsMask mask;
};

TEST_F(LaserTest, WithoutItsDriverTheLaserAnswersItsDefaults) {
    EXPECT_EQ(laser->GetLaserName(), L"");
    EXPECT_EQ(laser->GetLaserStatus(), -1);
    EXPECT_EQ(laser->GetWavelength(), 0);
    EXPECT_FALSE(laser->GetShutter());
    EXPECT_EQ(laser->GetPower(), 0.0);
    // 5000 lies outside the driver's range, yet no error is raised here, because the uninitialized
    // laser drops the value before any range check.
    laser->SetWavelength(5000);
    laser->SetShutter(1);
    EXPECT_TRUE(driver->m_calls.empty());
}

TEST_F(LaserTest, TheNameIsTheDriversAsLastReadAndCannotBeWritten) {
    laser->Initialize();
    EXPECT_EQ(laser->GetName(), L"Laser (MP)");
    // Still empty after Initialize; the GetLaserName call that follows fetches "Tunable" and
    // stores it.
    EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch.Get(), u"LaserName").result.bstrVal), L"");
    EXPECT_EQ(laser->GetLaserName(), L"Tunable");
    driver->m_name = L"Renamed";
    EXPECT_EQ(PutProperty(dispatch.Get(), u"LaserName", COleVariant(CString(L"Mine"))).hr, S_OK);
    // Neither the driver's new name nor the written "Mine" shows up: the write reports S_OK but
    // changes nothing, and the stored name has not been read again.
    EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch.Get(), u"LaserName").result.bstrVal), L"Tunable");

    EXPECT_EQ(PutProperty(dispatch.Get(), u"LaserType", COleVariant(LONG(33))).hr, S_OK);
    // The bracketed part follows the laser type: 50 gave "MP", while 33 leaves the brackets empty
    // once the link change rebuilds the name.
    laser->OnLinkChanged();
    EXPECT_EQ(laser->GetName(), L"Laser ()");
    EXPECT_EQ(GetProperty(dispatch.Get(), u"LaserType").result.lVal, 33);
}

TEST_F(LaserTest, TheWavelengthStaysInsideTheDriversRange) {
    laser->Initialize();
    laser->SetWavelength(700);
    laser->SetWavelength(1000);
    EXPECT_EQ(driver->m_calls,
              (std::vector<std::string>{"Initialize", "SetWavelength 700", "SetWavelength 1000"}));
    // 700 and 1000 were accepted above, so both limits belong to the range and the values just
    // beyond them fail. A refused value leaves the wavelength at 1000.
    for (LONG beyond : {699, 1001}) {
        const auto error = ErrorOf([&] { laser->SetWavelength(beyond); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->text, L"Wavelength out of range!\nValue = " + std::to_wstring(beyond));
    }
    EXPECT_EQ(laser->GetWavelength(), 1000);
}

TEST_F(LaserTest, TheWavelengthComesBackFromASettingUnderTheLaserGroup) {
    CFilterSetting unsaved;
    laser->SaveFilterSetting(unsaved, mask);
    EXPECT_TRUE(unsaved.empty());
    laser->Initialize();
    CFilterSetting saved;
    laser->SaveFilterSetting(saved, mask);
    const auto records = saved.FindRecords(L"CLaser" + laser->GetName());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_csAttribute, L"Wavelength");
    EXPECT_EQ(records[0].m_csDescription, L"Laser wavelength");
    EXPECT_EQ(records[0].m_Variant.vt, VT_I4);
    // No wavelength has been set yet, so 800 is the value the laser has after Initialize.
    EXPECT_EQ(records[0].m_Variant.lVal, 800);

    laser->SetWavelength(900);
    // Without the laser group in the mask the load still returns true but leaves the driver at
    // 900. Once the group is set, the same setting brings back 800.
    EXPECT_TRUE(laser->LoadFilterSetting(saved, mask));
    EXPECT_EQ(driver->m_wavelength, 900);
    mask.SetGroup(CInstrumentSettingsMask::kGroupLaser, true);
    EXPECT_TRUE(laser->LoadFilterSetting(saved, mask));
    EXPECT_EQ(driver->m_wavelength, 800);
}

TEST_F(LaserTest, TheArchiveKeepsNameAndKind) {
    laser->Initialize();
    // Called for its side effect: it stores the driver's name, which is what the archive then
    // keeps.
    laser->GetLaserName();
    CLaser copy;
    Load(copy, Store(*laser));
    EXPECT_EQ(copy.GetLaserType(), 50);
    EXPECT_EQ(copy.GetPhysicalDeviceName(), laser->GetPhysicalDeviceName());
    BSTR name = nullptr;
    // The copy is not initialized, so "Tunable" can come from the archive alone. The caller owns
    // the returned string and has to free it.
    ASSERT_EQ(copy.get_LaserName(&name), S_OK);
    EXPECT_EQ(platform::BstrToWide(name), L"Tunable");
    SysFreeString(name);
    std::vector<BYTE> newer = Store(*laser);
    // Changing the first stored byte to 1 is enough for Load to reject the archive.
    newer[0] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(copy, newer); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(LaserTest, TheAccessorFindsTheFirstLaserByItsKind) {
    EXPECT_EQ(GetLaser(50), laser);
    EXPECT_EQ(GetLaser(10), nullptr);
    VARIANT choices;
    laser->GetPhysicalDeviceChoices(&choices);
    CPropertyChoices list;
    list.SetFromVariant(choices);
    // The choices hold the driver alone; the laser in the same tree is not offered to itself.
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.GetAt(0).GetText(), driver->GetName());
}

} // namespace
