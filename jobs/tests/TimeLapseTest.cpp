/*
 * Checks how time lapses wait, bleach, trigger, save and hand over to one another, first on a
 * recording engine and then on the simulated instrument. Running the first lapse of a chain
 * carries on through its successors: each waits out the pause of the one before, scans and passes
 * on, and the end is reported once. A virtual clock records the waits and calls onWait during
 * them, which is where the tests stop a run or answer the bleach dialog. The job list tests start
 * lapses by number instead and poll until the list reports the end.
 */
#include "jobs/MirellJobTimeLapseScan.h"

#include "automation/core/ApplicationFace.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/LSubscriptionRouter.h"
#include "jobs/Bleacher.h"
#include "jobs/JobMessages.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelTimeLapse.h"
#include "jobs/tests/JobTestSupport.h"
#include "jobs/tests/JobsOnInstrument.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/VirtualWaitClock.h"
#include "scanning/engine/ScanND.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// A lapse that needs a known time to apply its settings.
class CSlowLapse : public CMirellJobTimeLapseScan {
public:
    // Fixes the apply time, which otherwise depends on the settings, so that the minimum pause of
    // the lapse before it is known.
    CSlowLapse(LONG number, double applyTime) : CMirellJobTimeLapseScan(number), m_applyTime(applyTime) {}
    double GetApplyTime() override { return m_applyTime; }

private:
    double m_applyTime;
};

TEST(TimeLapseTest, APauseShorterThanTheNextLapsesApplyTimeIsRaisedToIt) {
    CMirellJobTimeLapseScan lapse(1);
    CSlowLapse next(2, 2.5);
    // Linking alone raises the pause: before any SetPause it already reads 2.5 s, in seconds.
    lapse.SetContinueTo(&next);
    EXPECT_DOUBLE_EQ(lapse.GetMinimumPause(), 2.5);
    double value = 0.0;
    ETUnit unit = eMillisecond;
    lapse.GetPause(value, unit);
    EXPECT_EQ(unit, eSecond);
    EXPECT_DOUBLE_EQ(value, 2.5);

    // False says that the wish was not met as given. The pause is not left at its old value or at
    // 1.0 but set to the minimum, 2.5 s.
    EXPECT_FALSE(lapse.SetPause(1.0, eSecond));
    lapse.GetPause(value, unit);
    EXPECT_EQ(unit, eSecond);
    EXPECT_DOUBLE_EQ(value, 2.5);
    // Long enough, the pause is kept as given.
    EXPECT_TRUE(lapse.SetPause(2600.0, eMillisecond));
    lapse.GetPause(value, unit);
    EXPECT_EQ(unit, eMillisecond);
    EXPECT_DOUBLE_EQ(value, 2600.0);

    // Without a next lapse there is no minimum.
    lapse.SetContinueTo(nullptr);
    EXPECT_DOUBLE_EQ(lapse.GetMinimumPause(), 0.0);
    EXPECT_TRUE(lapse.SetPause(1.0, eMillisecond));
}

class TimeLapseRunTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
        // Created after the router and reset in TearDown before the router goes, so the log's
        // lifetime lies within the router's.
        log = std::make_unique<CMessageLog>();
        RecordJobMessages(*log);
        log->Record<TM_JobTimeLapseWorking>(
            [](TM_JobTimeLapseWorking& m) { return "lapse " + std::to_string(m.GetState()); });
        for (CMirellJobTimeLapseScan& lapse : lapses) {
            lapse.SetExperiment(&experiment);
            lapse.SetPause(0.5, eSecond);
        }
        // Marks the end of a run started at this lapse as final; the tests look for it as
        // "finished final".
        first.SetFinal(true);
    }
    void TearDown() override {
        log.reset();
        CLSubscriptionRouter::DestroyInstance();
        HermeticTest::TearDown();
    }
    // Both directions are set: the one before needs its successor to go on, and the successor
    // needs its predecessor for the pause it has to wait out.
    void Chain(CMirellJobTimeLapseScan& from, CMirellJobTimeLapseScan& to) {
        from.SetContinueTo(&to);
        to.SetContinuedFrom(&from);
    }
    double Waited() const {
        const std::vector<double> waits = clock.Waits();
        return std::accumulate(waits.begin(), waits.end(), 0.0);
    }
    std::vector<std::string> Scans() const { return engine.CallsOf({"scan"}); }

    platform::testing::VirtualWaitClock clock;
    CRecordingScanEngine engine;
    // Holds on to the engine and is therefore declared after it.
    CRecordingScanControl control{engine};
    CTestExperiment experiment;
    std::unique_ptr<CMessageLog> log;
    CMirellJobTimeLapseScan lapses[2] = {CMirellJobTimeLapseScan(1), CMirellJobTimeLapseScan(2)};
    // Names for the array's elements; they must be declared after the array, since members are
    // initialised in the order of their declaration.
    CMirellJobTimeLapseScan& first = lapses[0];
    CMirellJobTimeLapseScan& second = lapses[1];
};

TEST_F(TimeLapseRunTest, AChainScansEachLapseAfterThePauseOfTheOneBeforeAndEndsOnce) {
    Chain(first, second);
    EXPECT_TRUE(first.Run());
    EXPECT_EQ(Scans(), (std::vector<std::string>{"scan Series000 (0, 0)", "scan Series001 (0, 0)"}));
    // The started lapse waits nothing; the next one the first's pause, in slices of at most 0.2 s.
    EXPECT_NEAR(Waited(), 0.5, 1e-9);
    for (const double wait : clock.Waits())
        EXPECT_LE(wait, 0.2 + 1e-9);
    EXPECT_EQ(log->Entries(), (std::vector<std::string>{"lapse 1", "prepare ready", "lapse 2",
                                                        "prepare ready", "finished final"}));
    EXPECT_FALSE(first.IsLapseRunning());
}

TEST_F(TimeLapseRunTest, AStopInThePauseEndsTheChainAtOnce) {
    Chain(first, second);
    // Fires in the first slice of the pause between the lapses. The stop takes effect there, so
    // one wait is recorded, the second lapse never scans, and its "lapse 2" message is missing
    // from the log.
    clock.onWait = [this](double) { first.Stop(false); };
    EXPECT_TRUE(first.Run());
    EXPECT_EQ(Scans().size(), 1u);
    EXPECT_EQ(clock.Waits().size(), 1u);
    EXPECT_EQ(log->Entries(), (std::vector<std::string>{"lapse 1", "prepare ready", "finished final"}));
}

TEST_F(TimeLapseRunTest, AChainBackToAnEarlierLapseRepeatsUntilStopped) {
    Chain(first, second);
    // Closes the ring. Without the stop in the fifth scan, Run would not return.
    Chain(second, first);
    int scans = 0;
    engine.onScan = [&](const std::vector<CNDMultiDimImage*>&) {
        if (++scans == 5)
            first.Stop(false);
    };
    EXPECT_TRUE(first.Run());
    EXPECT_EQ(scans, 5);
    // Five scans have four pauses between them, 2.0 s together.
    EXPECT_NEAR(Waited(), 4 * 0.5, 1e-9);
    EXPECT_EQ(log->Entries().back(), "finished final");

    // A new run starts again after the stop.
    scans = 0;
    EXPECT_TRUE(first.Run());
    EXPECT_EQ(scans, 5);
}

TEST_F(TimeLapseRunTest, APreBleachLapseScansOnlyOnceTheDialogHasAnsweredAndAStopEndsTheWait) {
    first.SetPreBleachDialog(true);
    // The hook stands in for the user: it runs while the lapse waits, checks that nothing has been
    // scanned yet and then answers the dialog.
    clock.onWait = [this](double) {
        EXPECT_TRUE(first.IsWaitingForBleachDialog());
        EXPECT_TRUE(Scans().empty());
        first.BleachDialogDone();
    };
    EXPECT_TRUE(first.Run());
    EXPECT_EQ(clock.Waits().size(), 1u);
    EXPECT_EQ(Scans().size(), 1u);
    EXPECT_FALSE(first.IsWaitingForBleachDialog());

    clock.ClearWaits();
    // The dialog stays unanswered this time. The stop ends the wait after one slice, and the total
    // of scans remains the 1 of the run before.
    clock.onWait = [this](double) { first.Stop(false); };
    EXPECT_TRUE(first.Run());
    EXPECT_EQ(clock.Waits().size(), 1u);
    EXPECT_EQ(Scans().size(), 1u);
    EXPECT_EQ(log->Entries().back(), "finished final");
}

TEST_F(TimeLapseRunTest, TheBleachDialogLiesBetweenASaveAndARestoreOfTheSettingsAlsoWhenStopped) {
    struct Case {
        bool dialog;
        bool stop;
        std::vector<std::string> calls;
    };
    // The series number counts on through the cases: the first takes Series000, so the second
    // scans Series001. The third scans nothing, but its settings are restored all the same.
    const Case cases[] = {
        {false, false, {"scan Series000 (0, 0)"}},
        {true, false, {"settings saved", "settings restored", "scan Series001 (0, 0)"}},
        {true, true, {"settings saved", "settings restored"}},
    };
    for (const Case& c : cases) {
        // The engine's list keeps growing over the cases, so only the calls after this mark belong
        // to the present one.
        const size_t before = engine.CallsOf({"settings", "scan"}).size();
        first.SetPreBleachDialog(c.dialog);
        // Set anew in each round, because the hook refers to the case of that round. The first
        // case has neither dialog nor predecessor and so does not wait.
        clock.onWait = [this, &c](double) {
            if (c.stop)
                first.Stop(false);
            else
                first.BleachDialogDone();
        };
        EXPECT_TRUE(first.Run());
        const std::vector<std::string> calls = engine.CallsOf({"settings", "scan"});
        EXPECT_EQ(std::vector<std::string>(calls.begin() + std::ptrdiff_t(before), calls.end()), c.calls)
            << c.dialog << c.stop;
    }
}

TEST_F(TimeLapseRunTest, AnOutputTriggerIsOnAroundTheScanAndOffAgainAfterAStop) {
    first.SetOutputTrigger(5);
    EXPECT_TRUE(first.Run());
    EXPECT_EQ(engine.CallsOf({"trigger", "scan"}),
              (std::vector<std::string>{"trigger out 5 on", "scan Series000 (0, 0)", "trigger out 5 off"}));

    // Stopped while it waits for the bleach dialog, the lapse scans nothing and leaves no output on.
    first.SetPreBleachDialog(true);
    clock.onWait = [this](double) { first.Stop(false); };
    EXPECT_TRUE(first.Run());
    // Three calls from the first run and two from the stopped one, which still switches its output
    // on and off.
    EXPECT_EQ(engine.CallsOf({"trigger", "scan"}).size(), 5u);
    EXPECT_EQ(engine.CallsOf({"trigger"}).back(), "trigger out 5 off");
    EXPECT_EQ(Scans().size(), 1u);
}

TEST_F(TimeLapseRunTest, AnInputTriggerIsArmedForTheScanAndTheAlternativeModeSetsTheTriggerPair) {
    struct Case {
        bool alternative;
        std::vector<std::string> calls;
    };
    // In the ordinary mode the output is switched on before the input is armed and off after the
    // scan. In the alternative mode the pair 0 0 replaces both output calls, although output 5 is
    // still set.
    const Case cases[] = {
        {false, {"trigger out 5 on", "trigger in 3", "scan Series000 (0, 0)", "trigger out 5 off"}},
        {true, {"trigger pair 0 0", "trigger in 3", "scan Series001 (0, 0)"}},
    };
    first.SetInputTrigger(3);
    first.SetOutputTrigger(5);
    for (const Case& c : cases) {
        const size_t before = engine.CallsOf({"trigger", "scan"}).size();
        control.alternativeTriggerMode = c.alternative;
        EXPECT_TRUE(first.Run());
        const std::vector<std::string> calls = engine.CallsOf({"trigger", "scan"});
        EXPECT_EQ(std::vector<std::string>(calls.begin() + LONG(before), calls.end()), c.calls)
            << c.alternative;
    }
}

// Counts its saves; its data has a set size.
class CSavingExperiment : public CTestExperiment {
public:
    bool Save() override {
        ++saves;
        return true;
    }
    DWORD GetModifiedDataSize() override { return size; }
    int saves = 0;
    DWORD size = 1048576;
};

TEST_F(TimeLapseRunTest, AnAutoSaveBetweenLapsesHappensOnlyWhenThePauseLeavesTimeForIt) {
    CSavingExperiment saving;
    // The lapses belong to the fixture and outlive this local experiment, so they are pointed back
    // to the fixture's own at the end of the test.
    for (CMirellJobTimeLapseScan& lapse : lapses)
        lapse.SetExperiment(&saving);
    Chain(first, second);
    EXPECT_FALSE(first.SetAutoSave(L"", L""));
    EXPECT_TRUE(saving.name.IsEmpty());
    EXPECT_TRUE(first.SetAutoSave(L"run", L"a description"));
    EXPECT_EQ(saving.name, L"run");
    EXPECT_EQ(saving.description, L"a description");
    // A first MiB is estimated at 1.8 s: half a second is too short.
    EXPECT_TRUE(first.Run());
    // The result is 0 for a save that was left out and 1 for one that was made. Auto save is set
    // on the first lapse alone, so the second adds nothing to the count.
    EXPECT_EQ(first.GetAutoSaveResult(), 0);
    EXPECT_EQ(saving.saves, 0);
    // Two seconds are more than the estimated 1.8 s, so the save now fits into the pause.
    first.SetPause(2.0, eSecond);
    EXPECT_TRUE(first.Run());
    EXPECT_EQ(first.GetAutoSaveResult(), 1);
    EXPECT_EQ(saving.saves, 1);

    // The last lapse of a chain saves when it is done.
    first.SetContinueTo(nullptr);
    EXPECT_TRUE(first.Run());
    EXPECT_EQ(saving.saves, 2);
    for (CMirellJobTimeLapseScan& lapse : lapses)
        lapse.SetExperiment(&experiment);
}

// Runs lapses through the job list. The fixture is itself the application face, from which the
// active experiment comes, so the lapses work on the fixture's experiment.
class TimeLapseListTest : public TimeLapseRunTest, public CMirellApplicationFace {
protected:
    void SetUp() override {
        TimeLapseRunTest::SetUp();
        // Registered before the list is created and withdrawn after it is deleted, so the list has
        // a face for its whole life.
        CMirellApplicationFace::Set(this);
        jobs = CreateJobList();
    }
    void TearDown() override {
        DeleteJobList(jobs);
        CMirellApplicationFace::Set(nullptr);
        TimeLapseRunTest::TearDown();
    }
    CMirellExperiment* GetActiveExperiment() override { return &experiment; }
    void UpdateGUI() override {}
    // Waiting must be switched on before the start. A failed assertion leaves only this helper,
    // not the test that called it.
    void RunAndWait(LONG number) {
        jobs->SetWaitForFinish(true);
        ASSERT_TRUE(jobs->StartJobByNumber(number));
        int slices = 0;
        // Each call that answers false is one slice; the limit of 600 turns a run that hangs into
        // a failure.
        while (!jobs->WaitForFinished())
            ASSERT_LT(++slices, 600) << "the lapses never ended";
    }

    CModelJobs* jobs = nullptr;
};

TEST_F(TimeLapseListTest, WhileALapseRunsItsJobsStayAndAStopInItsPauseEndsTheRun) {
    const LONG one = jobs->CreateJob(L"JOB_TIMELAPSE", L"Lapse 1");
    const LONG two = jobs->CreateJob(L"JOB_TIMELAPSE", L"Lapse 2");
    jobs->SetContinue(one, two);
    // Ten hours cannot pass unnoticed: the single wait recorded at the end proves that the stop
    // cut the pause short.
    ASSERT_TRUE(jobs->SetPause(one, 10.0, eHour));
    // Starts at -1, so the 0 expected later shows both that the hook ran and that the deletion was
    // refused during the run.
    LONG deletedWhileRunning = -1;
    clock.onWait = [&](double) {
        // Either lapse may count as the running one during the pause, depending on how far the
        // handover has come.
        EXPECT_TRUE(jobs->IsLapseRunning() || jobs->GetTimeLapseJob(two)->IsLapseRunning());
        deletedWhileRunning = jobs->DeleteTimeLapseJobs();
        jobs->StopCurrentJob();
    };
    RunAndWait(one);
    EXPECT_EQ(deletedWhileRunning, 0);
    EXPECT_EQ(clock.Waits().size(), 1u);
    EXPECT_EQ(Scans().size(), 1u);
    EXPECT_EQ(jobs->GetLapseCount(), 2);
    // With the run over, the same call that deleted nothing before removes both lapses.
    EXPECT_EQ(jobs->DeleteTimeLapseJobs(), 2);
    EXPECT_EQ(jobs->GetCurrentJob(), nullptr);
    // The button jobs stay.
    EXPECT_NE(jobs->FindJobByDisplayName(L"Series"), nullptr);
}

class TimeLapseOnInstrumentTest : public JobsOnInstrumentTest {};

TEST_F(TimeLapseOnInstrumentTest, ADefinedLapseEstimatesTheTransferOfItsFormatIn64Bits) {
    struct Case {
        LONG pixels;
        LONG lines;
        LONG sections;
        double seconds;
    };
    // The lapse is not handed this engine, yet Define takes the format from it, so changing its
    // fields changes the next estimate.
    CRecordingScanEngine formats;
    CMirellJobTimeLapseScan lapse(1);
    CMirellJobTimeLapseScan::SetThroughput(0.05);
    for (const Case& c : {Case{512, 512, 4, 1.001}, Case{2048, 2048, 1024, 4096.001}}) {
        formats.formatPixels = c.pixels;
        formats.formatLines = c.lines;
        formats.sections = c.sections;
        // Defining again replaces the estimate of the round before.
        lapse.Define();
        EXPECT_TRUE(lapse.IsDefined());
        EXPECT_DOUBLE_EQ(lapse.GetTransferTime(), c.seconds) << c.pixels;
        EXPECT_GT(lapse.GetApplyTime(), 0.0);
    }
    // Toggle answers the new state: the defined lapse becomes undefined, and both of its estimates
    // drop to 0.
    EXPECT_FALSE(lapse.Toggle());
    EXPECT_DOUBLE_EQ(lapse.GetTransferTime(), 0.0);
    EXPECT_DOUBLE_EQ(lapse.GetApplyTime(), 0.0);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(TimeLapseOnInstrumentTest, ActivatingTheInputTriggersSwitchesThoseOfTheScanControlUnit) {
    CModelTimeLapse& timeLapse = *jobs->GetTimeLapse();
    EXPECT_EQ(timeLapse.ActivateInputTriggers(TRUE), S_OK);
    // Looks at the scan control unit itself, to show that the call reached the device and did not
    // just answer S_OK.
    EXPECT_TRUE(scanCtrl->IsTriggerArmed());
    EXPECT_EQ(timeLapse.ActivateInputTriggers(FALSE), S_OK);
    EXPECT_FALSE(scanCtrl->IsTriggerArmed());
}

TEST_F(TimeLapseOnInstrumentTest, AChainOfTwoLapsesMakesTwoSeriesImagesAndEndsOnce) {
    // Local to the test, so it covers the pauses from the start of the chain to the last check.
    platform::testing::VirtualWaitClock clock;
    const LONG one = jobs->CreateJob(L"JOB_TIMELAPSE", L"Lapse 1");
    const LONG two = jobs->CreateJob(L"JOB_TIMELAPSE", L"Lapse 2");
    jobs->DefineJob(one);
    jobs->DefineJob(two);
    jobs->SetContinue(one, two);
    ASSERT_TRUE(jobs->SetPause(one, 0.5, eSecond));
    jobs->SetWaitForFinish(true);
    ASSERT_TRUE(jobs->StartJobByNumber(one));
    int slices = 0;
    while (!jobs->WaitForFinished())
        ASSERT_LT(++slices, 600) << "the lapses never ended";
    // The list may report the end before the last scan has wound down, so the images are counted
    // after this wait. The second lapse is asked because it scans last.
    jobs->FindJob(two)->WaitForScanEnd();
    EXPECT_EQ(experiment->GetImageCollection()->GetCount(), 2);
    const std::vector<std::string> entries = log.Entries();
    // Counted as well as compared with the last entry, since an extra end sent by the first lapse
    // would not show in the last entry alone.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "finished final"), 1);
    EXPECT_EQ(entries.back(), "finished final");
    EXPECT_FALSE(jobs->IsBusy());
    EXPECT_TRUE(boxes.Shown().empty());
    // Dropped while the fixture's devices and jobs are still up, before TearDown takes them away.
    experiment.reset();
}

TEST_F(TimeLapseOnInstrumentTest, ABleachingLapseRunsTheBleacherBeforeItsScan) {
    platform::testing::VirtualWaitClock clock;
    const LONG one = jobs->CreateJob(L"JOB_TIMELAPSE", L"Lapse 1");
    jobs->DefineJob(one);
    // Bleaching is set on the defined lapse by its number; no pre-bleach dialog is involved, so
    // nothing has to be answered during the run.
    jobs->SetBleach(one, true);
    jobs->SetWaitForFinish(true);
    ASSERT_TRUE(jobs->StartJobByNumber(one));
    int slices = 0;
    while (!jobs->WaitForFinished())
        ASSERT_LT(++slices, 600) << "the lapse never ended";
    jobs->FindJob(one)->WaitForScanEnd();
    // Without bleach regions the bleach run ends at once and the scan follows.
    EXPECT_EQ(experiment->GetImageCollection()->GetCount(), 1);
    // The bleacher is shared by the whole process, so it must be at rest again when the lapse is
    // done.
    EXPECT_FALSE(CBleacher::GetInstance()->IsBleaching());
    EXPECT_TRUE(boxes.Shown().empty());
    experiment.reset();
}

} // namespace
