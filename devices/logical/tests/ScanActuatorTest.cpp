/*
 * Checks how CScanActuator keeps gain, offset and position ranges, shares them with its galvo
 * driver, converts between device and physical values, and carries its state through settings,
 * archives and automation. The test driver logs its calls as text in m_calls, so tests compare the
 * exact order of what reached the hardware and clear the log before the step of interest. The
 * first Initialize gives the actuator's ranges to the driver; a later one reads them back, which
 * is why tests change m_ranges on the driver and initialize again. Conversions mostly work on the
 * actuator's own ranges, even before Initialize.
 */
#include "devices/logical/ScanActuator.h"
#include "automation/core/FilterSetting.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "devices/logical/tests/TestScanPath.h"
#include "foundation/LSubscriber.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Calls = std::vector<std::string>;

// Counts position announcements. Tests read the count right after the call that sends one, so they
// depend on direct delivery, and the destructor ends the subscription before the object is gone.
class PositionMessages : public CLSubscriber {
public:
    PositionMessages() { Subscribe(typeid(TM_HW_ActuatorPosition), kSubscribeDirect); }
    ~PositionMessages() override { Unsubscribe(typeid(TM_HW_ActuatorPosition)); }
    void OnMessage(CLSubscriptive* /*message*/) override { ++count; }
    int count = 0;
};

class ScanActuatorTest : public LogicalDeviceFixture {
protected:
    void SetUp() override {
        LogicalDeviceFixture::SetUp();
        galvo = Add<CTestGalvoDriver>(plain);
        actuator = Add<CScanActuator>(plain);
        actuator->SetPhysicalDevice(galvo);
    }

    // Builds a setting addressed to this actuator from attribute and value pairs, in the order
    // given.
    CFilterSetting Setting(std::initializer_list<std::pair<const wchar_t*, CLVariant>> records) {
        CFilterSetting setting;
        for (const auto& [attribute, value] : records) {
            CFilterSettingRecord record;
            record.m_csObjectName = actuator->GetName();
            record.m_csClassName = L"CScanActuator";
            record.m_csAttribute = attribute;
            record.m_Variant = value;
            setting.AddRecord(record);
        }
        return setting;
    }

    CTestGalvoDriver* galvo = nullptr;
    CScanActuator* actuator = nullptr;
};

TEST_F(ScanActuatorTest, FirstInitializeHandsTheRangesOverAndCentres) {
    actuator->Initialize();
    // The ranges have to reach the driver before the first offset and gain are sent. The offset is
    // the middle of 0 to 4095, 2047.5 rounded to 2048, and gain 4095 is the top of the device
    // range.
    EXPECT_EQ(galvo->m_calls,
              (Calls{"Initialize", "SetRanges", "Deactivate", "SetOffset 2048", "SetGain 4095"}));
    EXPECT_EQ(galvo->m_ranges,
              (SScanActuatorRanges{127, 4095, 1.0, 32.0, 512, 3583, -0.005, 0.005, 0, 4095}));
    EXPECT_TRUE(actuator->IsRangesFromDriver());
    EXPECT_EQ(actuator->GetState(), 49);

    galvo->m_calls.clear();
    // Values that differ from the defaults in all ten places show which side wins: after the first
    // hand-over the driver's ranges replace the actuator's, and nothing is moved.
    galvo->m_ranges = {100, 4000, 0.5, 16.0, 600, 3500, -0.004, 0.004, 10, 4000};
    actuator->Initialize();
    EXPECT_EQ(galvo->m_calls, (Calls{"Initialize"}));
    EXPECT_EQ(actuator->GetRanges(), galvo->m_ranges);

    galvo->m_calls.clear();
    actuator->DeInitialize();
    // The gain goes to its device minimum before the switch-off. It is 100 and not the default 127
    // because the second Initialize took over the driver's ranges.
    EXPECT_EQ(galvo->m_calls, (Calls{"SetGain 100", "SwitchOff", "DeInitialize"}));
    EXPECT_FALSE(actuator->IsInitialized());
}

TEST_F(ScanActuatorTest, ConversionsOverTheDefaultRanges) {
    // Device gain falls as physical gain rises, and not linearly: 4096 / gain - 1 fits both ends,
    // giving 127 for 32 and 4095 for 1.
    EXPECT_DOUBLE_EQ(actuator->DevToPhysicalGain(127), 32.0);
    EXPECT_DOUBLE_EQ(actuator->DevToPhysicalGain(4095), 1.0);
    EXPECT_EQ(actuator->PhysicalToDevGain(32.0), 127);
    EXPECT_EQ(actuator->PhysicalToDevGain(1.0), 4095);
    // Gain 0 lies below the physical minimum of 1, so the range check stops it before it can be
    // used as a divisor.
    EXPECT_EQ(ErrorOf([&] { actuator->PhysicalToDevGain(0.0); })->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(actuator->PhysicalToDevOffset(-0.005), 512);
    // The middle of 512 to 3583 is 2047.5, which rounds up to 2048.
    EXPECT_EQ(actuator->PhysicalToDevOffset(0.0), 2048);
    EXPECT_EQ(actuator->PhysicalToDevOffset(0.005), 3583);
    // Position has no physical limits of its own; they follow from the offset scale. One step is
    // 0.01 / 3071 m, and the 4095 steps of the position range reach half their length, about
    // 0.00667 m, to either side of 0.
    EXPECT_NEAR(actuator->GetPositionMax(), 4095 * 0.005 / 3071, 1e-15);
    EXPECT_NEAR(actuator->GetPositionMin(), -4095 * 0.005 / 3071, 1e-15);
    EXPECT_EQ(actuator->PhysicalToDevPosition(0.0), 2048);
    EXPECT_EQ(actuator->GetPositionUnit(), L"m");

    // The device offset needs the driver's position extension.
    EXPECT_EQ(ErrorOf([&] { actuator->DevToPhysicalOffset(3583); })->code, E_HW_PERFORMACTIONERROR);
    actuator->Initialize();
    // With the extension the scale is 0.01 / 3072 per step instead of 0.01 / 3071, so the top step
    // 3583 ends one step short of 0.005.
    EXPECT_DOUBLE_EQ(actuator->DevToPhysicalOffset(3583), 0.005 - 0.01 / 3072);
    EXPECT_EQ(ErrorOf([&] { actuator->DevToPhysicalOffset(4000); })->code, E_VAL_OUTOFRANGE);
    // An extension of 0 switches to the position conversion, whose wider range also accepts 4000,
    // the value just refused as an offset.
    galvo->m_extension = 0;
    EXPECT_DOUBLE_EQ(actuator->DevToPhysicalOffset(4000), actuator->DevToPhysicalPosition(4000));
    EXPECT_EQ(ErrorOf([&] { actuator->SetOffset(5000); })->code, E_VAL_OUTOFRANGE);

    actuator->SetPositionInverted(true);
    // Inversion changes the sign of the physical value only: device position 0, normally the
    // minimum, now reads as its opposite.
    EXPECT_DOUBLE_EQ(actuator->DevToPhysicalPosition(0), -actuator->GetPositionMin());
    std::vector<LONG> gains;
    actuator->GetGainChoicesDev(gains);
    // The choices halve the scan field from step to step: 4096 / 2 - 1 = 2047, 4096 / 4 - 1 =
    // 1023, and so on down to the device minimum 127.
    EXPECT_EQ(gains, (std::vector<LONG>{4095, 2047, 1023, 511, 255, 127}));
}

TEST_F(ScanActuatorTest, EmptyDeviceOffsetRangeLeavesNoPositionRange) {
    actuator->Initialize();
    // The second Initialize is needed for the actuator to take over the collapsed range from the
    // driver.
    galvo->m_ranges.OffsetDevMin = galvo->m_ranges.OffsetDevMax = 2000;
    actuator->Initialize();
    EXPECT_EQ(actuator->GetPositionMin(), -1.0);
    EXPECT_EQ(actuator->GetPositionMax(), -1.0);
    // Both limits are -1, so -1.0 passes the range check and the error comes from the empty span.
    // Another value would not reach the division.
    EXPECT_EQ(ErrorOf([&] { actuator->PhysicalToDevPosition(-1.0); })->code, E_DIVBYZERO);
}

TEST_F(ScanActuatorTest, PositionsAreAnnouncedWhenAsked) {
    actuator->Initialize();
    PositionMessages messages;
    actuator->SetPosition(100, false);
    EXPECT_EQ(messages.count, 0);
    actuator->SetPosition(200, true);
    EXPECT_EQ(messages.count, 1);
    EXPECT_EQ(actuator->GetPosition(), 200);
    EXPECT_EQ(ErrorOf([&] { actuator->SetPosition(4096, true); })->code, E_VAL_OUTOFRANGE);
    // The refused 4096 never reached the driver; the offset is still the 200 set before.
    EXPECT_EQ(galvo->m_offset, 200);
}

TEST_F(ScanActuatorTest, PositionGroupAppliesOnlyScanPlaneAndAClampedPosition) {
    actuator->Initialize();
    actuator->Activate();
    galvo->m_calls.clear();
    // Carries records for both groups at once, so that the mask alone decides which of them are
    // applied.
    CFilterSetting setting = Setting({{L"ScanPlane", CLVariant(CString(L"Inactive"))},
                                      {L"Position", COleVariant(1.0)},
                                      {L"Gain", COleVariant(2.0)},
                                      {L"Offset", COleVariant(0.001)}});
    CInstrumentSettingsMask mask;
    mask.Initialize();
    mask.SetGroup(CInstrumentSettingsMask::kGroupGalvoZoom, false);
    mask.SetGroup(CInstrumentSettingsMask::kGroupGalvoPosition, true);
    PositionMessages messages;
    EXPECT_TRUE(actuator->LoadFilterSetting(setting, mask));
    // Position 1.0 m is far beyond the maximum of about 0.00667 m and is clamped to the top step
    // 4095. The gain and offset records leave no trace in the log.
    EXPECT_EQ(galvo->m_calls, (Calls{"Deactivate", "SetOffset 4095"}));
    EXPECT_EQ(messages.count, 1);
    // Plane and position already match, so loading the same setting again reports no change.
    EXPECT_FALSE(actuator->LoadFilterSetting(setting, mask));

    mask.SetGroup(CInstrumentSettingsMask::kGroupGalvoPosition, false);
    EXPECT_FALSE(actuator->LoadFilterSetting(setting, mask));
    mask.SetGroup(CInstrumentSettingsMask::kGroupGalvoZoom, true);
    galvo->m_calls.clear();
    EXPECT_TRUE(actuator->LoadFilterSetting(setting, mask));
    // Gain 2 gives 4096 / 2 - 1 = 2047. Offset 0.001 lies 0.006 / 0.01 of the way up the range,
    // and 512 + 0.6 x 3071 = 2354.6 rounds to 2355.
    EXPECT_EQ(galvo->m_calls, (Calls{"SetGain 2047", "SetOffset 2355"}));
}

TEST_F(ScanActuatorTest, SavedSettingFollowsTheScanPlane) {
    CFilterSetting none;
    // An actuator that was never initialized adds no records and raises no error.
    actuator->SaveFilterSetting(none, CInstrumentSettingsMask());
    EXPECT_TRUE(none.empty());
    actuator->Initialize();
    const CString key = L"CScanActuator" + actuator->GetName();
    CFilterSetting resting;
    actuator->SaveFilterSetting(resting, CInstrumentSettingsMask());
    auto records = resting.FindRecords(key);
    // An inactive actuator saves its plane and its resting position. Once activated it saves gain
    // and offset in place of the position, hence three records below.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].m_Variant.GetAsString(), L"Inactive");
    EXPECT_EQ(records[1].m_csAttribute, L"Position");
    EXPECT_EQ(records[1].m_csDescription, actuator->GetName() + L" (POS)");

    actuator->Activate();
    CFilterSetting scanning;
    actuator->SaveFilterSetting(scanning, CInstrumentSettingsMask());
    records = scanning.FindRecords(key);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].m_csAttribute, L"Gain");
    double gain = 0.0;
    records[1].m_Variant.GetAsDouble(gain);
    // Initialize left the device gain at 4095, which is physical gain 1.
    EXPECT_DOUBLE_EQ(gain, 1.0);
    EXPECT_EQ(records[2].m_csDescription, actuator->GetName() + L" (Offs.)");
}

TEST_F(ScanActuatorTest, DriverWithoutTheCapabilityIsRefused) {
    auto* other = Add<CScanActuator>(plain);
    other->SetPhysicalDevice(plain);
    const auto error = ErrorOf([&] { other->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_CONFIGERROR);
    // The message has to name the device, so that the user can tell which of several actuators is
    // wrongly configured.
    EXPECT_NE(error->text.find(other->GetName().Str()), std::wstring::npos);
    EXPECT_TRUE(other->HasError());
    EXPECT_EQ(other->GetState(), 50);
    // Queries about axis and resonance answer with neutral values when the driver lacks the
    // capability or no driver is linked; they do not throw.
    EXPECT_EQ(other->GetActuatorAxis(), 0);
    EXPECT_FALSE(other->IsResonant());
    EXPECT_EQ(Add<CScanActuator>(plain)->GetActuatorAxis(), 0);

    actuator->Initialize();
    // Swapping the driver under an initialized actuator makes hardware access fail as an action
    // error, not as the configuration error that Initialize raises.
    actuator->SetPhysicalDevice(plain);
    EXPECT_EQ(ErrorOf([&] { actuator->GetGain(); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(ErrorOf([&] { actuator->GetScanFieldSize(100); })->code, E_HW_PERFORMACTIONERROR);
}

TEST_F(ScanActuatorTest, AxisComesFromTheDriver) {
    // The driver counts axes from 0 and the actuator from 1, so 0, 1 and 2 become 1, 2 and 3.
    // Numbers outside that range give 0, which stands for no axis.
    for (auto [axis, expected] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 0}, {-1, 0}}) {
        galvo->m_axis = axis;
        EXPECT_EQ(actuator->GetActuatorAxis(), expected) << axis;
    }
    EXPECT_DOUBLE_EQ(actuator->GetScanFieldSize(100), 1e-4);
}

TEST_F(ScanActuatorTest, RecordRoundTripsAndOlderVersionsRead) {
    actuator->Initialize();
    actuator->SetPositionInverted(true);
    const std::vector<BYTE> bytes = Store(*actuator);
    CScanActuator copy;
    Load(copy, bytes);
    EXPECT_TRUE(copy.IsRangesFromDriver());
    EXPECT_TRUE(copy.IsPositionInverted());
    EXPECT_EQ(copy.GetRanges(), actuator->GetRanges());
    // Storing the loaded copy again must give identical bytes, which also covers fields that have
    // no getter here.
    EXPECT_EQ(Store(copy), bytes);

    // The fields after the version and the logical device's record: 10 ranges (64 bytes), two words.
    const size_t fieldsEnd = bytes.size() - 8;
    const std::vector<BYTE> head(bytes.begin() + 4, bytes.begin() + std::ptrdiff_t(fieldsEnd));
    auto older = [&](DWORD version, const ArchiveBytes& tail) {
        std::vector<BYTE> result = ArchiveBytes().Dword(version).Get();
        result.insert(result.end(), head.begin(), head.end());
        result.insert(result.end(), tail.Get().begin(), tail.Get().end());
        return result;
    };
    ArchiveBytes twoDoubles;
    for (int i = 0; i < 16; ++i)
        twoDoubles.Raw({0});
    // The tail is what differs between versions: 0 carries two extra doubles that must be read
    // past, 1 carries nothing, 2 adds the first flag and 3 adds both. Flags a version does not
    // carry read as false.
    const std::pair<DWORD, ArchiveBytes> cases[] = {{0, twoDoubles},
                                                    {1, ArchiveBytes()},
                                                    {2, ArchiveBytes().Dword(1)},
                                                    {3, ArchiveBytes().Dword(1).Dword(1)}};
    for (const auto& [version, tail] : cases) {
        CScanActuator read;
        Load(read, older(version, tail));
        EXPECT_EQ(read.GetRanges(), actuator->GetRanges()) << version;
        EXPECT_EQ(read.IsRangesFromDriver(), version >= 2) << version;
        EXPECT_EQ(read.IsPositionInverted(), version == 3) << version;
    }
    // A newer record is refused before its base is read.
    EXPECT_EQ(ErrorOf([&] { Load(copy, ArchiveBytes().Dword(4).Get()); })->code, E_HW_INVALIDMACHINEDAT);
    // The runtime class keeps schema 0 because the version is a word inside the record itself.
    EXPECT_EQ(CRuntimeClass::FromName("CScanActuator")->m_wSchema, 0u);
    CDeviceTreeContainer loaded;
    EXPECT_TRUE(SaveAndReload(loaded));
}

TEST_F(ScanActuatorTest, AutomationReadsTheRangesAndSetsTheOffsetRangeUnchecked) {
    using platform::com::testing::CallByName;
    using platform::com::testing::GetProperty;
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(actuator->QueryDispatch(dispatch.Put()), S_OK);
    // The actuator is not initialized here, so the properties are answered from its own ranges
    // without the driver.
    EXPECT_EQ(GetProperty(dispatch.Get(), u"GainDevMin").result.lVal, 127);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"GainMax").result.dblVal, 32.0);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"OffsetDevMax").result.lVal, 3583);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"PositionMax").result.dblVal, actuator->GetPositionMax());
    EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch.Get(), u"OffsetMin_Unit").result.bstrVal), L"m");
    // Equal ends are accepted and stored. The empty span shows up only when a conversion divides
    // by it, as the last check expects.
    EXPECT_EQ(CallByName(dispatch.Get(), u"SetOffsetMinMax", DISPATCH_METHOD,
                         {COleVariant(0.002), COleVariant(0.002)})
                  .hr,
              S_OK);
    EXPECT_EQ(actuator->GetOffsetMin(), 0.002);
    EXPECT_EQ(actuator->GetOffsetMax(), 0.002);
    EXPECT_EQ(ErrorOf([&] { actuator->PhysicalToDevOffset(0.002); })->code, E_DIVBYZERO);
}

} // namespace
