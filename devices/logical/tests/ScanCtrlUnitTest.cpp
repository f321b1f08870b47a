/*
 * Exercises CScanCtrlUnit against a controller driver that counts what it receives and whose speed
 * range, speed list and format limits a test can set. The fixture links the unit to the controller
 * but does not initialize it, because several tests check what works before Initialize. The first
 * Initialize gives the phase range to the driver and passes the system type to the device tree;
 * afterwards speed, phase and trigger calls run through to the controller. Further tests cover
 * stored records, filter settings, channel bits and the calibration export.
 */
#include "devices/logical/ScanCtrlUnit.h"

#include "automation/core/FilterSetting.h"
#include "devices/framework/DeviceClassRegistry.h"
#include "devices/logical/Folders.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "devices/logical/tests/TestScanPath.h"
#include "drivers/scanhead/core/CalibrationExport.h"
#include "foundation/LSubscriber.h"
#include "jobs/core/InstrumentSettingsMask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Counts speed announcements, delivered directly so that the count is current as soon as SetSpeed
// returns.
class SpeedMessages : public CLSubscriber {
public:
    SpeedMessages() { Subscribe(typeid(TM_HW_Speed), kSubscribeDirect); }
    ~SpeedMessages() override { Unsubscribe(typeid(TM_HW_Speed)); }
    void OnMessage(CLSubscriptive* /*message*/) override { ++count; }
    int count = 0;
};

// Counts the phase ranges handed over and answers the speed range it is given.
class CountingScanCtrlDriver : public CTestScanCtrlDriver {
public:
    // Counts first and then forwards, so the base driver still stores the range and later reads
    // see it.
    void SetPhaseDevRange(LONG min, LONG max) override {
        ++m_rangesHandedOver;
        CTestScanCtrlDriver::SetPhaseDevRange(min, max);
    }
    void SetSpeed(LONG code) override {
        ++m_speedsSent;
        CTestScanCtrlDriver::SetSpeed(code);
    }
    double GetSpeedValueMin() override { return m_values.first; }
    double GetSpeedValueMax() override { return m_values.second; }
    LONG GetSpeedCodeMin() override { return m_codes.first; }
    LONG GetSpeedCodeMax() override { return m_codes.second; }
    void GetDiscreteSpeeds(CDiscreteSpeedArray& speeds) override { speeds = m_speeds; }
    bool IsAxisFormatLimited() override { return m_formatLimited; }
    // The limit depends on the speed: widths up to 2048 until 1200, and 1024 above that.
    void GetAxisFormatLimits(LONG speed, LONG& width, LONG& height) override {
        width = speed <= 1200 ? 2048 : 1024;
        height = 512;
    }

    bool m_formatLimited = false;
    int m_rangesHandedOver = 0;
    int m_speedsSent = 0;
    std::pair<double, double> m_values{100.0, 1400.0};
    std::pair<LONG, LONG> m_codes{100, 1400};
    CDiscreteSpeedArray m_speeds;
};

// A stand-in of the controller generation whose calibration is exported, under its class name.
class CDrvHadrel2ControllerV2 : public CTestDriverBase, public ICalibrationExport {
    DECLARE_DYNAMIC(CDrvHadrel2ControllerV2)
public:
    void ExportCalibration(std::ostream& file, const CString& header) override {
        file << header.ToUtf8() << " " << m_calibration;
    }
    std::string m_calibration;
};
// Registers the class under its name with CPhysicalDevice as its runtime base. The class name
// matters here, because it identifies the controllers that can export a calibration.
IMPLEMENT_DYNAMIC(CDrvHadrel2ControllerV2, CPhysicalDevice)

class ScanCtrlUnitTest : public LogicalDeviceFixture {
protected:
    void SetUp() override {
        LogicalDeviceFixture::SetUp();
        controller = Add<CountingScanCtrlDriver>(plain);
        // The unit is created by name through the class registry, as opposed to the controller
        // above, so the registration is tested along the way. The container then takes ownership,
        // and scanCtrl is only a borrowed pointer.
        CDeviceOwner created = CreateDeviceByClassName(L"CScanCtrlUnit");
        // If creation fails, the fatal failure ends SetUp and the test body is skipped, so
        // scanCtrl is not used while null.
        ASSERT_TRUE(created);
        scanCtrl = static_cast<CScanCtrlUnit*>(container.AddDevice(plain, std::move(created)));
        scanCtrl->SetPhysicalDevice(controller);
    }

    // Switches both groups together, so that a test gets either everything the scan control unit
    // reacts to or nothing of it.
    static CInstrumentSettingsMask Mask(bool speedPhase) {
        CInstrumentSettingsMask mask;
        mask.Initialize();
        mask.SetGroup(CInstrumentSettingsMask::kGroupGalvoZoom, speedPhase);
        mask.SetGroup(CInstrumentSettingsMask::kGroupSpeedPhase, speedPhase);
        return mask;
    }

    CountingScanCtrlDriver* controller = nullptr;
    CScanCtrlUnit* scanCtrl = nullptr;
};

TEST_F(ScanCtrlUnitTest, ThePhaseRangeGoesToTheDriverOnceAndTheFlagIsStored) {
    scanCtrl->Initialize();
    EXPECT_EQ(scanCtrl->GetState(), 10);
    EXPECT_EQ(controller->m_rangesHandedOver, 1);
    EXPECT_TRUE(scanCtrl->IsPhaseRangeOnDriver());
    EXPECT_EQ(scanCtrl->GetSystemType(), eSIMULATOR);

    // The controller's range is changed behind the unit's back. The second Initialize must read 10
    // to 4000 from it and not overwrite it, so the count stays 1.
    controller->m_phaseRange = {10, 4000};
    scanCtrl->DeInitialize();
    scanCtrl->Initialize();
    EXPECT_EQ(controller->m_rangesHandedOver, 1);
    EXPECT_EQ(scanCtrl->GetPhaseDevMin(), 10);
    EXPECT_EQ(scanCtrl->GetPhaseDevMax(), 4000);

    CScanCtrlUnit copy;
    Load(copy, Store(*scanCtrl));
    // Were the flag not stored, a reloaded unit would give its range to the driver again and
    // overwrite the one kept there.
    EXPECT_TRUE(copy.IsPhaseRangeOnDriver());
    EXPECT_EQ(copy.GetPhaseDevMax(), 4000);
    EXPECT_EQ(copy.GetSystemType(), eSIMULATOR);
}

TEST_F(ScanCtrlUnitTest, TheScanFormatForASpeedIsTheControllersOwnOnlyWhereItLimitsFormats) {
    scanCtrl->Initialize();
    LONG x = 512, y = 512;
    // The controller limits no formats yet, so both values come back as they went in.
    scanCtrl->GetScanFormatForSpeed(1000, x, y);
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 512);
    controller->m_formatLimited = true;
    scanCtrl->GetScanFormatForSpeed(1400, x, y);
    // Speed 1400 is above 1200, so the width limit is 1024.
    EXPECT_EQ(x, 1024);
    EXPECT_EQ(y, 512);
}

TEST_F(ScanCtrlUnitTest, TheSystemTypeLandsInTheFirstHardwareTreeFolderOnly) {
    auto* first = Add<CFolderHardwareTree>(nullptr);
    auto* second = Add<CFolderHardwareTree>(nullptr);
    // The value 3 differs from the simulator type, so a write into the second folder would show.
    second->SetSystemType(3);
    scanCtrl->Initialize();
    EXPECT_EQ(first->GetSystemType(), eSIMULATOR);
    EXPECT_EQ(second->GetSystemType(), 3);
}

TEST_F(ScanCtrlUnitTest, OlderAndNewerRecords) {
    // Version 2: the logical device, the ranges and scales, then the table; no system type, no flag.
    CScanCtrlUnit original;
    std::vector<BYTE> bytes = Store(original);
    CPhaseArray emptyTable;
    const size_t tableSize = Store(emptyTable).size();
    // Counts back from the end of the current record: the flag takes 4 bytes, before it comes the
    // table, and before that the system type with another 4. An empty table is stored separately
    // just to learn its size.
    const size_t scalesEnd = bytes.size() - 4 - tableSize - 4;
    ArchiveBytes version2;
    version2.Dword(2);
    std::vector<BYTE> record(version2.Get());
    // Copies what follows the version up to the scales, leaps over the system type, and then
    // copies the table without the closing flag.
    record.insert(record.end(), bytes.begin() + 4, bytes.begin() + long(scalesEnd));
    record.insert(record.end(), bytes.begin() + long(scalesEnd + 4), bytes.end() - 4);
    CScanCtrlUnit older;
    Load(older, record);
    // A record without a system type loads as -1, meaning unknown, and its phase range counts as
    // not yet given to the driver.
    EXPECT_EQ(older.GetSystemType(), -1);
    EXPECT_FALSE(older.IsPhaseRangeOnDriver());

    // Overwrites the low byte of the leading version word, which turns the current record into one
    // of version 5.
    bytes[0] = 5;
    const auto error = ErrorOf([&] { Load(older, bytes); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
    EXPECT_NE(error->text.find(older.GetName().Str()), std::wstring::npos);
}

TEST_F(ScanCtrlUnitTest, SetSpeedSendsOnlyANewCodeUnlessCalibrating) {
    scanCtrl->Initialize();
    SpeedMessages messages;
    scanCtrl->SetSpeed(controller->m_speed, true);
    // The requested code equals the controller's current one, so nothing is sent and nothing is
    // announced, although an announcement was asked for.
    EXPECT_EQ(controller->m_speedsSent, 0);
    EXPECT_EQ(messages.count, 0);
    // In calibration mode the same code is sent and announced again.
    scanCtrl->SetCalibrationMode(true);
    scanCtrl->SetSpeed(controller->m_speed, true);
    EXPECT_EQ(controller->m_speedsSent, 1);
    EXPECT_EQ(messages.count, 1);
}

TEST_F(ScanCtrlUnitTest, SpeedConversionsAroundTheTopCode) {
    scanCtrl->Initialize();
    // Codes and values span the same range, so a linear conversion returns its input, and a
    // deviation must come from special treatment.
    controller->m_values = {0.0, 5000.0};
    controller->m_codes = {0, 5000};
    // Values just above 3850 snap to code 4000, while 3850 itself still converts linearly.
    EXPECT_EQ(scanCtrl->SpeedValueToCode(3851.0), 4000);
    EXPECT_EQ(scanCtrl->SpeedValueToCode(3999.0), 4000);
    EXPECT_EQ(scanCtrl->SpeedValueToCode(3850.0), 3850);
    EXPECT_DOUBLE_EQ(scanCtrl->SpeedCodeToValue(4000), 4000.0);
    // A resonant entry in the speed list overrides the linear result for its own code: 4000 now
    // means 8000. Code 2000 has no entry and stays linear.
    controller->m_speeds = {{200, 200.0, L"200 Hz", eSpeed1, 0}, {4000, 8000.0, L"8 kHz", eResonant, 0}};
    EXPECT_DOUBLE_EQ(scanCtrl->SpeedCodeToValue(4000), 8000.0);
    EXPECT_DOUBLE_EQ(scanCtrl->SpeedCodeToValue(2000), 2000.0);
    // A single code leaves no span to divide by. The unit answers 0.0 for it instead of raising an
    // error, yet still refuses 301 as out of range.
    controller->m_codes = {300, 300};
    EXPECT_DOUBLE_EQ(scanCtrl->SpeedCodeToValue(300), 0.0);
    EXPECT_EQ(ErrorOf([&] { scanCtrl->SpeedCodeToValue(301); })->code, E_VAL_OUTOFRANGE);
}

TEST_F(ScanCtrlUnitTest, PhaseConversionsOverTheDefaultRanges) {
    EXPECT_DOUBLE_EQ(scanCtrl->PhaseToDisplay(0), -100.0);
    EXPECT_DOUBLE_EQ(scanCtrl->PhaseToDisplay(4095), 100.0);
    // Display value 0 lies in the middle of 0 to 4095, at 2047.5, and rounds up to 2048.
    EXPECT_EQ(scanCtrl->DisplayToPhase(0.0), 2048);
    const auto below = ErrorOf([&] { scanCtrl->DisplayToPhase(-100.5); });
    ASSERT_TRUE(below);
    EXPECT_EQ(below->code, E_VAL_OUTOFRANGE);
    // The message must contain both the refused value and the limit it broke, with six decimals.
    EXPECT_NE(below->text.find(L"-100.500000"), std::wstring::npos) << below->text;
    EXPECT_NE(below->text.find(L"-100.000000"), std::wstring::npos) << below->text;
    EXPECT_EQ(ErrorOf([&] { scanCtrl->PhaseToDisplay(4096); })->code, E_VAL_OUTOFRANGE);
    // The Y display has a scale of its own: its middle is 50, not 0.
    EXPECT_EQ(scanCtrl->DisplayToPhaseY(50.0), 2048);
}

TEST_F(ScanCtrlUnitTest, ChannelBitsFollowTheRenumberedChannels) {
    const auto addUnit = [&](LONG channel) {
        auto* detector = Add<CTestDetectorDriver>(plain);
        detector->m_channel = channel;
        detector->m_active = true;
        auto* added = Add<CDetectionUnit>(scanCtrl);
        added->SetPhysicalDevice(detector);
        added->Initialize();
    };
    // The transmission channel follows the two internal ones, external channel 1001 follows that.
    for (LONG channel : {1001, 100, 2, 1})
        addUnit(channel);
    EXPECT_EQ(scanCtrl->GetChannelBits(), 0b1111);
    // The fixture's unit hangs below the root, not below the scan control unit; an unknown channel
    // number gives no bit.
    addUnit(77);
    EXPECT_EQ(scanCtrl->GetChannelBits(), 0b1111);
    EXPECT_EQ(CScanCtrlUnit::GetChannelCount(scanCtrl->GetChannelMask()), 1);
}

TEST_F(ScanCtrlUnitTest, SettingsNeedTheSpeedAndPhaseGroup) {
    scanCtrl->Initialize();
    CFilterSetting setting;
    const CInstrumentSettingsMask other = Mask(false);
    scanCtrl->SaveFilterSetting(setting, other);
    // Saving ignores the groups and writes all three records; only loading is filtered by them.
    EXPECT_EQ(setting.FindRecords(L"CScanCtrlUnit" + scanCtrl->GetName()).size(), 3u);
    // Moves the controller away from the saved phase, so that a restored value can be told from
    // one left alone.
    controller->m_phase = 100;
    EXPECT_FALSE(scanCtrl->LoadFilterSetting(setting, other));
    EXPECT_EQ(controller->m_phase, 100);

    const CInstrumentSettingsMask speedPhase = Mask(true);
    EXPECT_TRUE(scanCtrl->LoadFilterSetting(setting, speedPhase));
    // The phase was 0 when the setting was saved, and loading brings it back.
    EXPECT_EQ(controller->m_phase, 0);
}

TEST_F(ScanCtrlUnitTest, ARecordValueOfAnotherTypeOrNotFiniteCountsAsAbsent) {
    scanCtrl->Initialize();
    controller->m_phase = 100;
    const CInstrumentSettingsMask speedPhase = Mask(true);
    // One value has the wrong type, the other the right type but no usable number. Either one must
    // leave the phase at 100, report no change and add exactly one general message.
    for (const CLVariant& value : {CLVariant(CString(L"fast")), CLVariant(COleVariant(std::nan("")))}) {
        CFilterSetting setting;
        CFilterSettingRecord record;
        record.m_csObjectName = scanCtrl->GetName();
        record.m_csClassName = L"CScanCtrlUnit";
        record.m_csAttribute = L"Phase";
        record.m_Variant = value;
        setting.AddRecord(record);
        const size_t before = GeneralMessageCount();
        EXPECT_FALSE(scanCtrl->LoadFilterSetting(setting, speedPhase));
        EXPECT_EQ(controller->m_phase, 100);
        EXPECT_EQ(GeneralMessageCount(), before + 1);
    }
}

TEST_F(ScanCtrlUnitTest, WithoutPhotoDiodeAndTheAutomationMembers) {
    scanCtrl->Initialize();
    // Without a photo diode the raw value is -1 and the converted one 0.0, whatever raw value is
    // passed in.
    EXPECT_EQ(scanCtrl->GetLaserDiodeValue(), -1);
    EXPECT_DOUBLE_EQ(scanCtrl->GetLaserDiodeReal(200), 0.0);
    LONG state = -1;
    EXPECT_EQ(scanCtrl->get_PhaseCalibrationState(&state), S_OK);
    EXPECT_EQ(state, 0);
    scanCtrl->GetPhaseTable().SetCalibrated(true);
    EXPECT_EQ(scanCtrl->get_PhaseCalibrationState(&state), S_OK);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(scanCtrl->put_PhaseMax(50.0), S_OK);
    double phaseMax = 0.0;
    EXPECT_EQ(scanCtrl->get_PhaseMax(&phaseMax), S_OK);
    EXPECT_DOUBLE_EQ(phaseMax, 50.0);
    // A null result pointer is answered with an error code, because automation callers get an
    // HRESULT and not an exception.
    EXPECT_EQ(scanCtrl->get_PhaseMin(nullptr), E_POINTER);
}

TEST_F(ScanCtrlUnitTest, PassThroughsNeedAnInitializedUnit) {
    EXPECT_EQ(ErrorOf([&] { scanCtrl->TriggerScan(); })->code, E_HW_PERFORMACTIONERROR);
    // The call was refused before it got to the driver, whose log is still empty.
    EXPECT_TRUE(controller->m_calls.empty());
    scanCtrl->Initialize();
    scanCtrl->TriggerScan();
    EXPECT_EQ(controller->m_calls.back(), "TriggerScan");
    EXPECT_EQ(scanCtrl->GetInputTriggerCount(), 2);
    EXPECT_EQ(scanCtrl->GetStatusCode(), -15);
    // With no driver linked the channel limit is 0, so callers can ask without handling an error.
    CScanCtrlUnit unlinked;
    EXPECT_EQ(unlinked.GetMaxChannels(512, 512, 400, 8, 0), 0);
}

TEST_F(ScanCtrlUnitTest, TheCalibrationOfTheInitializedControllersIsExported) {
    const CString path((Root() / "Calibration.ini").c_str());
    EXPECT_FALSE(scanCtrl->ExportControllerCalibration(path, L"[Scan]"));
    auto* first = Add<CDrvHadrel2ControllerV2>(plain);
    first->m_calibration = "first";
    // A matching controller that is not initialized does not count, so the export still reports
    // failure.
    EXPECT_FALSE(scanCtrl->ExportControllerCalibration(path, L"[Scan]"));
    first->Initialize();
    auto* second = Add<CDrvHadrel2ControllerV2>(plain);
    second->m_calibration = "second";
    second->Initialize();
    EXPECT_TRUE(scanCtrl->ExportControllerCalibration(path, L"[Scan]"));
    std::ifstream file(std::filesystem::path(path.ToUtf8()));
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Both controllers are initialized by now, but the file holds only the text of the one added
    // last, after the header.
    EXPECT_EQ(text, "[Scan] second");
    // Here the controllers are ready and the failure comes from the file, whose folder does not
    // exist.
    EXPECT_FALSE(
        scanCtrl->ExportControllerCalibration(CString((Root() / "missing" / "x.ini").c_str()), L"h"));
}

TEST(DiscreteSpeedArrayTest, FindScanSpeedCodeMatchesEitherCode) {
    const CDiscreteSpeedArray speeds = {{200, 200.0, L"a", eSpeed1, eLow},
                                        {400, 400.0, L"b", eSpeed2, eMedium}};
    // The searched code may match either of an entry's last two fields: eMedium is found in the
    // fifth field of entry 1, eSpeed1 in the fourth of entry 0. The result is an index, with -1
    // for no match.
    EXPECT_EQ(FindScanSpeedCode(speeds, eMedium), 1);
    EXPECT_EQ(FindScanSpeedCode(speeds, eSpeed1), 0);
    EXPECT_EQ(FindScanSpeedCode(speeds, eHigh), -1);
    // FindSpeed compares the first field, the device code, and likewise returns the index.
    EXPECT_EQ(FindSpeed(speeds, 400), 1);
    EXPECT_EQ(FindSpeed(speeds, 800), -1);
}

} // namespace
