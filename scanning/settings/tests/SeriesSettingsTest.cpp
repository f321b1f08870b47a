/*
 * Checks scan timing, series periods, stack moves and spectral merging on a simulated instrument
 * against worked-out numbers. SeriesSettingsTest builds the hardware and the engine; a timing test
 * then chooses a scan mode, sets format, speed and direction, marks a stack if it needs one, and
 * asks the responder for times. One frame of 512 lines at 1000 lines per second, which returns in
 * several tests, needs 0.163 + 0.005 + 0.512 = 0.680 s before the next can start.
 * SeriesActionsTest adds the actions the responder builds from these settings, turned into texts
 * to compare.
 */
#include "scanning/settings/ScanSettingsResponder.h"

#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "drivers/optics/DrvActuatorSimulator.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/VeskReleasing.h"
#include "jobs/scancore/ISAMove.h"
#include "jobs/scancore/ISATiming.h"
#include "scanning/configurators/SequentialConfigurator.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/core/ScannerSettingValues.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanProperties.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// For times the responder returns as CLTime. Periods that pass through a SYSTEMTIME are compared
// with 0.001 instead.
constexpr double kTolerance = 1e-9;

// SYSTEMTIME has no field below the millisecond, so 0.1 s survives the conversion but a finer
// fraction does not.
SYSTEMTIME Duration(double seconds) {
    SYSTEMTIME time{};
    CLTime(seconds).ToSystemTime(time);
    return time;
}

double Seconds(const SYSTEMTIME& time) {
    return CLTime(time).GetSeconds();
}

// Three detection channels with a spectrophotometer unit each, x, y and z galvos; the z galvo positions
// stacks. The simulated controller's y length is the height plus a turnaround (163 lines at 512).
class SeriesSettingsTest : public SimulatedInstrumentTest {
protected:
    SeriesSettingsTest() : SimulatedInstrumentTest(u"scanning_settings_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        // The devices have to be in place before Initialize, and the engine is fetched after it,
        // so that it finds them.
        AddDetectionChannel(3);
        AddSpectrophotometer({1, 2, 3});
        for (LONG axis = 0; axis < 3; ++axis)
            AddGalvo(CDrvActuatorSimulator::kXScanActuator + axis);
        // Leaves room for the 3000 lines per second of the fast cases.
        controller->put_SpeedDevMax(4000);
        Initialize();
        engine = CScanND::GetInstance();
        engine->Initialize();
        Responder().SetZUseMode(CScanSettingsResponder::kZUseGalvo);
        UseChannels(1);
    }
    void TearDown() override {
        // The engine is destroyed while the simulated devices still exist.
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    CScanSettingsResponder& Responder() { return engine->GetResponder(); }
    static void UseChannels(LONG count) {
        // Switches all three channels each time, so the result does not depend on an earlier call:
        // a count of 2 leaves 1 and 2 active and 3 inactive.
        for (LONG channel = 1; channel <= 3; ++channel)
            if (channel <= count)
                GetDetectionUnit(channel)->Activate(false);
            else
                GetDetectionUnit(channel)->Deactivate(false);
    }
    // Format, x direction and line frequency.
    void Scan(LONG width, LONG height, LONG direction, LONG frequency) {
        scanCtrl->SetSpeed(frequency, false);
        Responder().SetScanSize(width, height);
        Responder().SetScanDirection(direction);
    }
    // Positions are in the same unit as the moves of the stack actions: begin 1000 and end 3000
    // with 5 sections lie 500 apart.
    void MarkStack(LONG begin, LONG end, LONG sections) {
        Responder().SetBegin(begin, true);
        Responder().SetEnd(end, true);
        Responder().SetSections(sections);
    }

    CScanND* engine = nullptr;
};

TEST_F(SeriesSettingsTest, TheFrameOverheadFollowsFormatDirectionChannelsAndSpeed) {
    struct SCase {
        LONG width, height, direction, channels, frequency;
        double overhead;
    } cases[] = {
        // Bidirectional 32 lines with three channels: 0.007 plus (0.0015 + 0.001) x 4.
        {512, 32, 2, 3, 1000, 0.022},
        // The 0.004 for 800 lines per second belongs to 512 lines only.
        {1024, 1024, 1, 3, 800, 0.005},
        {1024, 1024, 2, 1, 1000, 0.005},
        {512, 512, 1, 1, 800, 0.008},
        {512, 512, 1, 1, 1000, 0.005},
        // 64 lines: (0.0005 + 0.001) x 4, x 0.75 for two channels.
        {512, 64, 1, 2, 1000, 0.0095},
    };
    Responder().SetScanMode(L"xyt", true);
    for (const SCase& c : cases) {
        UseChannels(c.channels);
        Scan(c.width, c.height, c.direction, c.frequency);
        EXPECT_NEAR(Responder().GetFrameOverhead().GetSeconds(), c.overhead, kTolerance)
            << c.width << " x " << c.height << " at " << c.frequency;
    }
}

TEST_F(SeriesSettingsTest, TheFrameTimeScalesTheTurnaroundByDirectionMinimizeAndSpeed) {
    Responder().SetScanMode(L"xyt", true);
    // The 163 lines take 0.163 s at 1000 lines per second. Bidirectional scanning multiplies this
    // by 0.54, or by 0.5 in minimize mode: 0.163 x 0.54 + 0.005 = 0.09302 s against 0.0815 s. The
    // factor 1.1 applies at 3000 lines per second and not yet at 2999, which the last row pins
    // down.
    struct SCase {
        LONG direction, frequency;
        bool minimize;
        double frameTime;
    } cases[] = {
        {1, 1000, false, 0.163 + 0.005},
        {2, 1000, false, 0.163 * 0.54 + 0.005},
        // In minimize mode neither the overhead nor the 1.1 of fast scans.
        {2, 1000, true, 0.163 * 0.5},
        {1, 3000, false, 163.0 / 3000 * 1.1 + 0.005},
        {1, 3000, true, 163.0 / 3000},
        {1, 2999, false, 163.0 / 2999 + 0.005},
    };
    controller->SetStorage(false, true);
    for (const SCase& c : cases) {
        Scan(512, 512, c.direction, c.frequency);
        Responder().SetMinimizeMode(c.minimize, false);
        // Stops if the mode did not follow the request, since the expected time would then belong
        // to the other mode.
        ASSERT_EQ(Responder().IsMinimizeInForce(), c.minimize);
        EXPECT_NEAR(Responder().GetFrameTime().GetSeconds(), c.frameTime, kTolerance)
            << c.direction << " at " << c.frequency;
    }
}

TEST_F(SeriesSettingsTest, SequencesBetweenFramesAddTheirSwitchingTime) {
    Responder().SetScanMode(L"xyt", true);
    Scan(512, 512, 1, 1000);
    CSequentialConfigurator& sequential = Responder().GetSequentialConfigurator();
    for (const wchar_t* name : {L"green", L"red", L"blue"}) {
        SSequenceInfo sequence;
        sequence.name = name;
        // A sequence gets both records and has to be accepted, or the sum below would count fewer
        // than three.
        scanner_setting_values::Add(sequence.scannerSetting, L"dwLogiChMask", L"", CLVariant(LONG(1)));
        scanner_setting_values::Add(sequence.scannerSetting, L"nChannels", L"", CLVariant(LONG(1)));
        ASSERT_TRUE(sequential.AddSequenceFromSettings(sequence));
    }
    sequential.SetSequentialMode(CSequentialConfigurator::kBetweenFrames);
    sequential.SetSequential(true);
    // Three passes of 0.163 s, three switches of 0.2 s and a single overhead: 0.489 + 0.6 + 0.005
    // = 1.094 s.
    EXPECT_NEAR(Responder().GetFrameTime().GetSeconds(), 0.163 * 3 + 3 * 0.2 + 0.005, kTolerance);
}

TEST_F(SeriesSettingsTest, TheCycleTimeKeepsWholeMillisecondsOfTheLineTime) {
    // Slow enough for a line rate of 3 per second.
    controller->put_SpeedDevMin(1);
    Responder().SetScanMode(L"xyt", true);
    struct SCase {
        LONG lines, direction, frequency;
        double cycle;
    } cases[] = {{512, 1, 1000, 0.512}, {512, 1, 700, 0.731}, {512, 2, 700, 0.365}, {100, 1, 3, 33.333}};
    // Lines divided by line frequency, halved when bidirectional, then cut to whole milliseconds
    // and not rounded: 512 / 700 / 2 = 0.3657 gives 0.365.
    for (const SCase& c : cases) {
        Scan(512, c.lines, c.direction, c.frequency);
        EXPECT_NEAR(Responder().GetFrameCycleTime().GetSeconds(), c.cycle, kTolerance) << c.frequency;
    }
}

TEST_F(SeriesSettingsTest, LineCountsFillWholeTransferBlocks) {
    // 16 MiB of controller memory hold 256 lines of 65536 bytes.
    Responder().SetScanSize(65536, 256);
    struct SCase {
        LONG lines, fitted, pages;
    } cases[] = {{0, 256, 1}, {256, 256, 1}, {300, 512, 2}};
    // FitLineCount takes the wanted lines and hands them back raised to whole blocks: 300 needs
    // two blocks of 256, hence 512, and 0 still gets one block.
    for (const SCase& c : cases) {
        LONG lines = c.lines;
        LONG block = 0;
        LONG pages = 0;
        Responder().FitLineCount(lines, block, pages);
        EXPECT_EQ(block, 256);
        EXPECT_EQ(lines, c.fitted) << c.lines;
        EXPECT_EQ(pages, c.pages) << c.lines;
    }
}

TEST_F(SeriesSettingsTest, LineScansOverTimePauseEightLinesBetweenPages) {
    Responder().SetScanMode(L"xt", true);
    scanCtrl->SetSpeed(1000, false);
    LONG lines = 512;
    LONG perPage = 256;
    LONG pages = 0;
    Responder().SetReplications(lines, perPage, pages);
    CLTime lineTime;
    CLTime total;
    Responder().GetTLinePeriod(lineTime, lines, perPage, pages, total);
    EXPECT_NEAR(lineTime.GetSeconds(), 0.001, kTolerance);
    EXPECT_EQ(pages, 2);
    // Two pages have one gap between them: 512 + 8 = 520 lines of 1 ms.
    EXPECT_NEAR(total.GetSeconds(), 520 * 0.001, kTolerance);
}

TEST_F(SeriesSettingsTest, XtTimingWithoutMaxLinesFillsPagesOfTheGivenHeight) {
    Responder().SetScanMode(L"xt", true);
    scanCtrl->SetSpeed(1000, false);
    Responder().SetMaxLinesXT(false);
    CLTime lineTime;
    CLTime total;
    // 1000 lines on pages of 300 need four pages, so the count grows to 1200. The total adds eight
    // lines for each of the three gaps between pages, 3 x 8 = 24.
    LONG lines = 1000;
    LONG perPage = 300;
    EXPECT_EQ(Responder().SetXtTiming(lineTime, lines, perPage, total, 2), 1);
    EXPECT_EQ(lines, 1200);
    // Read back through GetTLinePeriod to show that the timing was stored and not only returned.
    LONG storedLines, height, pages;
    CLTime storedLine, storedTotal;
    Responder().GetTLinePeriod(storedLine, storedLines, height, pages, storedTotal);
    EXPECT_EQ(pages, 4);
    EXPECT_EQ(height, 300);
    EXPECT_NEAR(total.GetSeconds(), lineTime.GetSeconds() * (1200 + 24), kTolerance);

    // Outside an xt mode nothing changes.
    Responder().SetScanMode(L"xyt", true);
    // 7 would grow to a whole page if the call took effect; it has to come back unchanged.
    lines = 7;
    EXPECT_EQ(Responder().SetXtTiming(lineTime, lines, perPage, total, 2), 3);
    EXPECT_EQ(lines, 7);
}

TEST_F(SeriesSettingsTest, TheLambdaStepTimeCountsTheActiveChannels) {
    Responder().SetScanMode(L"xy\u03bb", true);
    // Without this check a refused mode would only show up as a wrong time, since a mode without
    // lambda answers 0.
    ASSERT_EQ(Responder().GetScanMode().m_name, L"xy\u03bb");
    UseChannels(3);
    // Three channels take 0.75 s and one takes 0.2 s, so the time is not a fixed amount per
    // channel.
    EXPECT_NEAR(Responder().GetLambdaStepTime().GetSeconds(), 0.75, kTolerance);
    UseChannels(1);
    EXPECT_NEAR(Responder().GetLambdaStepTime().GetSeconds(), 0.2, kTolerance);
    Responder().SetScanMode(L"xyt", true);
    EXPECT_EQ(Responder().GetLambdaStepTime().GetSeconds(), 0.0);
}

TEST_F(SeriesSettingsTest, FramesInAPeriodCountWholePeriodsPlusOne) {
    // The first frame is at time 0: with a period of 3 s, a total of 10 s holds frames at 0, 3, 6
    // and 9. A period of 0 gives -1 instead of a division.
    struct SCase {
        double total, period;
        LONG frames;
    } cases[] = {{10, 3, 4}, {9, 3, 4}, {2, 3, 1}, {10, 0, -1}};
    for (const SCase& c : cases)
        EXPECT_EQ(CScanSettingsResponder::CountFramesInPeriod(Duration(c.total), Duration(c.period)),
                  c.frames)
            << c.total << " over " << c.period;
    // Four periods of 3.663 s as the panel's fields hold them: their ratio in seconds is just below 4.
    SYSTEMTIME period{};
    period.wSecond = 3;
    period.wMilliseconds = 663;
    SYSTEMTIME total{};
    total.wSecond = 14;
    total.wMilliseconds = 652;
    // Plain truncation of that ratio would count 3 + 1 = 4 frames; four full periods must give 5.
    EXPECT_EQ(CScanSettingsResponder::CountFramesInPeriod(total, period), 5);
}

TEST_F(SeriesSettingsTest, APeriodBelowOneFrameIsRaisedToTheShortestStep) {
    Responder().SetScanMode(L"xyt", true);
    Scan(512, 512, 1, 1000);
    const double step = 0.163 + 0.005 + 0.512;
    CMessageLog log;
    log.Record<TM_SCN_TPeriode>([](TM_SCN_TPeriode& m) {
        return std::to_string(CLTime(m.GetPeriod()).GetSeconds()) + " x " + std::to_string(m.GetCount());
    });
    SYSTEMTIME period = Duration(0.1);
    LONG count = 5;
    SYSTEMTIME total{};
    // Entry mode 3 takes period and count and works out the total. The 0.1 s is below the 0.680 s
    // step, so the period is raised, written back to the caller and used for the total: 4 x 0.680
    // = 2.72 s for 5 frames.
    Responder().SetTimePeriod(period, count, total, 3);
    EXPECT_NEAR(Seconds(period), step, 0.001);
    EXPECT_NEAR(Seconds(total), Seconds(period) * 4, 0.001);
    // One call gives one notice, and it carries the raised period, not the requested one.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0], std::to_string(Seconds(period)) + " x 5");

    // Entry mode 2: the count from the total.
    period = Duration(3);
    total = Duration(10);
    Responder().SetTimePeriod(period, count, total, 2);
    EXPECT_EQ(count, 4);
    // A zero period gives no count: the count stays.
    period = SYSTEMTIME{};
    Responder().SetTimePeriod(period, count, total, 2);
    EXPECT_EQ(count, 4);
    // Entry mode 1 with one time point has no period to divide into: the shortest step.
    count = 1;
    total = Duration(10);
    Responder().SetTimePeriod(period, count, total, 1);
    EXPECT_NEAR(Seconds(period), step, 0.001);
    count = 3;
    // A count of 3 leaves two periods in the 10 s that total still holds: 10 / 2 = 5 s.
    Responder().SetTimePeriod(period, count, total, 1);
    EXPECT_NEAR(Seconds(period), 5, 0.001);
}

TEST_F(SeriesSettingsTest, TheBleachFlagsAreKeptAndOnlyTheSettingsFlagReEvaluatesThePeriod) {
    Responder().SetScanMode(L"xyt", true);
    Scan(512, 512, 1, 1000);
    // Too short a period on purpose: the stored one then sits at the minimum and moves as soon as
    // it is evaluated again at another speed.
    SYSTEMTIME period = Duration(0.1);
    LONG count = 5;
    SYSTEMTIME total{};
    Responder().SetTimePeriod(period, count, total, 3);
    const double shortest = Seconds(Responder().GetTimePeriodRecord());
    // A slower controller lengthens every frame; the stored period follows only on a re-evaluation.
    scanCtrl->SetSpeed(500, false);
    Responder().SetBleachScanFlag(true);
    EXPECT_TRUE(Responder().GetBleachScanFlag());
    EXPECT_NEAR(Seconds(Responder().GetTimePeriodRecord()), shortest, 0.001);
    Responder().SetBleachSettingsFlag(true);
    EXPECT_TRUE(Responder().GetBleachSettingsFlag());
    // The margin of 0.1 s is well above the millisecond rounding, so only a newly computed period
    // passes.
    EXPECT_GT(Seconds(Responder().GetTimePeriodRecord()), shortest + 0.1);
    Responder().SetBleachSettingsFlag(false);
    Responder().SetBleachScanFlag(false);
    EXPECT_FALSE(Responder().GetBleachSettingsFlag());
    EXPECT_FALSE(Responder().GetBleachScanFlag());
}

TEST_F(SeriesSettingsTest, AStackSeriesRaisesThePeriodToTheStackAndAFrameSeriesToOneFrame) {
    Scan(512, 512, 1, 1000);
    const double step = 0.163 + 0.005 + 0.512;
    MarkStack(1000, 3000, 5);
    struct SCase {
        const wchar_t* mode;
        double period;
    } cases[] = {
        {L"xyt", step},
        // Five frames, each with the galvo's step to the next section, and its travel over the stack.
        {L"xyzt", 5 * (step + 0.0041) + 0.0041},
    };
    for (const SCase& c : cases) {
        Responder().SetScanMode(c.mode, true);
        ASSERT_EQ(Responder().GetScanMode().m_name, c.mode);
        // Below both minimums, so the answer is the minimum itself: 0.680 s for xyt and 5 x 0.6841
        // + 0.0041 = 3.4246 s for xyzt.
        SYSTEMTIME period = Duration(0.01);
        LONG count = 3;
        SYSTEMTIME total{};
        Responder().SetTimePeriod(period, count, total, 3);
        EXPECT_NEAR(Seconds(period), c.period, 0.001) << c.mode;
    }
}

TEST_F(SeriesSettingsTest, MinimizeModeCannotChangeWhileAScanRuns) {
    Responder().SetScanMode(L"xyt", true);
    controller->SetStorage(false, true);
    engine->SetScanState(CScanND::kSeries, false);
    // The call during the scan leaves no request behind; the same call succeeds once the engine is
    // idle.
    Responder().SetMinimizeMode(true, false);
    EXPECT_FALSE(Responder().IsMinimizeRequested());
    engine->SetScanState(CScanND::kIdle, false);
    Responder().SetMinimizeMode(true, false);
    EXPECT_TRUE(Responder().IsMinimizeRequested());
    EXPECT_TRUE(Responder().IsMinimizeInForce());
}

TEST_F(SeriesSettingsTest, SequencesBetweenFramesCancelMinimizeModeAndBringThePeriodBack) {
    Responder().SetScanMode(L"xyt", true);
    Scan(512, 512, 1, 1000);
    controller->SetStorage(false, true);
    SYSTEMTIME period = Duration(5);
    LONG count = 3;
    SYSTEMTIME total{};
    Responder().SetTimePeriod(period, count, total, 3);
    Responder().SetMinimizeMode(true, false);
    // In minimize mode the period read back drops from 5 s to below 1 s. The 5 s must not be lost,
    // as the end of the test shows.
    LONG readCount = 0;
    Responder().GetTimePeriod(period, readCount, total);
    ASSERT_LT(Seconds(period), 1.0);

    // Logging starts only now, so notices from switching minimize mode on are left out.
    CMessageLog log;
    log.Record<TM_SCN_TMinimize>(
        [](TM_SCN_TMinimize& m) { return m.GetValue() ? "available" : "unavailable"; });
    CSequentialConfigurator& sequential = Responder().GetSequentialConfigurator();
    SSequenceInfo sequence;
    sequence.name = L"only";
    scanner_setting_values::Add(sequence.scannerSetting, L"dwLogiChMask", L"", CLVariant(LONG(1)));
    scanner_setting_values::Add(sequence.scannerSetting, L"nChannels", L"", CLVariant(LONG(1)));
    ASSERT_TRUE(sequential.AddSequenceFromSettings(sequence));
    sequential.SetSequentialMode(CSequentialConfigurator::kBetweenFrames);
    sequential.SetSequential(true);
    // The responder is handed the change directly. It cancels minimize mode, reports that once and
    // goes back to the stored 5 s.
    TM_SCN_Sequential changed(CSequentialConfigurator::kBetweenFrames, true);
    Responder().OnMessage(&changed);

    EXPECT_EQ(log.Entries(), std::vector<std::string>{"unavailable"});
    EXPECT_FALSE(Responder().IsMinimizeRequested());
    Responder().GetTimePeriod(period, readCount, total);
    EXPECT_NEAR(Seconds(period), 5, 0.001);
}

// A wizard may switch to xyt, set its own frames and minimize mode and leave a mode without t: the
// series kept in that mode comes back whole for the next mode with t.
TEST_F(SeriesSettingsTest, ASeriesTimingKeptInAModeWithoutTComesBackForTheNextModeWithT) {
    Responder().SetScanMode(L"xyt", true);
    Scan(512, 512, 1, 1000);
    controller->SetStorage(false, true);
    SYSTEMTIME period = Duration(5);
    LONG count = 8;
    SYSTEMTIME total{};
    Responder().SetTimePeriod(period, count, total, 3);
    Responder().SetScanMode(L"xyz", true);
    // A snapshot taken in xyz, while 8 frames of 5 s are the kept series.
    const CScanSettingsResponder::SSeriesTiming kept = Responder().GetSeriesTiming();

    // From here to the return to xyz the series is overwritten, with minimize mode on and a single
    // frame.
    Responder().SetScanMode(L"xyt", true);
    Responder().SetMinimizeMode(true, true);
    LONG one = 1;
    Responder().SetTimePeriod(period, one, total, 3);
    Responder().SetScanMode(L"xyz", true);
    // Created after the mode changes, so the one entry comes from RestoreSeriesTiming.
    CMessageLog log;
    log.Record<TM_SCN_TPeriode>([](TM_SCN_TPeriode&) { return "period"; });
    Responder().RestoreSeriesTiming(kept);
    EXPECT_EQ(log.Entries(), std::vector<std::string>{"period"});

    // The restored series is read in a mode with t again, and the minimize mode set in between has
    // to be gone with the single frame.
    Responder().SetScanMode(L"xyt", true);
    LONG frames = 0;
    Responder().GetTimePeriod(period, frames, total);
    EXPECT_EQ(frames, 8);
    EXPECT_NEAR(Seconds(period), 5, 0.001);
    EXPECT_FALSE(Responder().IsMinimizeRequested());
    EXPECT_FALSE(Responder().IsMinimizeInForce());
}

TEST_F(SeriesSettingsTest, TheExpectedDurationOfAStackIsOneStepPerSection) {
    Scan(512, 512, 1, 1000);
    MarkStack(1000, 3000, 10);
    Responder().SetScanMode(L"xyz", true);
    ASSERT_EQ(Responder().GetScanMode().m_name, L"xyz");
    CLTime duration;
    EXPECT_FALSE(Responder().GetExpectedScanDuration(duration));
    // Ten sections of 0.680 s make 6.8 s. The duration is filled in although the return value is
    // false.
    EXPECT_NEAR(duration.GetSeconds(), 10 * (0.163 + 0.005 + 0.512), kTolerance);

    Responder().SetScanMode(L"xyt", true);
    SYSTEMTIME period = Duration(2);
    LONG count = 4;
    SYSTEMTIME total{};
    Responder().SetTimePeriod(period, count, total, 3);
    EXPECT_TRUE(Responder().GetExpectedScanDuration(duration));
    // From the first frame to the start of the fourth: 3 x 2 s = 6 s.
    EXPECT_NEAR(duration.GetSeconds(), 6, 0.001);
}

// What an action list holds, one text per action: the start list, each record with its date, the end
// list.
std::vector<std::string> Describe(const CNDInterScanActions& actions) {
    // An action of a kind not listed here becomes "other", so it still shows up in a comparison
    // rather than vanishing.
    const auto name = [](const CNDInterScanActionBase& action) -> std::string {
        if (const auto* move = dynamic_cast<const CISAMovePos*>(&action))
            return "move " + std::to_string(move->GetPosition());
        if (dynamic_cast<const CISATimeSync*>(&action))
            return "sync";
        if (const auto* period = dynamic_cast<const CISATPeriode*>(&action))
            return "period " + std::to_string(CLTime(period->GetPeriod()).GetSeconds());
        return "other";
    };
    const auto date = [](const CNDGenericCoordinate& coordinate) {
        std::string text = "(";
        for (int32_t i = 0; i < coordinate.GetSize(); ++i)
            text += (i ? "," : "") + std::to_string(coordinate.GetAt(i));
        return text + ")";
    };
    std::vector<std::string> texts;
    for (const auto& action : actions.GetStartActions())
        texts.push_back("start " + name(*action));
    for (const auto& record : actions.GetRecords())
        for (const auto& action : record->actions)
            texts.push_back(date(record->date) + " " + name(*action));
    for (const auto& action : actions.GetEndActions())
        texts.push_back("end " + name(*action));
    return texts;
}

class SeriesActionsTest : public SeriesSettingsTest {
protected:
    // The series actions of the current settings, without a stage loop.
    std::vector<std::string> SeriesActions(LONG& frames) {
        CNDImageDescription description;
        Responder().BuildImageDescription(description);
        CNDInterScanActions actions;
        Responder().AddSeriesActions(actions, description, frames, -1, nullptr);
        // Turned into texts here, since the action list lives no longer than this call.
        return Describe(actions);
    }
    void SetPeriod(double seconds, LONG count) {
        SYSTEMTIME period = Duration(seconds);
        SYSTEMTIME total{};
        Responder().SetTimePeriod(period, count, total, 3);
    }
};

TEST_F(SeriesActionsTest, AFrameSeriesSynchronisesOnceAndWaitsAtEveryTimePoint) {
    Responder().SetScanMode(L"xyt", true);
    Scan(512, 512, 1, 1000);
    SetPeriod(2, 3);
    // Starts at 0, so the -1 checked below must have been written by the responder.
    LONG frames = 0;
    // The period is formatted by the same to_string call that Describe uses, so the digits agree.
    EXPECT_EQ(SeriesActions(frames),
              (std::vector<std::string>{"start sync", "(0,0,0,-1) period " + std::to_string(2.0)}));
    EXPECT_EQ(frames, -1);

    // Minimize mode runs the frames back to back.
    controller->SetStorage(false, true);
    Responder().SetMinimizeMode(true, false);
    ASSERT_TRUE(Responder().IsMinimizeInForce());
    EXPECT_TRUE(SeriesActions(frames).empty());
}

TEST_F(SeriesActionsTest, AStackMovesToEverySectionAndBackToTheMiddle) {
    Responder().SetScanMode(L"xyzt", true);
    engine->GetScanProperties()->bStayAtLastSection = false;
    // The step is the span divided by the sections less one: 2000 / 4 = 500 for five, 2000 / 3 =
    // 666.67 for four, which rounds the positions to 1667 and 2333. Counted from 0, the end move
    // goes to section (n - 1) / 2 in whole numbers: section 2 of five at 2000, section 1 of four
    // at 1667.
    struct SCase {
        LONG sections;
        std::vector<std::string> actions;
    } cases[] = {
        {5,
         {"(-1,-1,-1,0,-1) move 1000", "(-1,-1,-1,1,-1) move 1500", "(-1,-1,-1,2,-1) move 2000",
          "(-1,-1,-1,3,-1) move 2500", "(-1,-1,-1,4,-1) move 3000", "end move 2000"}},
        // Four sections share the span, each position rounded: the last is the end mark itself.
        {4,
         {"(-1,-1,-1,0,-1) move 1000", "(-1,-1,-1,1,-1) move 1667", "(-1,-1,-1,2,-1) move 2333",
          "(-1,-1,-1,3,-1) move 3000", "end move 1667"}},
    };
    for (const SCase& c : cases) {
        MarkStack(1000, 3000, c.sections);
        // Minimize mode keeps the time actions out of the way.
        controller->SetStorage(false, true);
        LONG frames = 0;
        std::vector<std::string> actions = SeriesActions(frames);
        // Drops everything but the moves; with both lists sorted, the comparison is about which
        // moves exist, not about their order.
        actions.erase(
            std::remove_if(actions.begin(), actions.end(),
                           [](const std::string& a) { return a.find("move") == std::string::npos; }),
            actions.end());
        std::sort(actions.begin(), actions.end());
        std::vector<std::string> expected = c.actions;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(actions, expected) << c.sections;
        // The section the panel names before the stack is the one its last move goes to.
        LONG middle = 0;
        ASSERT_TRUE(Responder().GetStackMiddle(middle)) << c.sections;
        EXPECT_EQ("end move " + std::to_string(middle), c.actions.back()) << c.sections;
    }
    engine->GetScanProperties()->bStayAtLastSection = true;
    LONG frames = 0;
    // rfind with position 0 looks at the beginning of the text only, so npos means that the action
    // is not an end action.
    for (const std::string& action : SeriesActions(frames))
        EXPECT_EQ(action.rfind("end", 0), std::string::npos) << action;
}

TEST_F(SeriesActionsTest, TheControllerTimesTheSeriesWhenItCanHoldThePeriod) {
    Responder().SetScanMode(L"xyt", true);
    Scan(512, 512, 1, 1000);
    SetPeriod(2, 3);
    // With this storage setting the controller keeps the 2 s period itself. No action is needed
    // then, and minimize mode is in force without the test having requested it.
    controller->SetStorage(true, false);
    LONG frames = 0;
    EXPECT_TRUE(SeriesActions(frames).empty());
    EXPECT_EQ(controller->GetRealtimePeriod(), scanCtrl->SecondsToRealtimePeriod(2.0));
    EXPECT_TRUE(Responder().IsMinimizeInForce());
    // Restoring clears the controller's period and ends the minimize mode that came with it.
    EXPECT_TRUE(Responder().RestoreRealtimePeriod());
    EXPECT_EQ(controller->GetRealtimePeriod(), 0);
    EXPECT_FALSE(Responder().IsMinimizeInForce());

    // A period beyond the controller's longest (6.5 s) is timed by actions.
    SetPeriod(10, 3);
    EXPECT_EQ(SeriesActions(frames).size(), 2u);
    EXPECT_EQ(controller->GetRealtimePeriod(), 0);
}

TEST_F(SeriesSettingsTest, SpectralChannelsMergeIntoOneWavelengthAxisSharingTheirJunctions) {
    // Two pixels, three channels of five steps; a sample tells its pixel, channel and step.
    const auto image =
        TargetImage({{NDKind::X, 2}, {NDKind::Y, 1}, {NDKind::Channel, 3}, {NDKind::Lambda, 5}});
    {
        // The inner block ends the access before the merge works on the image.
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> access(
            image->GetDataPointer(KetraVessamo::VeskFlushSync));
        ASSERT_TRUE(access);
        // x runs fastest, then channel, then step. Channel 1 at step 2 and pixel 1 is sample (2 x
        // 3 + 1) x 2 + 1 = 15 with the value 50 + 10 + 2 = 62.
        for (int step = 0; step < 5; ++step)
            for (int channel = 0; channel < 3; ++channel)
                for (int x = 0; x < 2; ++x)
                    access->GetMemoryPtr()[(step * 3 + channel) * 2 + x] = BYTE(50 * x + 10 * channel + step);
    }
    ASSERT_TRUE(Responder().MergeSpectralChannels(image.get()));
    const CNDImageDescription& merged = *image->GetDescription();
    // Three channels of five steps share two junctions: 3 x 5 - 2 = 13 positions, times 2 pixels
    // makes 26 samples. The channel axis stays, with size 1.
    EXPECT_EQ(merged.GetDimension(2)->GetSize(), 1u);
    ASSERT_EQ(merged.GetDimension(3)->GetSize(), 13u);
    ASSERT_EQ(image->GetDataSize(), 26u);
    const std::vector<BYTE> samples = Samples(*image);
    ASSERT_GE(samples.size(), 26u);
    // The sample two channels share keeps the larger of their two.
    const std::vector<int> axis = {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23, 24};
    // At the first junction step 4 of channel 0 (value 4) meets step 0 of channel 1 (value 10),
    // and 10 stays; at the second, 14 gives way to 20.
    for (int x = 0; x < 2; ++x)
        for (size_t j = 0; j < axis.size(); ++j)
            EXPECT_EQ(samples[j * 2 + size_t(x)], 50 * x + axis[j]) << "pixel " << x << " position " << j;

    // One channel or one step has nothing to merge.
    for (const auto& axes : {std::vector<std::pair<uint32_t, uint32_t>>{
                                 {NDKind::X, 2}, {NDKind::Channel, 1}, {NDKind::Lambda, 5}},
                             std::vector<std::pair<uint32_t, uint32_t>>{
                                 {NDKind::X, 2}, {NDKind::Channel, 3}, {NDKind::Lambda, 1}},
                             std::vector<std::pair<uint32_t, uint32_t>>{{NDKind::X, 2}, {NDKind::Y, 3}}}) {
        const auto single = TargetImage(axes);
        // Kept to show that a refused merge changes no sample. The third image has neither a
        // channel nor a lambda axis.
        const std::vector<BYTE> before = Samples(*single);
        EXPECT_FALSE(Responder().MergeSpectralChannels(single.get()));
        EXPECT_EQ(Samples(*single), before);
    }
}

} // namespace
