#include "automation/hardware/ModelSettings.h"

#include "automation/hardware/tests/InstrumentModelFixture.h"
#include "devices/logical/Filter.h"
#include "devices/logical/FilterWheel.h"
#include "devices/logical/Slot.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "jobs/scancore/ISAChangeSetting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

constexpr LONG kWheel = 50;
constexpr LONG kSpectrumWheel = 60;
constexpr LONG kMissing = 70;

// A motor that never comes to rest; asked once, it runs the hook.
class CStuckWheelMotor : public CTestWheelMotor {
public:
    bool IsReady(LONG) override {
        if (std::function<void()> hook = std::exchange(m_onAsked, nullptr))
            hook();
        return false;
    }
    std::function<void()> m_onAsked;
};

class ModelSettingsTest : public InstrumentModelFixture {
protected:
    void SetUp() override {
        InstrumentModelFixture::SetUp();
        wheel =
            AddWheel<CTestWheelMotor>(kWheel, {L"BP 450", L"BP 500", L"", L"LP 560", L"LP 590", L"LP 610"});
        spectrumWheel = AddWheel<CTestRotatingWheelMotor>(kSpectrumWheel, {L"Pol 0", L"Pol 90"}, &rotation);
        model = new CModelSettings(store.get());
    }
    void TearDown() override {
        model->Release();
        InstrumentModelFixture::TearDown();
    }

    // An initialised wheel on its motor with a slot per name; an empty name leaves the slot empty.
    template <class Motor>
    CFilterWheel* AddWheel(LONG kind, std::initializer_list<const wchar_t*> filters,
                           Motor** motorOut = nullptr) {
        auto* motor = Add<Motor>(root);
        motor->m_kind = kind;
        auto* added = Add<CFilterWheel>(scanCtrl);
        added->SetFilterWheelType(kind);
        added->SetPhysicalDevice(motor);
        for (const wchar_t* name : filters) {
            auto* slot = Add<CFilterSlot>(added);
            if (*name) {
                auto* filter = Add<CFilter>(root);
                filter->put_Simple(1);
                filter->SetName(name);
                slot->SetEntry(filter);
            }
        }
        added->Initialize();
        if (motorOut)
            *motorOut = motor;
        return added;
    }

    static DWORD CodeOf(const std::function<void()>& action) {
        const auto error = ErrorOf(action);
        return error ? error->code : 0;
    }

    CFilterWheel* wheel = nullptr;
    CFilterWheel* spectrumWheel = nullptr;
    CTestRotatingWheelMotor* rotation = nullptr;
    CModelSettings* model = nullptr;
};

TEST_F(ModelSettingsTest, TheNamesOfSixSlotsWithTheThirdEmpty) {
    std::vector<CString> names = {L"old"};
    model->GetFilterNames(kWheel, names);
    const std::vector<CString> expected = {L"BP 450", L"BP 500", L"Empty (slot 3)",
                                           L"LP 560", L"LP 590", L"LP 610"};
    EXPECT_EQ(names, expected);
    model->GetFilterNames(kMissing, names);
    EXPECT_TRUE(names.empty());
}

TEST_F(ModelSettingsTest, FiltersMoveBySlotAndByName) {
    model->SetFilter(kWheel, 3);
    EXPECT_EQ(model->GetFilter(kWheel), 3);
    EXPECT_EQ(model->GetFilterName(kWheel), L"LP 560");
    model->SetFilterName(kWheel, L"BP 500");
    EXPECT_EQ(model->GetFilter(kWheel), 1);
    model->RebuildFilterWheels();
    std::vector<LONG> kinds;
    model->GetFilterWheelKinds(kinds);
    EXPECT_EQ(kinds, (std::vector<LONG>{kWheel, kSpectrumWheel}));
    EXPECT_TRUE(model->HasFilterWheel(kWheel));
    EXPECT_FALSE(model->HasFilterWheel(kMissing));
}

TEST_F(ModelSettingsTest, TheErrorsOfMissingWheelsAndRefusedFilters) {
    EXPECT_EQ(CodeOf([&] { model->SetFilter(kMissing, 1); }), E_AL_WRONGFILTERWHEEL);
    EXPECT_EQ(CodeOf([&] { model->GetFilterName(kMissing); }), E_AL_WRONGFILTERWHEEL);
    EXPECT_EQ(CodeOf([&] { model->GetFilterSpectrum(kMissing); }), E_AL_WRONGFILTERWHEEL);
    EXPECT_EQ(CodeOf([&] { model->WaitForFilterWheel(kMissing); }), E_AL_WRONGFILTERWHEEL);
    EXPECT_EQ(CodeOf([&] { model->SetFilterName(kWheel, L"bp 500"); }), E_AL_WRONGFILTER);
    EXPECT_EQ(wheel->GetPosition(), 0);
    EXPECT_FALSE(model->IsForcedMovePending(kMissing));
}

TEST_F(ModelSettingsTest, AWheelThatDoesNotComeToRestIsNamedInTheTimeout) {
    CStuckWheelMotor* motor = nullptr;
    CFilterWheel* stuck = AddWheel<CStuckWheelMotor>(80, {L"A"}, &motor);
    motor->m_onAsked = [stuck] { stuck->DeInitialize(); };
    const auto error = ErrorOf([&] { model->WaitForFilterWheel(80); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_TIMEOUT);
    EXPECT_NE(error->text.find(L" " + std::wstring(stuck->GetName().GetString())), std::wstring::npos);
    model->WaitForFilterWheel(kWheel);
}

TEST_F(ModelSettingsTest, TheSpectrumMovesAtBothLimitsAndRefusesOneStepOut) {
    EXPECT_EQ(model->GetFilterSpectrumMin(kSpectrumWheel), 0.0);
    EXPECT_EQ(model->GetFilterSpectrumMax(kSpectrumWheel), 360.0);
    model->SetFilterSpectrum(kSpectrumWheel, 360.0);
    EXPECT_EQ(rotation->m_angle, 3600);
    EXPECT_TRUE(model->IsForcedMovePending(kSpectrumWheel));
    model->SetFilterSpectrum(kSpectrumWheel, 0.0);
    EXPECT_EQ(rotation->m_angle, 0);
    EXPECT_EQ(CodeOf([&] { model->SetFilterSpectrum(kSpectrumWheel, 360.1); }),
              E_AL_FILTERSPECTRUM_OUTOFRANGE);
    EXPECT_EQ(CodeOf([&] { model->SetFilterSpectrum(kSpectrumWheel, -0.1); }),
              E_AL_FILTERSPECTRUM_OUTOFRANGE);
    EXPECT_EQ(rotation->m_angle, 0);

    model->SetFilterSpectrumPosition(kSpectrumWheel, 900);
    EXPECT_DOUBLE_EQ(model->GetFilterSpectrum(kSpectrumWheel), 90.0);
    EXPECT_EQ(CodeOf([&] { model->SetFilterSpectrumPosition(kSpectrumWheel, 3601); }),
              E_AL_FILTERSPECTRUM_OUTOFRANGE);
    EXPECT_EQ(model->GetFilterSpectrumPosition(kSpectrumWheel), 900);
    EXPECT_EQ(model->DegreesToSpectrumPosition(kSpectrumWheel, 45.0), 450);
    EXPECT_EQ(model->GetFilterSpectrumText(kSpectrumWheel), L"\u00b0");
}

TEST_F(ModelSettingsTest, VirtualModeTouchesOnlyTheRecord) {
    model->SetVirtualMode(true, 0);
    EXPECT_EQ(model->GetFilterSpectrum(kSpectrumWheel), -1.0);
    EXPECT_EQ(model->GetFilter(kWheel), 0);
    model->SetFilter(kWheel, 4);

    CVirtualScannerSettings* record = AddCurrentRecord();
    // The record knows the wheels it was captured with.
    model->SetFilter(kWheel, 4);
    EXPECT_EQ(model->GetFilter(kWheel), 0);
    for (LONG kind : {kWheel, kSpectrumWheel}) {
        SWheel wheel;
        wheel.Kind = kind;
        model->GetFilterNames(kind, wheel.SlotNames);
        record->AddFilterWheel(wheel);
    }
    model->SetFilter(kWheel, 4);
    model->SetFilterName(kWheel, L"BP 500");
    model->SetFilterSpectrum(kSpectrumWheel, 400.0);
    model->WaitForFilterWheel(kMissing);
    EXPECT_EQ(wheel->GetPosition(), 0);
    EXPECT_EQ(rotation->m_angle, 0);
    EXPECT_EQ(model->GetFilter(kWheel), 1);
    EXPECT_EQ(model->GetFilterName(kWheel), L"BP 500");
    EXPECT_EQ(record->GetFilterSpectrum(kSpectrumWheel), 4000);
    EXPECT_DOUBLE_EQ(model->GetFilterSpectrum(kSpectrumWheel), 400.0);
    EXPECT_TRUE(model->IsForcedMovePending(kSpectrumWheel));
    EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eFilterWheels));
    EXPECT_EQ(record->GetRefCount(), 1u);
}

TEST_F(ModelSettingsTest, WithoutAStoreTheRealModeStays) {
    CModelSettings* real = new CModelSettings(nullptr);
    real->SetVirtualMode(true, 0);
    EXPECT_FALSE(real->IsVirtualMode());
    real->SetFilter(kWheel, 2);
    EXPECT_EQ(wheel->GetPosition(), 2);
    real->Release();
}

TEST_F(ModelSettingsTest, TheAnnouncedSettingNameIsKept) {
    EXPECT_EQ(model->GetSettingName(), L"");
    CLPublisher::PublishNew(new TM_SCN_IPSNameChanged(L"Confocal 488"));
    EXPECT_EQ(model->GetSettingName(), L"Confocal 488");
}

TEST_F(ModelSettingsTest, SettingFilesAreRenamedWithoutReplacingAndDeleted) {
    const std::filesystem::path folder = Root();
    const std::filesystem::path first = folder / "first.IPS", second = folder / "second.IPS";
    std::ofstream(first) << "first";
    std::ofstream(second) << "second";
    EXPECT_FALSE(
        model->RenameSettingFile(CString::FromUtf8(first.string()), CString::FromUtf8(second.string())));
    EXPECT_TRUE(std::filesystem::exists(first));
    std::ifstream kept(second);
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "second");
    EXPECT_TRUE(model->DeleteSettingFile(CString::FromUtf8(second.string())));
    EXPECT_TRUE(
        model->RenameSettingFile(CString::FromUtf8(first.string()), CString::FromUtf8(second.string())));
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
    EXPECT_FALSE(model->DeleteSettingFile(CString::FromUtf8(first.string())));
}

TEST_F(ModelSettingsTest, WithoutAScannerNothingIsAppliedOrStoredAndNoChannelHasALut) {
    const CInstrumentSettingsMask mask(0);
    const CString path = CString::FromUtf8((Root() / "none.IPS").string());
    EXPECT_FALSE(model->LoadSetting(path, mask));
    EXPECT_EQ(model->GetSettingName(), path);
    EXPECT_FALSE(model->SaveSetting(path));
    EXPECT_FALSE(std::filesystem::exists(Root() / "none.IPS"));
    model->SetVisibleShutter(true);
    EXPECT_FALSE(model->GetVisibleShutter());
    EXPECT_FALSE(model->HasVisibleShutter());
    EXPECT_TRUE(model->GetChannelLuts().empty());
    EXPECT_EQ(CodeOf([&] { model->SetChannelLut(1, L"Red"); }), E_AL_CANNOTSETLUT);
    EXPECT_FALSE(model->HasAotfModel(20));
}

} // namespace
