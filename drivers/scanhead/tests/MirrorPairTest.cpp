/*
 * Checks the mirror pairs that set the detection band of a spectral channel, for Korvath, Hadrel2
 * and Gorvan4 heads. A pair is configured with its numbers, channel, controller and a manual
 * clock, and initialised by the test itself. Start-up provides the step length, the travel and the
 * calibration records, on which moves and conversions then depend. Positions are kept in metres
 * and sent in steps, so many expected values are a product or quotient of the step length. Results
 * are read from the recorded lines, the records and the error codes.
 */
#include "drivers/scanhead/DrvGorvan4MirrorDeviceV1.h"
#include "drivers/scanhead/DrvMirrorPair.h"

#include "devices/logical/SpectrophotometerUnit.h"
#include "drivers/scanhead/DrvGorvan4Controller.h"
#include "drivers/scanhead/DrvHadrel2ControllerV2.h"
#include "drivers/scanhead/DrvKorvathController.h"
#include "drivers/scanhead/Gorvan4FlashFile.h"
#include "drivers/scanhead/testing/ManualHadrel2Clock.h"
#include "drivers/scanhead/tests/Hadrel2ControllerTest.h"
#include "drivers/scanhead/tests/LineHeadControllerTest.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/com/OleVariant.h"
#include "platform/com/testing/Automation.h"

#include <filesystem>

namespace {

using Lines = std::vector<std::string>;
using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

CComPtr<IDispatch> DispatchOf(CDevice& device) {
    CComPtr<IDispatch> dispatch;
    EXPECT_EQ(device.QueryDispatch(dispatch.Put()), S_OK);
    return dispatch;
}

// Compares with the small tolerance of EXPECT_DOUBLE_EQ, because positions calculated from steps
// may differ from the written decimals in the last bits.
void ExpectRecord(const CSPCalibrationDataRecord& record, const CSPCalibrationDataRecord& expected) {
    EXPECT_DOUBLE_EQ(record.m_dWavelength, expected.m_dWavelength);
    EXPECT_DOUBLE_EQ(record.m_dLeftPosition, expected.m_dLeftPosition);
    EXPECT_DOUBLE_EQ(record.m_dRightPosition, expected.m_dRightPosition);
}

// Wavelength, left and right position in metres. Korvath pairs keep all three records, while a
// Hadrel2 pair may replace or drop some with what it reads from the head.
const CSPCalibrationDataRecord kBuiltIn[] = {
    {633.0, 0.01715, 0.01669}, {568.0, 0.01482, 0.01419}, {488.0, 0.00889, 0.00826}};

class KorvathMirrorPairTest : public LineHeadControllerTest<CDrvKorvathControllerV1> {
protected:
    void SetUp() override {
        LineHeadControllerTest::SetUp();
        pair = Add<CDrvKorvathMirrorDeviceV1>();
        pair->SetDeviceNumber(24);
        pair->SetMotorNumbers(1, 2);
        pair->SetLogicalChannel(1);
        pair->SetController(controller);
        // Waits run on the manual clock, so time-outs of seconds or minutes pass without real
        // waiting.
        pair->SetClock(clock);
    }

    CManualHadrel2Clock clock;
    CDrvKorvathMirrorDeviceV1* pair = nullptr;
};

TEST_F(KorvathMirrorPairTest, IsNamedAfterItsPlaceAndBuildsItsInitLine) {
    EXPECT_EQ(pair->GetMirrorPairNumber(), 1);
    EXPECT_EQ(pair->GetName(), L"SP Mirror 1 (Korvath)");
    CDrvKorvathMirrorDeviceV1 fresh;
    EXPECT_EQ(fresh.GetMirrorPairNumber(), -1);
    EXPECT_EQ(fresh.GetName(), L"SP Mirror -1 (Korvath)");
    CString line;
    // With numbers missing the line is still filled in, with -1 in their places. The return value
    // tells whether it may be used.
    EXPECT_FALSE(fresh.GetMotorInitCommand(line));
    EXPECT_EQ(line, L"minit -1,3,-1,-1");
    EXPECT_TRUE(pair->GetMotorInitCommand(line));
    EXPECT_EQ(line, L"minit 24,3,1,2");
    EXPECT_EQ(pair->GetDescription(), L"SP Mirror 1");
    EXPECT_EQ(fresh.GetDescription(), L"SP Mirror ?");
}

TEST_F(KorvathMirrorPairTest, ConvertsMetresToStepsOnceInitialised) {
    // Before Initialize the step length is not known, and a conversion gives 0 instead of failing.
    EXPECT_EQ(pair->PositionToSteps(0.00001715), 0);
    pair->Initialize();
    EXPECT_EQ(pair->GetState(), 97);
    // One step is 6e-06 m: 17.15 µm are 2.86 steps and give 3, 10.5 µm are 1.75 steps and give 2.
    EXPECT_EQ(pair->PositionToSteps(0.00001715), 3);
    EXPECT_EQ(pair->PositionToSteps(0.0000105), 2);
    EXPECT_EQ(pair->PositionToSteps(-0.0000105), 0);
    EXPECT_EQ(pair->PositionToSteps(0.0), 0);
    // Results are held between 0 and the travel, which is 2001 steps while nothing has been
    // measured.
    EXPECT_EQ(pair->PositionToSteps(1.0), 2001);
}

TEST_F(KorvathMirrorPairTest, SendsTheRightSliderAsTheTravelLessTheSlit) {
    pair->Initialize();
    struct SCase {
        LONG left;
        LONG right;
        const char* line;
    };
    // The right slider is sent as the travel less the slit: for 100 and 600 that is 2001 - 500 =
    // 1501. A slit of 2500 ends at 0. For 100 and 2050 the line has 1901, the travel less the left
    // position, and not 51. In the last case the left slider is sent as 0, but the slit still
    // counts from -50: 2001 - 150 = 1851.
    const SCase cases[] = {
        {100, 600, "MSETSP 24, 100, 1501, 1"},  {0, 2500, "MSETSP 24, 0, 0, 1"},
        {100, 2050, "MSETSP 24, 100, 1901, 1"}, {2500, 2000, "MSETSP 24, 2500, 2501, 1"},
        {-50, 100, "MSETSP 24, 0, 1851, 1"},
    };
    for (const SCase& test : cases) {
        NewLines();
        EXPECT_TRUE(pair->MoveMirrorPair(test.left, test.right, false));
        EXPECT_EQ(NewLines(), Lines{test.line}) << test.left << ", " << test.right;
    }
}

TEST_F(KorvathMirrorPairTest, MeasuresItsTravelOrReportsTheLimit) {
    pair->Initialize();
    std::vector<CString> log;
    head.Answer("mmeassp 24,1800,0", "1650\r");
    NewLines();
    EXPECT_TRUE(pair->MeasureMirrorPairSync(log));
    // The measured value is stored in the head as calibration point 7, which is why the other
    // points end at 6.
    EXPECT_EQ(NewLines(), (Lines{"mmeassp 24,1800,0", "MSCPSP 24,7,1650,0,0"}));
    EXPECT_EQ(log, std::vector<CString>{L"MirrorPairSyncSteps = 1650"});
    // The travel is the measured value less 15, here 1650 - 15 = 1635.
    EXPECT_EQ(pair->GetTravel(), 1635);

    // An answer equal to the limit of 1800 in the command counts as a failure: nothing is stored
    // in the head and the old travel stays.
    head.Answer("mmeassp 24,1800,0", "1800\r");
    log.clear();
    EXPECT_FALSE(pair->MeasureMirrorPairSync(log));
    EXPECT_EQ(NewLines(), Lines{"mmeassp 24,1800,0"});
    EXPECT_EQ(log, std::vector<CString>{L"Mirror Pos ERROR"});
    EXPECT_EQ(pair->GetTravel(), 1635);
    LONG lowest = -1;
    LONG travel = -1;
    pair->GetStepRange(lowest, travel);
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(travel, 1635);
}

TEST_F(KorvathMirrorPairTest, WaitsForThePairWithinTheMotorTimeOut) {
    pair->Initialize();
    // State 0 means that the pair has arrived; with 1 it is still moving and is asked again.
    head.Answer("MSTATe 24", "0\r");
    EXPECT_TRUE(pair->WaitForStepper());
    EXPECT_TRUE(pair->MoveMirrorPair(100, 600, true));
    pair->SetMotorTimeOut(0);
    // The motor time-out limits the wait even when the caller allows more: with 0 the 5000 ms do
    // not help, although the head reports the pair as ready.
    EXPECT_FALSE(pair->WaitUntilReady(5000));

    pair->SetMotorTimeOut(4000);
    head.Answer("MSTATe 24", "1\r");
    const size_t before = head.Count("MSTATe 24");
    EXPECT_FALSE(pair->WaitForStepper());
    // One question per 100 ms sleep makes 4000 / 100 = 40 questions.
    EXPECT_EQ(head.Count("MSTATe 24") - before, 40u);
    EXPECT_EQ(clock.Sleeps().back(), std::chrono::milliseconds(100));
}

TEST_F(KorvathMirrorPairTest, KeepsItsBuiltInPointsAndWritesOnlySevenBack) {
    // The head offers a point, but a Korvath pair does not take it over; its built-in records
    // stay.
    head.Answer("mgcpsp 24,0", "1 2 3\r");
    pair->Initialize();
    ASSERT_EQ(pair->GetCalibrationData().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        ExpectRecord(pair->GetCalibrationData()[i], kBuiltIn[i]);

    pair->ClearCalibrationData();
    NewLines();
    pair->WriteCalibrationData();
    const Lines written = NewLines();
    // A write first resets the points 0 to 6 with -1,-1,0, whatever the list holds, so no old
    // point survives. With an empty list nothing follows.
    ASSERT_EQ(written.size(), 7u);
    EXPECT_EQ(written.front(), "MSCPSP 24,0,-1,-1,0");
    EXPECT_EQ(written.back(), "MSCPSP 24,6,-1,-1,0");

    pair->AddCalibrationRecord(0, 488.0, 1500, 1400);
    ExpectRecord(pair->GetCalibrationData()[0], {488.0, 0.009, 0.0084});
    pair->WriteCalibrationData();
    // The right position comes back as 1399 and not 1400: it is kept as 0.0084 m, and dividing by
    // the step length lands just below 1400 before the fraction is cut.
    EXPECT_EQ(NewLines().back(), "mscpsp 24, 0,1500,1399,488");

    // The eighth record would overwrite the measured travel in point 7.
    for (LONG k = 1; k < 8; ++k)
        pair->AddCalibrationRecord(0, 500.0 + k, 100 * k, 90 * k);
    pair->WriteCalibrationData();
    const Lines all = NewLines();
    // Seven resets and seven records. The last one sent is k = 6 with 600 and 540; k = 7 is left
    // out with a warning that names the pair.
    EXPECT_EQ(all.size(), 14u);
    EXPECT_EQ(all.back(), "mscpsp 24, 6,600,540,506");
    const CString warning = CLMessageManager::GetInstance()->GetList(L"general")->GetLast()->GetText();
    EXPECT_NE(warning.Find(L"SP Mirror 1 (Korvath)"), -1);
}

TEST_F(KorvathMirrorPairTest, RefusesWorkThatNeedsTheNumbersOrTheStepLength) {
    CDrvKorvathMirrorDeviceV1 fresh;
    // Adding a record does not throw without a step length, but writing the list does.
    fresh.AddCalibrationRecord(0, 488.0, 1500, 1400);
    EXPECT_EQ(ErrorOf([&] { fresh.WriteCalibrationData(); })->code, E_HW_PERFORMACTIONERROR);

    pair->SetDeviceNumber(-1);
    pair->Initialize();
    // Without a device number the pair still starts and has its built-in records; just the calls
    // that must address the motor throw.
    EXPECT_EQ(pair->GetCalibrationData().size(), 3u);
    EXPECT_EQ(ErrorOf([&] { pair->MoveMirrorPair(1, 2, false); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(ErrorOf([&] { pair->HomeMirrors(); })->code, E_HW_PERFORMACTIONERROR);

    pair->DeInitialize();
    // Channel 0 is not valid, and Initialize refuses it before the pair counts as initialised.
    pair->SetLogicalChannel(0);
    EXPECT_EQ(ErrorOf([&] { pair->Initialize(); })->code, E_HW_CONFIGERROR);
    EXPECT_FALSE(pair->IsInitialized());
}

TEST_F(KorvathMirrorPairTest, ItsRecordIsReadAndWrittenBack) {
    pair->SetMotorTimeOut(2500);
    pair->SetHysteresisSwitch(0);
    const std::vector<BYTE> stored = Store(*pair);
    CDrvKorvathMirrorDeviceV1 loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetName(), L"SP Mirror 1 (Korvath)");
    EXPECT_EQ(loaded.GetMotorTimeOut(), 2500);
    EXPECT_EQ(loaded.GetHysteresisSwitch(), 0);
    EXPECT_EQ(Store(loaded), stored);
    std::vector<BYTE> later = stored;
    later[0] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, later); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(KorvathMirrorPairTest, TheSpectrophotometerUnitSetsTheBandThroughThePair) {
    auto* unit = Add<CSpectrophotometerUnit>();
    unit->SetPhysicalDevice(pair);
    unit->Initialize();
    // The unit initialises its physical device along with itself.
    EXPECT_TRUE(pair->IsInitialized());
    EXPECT_EQ(unit->GetMirrorPairNumber(), 1);
    NewLines();
    unit->SetRange(500.0, 600.0);
    const Lines sent = NewLines();
    ASSERT_EQ(sent.size(), 1u);
    // Only the start of the line is compared, as the steps depend on how the unit calculates
    // positions from the records.
    EXPECT_EQ(sent[0].rfind("MSETSP 24, ", 0), 0u) << sent[0];
}

TEST_F(KorvathMirrorPairTest, AutomationRenamesThePairWithItsNumbers) {
    IDispatch* dispatch = DispatchOf(*pair).Get();
    ASSERT_EQ(PutProperty(dispatch, u"DeviceNumber", COleVariant(LONG(26))).hr, S_OK);
    // The pair number follows from the device number: 24 gives 1 and 26 gives 3.
    EXPECT_EQ(pair->GetName(), L"SP Mirror 3 (Korvath)");
    EXPECT_EQ(GetProperty(dispatch, u"Position").result.lVal, 3);
    ASSERT_EQ(PutProperty(dispatch, u"RightMotorNumber", COleVariant(LONG(-1))).hr, S_OK);
    CString line;
    // One missing motor number is enough to make the init line unusable.
    EXPECT_FALSE(pair->GetMotorInitCommand(line));
    ASSERT_EQ(PutProperty(dispatch, u"LogicalChannel", COleVariant(LONG(4))).hr, S_OK);
    EXPECT_EQ(pair->GetChannelNumber(), 4);
    EXPECT_EQ(std::u16string(GetProperty(dispatch, u"MotorTimeOut_Unit").result.bstrVal), u"ms");
    EXPECT_EQ(GetProperty(dispatch, u"HysteresisSwitch_Choices").hr, S_OK);
    EXPECT_EQ(GetProperty(dispatch, u"LogicalChannel_Choices").hr, S_OK);
}

class Hadrel2MirrorPairTest : public Hadrel2ControllerTest<CDrvHadrel2ControllerV2> {
protected:
    void SetUp() override {
        Hadrel2ControllerTest::SetUp();
        AnswerControllerStartUp();
        // State 0 lets the reference run during start-up succeed; tests of a failing start set
        // another state before Initialize.
        head.SetMotorState(24, 0);
        pair = Add<CDrvHadrel2MirrorDeviceV2>();
        pair->SetDeviceNumber(24);
        pair->SetMotorNumbers(1, 2);
        pair->SetLogicalChannel(1);
        pair->SetController(controller);
        pair->SetClock(clock);
    }

    CManualHadrel2Clock clock;
    CDrvHadrel2MirrorDeviceV2* pair = nullptr;
};

TEST_F(Hadrel2MirrorPairTest, ReadsItsPointsAndTravelFromTheHead) {
    head.Answer("mgcpsp 24,0", "-1 -1 0\r");
    head.Answer("mgcpsp 24,1", "2000 1900 550\r");
    head.Answer("mgcpsp 24,2", "1000 900 0\r");
    head.Answer("mgcpsp 24,7", "1500 0 0\r");
    pair->Initialize();
    EXPECT_EQ(pair->GetName(), L"SP Mirror 1 (Hadrel2)");
    // As with the Korvath pair, the travel is point 7 less 15: 1500 - 15 = 1485.
    EXPECT_EQ(pair->GetTravel(), 1485);
    // Point 0 has positions of -1 and leaves the first built-in record in place, point 1 replaces
    // the second, and the wavelength 0 of point 2 ends the list at two records.
    ASSERT_EQ(pair->GetCalibrationData().size(), 2u);
    ExpectRecord(pair->GetCalibrationData()[0], kBuiltIn[0]);
    ExpectRecord(pair->GetCalibrationData()[1], {550.0, 2000 * 6e-06, 1900 * 6e-06});
}

TEST_F(Hadrel2MirrorPairTest, EndsTheListAtTheTravelPoint) {
    // All seven points have a wavelength, so none of them ends the list early. Point 7 holds the
    // travel and must not become an eighth record.
    for (int point = 0; point < 7; ++point)
        head.Answer("mgcpsp 24," + std::to_string(point), "100 90 500\r");
    head.Answer("mgcpsp 24,7", "1500 0 0\r");
    pair->Initialize();
    EXPECT_EQ(pair->GetCalibrationData().size(), 7u);
}

TEST_F(Hadrel2MirrorPairTest, AReferenceRunThatFailsIsReportedOnce) {
    // State -1 reports a failed motor. The reference run is not repeated, and the user sees a
    // single box.
    head.SetMotorState(24, -1);
    pair->Initialize();
    EXPECT_EQ(head.Count("mhome 24"), 1u);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, L"Critical Quorvel Error");
    // The pair still counts as initialised, but with state 98 and without records, so callers must
    // not take IsInitialized as a sign that it can move.
    EXPECT_TRUE(pair->IsInitialized());
    EXPECT_EQ(pair->GetState(), 98);
    EXPECT_TRUE(pair->GetCalibrationData().empty());
    // Nothing is sent while the flag is set.
    const size_t lines = head.Lines().size();
    EXPECT_FALSE(pair->MoveMirrorPair(100, 600, true));
    EXPECT_EQ(head.Lines().size(), lines);
}

TEST_F(Hadrel2MirrorPairTest, APairThatKeepsMovingEndsTheStartUpAfterAMinute) {
    head.SetMotorState(24, 3);
    pair->Initialize();
    EXPECT_EQ(pair->GetState(), 98);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // State 3 never turns into an arrival. 600 sleeps of 100 ms make up the minute on the manual
    // clock.
    EXPECT_EQ(clock.Sleeps().size(), 600u);
}

TEST_F(Hadrel2MirrorPairTest, EveryRecordVersionIsRead) {
    pair->SetMotorTimeOut(2500);
    pair->SetHysteresisSwitch(0);
    const std::vector<BYTE> stored = Store(*pair);
    CDrvHadrel2MirrorDeviceV2 loaded;
    Load(loaded, stored);
    EXPECT_EQ(Store(loaded), stored);
    struct SCase {
        BYTE version;
        size_t dropped;
        LONG timeOut;
        LONG hysteresis;
    };
    // Older records are shorter at the end. Version 1 lacks the last 4 bytes, the hysteresis
    // switch, which becomes 1; version 0 also lacks the time-out, which becomes 4000. New fields
    // must therefore be added at the end, with a default for older versions.
    for (const SCase& test : {SCase{1, 4, 2500, 1}, SCase{0, 8, 4000, 1}}) {
        std::vector<BYTE> old(stored.begin(), stored.end() - std::ptrdiff_t(test.dropped));
        old[0] = test.version;
        CDrvHadrel2MirrorDeviceV2 older;
        Load(older, old);
        EXPECT_EQ(older.GetDeviceNumber(), 24);
        EXPECT_EQ(older.GetMotorTimeOut(), test.timeOut);
        EXPECT_EQ(older.GetHysteresisSwitch(), test.hysteresis);
    }
    std::vector<BYTE> later = stored;
    later[0] = 3;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, later); })->code, E_HW_INVALIDMACHINEDAT);
}

class Gorvan4MirrorPairTest : public LineHeadControllerTest<CDrvGorvan4ControllerV1> {
protected:
    void SetUp() override {
        LineHeadControllerTest::SetUp();
        std::filesystem::create_directories(CGorvan4FlashFile::DefaultPath().parent_path());
        controller->Initialize();
        pair = Add<CDrvGorvan4MirrorDeviceV1>();
        // The left slider has code 15 and the right one 14; commands address each slider by its
        // code.
        pair->SetFunctionCodes(15, 14);
        pair->SetFlashId(10);
        pair->SetLogicalChannel(3);
        pair->SetController(controller);
        pair->SetClock(clock);
    }

    void StorePoints(float leftValue, float rightValue) {
        // Two items per slider, the raw position and then the wavelength it belongs to: left at
        // 20000, right at 30000.
        const UDT_FLASHDATASTRUCT_VARIABLE items[] = {
            {20000, 0.0f, 0}, {0, leftValue, 1}, {30000, 0.0f, 0}, {0, rightValue, 1}};
        ASSERT_TRUE(controller->FlashFile().WriteBlock(10, 4, 1, items));
    }

    CManualHadrel2Clock clock;
    CDrvGorvan4MirrorDeviceV1* pair = nullptr;
};

TEST_F(Gorvan4MirrorPairTest, IsNamedAfterTheRightSlidersCode) {
    // The number comes from the right slider's code: 14 gives 3 and 10 gives 1. A code that
    // belongs to no right slider, such as 15, gives -1.
    EXPECT_EQ(pair->GetMirrorPairNumber(), 3);
    const std::vector<BYTE> stored = Store(*pair);
    CDrvGorvan4MirrorDeviceV1 loaded;
    EXPECT_EQ(loaded.GetName(), L"SP Mirror Position -1 (Gorvan4)");
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetName(), L"SP Mirror Position 3 (Gorvan4)");
    EXPECT_EQ(loaded.GetRightFunctionCode(), 14);
    const std::vector<BYTE> again = Store(loaded);
    CDrvGorvan4MirrorDeviceV1 reloaded;
    Load(reloaded, again);
    EXPECT_EQ(Store(reloaded), again);
    EXPECT_EQ(loaded.GetDescription(), L"SP Mirror Channel 3");
    pair->SetFunctionCodes(15, 15);
    EXPECT_EQ(pair->GetMirrorPairNumber(), -1);
}

TEST_F(Gorvan4MirrorPairTest, TakesItsRecordFromTheFlashBlock) {
    StorePoints(600.0f, 600.0f);
    pair->Initialize();
    ASSERT_EQ(pair->GetCalibrationData().size(), 1u);
    // Both sliders name 600 nm, so they form one record. A step is 1/3072000 m, hence 30000 steps
    // are 0.009765625 m.
    ExpectRecord(pair->GetCalibrationData()[0], {600.0, 0.006510416666666666, 0.009765625});
    // The travel is the sum of both positions in steps. After the way through metres, 20000 +
    // 30000 comes out as 49999.
    EXPECT_EQ(pair->GetTravelSteps(), 49999);

    StorePoints(600.0f, 601.0f);
    pair->DeInitialize();
    pair->Initialize();
    // With different wavelengths the block is not used, and the default record applies. Its
    // positions are 43008 and 21504 steps, which add up to a travel of 64512.
    ExpectRecord(pair->GetCalibrationData()[0], {633.0, 0.014, 0.007});
    EXPECT_EQ(pair->GetTravelSteps(), 64512);
}

TEST_F(Gorvan4MirrorPairTest, MovesEachSliderWithinTheTravel) {
    EXPECT_EQ(pair->PositionToSteps(0.001), 0);
    EXPECT_EQ(ErrorOf([&] { pair->MoveMirrorPair(1, 2, false); })->code, E_HW_PERFORMACTIONERROR);
    pair->Initialize();
    // Start-up does not make a reference run for this pair.
    EXPECT_EQ(head.Count("StepperHome 14,-1"), 0u);
    NewLines();
    EXPECT_TRUE(pair->MoveMirrorPair(70000, -5, true));
    // Positions beyond the travel are limited, not refused: 70000 becomes 64512 and -5 becomes 0.
    // A move sends the left slider first, a reference run the right one.
    EXPECT_EQ(NewLines(), (Lines{"StepperSPos 15,-1,64512", "StepperSPos 14,-1,0"}));
    LONG left = -1;
    LONG right = -1;
    pair->GetStepRange(left, right);
    EXPECT_EQ(left, 64512);
    EXPECT_EQ(right, 0);
    EXPECT_TRUE(pair->HomeMirrors());
    EXPECT_EQ(NewLines(), (Lines{"StepperHome 14,-1", "StepperHome 15,-1"}));
    std::vector<CString> log;
    // This pair does not measure its travel: the call returns false without a line to the head or
    // an entry in the log.
    EXPECT_FALSE(pair->MeasureMirrorPairSync(log));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(NewLines().empty());
}

TEST_F(Gorvan4MirrorPairTest, WaitsWithTheDeviceNumberOfAnOldRecord) {
    CDrvKorvathMirrorDeviceV1 korvath;
    korvath.SetDeviceNumber(25);
    korvath.SetMotorNumbers(3, 4);
    korvath.SetLogicalChannel(2);
    std::vector<BYTE> old = Store(korvath);
    CDrvGorvan4MirrorDeviceV1 loaded;
    // A Gorvan4 pair also reads the record of a Korvath pair, and takes the device number and the
    // channel from it.
    Load(loaded, old);
    EXPECT_EQ(loaded.GetDeviceNumber(), 25);
    EXPECT_EQ(loaded.GetChannelNumber(), 2);

    pair->Initialize();
    // The fixture's pair has no device number, so its state is asked for with -1.
    head.Answer("MSTATe -1", "0\r");
    EXPECT_TRUE(pair->WaitUntilReady(0));
    std::vector<BYTE> later = Store(*pair);
    later[0] = 2;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, later); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(Gorvan4MirrorPairTest, AutomationMovesASliderOnlyWithinItsRange) {
    IDispatch* dispatch = DispatchOf(*pair).Get();
    pair->Initialize();
    NewLines();
    ASSERT_EQ(PutProperty(dispatch, u"PositionDevPhysLeft", COleVariant(LONG(500))).hr, S_OK);
    EXPECT_EQ(NewLines(), Lines{"StepperSPos 15,-1,500"});
    // Unlike MoveMirrorPair, the property refuses a position outside its range instead of limiting
    // it. Its maximum is the 75000 read below, not the travel.
    EXPECT_NE(PutProperty(dispatch, u"PositionDevPhysRight", COleVariant(LONG(100000))).hr, S_OK);
    EXPECT_EQ(CLMessageManager::GetInstance()->GetList(L"general")->GetLast()->GetCode(), E_VAL_OUTOFRANGE);
    EXPECT_NE(PutProperty(dispatch, u"PositionDevPhysLeft", COleVariant(LONG(-1))).hr, S_OK);
    EXPECT_TRUE(NewLines().empty());
    // The refused values leave the last accepted position in place.
    EXPECT_EQ(GetProperty(dispatch, u"PositionDevPhysLeft").result.lVal, 500);
    EXPECT_EQ(GetProperty(dispatch, u"PositionDevMaxPhysRight").result.lVal, 75000);
    EXPECT_EQ(GetProperty(dispatch, u"Position").result.lVal, 3);
    ASSERT_EQ(PutProperty(dispatch, u"FunctionCodeRightMotor", COleVariant(LONG(10))).hr, S_OK);
    EXPECT_EQ(pair->GetMirrorPairNumber(), 1);
    // The pair number follows the new right code, while the name shows -1 for 10 next to the left
    // code 15.
    EXPECT_EQ(pair->GetName(), L"SP Mirror Position -1 (Gorvan4)");
    EXPECT_EQ(GetProperty(dispatch, u"FunctionCodeLeftMotor_Choices").hr, S_OK);
}

TEST_F(Gorvan4MirrorPairTest, NeedsAChannelAndBothCodes) {
    pair->SetLogicalChannel(0);
    EXPECT_EQ(ErrorOf([&] { pair->Initialize(); })->code, E_HW_CONFIGERROR);
    pair->SetLogicalChannel(3);
    pair->SetFunctionCodes(0, 14);
    // A missing function code gives a different error than a missing channel. The pair stays
    // uninitialised, with state 98.
    EXPECT_EQ(ErrorOf([&] { pair->Initialize(); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_FALSE(pair->IsInitialized());
    EXPECT_EQ(pair->GetState(), 98);
}

} // namespace
