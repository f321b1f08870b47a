#include "devices/framework/LogicalDevice.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/framework/tests/TreeTestDevices.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>
#include <limits>

using platform::com::testing::GetProperty;
using platform::com::testing::Outcome;
using platform::com::testing::PutProperty;

namespace {

// A tree of a folder holding a logical device and two drivers.
class LogicalDeviceTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        root = container.AddDevice(nullptr, CDeviceOwner(new CTestGroup));
        unit = static_cast<CTestShutter*>(container.AddDevice(root, CDeviceOwner(new CTestShutter)));
        laser = static_cast<CTestLaserDriver*>(container.AddDevice(root, CDeviceOwner(new CTestLaserDriver)));
        spare = static_cast<CTestLaserDriver*>(container.AddDevice(root, CDeviceOwner(new CTestLaserDriver)));
    }

    CComPtr<IDispatch> DispatchOf(CBase& object) {
        CComPtr<IDispatch> dispatch;
        EXPECT_EQ(object.QueryDispatch(dispatch.Put()), S_OK);
        return dispatch;
    }

    CDeviceTreeContainer container;
    CDevice* root = nullptr;
    CTestShutter* unit = nullptr;
    CTestLaserDriver* laser = nullptr;
    CTestLaserDriver* spare = nullptr;
};

TEST_F(LogicalDeviceTest, EveryOperationNeedsInitialisationAndAResolvingDriver) {
    EXPECT_EQ(ErrorOf([&] { unit->CheckInitialized(false); })->code, E_HW_PERFORMACTIONERROR);
    // Initialising ends in the link check, which fails without a driver; the device counts as initialised.
    EXPECT_EQ(ErrorOf([&] { unit->Initialize(); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_TRUE(unit->IsInitialized());
    // The no-check flag skips only the initialised test.
    const auto error = ErrorOf([&] { unit->CheckInitialized(true); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(error->text, L"TestShutter 0 cannot act");

    unit->SetPhysicalDeviceName(L"TestLaserDriver 1");
    EXPECT_EQ(ErrorOf([&] { unit->CheckInitialized(false); }), std::nullopt);
    EXPECT_EQ(unit->GetPhysicalDevice(), spare);
    EXPECT_EQ(unit->GetDriverCapability<CTestLaserDriver>(), spare);
    EXPECT_EQ(unit->GetDriverCapability<IDrvSerialPort>(), nullptr);

    // A name of no driver, or of a device that is no driver, resolves to nothing.
    for (const wchar_t* name : {L"", L"Nothing", L"TestShutter 0", L"TestGroup 0"}) {
        unit->SetPhysicalDeviceName(name);
        EXPECT_EQ(unit->GetPhysicalDevice(), nullptr) << name;
        EXPECT_EQ(ErrorOf([&] { unit->CheckInitialized(false); })->code, E_HW_PERFORMACTIONERROR) << name;
    }
}

TEST_F(LogicalDeviceTest, LinkingTakesTheDriversDescriptionAsName) {
    laser->m_description = L"Argon 488";
    unit->SetName(L"My shutter");
    EXPECT_FALSE(unit->SetPhysicalDevice(nullptr));
    EXPECT_EQ(unit->GetName(), CString(L"My shutter"));

    ASSERT_TRUE(unit->SetPhysicalDevice(laser));
    EXPECT_EQ(unit->GetName(), CString(L"Argon 488"));
    EXPECT_EQ(unit->GetPhysicalDeviceName(), CString(L"TestLaserDriver 0"));
    CString shown;
    ASSERT_TRUE(unit->GetPhysicalDeviceDisplayName(shown));
    EXPECT_EQ(shown, CString(L"TestLaserDriver 0"));

    // A driver without a description leaves the default name, whatever the user called the device.
    unit->SetName(L"My shutter");
    ASSERT_TRUE(unit->SetPhysicalDevice(spare));
    EXPECT_EQ(unit->GetName(), CString(L"TestShutter 0"));

    unit->SetPhysicalDeviceName(L"Nothing");
    EXPECT_FALSE(unit->GetPhysicalDeviceDisplayName(shown));
}

TEST_F(LogicalDeviceTest, ARemovedDriverIsForgottenAndItsNameKept) {
    ASSERT_TRUE(unit->SetPhysicalDevice(laser));
    container.RemoveDevice(laser);
    EXPECT_EQ(unit->GetPhysicalDeviceName(), CString(L"TestLaserDriver 0"));
    EXPECT_EQ(unit->GetPhysicalDevice(), nullptr);
    // The removal of another device leaves the link alone.
    ASSERT_TRUE(unit->SetPhysicalDevice(spare));
    unit->OnDeviceRemoved(root);
    EXPECT_EQ(unit->GetPhysicalDevice(), spare);
}

TEST_F(LogicalDeviceTest, DriverLinkThroughAutomation) {
    CComPtr<IDispatch> dispatch = DispatchOf(*unit);
    Outcome unlinked = GetProperty(dispatch.Get(), u"PhysicalDevice");
    ASSERT_EQ(unlinked.hr, S_OK);
    EXPECT_EQ(unlinked.result.vt, VT_DISPATCH);
    EXPECT_EQ(unlinked.result.pdispVal, nullptr);

    VARIANT driver;
    driver.vt = VT_DISPATCH;
    driver.pdispVal = laser->GetDispatch();
    ASSERT_EQ(PutProperty(dispatch.Get(), u"PhysicalDevice", driver).hr, S_OK);
    Outcome linked = GetProperty(dispatch.Get(), u"PhysicalDevice");
    ASSERT_EQ(linked.hr, S_OK);
    EXPECT_EQ(CDevice::FromDispatch(linked.result.pdispVal), laser);

    // An object that is no driver clears the link.
    driver.pdispVal = root->GetDispatch();
    ASSERT_EQ(PutProperty(dispatch.Get(), u"PhysicalDevice", driver).hr, S_OK);
    EXPECT_TRUE(unit->GetPhysicalDeviceName().IsEmpty());

    // A driver of another tree would leave a pointer that no removal here clears.
    CDeviceTreeContainer other;
    CDevice* foreign = other.AddDevice(nullptr, CDeviceOwner(new CTestLaserDriver));
    driver.pdispVal = foreign->GetDispatch();
    EXPECT_EQ(unit->put_PhysicalDevice(driver.pdispVal), E_INVALIDARG);
    EXPECT_EQ(unit->GetPhysicalDevice(), nullptr);

    // Called early-bound: the late-bound layer does not yet hand a VARIANT result to the member.
    COleVariant offered;
    ASSERT_EQ(unit->get_PhysicalDevice_Choices(&offered), S_OK);
    CPropertyChoices choices;
    choices.SetFromVariant(offered);
    EXPECT_EQ(choices.GetSize(), 0);
}

TEST_F(LogicalDeviceTest, RangeChecksAcceptBothBoundsInEitherOrder) {
    unit->SetName(L"Pinhole");
    EXPECT_EQ(ErrorOf([&] { unit->CheckRange(LONG(0), 10, 0, L"Position"); }), std::nullopt);
    EXPECT_EQ(ErrorOf([&] { unit->CheckRange(LONG(10), 10, 0, L"Position"); }), std::nullopt);
    EXPECT_EQ(ErrorOf([&] { unit->CheckRange(0.5, 1.0, 0.0, L"Gain"); }), std::nullopt);

    const auto high = ErrorOf([&] { unit->CheckRange(LONG(11), 10, 0, L"Position"); });
    ASSERT_TRUE(high);
    EXPECT_EQ(high->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(high->text, L"Pinhole: Position = 11 is not in [10, 0]");
    const auto low = ErrorOf([&] { unit->CheckRange(-0.25, 0.0, 1.0, L"Gain"); });
    ASSERT_TRUE(low);
    EXPECT_EQ(low->text, L"Pinhole: Gain = -0.250000 is not in [0.000000, 1.000000]");
    EXPECT_TRUE(
        ErrorOf([&] { unit->CheckRange(std::numeric_limits<double>::quiet_NaN(), 0.0, 1.0, L"Gain"); }));
}

TEST_F(LogicalDeviceTest, ArchiveStoresTheDriverByName) {
    ASSERT_TRUE(unit->SetPhysicalDevice(laser));
    laser->SetName(L"Argon"); // a resolved link writes the driver's name of the moment
    unit->m_openTime = 5;

    // The test class's version, the logical device's 1, the device's and base's parts, the link.
    const std::vector<BYTE> expected = ArchiveBytes()
                                           .Dword(0)
                                           .Dword(1)
                                           .Dword(0)
                                           .Dword(0)
                                           .Text(u"")
                                           .Dword(0)
                                           .Dword(0)
                                           .Text(u"Argon")
                                           .Dword(5)
                                           .Get();
    ASSERT_EQ(Store(*unit), expected);

    CTestShutter loaded;
    Load(loaded, expected);
    EXPECT_EQ(loaded.GetPhysicalDeviceName(), CString(L"Argon"));
    EXPECT_EQ(loaded.GetPhysicalDevice(), nullptr); // no container yet
    loaded.SetContainer(&container);
    EXPECT_EQ(loaded.GetPhysicalDevice(), laser);

    std::vector<BYTE> damaged = expected;
    damaged[4] = 2;
    const auto error = ErrorOf([&] { Load(loaded, damaged); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
    damaged = expected;
    damaged[20 + 4] = 1; // the link's version, after the base's empty name and the ID
    const auto link = ErrorOf([&] { Load(loaded, damaged); });
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text, L"Invalid hardware data class CDeviceMoniker<class CPhysicalDevice>");
}

// Old files held the driver object itself in place of its name; only the name is kept.
TEST_F(LogicalDeviceTest, VersionZeroKeepsOnlyTheDriversName) {
    CTestLaserDriver driver;
    driver.SetName(L"Argon");
    platform::MemoryArchiveStream stream;
    {
        CArchive archive(stream, CArchive::store);
        archive << LONG(0) << DWORD(0) << DWORD(0) << DWORD(0) << CString(L"") << LONG(0);
        archive << static_cast<const CObject*>(&driver);
        archive << LONG(9);
        archive.Flush();
    }
    CTestShutter loaded;
    ASSERT_EQ(LoadWithObjects(loaded, stream.Bytes()).size(), 1u);
    EXPECT_EQ(loaded.GetPhysicalDeviceName(), CString(L"Argon"));
    EXPECT_EQ(loaded.m_openTime, 9);
    loaded.SetContainer(&container);
    EXPECT_EQ(loaded.GetPhysicalDevice(), nullptr); // no driver of that name in the tree
    laser->SetName(L"Argon");
    EXPECT_EQ(loaded.GetPhysicalDevice(), laser);
}

} // namespace
