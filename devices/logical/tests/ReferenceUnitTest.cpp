/*
 * Checks how the reference unit switches the correction of its driver, directly and through stored
 * settings. A setting record is found by class and object name, and it counts when its channel is
 * that of the driver and the settings mask lets the group through. Switching needs an initialized
 * unit and a driver with the capability; a real change is announced on the bus, and the tests read
 * these messages to see that ignored requests stay silent.
 */
#include "devices/logical/ReferenceUnit.h"

#include "automation/core/FilterSetting.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "devices/logical/tests/TestSpectralDevices.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

#include <optional>

using platform::com::testing::GetProperty;

namespace {

class ReferenceUnitTest : public LogicalDeviceFixture {
protected:
    void SetUp() override {
        LogicalDeviceFixture::SetUp();
        // The recorder is held in an optional so that it starts after the base SetUp and ends
        // before the base TearDown. A plain member would be built before the first and destroyed
        // after the second.
        messages.emplace();
        referenceDriver = Add<CTestReferenceDriver>(plain);
        reference = Add<CReferenceUnit>(plain);
        reference->SetPhysicalDevice(referenceDriver);
        mask.Initialize();
    }
    void TearDown() override {
        messages.reset();
        LogicalDeviceFixture::TearDown();
    }

    // Builds a setting with a single record, as SaveFilterSetting would leave it: the channel in
    // the data word and the state as text.
    CFilterSetting StateRecord(DWORD channel, const wchar_t* state) const {
        CFilterSetting setting;
        CFilterSettingRecord record;
        record.m_csClassName = L"CReferenceUnit";
        record.m_csObjectName = reference->GetName();
        record.m_csAttribute = L"State";
        record.m_dwData = channel;
        record.m_Variant = CLVariant(CString(state));
        setting.AddRecord(record);
        return setting;
    }

    CTestReferenceDriver* referenceDriver = nullptr;
    CReferenceUnit* reference = nullptr;
    CInstrumentSettingsMask mask;
    std::optional<SpectralMessages> messages;
};

TEST_F(ReferenceUnitTest, BeforeInitializationNothingIsSwitched) {
    reference->EnableReferenceCorrection();
    EXPECT_TRUE(messages->received.empty());
    EXPECT_FALSE(referenceDriver->m_enabled);
    EXPECT_FALSE(reference->IsReferenceCorrectionSupported());
    // The channel comes through the link all the same.
    EXPECT_EQ(reference->GetReferenceChannel(), 1100);
    CFilterSetting setting = StateRecord(1100, L"Active");
    // The return value is false here and also after a load that does switch, so it says nothing
    // about the effect. Look at the driver or the unit instead.
    EXPECT_FALSE(reference->LoadFilterSetting(setting, mask));
    EXPECT_FALSE(referenceDriver->m_enabled);
}

TEST_F(ReferenceUnitTest, TheChannelTextNamesOnlyTheVisibleReference) {
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(reference->QueryDispatch(dispatch.Put()), S_OK);
    EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch.Get(), u"Channel").result.bstrVal),
              L"Channel LP Visible");
    // The channel is asked from the driver at each read, so changing it there shows at once. 1000
    // has no text of its own.
    referenceDriver->m_channel = 1000;
    EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch.Get(), u"Channel").result.bstrVal), L"unknown");
    // Without a driver the channel is 0.
    EXPECT_EQ(Add<CReferenceUnit>(plain)->GetReferenceChannel(), 0);
}

TEST_F(ReferenceUnitTest, SettingsSwitchByTheStateOfTheUnitsOwnChannel) {
    reference->Initialize();
    EXPECT_TRUE(reference->IsReferenceCorrectionSupported());
    CFilterSetting on = StateRecord(1100, L"Active");
    EXPECT_FALSE(reference->LoadFilterSetting(on, mask));
    EXPECT_TRUE(reference->IsReferenceCorrectionEnabled());

    CFilterSetting saved;
    reference->SaveFilterSetting(saved, mask);
    // The search key is the class name directly followed by the object name, with nothing between
    // them.
    const std::vector<CFilterSettingRecord> records =
        saved.FindRecords(L"CReferenceUnit" + reference->GetName());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_dwData, 1100u);
    EXPECT_EQ(records[0].m_Variant.GetAsString(), CString(L"Active"));

    CFilterSetting otherChannel = StateRecord(1000, L"Inactive");
    reference->LoadFilterSetting(otherChannel, mask);
    // The record says "Inactive" but for channel 1000, while the unit has 1100, so the correction
    // stays on.
    EXPECT_TRUE(reference->IsReferenceCorrectionEnabled());
    // Only "Active" switches on.
    CFilterSetting lowerCase = StateRecord(1100, L"active");
    // The comparison respects case, and any text other than "Active" switches off instead of being
    // ignored.
    reference->LoadFilterSetting(lowerCase, mask);
    EXPECT_FALSE(reference->IsReferenceCorrectionEnabled());
    // Two messages for three loads since the first: the record for the other channel sent none.
    EXPECT_EQ(messages->received, (std::vector<std::string>{"Reference on", "Reference off"}));

    // With its group masked out even a matching "Active" record has no effect.
    mask.SetGroup(CInstrumentSettingsMask::kGroupReferenceCorrection, false);
    reference->LoadFilterSetting(on, mask);
    EXPECT_FALSE(reference->IsReferenceCorrectionEnabled());

    reference->DeInitialize();
    EXPECT_FALSE(reference->IsReferenceCorrectionEnabled());
    reference->DisableReferenceCorrection();
    // Still the two messages from before: disabling after DeInitialize is silent.
    EXPECT_EQ(messages->received.size(), 2u);
}

TEST_F(ReferenceUnitTest, InitializationWithoutADriverFails) {
    auto* unlinked = Add<CReferenceUnit>(plain);
    const auto error = ErrorOf([&] { unlinked->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_CONFIGERROR);
    EXPECT_TRUE(unlinked->HasError());
    // The error state is the class's base number plus 2.
    EXPECT_EQ(unlinked->GetState(), CReferenceUnit::kStateBase + 2);
    // A driver without the capability initialises, but nothing can be switched.
    unlinked->SetPhysicalDevice(driver);
    // The failed attempt left the error flag set; it is cleared before the second one.
    unlinked->SetError(false);
    unlinked->Initialize();
    EXPECT_TRUE(unlinked->IsInitialized());
    unlinked->EnableReferenceCorrection();
    EXPECT_TRUE(messages->received.empty());
}

} // namespace
