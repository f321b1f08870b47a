#include "drivers/scanhead/DrvScanHeadDetector.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/Folders.h"
#include "devices/logical/PreampArray.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "drivers/scanhead/DrvGorvan4AotfV1.h"
#include "drivers/scanhead/DrvGorvan4Controller.h"
#include "drivers/scanhead/DrvHadrel2ControllerV1.h"
#include "drivers/scanhead/DrvHadrel2ControllerV2.h"
#include "drivers/scanhead/DrvKorvathController.h"
#include "drivers/scanhead/testing/ManualHadrel2Clock.h"
#include "drivers/scanhead/tests/Hadrel2ControllerTest.h"
#include "drivers/scanhead/tests/LineHeadControllerTest.h"
#include "drivers/scanhead/tests/ScanHeadProgramTree.h"
#include "foundation/LErrorCodes.h"
#include "platform/com/OleVariant.h"
#include "platform/com/testing/Automation.h"
#include "platform/testing/HookRecorders.h"

#include <functional>

namespace {

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;
using Lines = std::vector<std::string>;

CComPtr<IDispatch> DispatchOf(CDevice& device) {
    CComPtr<IDispatch> dispatch;
    EXPECT_EQ(device.QueryDispatch(dispatch.Put()), S_OK);
    return dispatch;
}

struct ErrorProbe : DeviceTest {
    using DeviceTest::ErrorOf;
};

// Every operation that checks the device refuses with 0x20002009.
void ExpectCheckedOperationsRefused(IDrvDetectionDevice& detector) {
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"Activate", [&] { detector.Activate(); }},
        {"Deactivate", [&] { detector.Deactivate(); }},
        {"SetHighVoltage", [&] { detector.SetHighVoltage(10); }},
        {"GetHighVoltage", [&] { detector.GetHighVoltage(); }},
        {"SetVideoOffset", [&] { detector.SetVideoOffset(0); }},
        {"Calibrate", [&] { detector.Calibrate(); }},
    };
    for (const auto& [name, operation] : operations) {
        const auto error = ErrorProbe::ErrorOf(operation);
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->code, E_HW_PERFORMACTIONERROR) << name;
    }
}

std::vector<std::pair<std::wstring, LONG>> Entries(const CPanelBoxSelectivityArray& table) {
    std::vector<std::pair<std::wstring, LONG>> entries;
    for (LONG i = 0; i < table.GetSize(); ++i)
        entries.emplace_back(table.GetAt(i).text.Str(), table.GetAt(i).steps);
    return entries;
}

class KorvathDetectorTest : public LineHeadControllerTest<CDrvKorvathControllerV1> {
protected:
    void SetUp() override {
        LineHeadControllerTest::SetUp();
        controller->Initialize();
        NewLines();
    }
    void TearDown() override {
        DeleteHardwareObjects();
        LineHeadControllerTest::TearDown();
    }

    CDrvKorvathDetectorV1* Configured(LONG number, LONG channel) {
        auto* detector = Add<CDrvKorvathDetectorV1>();
        detector->SetLogicalChannel(channel);
        detector->SetDetectorNumber(number);
        detector->SetController(controller);
        return detector;
    }
    CDrvKorvathDetectorV1* Started(LONG number, LONG channel) {
        auto* detector = Configured(number, channel);
        detector->Initialize();
        NewLines();
        return detector;
    }
    // The program's scan control unit on the controller, with one detection unit on the detector.
    void AddScanControlUnit(CDrvKorvathDetectorV1* detector) {
        auto* scanCtrl = AddToProgramTree<CScanCtrlUnit>(AddToProgramTree<CFolderHardwareTree>(nullptr));
        auto* unit = AddToProgramTree<CDetectionUnit>(scanCtrl);
        ASSERT_TRUE(scanCtrl->SetPhysicalDevice(controller));
        ASSERT_TRUE(unit->SetPhysicalDevice(detector));
        scanCtrl->Initialize();
        unit->Initialize();
        NewLines();
    }
};

TEST_F(KorvathDetectorTest, ChecksRefuseUntilNumberAndChannelAreSet) {
    auto* idle = Configured(3, 1);
    ExpectCheckedOperationsRefused(*idle);
    // Nor does the start of a detector without its number or channel succeed.
    for (const auto& [number, channel] : std::vector<std::pair<LONG, LONG>>{{-1, 1}, {3, 0}}) {
        auto* detector = Configured(number, channel);
        EXPECT_EQ(ErrorOf([&] { detector->Initialize(); })->code, E_HW_PERFORMACTIONERROR);
        ExpectCheckedOperationsRefused(*detector);
        EXPECT_EQ(detector->GetChannelMask(), 0);
    }
    EXPECT_TRUE(NewLines().empty());
}

TEST_F(KorvathDetectorTest, TheMaskIsTheDetectorsBitWhileStartedAndOn) {
    auto* detector = Configured(3, 1);
    EXPECT_EQ(detector->GetChannelMask(), 0);
    detector->Initialize();
    EXPECT_EQ(NewLines(), Lines{"GPmtOffs 2"});
    EXPECT_TRUE(detector->IsCalibrated());
    EXPECT_EQ(detector->GetChannelMask(), 0);
    detector->Activate();
    EXPECT_EQ(detector->GetChannelMask(), 4);
    // Numbers beyond the 32-bit mask have no bit.
    for (const LONG number : {0, 33, 100}) {
        detector->SetDetectorNumber(number);
        EXPECT_EQ(detector->GetChannelMask(), 0) << number;
    }
    detector->SetDetectorNumber(32);
    EXPECT_EQ(DWORD(detector->GetChannelMask()), 0x80000000u);
    detector->Deactivate();
    EXPECT_EQ(detector->GetChannelMask(), 0);
    EXPECT_TRUE(NewLines().empty());
}

TEST_F(KorvathDetectorTest, OffsetAndHighVoltageLinesCarryTheIndexAndTheBase) {
    head.Answer("GPmtOffs 1", "2000");
    auto* other = Started(2, 2);
    EXPECT_EQ(other->GetOffsetBase(), 2000);
    // A reply without a number leaves the base as constructed.
    head.Answer("GPmtOffs 2", "none");
    auto* detector = Started(3, 1);
    EXPECT_EQ(detector->GetOffsetBase(), 2048);
    detector->SetVideoOffset(1000);
    detector->SetHighVoltage(4095);
    EXPECT_EQ(NewLines(), (Lines{"SPmtOffs 2,3048", "SPmtHV 2,4095"}));
    EXPECT_EQ(detector->GetVideoOffset(), 1000);
    EXPECT_EQ(detector->GetHighVoltage(), 4095);
    EXPECT_FALSE(detector->IsCalibrated());

    const auto error = ErrorOf([&] { detector->SetVideoOffset(1001); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
    for (const wchar_t* part : {L"VideoOffset", L"1001", L"-1000", L"1000"})
        EXPECT_NE(error->text.find(part), std::wstring::npos) << error->text;
    EXPECT_TRUE(NewLines().empty());
    EXPECT_EQ(detector->GetVideoOffset(), 1000);
    detector->Initialize();
    EXPECT_TRUE(detector->IsCalibrated());
    EXPECT_TRUE(NewLines().empty());
}

TEST_F(KorvathDetectorTest, RangesAnswerAsTheDeviceDefinesThem) {
    CDrvKorvathDetectorV1 detector;
    EXPECT_EQ(detector.GetHighVoltageDevRange(), 4095);
    EXPECT_DOUBLE_EQ(detector.GetHighVoltageResolution(), 1150.0 / 4095);
    EXPECT_EQ(detector.GetVideoOffsetDevRange(), 2001);
    EXPECT_DOUBLE_EQ(detector.GetVideoOffsetResolution(), 200.0 / 2001);
    EXPECT_TRUE(detector.IsHighVoltageInRange(1250.0));
    EXPECT_FALSE(detector.IsHighVoltageInRange(99.9));
    EXPECT_TRUE(detector.IsVideoOffsetDevInRange(-1000));
    EXPECT_FALSE(detector.IsHighVoltageDevInRange(4096));
    EXPECT_EQ(detector.GetHighVoltageUnit(), CString(L"V"));
    EXPECT_EQ(detector.GetVideoOffsetUnit(), CString(L"%"));
    EXPECT_FALSE(detector.IsNonDescanned());
    EXPECT_FALSE(detector.SupportsExtDyn());
    CPreampArray modes;
    modes.Add({1, L"old"});
    detector.GetPreampModes(modes);
    EXPECT_EQ(modes.GetSize(), 0);
    EXPECT_EQ(detector.GetSelectivityArray(2), nullptr);

    // The stored offset bounds only count the values; the command's bounds stay.
    auto dispatch = DispatchOf(detector);
    ASSERT_EQ(PutProperty(dispatch.Get(), u"VideoOffsetDevMin", COleVariant(LONG(-500))).hr, S_OK);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"VideoOffsetDevMin").result.lVal, -1000);
    EXPECT_EQ(detector.GetVideoOffsetDevRange(), 1501);
    EXPECT_TRUE(detector.IsVideoOffsetDevInRange(-1000));
    EXPECT_EQ(GetProperty(dispatch.Get(), u"HighVoltageMax_Unit").result.bstrVal, std::u16string(u"V"));
}

TEST_F(KorvathDetectorTest, CalibrationSwitchesTheChannelOnInTheControllerAndRestoresIt) {
    auto* detector = Started(3, 1);
    AddScanControlUnit(detector);
    head.Answer("DCALIBRATE 2", "3");
    EXPECT_FALSE(detector->Calibrate());
    EXPECT_EQ(NewLines(), (Lines{"schannels 4", "SPmtHV 2,0", "DCALIBRATE 2"}));
    EXPECT_FALSE(detector->IsActive());

    head.Answer("DCALIBRATE 2", "0");
    head.Answer("GPmtOffs 2", "2100");
    detector->SetVideoOffset(5);
    NewLines();
    EXPECT_TRUE(detector->Calibrate());
    // The controller still has the mask of the first calibration.
    EXPECT_EQ(NewLines(), (Lines{"SPmtHV 2,0", "DCALIBRATE 2", "GPmtOffs 2"}));
    EXPECT_EQ(detector->GetOffsetBase(), 2100);
    EXPECT_TRUE(detector->IsCalibrated());
    EXPECT_EQ(detector->GetHighVoltage(), 0);
    EXPECT_FALSE(detector->IsActive());

    // An active channel stays on; a reply without a number fails.
    detector->Activate();
    head.Answer("DCALIBRATE 2", "?");
    EXPECT_FALSE(detector->Calibrate());
    EXPECT_TRUE(detector->IsActive());
}

TEST_F(KorvathDetectorTest, NamesFollowTheNumberAndTheChannel) {
    struct Case {
        LONG number;
        LONG channel;
        const wchar_t* name;
        const wchar_t* description;
    };
    for (const Case& c : {Case{2, 1002, L"Detector NDD3 (Korvath V1)", L"PMT NDD3"},
                          Case{1, 1100, L"Detector LP Visible (Korvath V1)",
                               L"PMT !!!Error - do not connect to LP Visible!!!"},
                          Case{4, 100, L"Detector Trans (Korvath V1)", L"PMT Trans"},
                          Case{5, 3, L"Detector 5 (Korvath V1)", L"PMT 3"},
                          Case{-1, 0, L"Detector -1 (Korvath V1)", L"PMT ?"}}) {
        CDrvKorvathDetectorV1 detector;
        detector.SetLogicalChannel(c.channel);
        detector.SetDetectorNumber(c.number);
        EXPECT_EQ(detector.GetName(), CString(c.name));
        EXPECT_EQ(detector.GetDescription(), CString(c.description));
    }
    CDrvGorvan4DetectorV1 gorvan4;
    auto dispatch = DispatchOf(gorvan4);
    ASSERT_EQ(PutProperty(dispatch.Get(), u"LogicalChannel", COleVariant(LONG(1000))).hr, S_OK);
    EXPECT_EQ(gorvan4.GetName(), CString(L"Detector -1 (Gorvan4 V1)"));
    ASSERT_EQ(PutProperty(dispatch.Get(), u"DetectorNumber", COleVariant(LONG(2))).hr, S_OK);
    EXPECT_EQ(gorvan4.GetName(), CString(L"Detector NDD1 (Gorvan4 V1)"));
    CPropertyChoices choices;
    auto listed = GetProperty(dispatch.Get(), u"LogicalChannel_Choices");
    choices.SetFromVariant(listed.result);
    ASSERT_EQ(choices.GetSize(), 16);
    EXPECT_EQ(choices.GetAt(10).GetText(), CString(L"Channel Transmission"));
    EXPECT_EQ(choices.GetAt(15).GetValue(), 1100);
}

TEST_F(KorvathDetectorTest, ALoadBuildsTheKnobTablesAndTheArchiveHoldsVersionZeroOnly) {
    CDrvKorvathDetectorV1 fresh;
    EXPECT_EQ(Entries(*fresh.GetSelectivityArray(0)),
              (std::vector<std::pair<std::wstring, LONG>>{{L"default", 1}}));

    fresh.SetLogicalChannel(1002);
    fresh.SetDetectorNumber(2);
    const std::vector<BYTE> stored = Store(fresh);
    CDrvKorvathDetectorV1 loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetName(), CString(L"Detector NDD3 (Korvath V1)"));
    EXPECT_EQ(Store(loaded), stored);

    const CPanelBoxSelectivityArray& voltage = *loaded.GetSelectivityArray(0);
    EXPECT_NEAR(voltage.GetValuePerStep(), 2.8083, 1e-4);
    EXPECT_EQ(voltage.GetDefaultSteps(), 82);
    EXPECT_EQ(voltage.GetMaxSteps(), 820);
    EXPECT_EQ(voltage.GetUnit(), CString(L"V"));
    EXPECT_EQ(Entries(voltage),
              (std::vector<std::pair<std::wstring, LONG>>{{L"10V per turn", 4},
                                                          {L"100V per turn", 36},
                                                          {L"1000V per turn", 356},
                                                          {L"others (230V per turn)", 82}}));
    const CPanelBoxSelectivityArray& offset = *loaded.GetSelectivityArray(1);
    EXPECT_NEAR(offset.GetValuePerStep(), 0.9995, 1e-4);
    EXPECT_EQ(offset.GetDefaultSteps(), 40);
    EXPECT_EQ(offset.GetMaxSteps(), 400);
    EXPECT_EQ(Entries(offset), (std::vector<std::pair<std::wstring, LONG>>{{L"1V per turn", 1},
                                                                           {L"10V per turn", 10},
                                                                           {L"100V per turn", 100},
                                                                           {L"others (40V per turn)", 40}}));

    // A zero span leaves a table as it was.
    loaded.put_HighVoltageMax(100.0);
    loaded.BuildSelectivity(0);
    EXPECT_EQ(loaded.GetSelectivityArray(0)->GetSize(), 4);

    std::vector<BYTE> later = stored;
    later[0] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, later); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(KorvathDetectorTest, TheTreeFileMakesTheDriversByTheirClassNames) {
    // The class table refuses a class whose schema differs from its own entry.
    for (const wchar_t* name :
         {L"CDrvKorvathDetectorV1", L"CDrvGorvan4DetectorV1", L"CDrvHadrel2DetectorV2",
          L"CDrvHadrel2Detector", L"CDrvGorvan4AotfV1", L"CDrvKorvathShutterV1", L"CDrvGorvan4ShutterV1",
          L"CDrvHadrel2ShutterV2", L"CDrvHadrel2Shutter", L"CDrvHadrel2MotorV2"}) {
        const CDeviceOwner device = CreateDeviceByClassName(CString(name));
        ASSERT_TRUE(device) << std::wstring(name);
        EXPECT_EQ(device->GetClassName(), CString(name));
    }
}

TEST_F(KorvathDetectorTest, TheMembersLieAtTheirDispids) {
    CDrvHadrel2DetectorV2 detector;
    CDrvGorvan4AotfV1 aotf;
    struct Case {
        CDevice* device;
        std::u16string member;
        DISPID dispid;
    };
    for (const Case& c :
         {Case{&detector, u"DetectorNumber", 0x1f4}, Case{&detector, u"HighVoltageMin_Unit", 0x1fa},
          Case{&detector, u"LogicalChannel_Choices", 0x202}, Case{&detector, u"SecondName", 0x203},
          Case{&aotf, u"IntensityMax", 0x1f5}, Case{&aotf, u"NumberOfLaserLines", 0x1f8},
          Case{&aotf, u"LaserLine3", 0x208}, Case{&aotf, u"LaserLine7_Unit", 0x21e},
          Case{&aotf, u"PhysicalChannel7", 0x21f}, Case{&aotf, u"Type_Choices", 0x221}}) {
        CComPtr<IDispatch> dispatch = DispatchOf(*c.device);
        DISPID dispid = 0;
        const OLECHAR* name = c.member.c_str();
        ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, const_cast<OLECHAR**>(&name), 1, 0, &dispid), S_OK)
            << std::string(c.member.begin(), c.member.end());
        EXPECT_EQ(dispid, c.dispid) << std::string(c.member.begin(), c.member.end());
    }
}

class Hadrel2DetectorV2Test : public Hadrel2ControllerTest<CDrvHadrel2ControllerV2> {
protected:
    CDrvHadrel2DetectorV2* Started(LONG number, LONG channel) {
        head.Answer("GStorage", "67108864\r");
        auto* detector = Add<CDrvHadrel2DetectorV2>();
        detector->SetLogicalChannel(channel);
        detector->SetDetectorNumber(number);
        detector->SetController(controller);
        detector->Initialize();
        return detector;
    }
};

TEST_F(Hadrel2DetectorV2Test, TheReferenceChannelIsAnnouncedAtTheStart) {
    Started(2, 1001);
    EXPECT_EQ(NewLines().back(), "GPmtOffs 1");
    auto* reference = Started(3, kReferenceChannel);
    const Lines lines = NewLines();
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{"GPmtOffs 2", "SREFCHAN 2"}));
    EXPECT_EQ(reference->GetName(), CString(L"Detector LP Visible (Hadrel2)"));
    EXPECT_EQ(reference->GetDescription(), CString(L"Detector LP Visible"));
    EXPECT_FALSE(reference->IsNonDescanned());
}

TEST_F(Hadrel2DetectorV2Test, ThePhotodiodeReadsPowerAndTheReferenceSwitches) {
    auto* detector = Started(2, kReferenceChannel);
    NewLines();
    EXPECT_DOUBLE_EQ(detector->ToValue(17), 0.0);
    struct Case {
        const char* reply;
        LONG raw;
        double percent;
    };
    // A reply without a number keeps the last reading.
    for (const Case& c : {Case{"4095\r", 4095, 100.0}, Case{"2048\r", 2048, 100.0 * 2048 / 4095},
                          Case{"busy?\r", 2048, 100.0 * 2048 / 4095}}) {
        head.Answer("GPOWER", c.reply);
        EXPECT_EQ(detector->ReadRaw(), c.raw);
        EXPECT_DOUBLE_EQ(detector->ToValue(0), c.percent);
    }
    EXPECT_NEAR(detector->ToValue(0), 50.012, 1e-3);
    EXPECT_EQ(detector->GetMaxRaw(), 4095);
    NewLines();

    detector->EnableReferenceCorrection();
    EXPECT_TRUE(detector->IsReferenceCorrectionEnabled());
    detector->DisableReferenceCorrection();
    EXPECT_FALSE(detector->IsReferenceCorrectionEnabled());
    EXPECT_EQ(NewLines(), (Lines{"SREFCHAN 1", "SREFMASK 255", "SREFENAB 1", "SREFENAB 0", "SREFMASK 0"}));
    EXPECT_TRUE(detector->IsReferenceCorrectionSupported());
    EXPECT_EQ(detector->GetReferenceChannel(), kReferenceChannel);

    detector->SetLogicalChannel(0);
    EXPECT_EQ(ErrorOf([&] { detector->EnableReferenceCorrection(); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(ErrorOf([&] { detector->ReadRaw(); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_FALSE(detector->IsReferenceCorrectionEnabled());
}

TEST_F(Hadrel2DetectorV2Test, OlderRecordsGetTheFixedRangeAndTheShortName) {
    CDrvHadrel2DetectorV2 writer;
    writer.SetDetectorNumber(2);
    writer.SetLogicalChannel(1001);
    // A version-0 record: its own version word, the base's record, the fields without the short name.
    const auto record = [&](DWORD version, double highVoltageMin) {
        std::vector<BYTE> bytes = ArchiveBytes().Dword(version).Get();
        const std::vector<BYTE> base = StoreAs<CDrvHadrel2ControllerV2Device>(writer);
        bytes.insert(bytes.end(), base.begin(), base.end());
        const std::vector<BYTE> fields = ArchiveBytes()
                                             .Dword(2)
                                             .Dword(0)
                                             .Dword(4095)
                                             .Dword(DWORD(-1000))
                                             .Dword(1000)
                                             .Double(highVoltageMin)
                                             .Double(900.0)
                                             .Double(-100.0)
                                             .Double(100.0)
                                             .Dword(1001)
                                             .Get();
        bytes.insert(bytes.end(), fields.begin(), fields.end());
        return bytes;
    };
    CDrvHadrel2DetectorV2 old;
    Load(old, record(0, 5.0));
    EXPECT_DOUBLE_EQ(old.GetHighVoltageMin(), 100.0);
    EXPECT_DOUBLE_EQ(old.GetHighVoltageMax(), 1250.0);
    EXPECT_EQ(old.GetSecondName(), CString(L"RLD 2"));
    EXPECT_TRUE(old.IsNonDescanned());
    EXPECT_EQ(old.GetName(), CString(L"Detector NDD2 (Hadrel2)"));
    const std::vector<BYTE> rewritten = Store(old);
    EXPECT_EQ(rewritten[0], 2);
    CDrvHadrel2DetectorV2 reloaded;
    Load(reloaded, rewritten);
    EXPECT_EQ(reloaded.GetSecondName(), CString(L"RLD 2"));

    // Version 1 keeps its range; the automation's short name is stored from version 2 on.
    CDrvHadrel2DetectorV2 one;
    Load(one, record(1, 5.0));
    EXPECT_DOUBLE_EQ(one.GetHighVoltageMin(), 5.0);
    ASSERT_EQ(PutProperty(DispatchOf(one).Get(), u"SecondName", COleVariant(L"Mine")).hr, S_OK);
    Load(reloaded, Store(one));
    EXPECT_EQ(reloaded.GetSecondName(), CString(L"Mine"));
    std::vector<BYTE> later = rewritten;
    later[0] = 3;
    EXPECT_EQ(ErrorOf([&] { Load(reloaded, later); })->code, E_HW_INVALIDMACHINEDAT);
}

class Hadrel2DetectorTest : public Hadrel2ControllerTest<CDrvHadrel2ControllerV1> {
protected:
    CDrvHadrel2Detector* Started() {
        head.Answer("GDAC 0,4", "512\r");
        auto* detector = Add<CDrvHadrel2Detector>();
        detector->SetDetectorNumber(1);
        detector->SetLogicalChannel(100);
        detector->SetController(controller);
        detector->SetClock(clock);
        detector->Initialize();
        NewLines();
        return detector;
    }

    CManualHadrel2Clock clock;
    platform::testing::SoundRecorder sounds;
};

TEST_F(Hadrel2DetectorTest, PortBitsSelectThePreamplifierMode) {
    auto* detector = Started();
    EXPECT_EQ(detector->GetName(), CString(L"Detector 1 (Lurvin)"));
    EXPECT_EQ(detector->GetDescription(), CString(L"Detector ???"));
    struct Case {
        const char* port;
        LONG mode;
        const char* line;
    };
    for (const Case& c : {Case{"27\r", 2, "DIGO 0,5"}, Case{"no\r", 1, "DIGO 0,34"},
                          Case{"0\r", 3, "DIGO 0,32"}, Case{"FF\r", 0, "DIGO 0,223"}}) {
        head.Answer("GETDIGOUT 0", c.port);
        detector->SetPreampMode(c.mode);
        EXPECT_EQ(NewLines(), (Lines{"GETDIGOUT 0", c.line})) << c.port;
    }
    head.Answer("GETDIGOUT 0", "5\r");
    EXPECT_EQ(detector->GetPreampMode(), 2);
    head.Answer("GETDIGOUT 0", "22\r");
    EXPECT_EQ(detector->GetPreampMode(), 1);
    CPreampArray modes;
    detector->GetPreampModes(modes);
    ASSERT_EQ(modes.GetSize(), 4);
    EXPECT_EQ(modes.GetAt(3).name, CString(L"Extended"));
}

TEST_F(Hadrel2DetectorTest, HighVoltageAndOffsetGoToTheirDacChannels) {
    auto* detector = Started();
    EXPECT_EQ(detector->GetOffsetBase(), 512);
    head.Answer("RADC 2", "FFF\r");
    detector->SetHighVoltage(100);
    head.Answer("RADC 2", "FFE\r");
    detector->SetHighVoltage(200);
    EXPECT_EQ(NewLines(), (Lines{"RADC 2", "SDAC 0,2,100", "RADC 2", "SDAC 0,2,200"}));
    const auto seen = sounds.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, platform::SoundRequest::Kind::Tone);
    EXPECT_EQ(seen[0].frequency, 4000u);
    EXPECT_EQ(seen[0].duration, 50u);

    detector->SetVideoOffset(-12);
    EXPECT_EQ(NewLines(), Lines{"sdac 0,4,500"});
    ASSERT_EQ(PutProperty(DispatchOf(*detector).Get(), u"VideoOffsetDevMin", COleVariant(LONG(-500))).hr,
              S_OK);
    const auto error = ErrorOf([&] { detector->SetVideoOffset(-600); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
    EXPECT_NE(error->text.find(L"-500"), std::wstring::npos) << error->text;
    EXPECT_TRUE(NewLines().empty());
    EXPECT_EQ(detector->GetHighVoltageUnit(), CString(L"%"));
    EXPECT_TRUE(detector->CanAutoCalibrate());
    EXPECT_FALSE(detector->IsCalibrated());
}

TEST_F(Hadrel2DetectorTest, CalibrationPollsTheStatusOnceASecond) {
    auto* detector = Started();
    struct Case {
        std::vector<std::string> statuses;
        bool result;
        size_t polls;
    };
    // 0 ends early as a failure; a controller that never tells a status has not calibrated.
    for (const Case& c :
         {Case{{"0\r"}, false, 1}, Case{{"2\r", "1\r", "0\r"}, false, 3}, Case{{"1\r"}, true, 20},
          Case{{"?\r"}, false, 20}, Case{{"1\r", "x\r"}, true, 20}}) {
        size_t next = 0;
        head.AnswerPrefix("GSTATUS", [&](const std::string&) {
            const std::string reply = c.statuses[std::min(next, c.statuses.size() - 1)];
            ++next;
            return reply;
        });
        const size_t sleeps = clock.Sleeps().size();
        EXPECT_EQ(detector->Calibrate(), c.result) << c.statuses.front();
        EXPECT_EQ(clock.Sleeps().size() - sleeps, c.polls);
        EXPECT_EQ(clock.Sleeps().back(), std::chrono::seconds(1));
        const Lines lines = NewLines();
        EXPECT_EQ(lines.front(), "DCALIBRATE");
        EXPECT_EQ(lines.size(), c.polls + 1);
    }
}

TEST_F(Hadrel2DetectorTest, AVersionZeroRecordGetsTheCommandsOffsetBounds) {
    CDrvHadrel2Detector writer;
    writer.SetDetectorNumber(1);
    writer.SetLogicalChannel(1);
    writer.put_VideoOffsetDevMin(-2000);
    writer.put_VideoOffsetDevMax(2000);
    writer.SetName(L"Mine");
    std::vector<BYTE> stored = Store(writer);
    EXPECT_EQ(stored[0], 1);
    CDrvHadrel2Detector same;
    Load(same, stored);
    EXPECT_EQ(same.GetVideoOffsetDevMin(), -2000);
    stored[0] = 0;
    CDrvHadrel2Detector old;
    Load(old, stored);
    EXPECT_EQ(old.GetVideoOffsetDevMin(), -1000);
    EXPECT_EQ(old.GetVideoOffsetDevMax(), 1000);
    // The record's own name stays.
    EXPECT_EQ(old.GetName(), CString(L"Mine"));
    EXPECT_EQ(Store(old)[0], 1);
    EXPECT_NEAR(old.GetSelectivityArray(0)->GetValuePerStep(), 0.37358, 1e-5);
    EXPECT_EQ(old.GetSelectivityArray(0)->GetDefaultSteps(), 53);
    stored[0] = 2;
    EXPECT_EQ(ErrorOf([&] { Load(old, stored); })->code, E_HW_INVALIDMACHINEDAT);
    CPropertyChoices choices;
    auto listed = GetProperty(DispatchOf(old).Get(), u"LogicalChannel_Choices");
    choices.SetFromVariant(listed.result);
    EXPECT_EQ(choices.GetSize(), 11);
}

} // namespace
