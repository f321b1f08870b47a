/*
 * Runs the actions that take place between two scans against the simulated instrument: pauses,
 * periods, detector, AOTF and beam splitter values, format, ROI switch and galvo zoom. The usual
 * pattern is to configure an action, execute it or its clone, and read the devices or the recorded
 * waits. Executing the clone shows that the configuration survives copying. Waits pass through a
 * registered timing face, either the small engine below or the real scan engine, and run in
 * virtual time except in one test with a second thread.
 */
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/ScanActuator.h"
#include "imagemodel/NDGenericCoordinate.h"
#include "jobs/scancore/ISAChangeConditions.h"
#include "jobs/scancore/ISAScanField.h"
#include "jobs/scancore/ISATiming.h"
#include "jobs/scancore/tests/ActionInstrument.h"
#include "scanning/core/InterScanSettingsFace.h"
#include "scanning/core/SeriesTimingFace.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"

#include <gtest/gtest.h>

#include <future>

namespace {

// SYSTEMTIME resolves milliseconds, so fractions such as 0.25 s arrive as 250 ms.
SYSTEMTIME Duration(double seconds) {
    SYSTEMTIME time{};
    CLTime(seconds).ToSystemTime(time);
    return time;
}

// The last coordinate tells the first position of a series (0) from a later one (1). Execute takes
// a pointer to non-const, hence the casts in the tests.
const CNDGenericCoordinate kFirst{0, 0, 0, 0};
const CNDGenericCoordinate kSecond{0, 0, 0, 1};

// The engine's part in the timing: a wait on the process's clock that its stop flag ends, and the
// count of late time points.
class CTimingEngine : public CSeriesTimingFace {
public:
    // Registers itself for its own lifetime, so it must be alive while an action waits, and two of
    // them must not overlap.
    CTimingEngine() { Register(this); }
    ~CTimingEngine() override { Register(nullptr); }
    bool WaitForStop(double seconds) override {
        std::unique_lock held(m_lock);
        // The deadline is taken from the same clock that does the waiting, so under the virtual
        // clock a wait moves time on without real delay.
        return platform::WaitUntilOrStopped(held, m_wake, platform::WaitClock::Get().Now() + seconds,
                                            [this] { return stop.load(); });
    }
    void CountTimingProblem() override { ++late; }

    std::atomic<bool> stop{false};
    int late = 0;

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
};

// A time base that tells when it goes.
class CWatchedTimeBase : public CSysTimeRefCount {
public:
    explicit CWatchedTimeBase(bool& gone) : m_gone(gone) {}
    ~CWatchedTimeBase() override { m_gone = true; }

private:
    bool& m_gone;
};

class InterScanActionsTest : public ActionInstrumentTest {
protected:
    void TearDown() override {
        // Gives up the reference the fixture has held since it created the time base; actions hold
        // their own.
        time->Release();
        ActionInstrumentTest::TearDown();
    }
    // A period of that many seconds over the time base, due that many seconds from now.
    CISATPeriode Period(double seconds, double dueIn) {
        // Due times are relative to the virtual clock, which moves only by waits, so a test meets
        // exactly the lateness it asked for.
        time->SetTime(CLTime(clock.Now() + dueIn));
        CISATPeriode period;
        period.SetTimePeriod(Duration(seconds), SYSTEMTIME{}, time);
        return period;
    }
    double Due() const { return time->GetTime().GetSeconds(); }

    CSysTimeRefCount* time = new CSysTimeRefCount;
};

TEST_F(InterScanActionsTest, APauseIsSkippedAtTheFirstPositionAndWaitedAtEveryLaterOne) {
    CTimingEngine engine;
    CISAPause pause;
    pause.SetPause(Duration(0.25));
    // A second call adds to the first: 250 ms + 750 ms = 1000 ms.
    pause.SetPause(Duration(0.75));
    EXPECT_EQ(pause.GetPauseMilliseconds(), 1000);

    EXPECT_FALSE(pause.Execute(const_cast<CNDGenericCoordinate*>(&kFirst)));
    EXPECT_TRUE(clock.Waits().empty());
    EXPECT_TRUE(pause.Execute(const_cast<CNDGenericCoordinate*>(&kSecond)));
    // A pause is asked for in one piece, unlike a period, which waits in slices of at most 0.1 s.
    EXPECT_EQ(clock.Waits(), std::vector<double>{1.0});
    // A series run without coordinates is past its first position.
    const std::unique_ptr<CNDInterScanActionBase> copy = pause.Clone();
    EXPECT_TRUE(copy->Execute(nullptr));
    EXPECT_EQ(clock.Waits(), (std::vector<double>{1.0, 1.0}));
}

TEST_F(InterScanActionsTest, APeriodWaitsInSlicesForItsDueTimeUnlessItIsLate) {
    struct Case {
        double dueIn;
        std::vector<double> waits;
        int late;
    };
    // A 10 s period: a time point later than 1 s counts as late.
    const Case cases[] = {
        {0.25, {0.1, 0.1, 0.05}, 0},
        {0.0, {}, 0},
        {-0.5, {}, 0},
        {-1.5, {}, 1},
    };
    // With 0.25 s to go the waits are 0.1, 0.1 and the remaining 0.05. At 0 or -0.5 nothing is
    // left to wait for, and 0.5 s is within the margin of a tenth of the period. At -1.5 the
    // margin of 1 s is passed, which counts once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dueIn);
        // A new engine for each case starts its count at 0 and unregisters at the end of the pass,
        // before the next one registers.
        CTimingEngine engine;
        clock.ClearWaits();
        CISATPeriode period = Period(10, c.dueIn);
        const double due = Due();
        EXPECT_TRUE(period.Execute(const_cast<CNDGenericCoordinate*>(&kSecond)));
        const std::vector<double> waits = clock.Waits();
        ASSERT_EQ(waits.size(), c.waits.size());
        // The slices come from subtracting doubles, so the last one need not be exactly 0.05.
        for (size_t i = 0; i < waits.size(); ++i)
            EXPECT_NEAR(waits[i], c.waits[i], 1e-9);
        EXPECT_EQ(engine.late, c.late);
        // The next due time is built on the old one, not on the present: after a start 1.5 s late
        // the next is due in 8.5 s, so delays do not add up.
        EXPECT_DOUBLE_EQ(Due(), due + 10);
    }

    // The first position neither waits nor moves the schedule; without coordinates it is a later one.
    CTimingEngine engine;
    clock.ClearWaits();
    CISATPeriode period = Period(10, 0.05);
    EXPECT_FALSE(period.Execute(const_cast<CNDGenericCoordinate*>(&kFirst)));
    EXPECT_TRUE(clock.Waits().empty());
    EXPECT_TRUE(period.Execute(nullptr));
    // The remaining 0.05 s is less than a slice and takes a single wait.
    EXPECT_EQ(clock.Waits().size(), 1u);
}

TEST_F(InterScanActionsTest, AStopOfTheScanEndsTheWaitsAndTheScheduleStillMovesOn) {
    // No CTimingEngine here: the scan engine itself answers the waits, so its own stop is what
    // gets tested.
    CScanND* engine = CScanND::GetInstance();
    // The stop arrives during the first slice, so an hour's wait ends after one. The hook keeps
    // the bare engine pointer, so nothing may wait after the engine is destroyed below.
    clock.onWait = [engine](double) { engine->StopScan(false); };
    CISATPeriode period = Period(10, 3600);
    const double due = Due();
    EXPECT_TRUE(period.Execute(const_cast<CNDGenericCoordinate*>(&kSecond)));
    EXPECT_EQ(clock.Waits().size(), 1u);
    EXPECT_DOUBLE_EQ(Due(), due + 10);

    // Once stopped, a pause waits no more.
    clock.ClearWaits();
    CISAPause pause;
    pause.SetPause(Duration(3600));
    EXPECT_TRUE(pause.Execute(const_cast<CNDGenericCoordinate*>(&kSecond)));
    EXPECT_TRUE(clock.Waits().empty());
    // Destroys the shared engine so that its stopped state does not reach the next test.
    CScanND::DestroyInstance();
}

TEST_F(InterScanActionsTest, ACopySharesTheTimeBaseWhichGoesWithItsLastHolder) {
    bool gone = false;
    auto* watched = new CWatchedTimeBase(gone);
    auto sync = std::make_unique<CISATimeSync>();
    sync->SetTimeSync(Duration(2), watched);
    auto period = std::make_unique<CISATPeriode>();
    period->SetTimePeriod(Duration(10), SYSTEMTIME{}, watched);
    // From here on only the two actions keep the time base alive.
    watched->Release();

    const std::unique_ptr<CNDInterScanActionBase> syncCopy = sync->Clone();
    const std::unique_ptr<CNDInterScanActionBase> periodCopy = period->Clone();
    // If the clones had merely copied the pointer, the time base would go with the originals here.
    sync.reset();
    period.reset();
    EXPECT_FALSE(gone);

    CTimingEngine engine;
    const double start = clock.Now();
    EXPECT_TRUE(syncCopy->Execute(const_cast<CNDGenericCoordinate*>(&kSecond)));
    // The order matters: the synchronisation sets the due time to start + 2, the period waits
    // until then and moves it on by 10, to start + 12.
    EXPECT_TRUE(periodCopy->Execute(const_cast<CNDGenericCoordinate*>(&kSecond)));
    // The copy of the period waited for the due time that the copy of the synchronisation set.
    EXPECT_DOUBLE_EQ(clock.Now(), start + 2);
    EXPECT_EQ(dynamic_cast<CISATPeriode&>(*periodCopy).GetTimeBase()->GetTime().GetSeconds(), start + 12);

    // The copies are dropped one at a time to show that the first leaves the time base alive and
    // the last one ends it.
    const_cast<std::unique_ptr<CNDInterScanActionBase>&>(syncCopy).reset();
    EXPECT_FALSE(gone);
    const_cast<std::unique_ptr<CNDInterScanActionBase>&>(periodCopy).reset();
    EXPECT_TRUE(gone);
}

TEST_F(InterScanActionsTest, OnlyActiveDetectorConditionsOfPresentChannelsAreApplied) {
    CDetectionUnit* first = GetDetectionUnit(1);
    CDetectionUnit* second = GetDetectionUnit(2);
    const LONG firstVoltage = first->GetHighVoltage();
    const LONG voltage = second->GetHighVoltageDevMin() + 100;
    const LONG offset = second->GetVideoOffsetDevMin() + 7;

    SDetectorCondition inactive;
    inactive.Channel = 1;
    inactive.HighVoltage = voltage;
    SDetectorCondition active = inactive;
    active.Channel = 2;
    active.Active = 1;
    active.Offset = offset;
    SDetectorCondition absent = active;
    absent.Channel = 9;

    CISAChangePMTValue action;
    // The inactive condition and the absent channel 9 stand before the active one, so passing them
    // over must not end the loop.
    action.SetDetectorConditions({inactive, absent, active}, true);
    EXPECT_TRUE(action.Clone()->Execute(nullptr));
    EXPECT_EQ(first->GetHighVoltage(), firstVoltage);
    EXPECT_EQ(second->GetHighVoltage(), voltage);
    EXPECT_EQ(second->GetVideoOffset(), offset);
}

TEST_F(InterScanActionsTest, AotfActionsSetTheirPartOfEachLineWhoseAotfIsPresent) {
    // The last two values are the value set and the kind of AOTF: blue goes to set 1 of AOTF 10,
    // violet to set 0 of AOTF 20. No AOTF of kind 50 exists here, and the infrared line comes
    // first in the list to show that the others are still applied.
    SLaserLineSetting blue{488, 1, 300, 40, -1, -1, 0, 1, 10};
    SLaserLineSetting violet{kUvLine, 0, 200, 20, -1, -1, 0, 0, 20};
    SLaserLineSetting infrared{800, 0, 900, 90, -1, -1, 0, 0, 50};
    const CLaserLineSettingArray lines{infrared, blue, violet};

    struct Case {
        const char* name;
        std::unique_ptr<CISALaserLineAction> action;
        std::pair<LONG, LONG> blue;
        std::pair<LONG, LONG> violet;
    };
    // The pairs are intensity and low intensity; a 0 marks the part that the action must leave
    // alone.
    Case cases[] = {
        {"both", std::make_unique<CISAChangeSeqAotf>(), {300, 40}, {200, 20}},
        {"high", std::make_unique<CISAChangeSeqHighAotf>(), {300, 0}, {200, 0}},
        {"low", std::make_unique<CISAChangeAotfLowValue>(), {0, 40}, {0, 20}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the value sets that are read below, so that a value left by the previous case
        // cannot pass for a result of this one.
        for (CAotf* aotf : {visible, uv})
            for (LONG line = 0; line < aotf->GetLaserLineCount(); ++line) {
                aotf->SetLaserLineIntensity(line, 0, false, aotf == visible ? 1 : 0);
                aotf->SetLowIntensity(line, 0, false);
            }
        c.action->SetLaserLines(lines, false);
        EXPECT_TRUE(c.action->Clone()->Execute(nullptr));
        EXPECT_EQ(Intensities(*visible, 488, 1), c.blue);
        EXPECT_EQ(Intensities(*uv, kUvLine), c.violet);
    }
}

TEST_F(InterScanActionsTest, SilentAotfChangesAnnounceNothing) {
    CMessageLog log;
    log.Record<TM_HW_Aotf>([](TM_HW_Aotf& message) { return std::to_string(message.GetLaserLine()); });
    // The silent pass has to come first, because the log is not cleared in between. The
    // intensities 10 and 20 differ, so the second pass is a real change.
    for (const bool silent : {true, false}) {
        CISAChangeSeqAotf action;
        action.SetLaserLines({SLaserLineSetting{488, 1, silent ? 10 : 20, 0, -1, -1, 0, 0, 10}}, silent);
        action.Execute(nullptr);
        EXPECT_EQ(log.Entries().empty(), silent);
    }
}

TEST_F(InterScanActionsTest, FormatAndRoiSwitchGoThroughTheScanSettings) {
    CScanND* engine = CScanND::GetInstance();
    engine->Initialize();
    CScanSettingsResponder& responder = engine->GetResponder();
    responder.SetScanMode(L"xyz", true);

    CISAChangeFormat format;
    // Width and height differ, so exchanging them would be noticed.
    format.SetFormat(128, 64);
    EXPECT_TRUE(format.Clone()->Execute(nullptr));
    LONG width = 0;
    LONG height = 0;
    responder.GetScanFormat(width, height);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(128, 64));

    // The AOTFs get back what they had when the switch was set, unless they are kept.
    visible->SetLaserLineIntensity(1, 250, false, 0);
    CISASwitchROI roi;
    // This call takes the snapshot, with the line at 250. The 30 set later in the loop is replaced
    // by 250 when the AOTFs are not kept and stays when they are; setting the keep flag does not
    // take the snapshot again.
    roi.SetSwitchROI(true, true);
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        visible->SetLaserLineIntensity(1, 30, false, 0);
        roi.SetKeepAotfs(keep);
        // Unlike the other actions run here, the ROI switch returns false although it took effect.
        EXPECT_FALSE(roi.Clone()->Execute(nullptr));
        EXPECT_EQ(Intensities(*visible, 488).first, keep ? 30 : 250);
    }
    CScanND::DestroyInstance();
}

TEST_F(InterScanActionsTest, AGalvoZoomGivesTheActuatorsBackTheZoomTheyHadWhenItWasTaken) {
    CScanActuator* x = GetScanActuator(1);
    ASSERT_NE(x, nullptr);
    x->Activate();
    std::vector<LONG> gains;
    x->GetGainChoicesDev(gains);
    // With a single gain, front and back would be the same and the test would pass without any
    // restoring.
    ASSERT_GE(gains.size(), 2u);
    x->SetGain(gains.front());

    CISAChangeGalvoZoom zoom;
    // The gain is taken now, not at execution, so the change on the next line is what the clone
    // undoes.
    zoom.CaptureGalvoZoom();
    x->SetGain(gains.back());
    EXPECT_TRUE(zoom.Clone()->Execute(nullptr));
    EXPECT_EQ(x->GetGain(), gains.front());
}

TEST_F(InterScanActionsTest, AStopFromAnotherThreadEndsAPauseOnTheMachinesClock) {
    platform::WaitClock::Replace(nullptr);
    // The engine is fetched before the thread starts, so that both threads meet the same existing
    // instance.
    CScanND* engine = CScanND::GetInstance();
    CISAPause pause;
    pause.SetPause(Duration(3600));
    // The action is captured by reference. The future is declared after it and joins the thread
    // when destroyed, so the action outlives its use even if an assertion leaves the test early.
    std::future<bool> paused = std::async(
        std::launch::async, [&pause] { return pause.Execute(const_cast<CNDGenericCoordinate*>(&kSecond)); });
    // The stop may come before or during the pause; both end it, since the engine stays stopped.
    engine->StopScan(false);
    // Only a hang guard: the pause would last an hour.
    ASSERT_EQ(paused.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_TRUE(paused.get());
    CScanND::DestroyInstance();
    // Puts the fixture's virtual clock back before the tear-down.
    platform::WaitClock::Replace(&clock);
}

// Scan settings whose format change fails, as one that the instrument refuses does.
class CRefusingSettings : public CInterScanSettingsFace {
public:
    CRefusingSettings() { Register(this); }
    ~CRefusingSettings() override { Register(nullptr); }
    void SetTimePeriod(SYSTEMTIME&, LONG&, SYSTEMTIME&, LONG) override {}
    void SetScanSize(LONG, LONG) override {
        // The call is recorded before the throw, so the failed attempt shows in the list.
        calls.push_back("size");
        throw std::runtime_error("refused");
    }
    bool SetRoiScanFlag(bool) override { return false; }
    void SetRoiHoldMark(bool hold) override { calls.push_back(hold ? "hold" : "release"); }
    std::vector<std::string> calls;
};

TEST_F(InterScanActionsTest, AFailedFormatChangeReleasesTheRoisAndPassesTheErrorOn) {
    CRefusingSettings settings;
    CISAChangeFormat format;
    format.SetFormat(256, 256);
    EXPECT_THROW(format.Execute(nullptr), std::runtime_error);
    // The release follows the failed size change; without it the ROIs would stay held after the
    // error.
    EXPECT_EQ(settings.calls, (std::vector<std::string>{"hold", "size", "release"}));
}

class BeamSplitterActionsTest : public ActionInstrumentTest {
protected:
    BeamSplitterActionsTest() : ActionInstrumentTest(true) {}
    static CWelvarConfigurator& Welvar() { return *CWelvarConfigurator::GetInstance(); }
};

TEST_F(BeamSplitterActionsTest, BeamSplitterValuesOfVisibleLinesAreSetAndAFailingLineIsPassedOver) {
    for (LONG line : {0, 1, 2})
        visible->SetLaserLineIntensity(line, 100, true, 0);
    Welvar().SetIntensity(458, 1000);
    Welvar().SetLowIntensity(458, 10);

    // 633 nm has no crystal line, so setting it fails. It stands first to show that the lines
    // after it are still set.
    SLaserLineSetting noCrystalLine{633, 4, 0, 0, 700, 70, 0, 0, 10};
    SLaserLineSetting blue{488, 1, 0, 0, 2000, 100, 0, 0, 10};
    // Same wavelength as blue but of the UV AOTF: if the kind were ignored, 3000 and 300 would
    // overwrite 2000 and 100.
    SLaserLineSetting ultraviolet{488, 0, 0, 0, 3000, 300, 0, 0, 20};
    // A value of -1 means there is nothing to set, so 458 keeps 1000 and 10.
    SLaserLineSetting untouched{458, 0, 0, 0, -1, -1, 0, 0, 10};
    CISAChangeWelvarValue action;
    action.SetLaserLines({noCrystalLine, blue, ultraviolet, untouched}, false);
    EXPECT_TRUE(action.Clone()->Execute(nullptr));
    EXPECT_EQ(Welvar().GetIntensity(488), 2000);
    EXPECT_EQ(Welvar().GetLowIntensity(488), 100);
    EXPECT_EQ(Welvar().GetIntensity(458), 1000);
    EXPECT_EQ(Welvar().GetLowIntensity(458), 10);

    // The low-value action sets the beam splitter's low value only when asked and above 0.
    CISAChangeAotfLowValue low;
    blue.RoiWelvarValue = 222;
    // 0 counts as no value here, so 458 keeps its low value of 10 even once the beam splitter is
    // included.
    untouched.RoiWelvarValue = 0;
    low.SetLaserLines({blue, untouched}, true);
    EXPECT_TRUE(low.Execute(nullptr));
    // Still the 100 set by the previous action: without the flag, 222 is not used.
    EXPECT_EQ(Welvar().GetLowIntensity(488), 100);
    low.SetAlsoWelvar(true);
    EXPECT_TRUE(low.Clone()->Execute(nullptr));
    EXPECT_EQ(Welvar().GetLowIntensity(488), 222);
    EXPECT_EQ(Welvar().GetLowIntensity(458), 10);
}

} // namespace
