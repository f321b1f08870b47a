/*
 * Runs scan jobs one at a time against an engine that records its calls as text, and checks those
 * calls together with the job messages and the image names left in a test experiment. No job is
 * handed the engine; a test steers it through its public fields, such as the number of stage
 * positions or the preparation that is to fail, and sets them before the run. The later tests
 * cover failure: who keeps which image, whether the scan is free again, and on which thread
 * abandoned images leave.
 */
#include "jobs/MirellJobScan.h"

#include "foundation/LSubscriptionRouter.h"
#include "jobs/JobMessages.h"
#include "jobs/tests/JobTestSupport.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/HermeticTest.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace {

class ScanJobTest : public platform::testing::HermeticTest {
protected:
    // The router is created before the message log is hooked up, and TearDown destroys it before
    // the base class cleans up, the reverse of this order.
    void SetUp() override {
        HermeticTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
        RecordJobMessages(messages);
    }
    void TearDown() override {
        CLSubscriptionRouter::DestroyInstance();
        HermeticTest::TearDown();
    }
    // Keeps the order within one kind of call. The order between kinds, such as mode before scan,
    // is not visible in the result.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
        return engine.CallsOf({prefix});
    }

    CRecordingScanEngine engine;
    CTestExperiment experiment;
    CMessageLog messages;
};

TEST_F(ScanJobTest, AButtonJobSetsItsModeAndNamesItsImageFreeInTheExperiment) {
    // One job with the experiment's counter and image names before the run, then the new image's
    // name and the counter expected after it.
    struct SCase {
        std::unique_ptr<CMirellJobScan> job;
        LONG counter;
        std::vector<const wchar_t*> present;
        std::wstring name;
        LONG counterAfter;
    };
    // The search starts at the counter and skips names in use: from 1, with Image001 and Image002
    // present, it ends at Image003 and leaves the counter at 3. Only the full name counts, so
    // Image007 does not block Preview007 and the counter stays at 7.
    SCase cases[] = {
        {std::make_unique<CMirellJobScanSeries>(2), 4, {L"Series004"}, L"Series005", 5},
        {std::make_unique<CMirellJobScanSingle>(3), 0, {}, L"Image000", 0},
        {std::make_unique<CMirellJobScanSingle>(3), 1, {L"Image001", L"Image002"}, L"Image003", 3},
        {std::make_unique<CMirellJobScanCont>(1), 7, {L"Image007"}, L"Preview007", 7},
    };
    for (SCase& c : cases) {
        // Each case has its own experiment, so names and counter cannot leak into the next. It
        // dies with the loop body, and the job must not run again after that.
        CTestExperiment target;
        target.counter = c.counter;
        for (const wchar_t* name : c.present)
            target.AddNamed(name);
        c.job->SetExperiment(&target);
        c.job->SetFinal(true);
        EXPECT_TRUE(c.job->Run());
        EXPECT_EQ(target.Names().back(), c.name);
        EXPECT_EQ(target.counter, c.counterAfter) << Narrow(c.name.c_str());
    }
    EXPECT_EQ(CallsStartingWith("mode"), (std::vector<std::string>{"mode 3", "mode 2", "mode 2", "mode 1"}));
    EXPECT_EQ(CallsStartingWith("scan"),
              (std::vector<std::string>{"scan Series005 (0, 0)", "scan Image000 (0, 0)",
                                        "scan Image003 (0, 0)", "scan Preview007 (0, 0)"}));
    const std::vector<std::string> entries = messages.Entries();
    EXPECT_EQ(std::vector<std::string>(entries.begin(), entries.begin() + 3),
              (std::vector<std::string>{"before scan", "prepare ready", "finished final"}));
    // Three messages for each of the four jobs.
    EXPECT_EQ(entries.size(), 12u);
}

TEST_F(ScanJobTest, WithoutAnExperimentAScanJobDoesNothing) {
    CMirellJobScanSingle job(3);
    EXPECT_TRUE(job.Run());
    // The mode is set even though there is nothing to scan into, and the run still counts as
    // successful.
    EXPECT_EQ(CallsStartingWith("mode"), std::vector<std::string>{"mode 2"});
    EXPECT_TRUE(CallsStartingWith("scan").empty());
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(ScanJobTest, AMultiPositionSeriesTakesTheFirstSeriesNumberFreeAtEveryPosition) {
    engine.stagePositions = 3;
    // One taken name is enough to rule out S001 for all three positions, because the images of one
    // series share their number.
    experiment.AddNamed(L"Pos002_S001");
    CMirellJobScanSeries job(2);
    job.SetExperiment(&experiment);
    EXPECT_TRUE(job.Run());
    EXPECT_EQ(experiment.Names(),
              (std::vector<std::wstring>{L"Pos002_S001", L"Pos001_S002", L"Pos002_S002", L"Pos003_S002"}));
    // The index passed to the engine counts from 0, the position in the name from 1.
    EXPECT_EQ(CallsStartingWith("prepare"),
              (std::vector<std::string>{"prepare Pos001_S002 at 0", "prepare Pos002_S002 at 1",
                                        "prepare Pos003_S002 at 2"}));
    // One scan call takes the images of all positions together.
    EXPECT_EQ(CallsStartingWith("scan"),
              std::vector<std::string>{"scan Pos001_S002 Pos002_S002 Pos003_S002 (0, 0)"});

    // Positions do not apply to a single scan.
    CMirellJobScanSingle single(3);
    single.SetExperiment(&experiment);
    EXPECT_TRUE(single.Run());
    EXPECT_EQ(experiment.Names().back(), L"Image000");
    EXPECT_EQ(CallsStartingWith("prepare").back(), "prepare Image000 at -2");
}

TEST_F(ScanJobTest, AFailedPreparationKeepsWhatWasAddedAndGivesTheScanBack) {
    engine.stagePositions = 5;
    // Mode 3 is the one a series job sets; with it the plain job also makes one image per stage
    // position.
    engine.scanMode = 3;
    // Counts from 0: the images at 0 and 1 are prepared and added, the third fails, and the last
    // two positions are never reached.
    engine.failPreparationAt = 2;
    CMirellJobScan job(7);
    job.SetExperiment(&experiment);
    EXPECT_FALSE(job.DoScan(nullptr));
    EXPECT_EQ(experiment.Names(), (std::vector<std::wstring>{L"Pos001_S001", L"Pos002_S001"}));
    EXPECT_TRUE(engine.scanReady);
    EXPECT_TRUE(CallsStartingWith("scan").empty());
    EXPECT_TRUE(messages.Entries().empty());

    // The next scan takes the scan without waiting for a release that never comes.
    engine.failPreparationAt = -1;
    EXPECT_TRUE(job.Run());
    // One entry per attempt. Had the failed one kept the scan, the second could not have found it
    // ready.
    EXPECT_EQ(CallsStartingWith("take ready"), (std::vector<std::string>{"take ready", "take ready"}));
    EXPECT_EQ(messages.Entries(), (std::vector<std::string>{"before scan", "prepare ready", "finished"}));
}

TEST_F(ScanJobTest, AFailedPreparationDuringARunStillEndsIt) {
    engine.failPreparationAt = 0;
    CMirellJobScanSingle job(3);
    job.SetExperiment(&experiment);
    job.SetFinal(true);
    EXPECT_TRUE(job.Run());
    EXPECT_TRUE(experiment.Names().empty());
    // Only "prepare ready" is missing. The end is still announced, so a listener waiting for it is
    // not left hanging.
    EXPECT_EQ(messages.Entries(), (std::vector<std::string>{"before scan", "finished final"}));
}

TEST_F(ScanJobTest, TheAutoGainScanIsShortenedToTheScannedLinesButNotBelow32) {
    struct SCase {
        bool capable;
        LONG formatLines;
        std::vector<LONG> lengths;
        std::string lines;
    };
    // The first dimension length is the one that counts: 20 is raised to 32, while 64 stays and
    // 100 plays no part. Without lengths, a format of 16 lines is raised to 32 as well. An engine
    // without the capability keeps its 16 lines, neither cut to 8 nor raised.
    const SCase cases[] = {
        {true, 512, {20, 100}, "auto-gain lines 32"},
        {true, 512, {64, 100}, "auto-gain lines 64"},
        {true, 16, {}, "auto-gain lines 32"},
        {false, 16, {8}, "auto-gain lines 16"},
    };
    for (const SCase& c : cases) {
        engine.autoGainCapable = c.capable;
        engine.formatLines = c.formatLines;
        engine.dimensionLengths = c.lengths;
        CMirellJobAutoGain job(4);
        job.SetExperiment(&experiment);
        EXPECT_TRUE(job.Run());
        // The engine's record grows over all cases, so the last entry belongs to this one.
        EXPECT_EQ(CallsStartingWith("auto-gain").back(), c.lines);
    }
    // Two scans, the second a single one, and two ends per run.
    const std::vector<std::string> entries = messages.Entries();
    EXPECT_EQ(
        std::vector<std::string>(entries.begin(), entries.begin() + 5),
        (std::vector<std::string>{"prepare ready", "before scan", "prepare ready", "finished", "finished"}));
    // Two ends in each of the four cases.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "finished"), 8);
}

TEST_F(ScanJobTest, AnAutoGainScanThatCannotStartIsNotAwaited) {
    engine.failPreparationAt = 0;
    CMirellJobAutoGain job(4);
    job.SetExperiment(&experiment);
    // That the run returns at all is part of the check: waiting for the end of a scan that never
    // began would block here.
    EXPECT_TRUE(job.Run());
    EXPECT_EQ(messages.Entries(), (std::vector<std::string>{"before scan", "finished", "finished"}));
}

TEST_F(ScanJobTest, ANamedImageTakesTheFirstFreeNumberAfterItsNameAsText) {
    experiment.counter = 3;
    experiment.AddNamed(L"FRAP03");
    CMirellJobScan job(7);
    job.SetExperiment(&experiment);
    // FRAP03 is taken, so the first image gets 04 and the counter moves there. The second starts
    // from 4, although its own 03 would be free. Its percent signs must come through unchanged,
    // which they would not if the name were used as a format string.
    for (const auto& [given, named] : std::vector<std::pair<const wchar_t*, const wchar_t*>>{
             {L"FRAP", L"FRAP04"}, {L"100%s%n", L"100%s%n04"}}) {
        CNDMultiDimImage image;
        image.SetNameAndComment(given, L"");
        EXPECT_TRUE(job.PrepareNamedImage(&image));
        EXPECT_EQ(image.GetName().GetString(), std::wstring(named));
    }
    EXPECT_EQ(CallsStartingWith("prepare"),
              (std::vector<std::string>{"prepare FRAP04 at -1", "prepare 100%s%n04 at -1"}));
    // Preparing does not add the image to the experiment, which matters here because the images
    // live on the stack and are gone by now.
    EXPECT_EQ(experiment.Names(), std::vector<std::wstring>{L"FRAP03"});
}

TEST_F(ScanJobTest, ScanningIntoAnImageMakesItTheExperimentsLast) {
    experiment.AddNamed(L"first");
    experiment.AddNamed(L"second");
    CNDMultiDimImage* first = static_cast<CNDMultiDimImage*>(experiment.GetImageCollection()->GetAt(0));
    // Not deleted here, since scanning into it puts it into the experiment.
    auto* added = new CNDMultiDimImage;
    added->SetNameAndComment(L"added", L"");
    CMirellJobScan job(7);
    job.SetExperiment(&experiment);
    platform::ManualResetEvent done;
    // An image already present is moved to the end, turning first, second into second, first. The
    // one scanned next is not yet present and is appended behind them.
    EXPECT_TRUE(job.ScanIntoImage(first, &done, 1, 3));
    EXPECT_TRUE(job.ScanIntoImage(added, nullptr, 1, 2));
    EXPECT_TRUE(done.IsSet());
    EXPECT_EQ(experiment.Names(), (std::vector<std::wstring>{L"second", L"first", L"added"}));
    EXPECT_EQ(CallsStartingWith("scan"),
              (std::vector<std::string>{"scan first (1, 3)", "scan added (1, 2)"}));
}

TEST_F(ScanJobTest, AScanThatFailsToStartGivesTheScanBackAndLeavesNoImageOfItsOwn) {
    // Throws at the scan call itself, when preparation has already succeeded.
    engine.onScan = [](const std::vector<CNDMultiDimImage*>&) { throw std::runtime_error("no scan"); };
    // Every position's image is prepared and added before the scan starts.
    engine.stagePositions = 3;
    engine.scanMode = 3;
    experiment.AddNamed(L"Kept");
    CMirellJobScan job(7);
    job.SetExperiment(&experiment);
    // The exception reaches the caller, but only after the job has removed its images and released
    // the scan.
    EXPECT_THROW(job.DoScan(nullptr), std::runtime_error);
    EXPECT_TRUE(engine.scanReady);
    EXPECT_EQ(experiment.Names(), std::vector<std::wstring>{L"Kept"});
    // Their numbers go back, the last taken first.
    EXPECT_EQ(experiment.givenBack,
              (std::vector<std::wstring>{L"Pos003_S001", L"Pos002_S001", L"Pos001_S001"}));
    CNDMultiDimImage* image = new CNDMultiDimImage;
    experiment.AddImage(image, 0);
    EXPECT_THROW(job.ScanIntoImage(image, nullptr, 1, 2), std::runtime_error);
    EXPECT_TRUE(engine.scanReady);
    // The image scanned into was the caller's before.
    EXPECT_EQ(experiment.Names().size(), 2u);
}

TEST_F(ScanJobTest, TheImagesAScanGaveUpAfterItsStartLeaveTheExperimentOnTheGuiThread) {
    engine.stagePositions = 3;
    engine.scanMode = 3;
    experiment.AddNamed(L"Kept");
    CMirellJobScan job(7);
    job.SetExperiment(&experiment);
    ASSERT_TRUE(job.DoScan(nullptr));
    ASSERT_TRUE(engine.givenUp);
    CNDImageCollection& images = *experiment.GetImageCollection();
    // Kept at index 0, followed by the images of the three positions.
    ASSERT_EQ(images.GetCount(), 4);
    // The engine gives up the first and the last position on its own thread, which returns without the
    // GUI thread; they leave once the GUI thread comes to them.
    const auto queue = std::make_shared<platform::GuiQueue>();
    // With this queue as the main one, work meant for the GUI thread waits until the test drains
    // it.
    platform::GuiQueue::SetMain(queue);
    const std::vector<CNDMultiDimImage*> givenUp{images.GetAt(1)->AsMultiDimImage(),
                                                 images.GetAt(3)->AsMultiDimImage()};
    // Joined before the count is checked, so the four images still there show that the callback
    // returned without removing any itself.
    std::thread([&] { engine.givenUp(givenUp); }).join();
    EXPECT_EQ(images.GetCount(), 4);
    // This thread now plays the GUI thread and carries out the removal.
    queue->Drain();
    platform::GuiQueue::SetMain(nullptr);
    EXPECT_EQ(experiment.Names(), (std::vector<std::wstring>{L"Kept", L"Pos002_S001"}));
    // Numbers go back in reverse order here too, although the images were handed over first to
    // last.
    EXPECT_EQ(experiment.givenBack, (std::vector<std::wstring>{L"Pos003_S001", L"Pos001_S001"}));

    // The image scanned into is the caller's whatever becomes of the scan.
    CNDMultiDimImage* image = new CNDMultiDimImage;
    experiment.AddImage(image, 0);
    EXPECT_TRUE(job.ScanIntoImage(image, nullptr, 1, 2));
    // The callback left from the earlier scan is cleared, so the engine has no way to take the
    // caller's image out.
    EXPECT_FALSE(engine.givenUp);
}

TEST_F(ScanJobTest, AnExperimentClosedBeforeTheGuiThreadCameToTheImagesItsScanGaveUpIsLeftAlone) {
    const auto queue = std::make_shared<platform::GuiQueue>();
    platform::GuiQueue::SetMain(queue);
    // The job is local to this lambda and gone before the queue is drained, so the waiting removal
    // must not depend on it.
    const auto scanGivingUpItsImage = [&](CTestExperiment& target) {
        CMirellJobScan job(7);
        job.SetExperiment(&target);
        EXPECT_TRUE(job.DoScan(nullptr));
        const std::vector<CNDMultiDimImage*> givenUp{
            target.GetImageCollection()->GetAt(0)->AsMultiDimImage()};
        // The callback is copied into the thread, and the join makes sure its removal is queued
        // before the lambda returns.
        std::thread([&, take = engine.givenUp] { take(givenUp); }).join();
    };
    auto closed = std::make_unique<CTestExperiment>();
    scanGivingUpItsImage(*closed);
    scanGivingUpItsImage(experiment);
    // Both removals are waiting by now. Closing this experiment has to cancel its own, which would
    // otherwise reach into a destroyed collection.
    closed.reset();
    // Only the open experiment's removal runs.
    EXPECT_EQ(queue->Drain(), 1u);
    platform::GuiQueue::SetMain(nullptr);
    EXPECT_TRUE(experiment.Names().empty());
}

TEST_F(ScanJobTest, StopActsOnlyOnAScanThatRuns) {
    CMirellJobScan job(7);
    job.Stop(true);
    engine.scanState = 2;
    job.Stop(true);
    // Two calls but one entry: the first Stop finds no running scan and is dropped, the second
    // finds state 2 and passes its true on as keeping the data.
    EXPECT_EQ(CallsStartingWith("stop"), std::vector<std::string>{"stop scan keeping data"});
}

} // namespace
