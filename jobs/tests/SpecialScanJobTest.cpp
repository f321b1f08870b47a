/*
 * Checks the special scan jobs against a recording engine that notes its calls as text instead of
 * driving an instrument. Actions, transfers, scans, stops and releases land in one list, so a test
 * proves their order by comparing strings, while the message log shows whether a run reported its
 * end. A test gives a job its experiment, fills it, runs it and reads back both lists; the onScan
 * hook lets it stop the job from inside a scan. The jobs are locals of their tests and so are gone
 * before TearDown destroys the subscription router.
 */
#include "jobs/MirellJobSpecial.h"

#include "foundation/LSubscriptionRouter.h"
#include "imagemodel/NDInterScanActions.h"
#include "jobs/JobMessages.h"
#include "jobs/tests/JobTestSupport.h"
#include "platform/testing/HermeticTest.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

namespace {

// Records its runs in the engine's call list, so that they fall between the scans.
class CRecordingAction : public CNDInterScanActionBase {
public:
    CRecordingAction(CRecordingScanEngine& engine, std::string name)
        : m_engine(engine), m_name(std::move(name)) {}
    // The copy shares the engine reference, so a clone run by the job writes to the same list as
    // the action the test scheduled.
    std::unique_ptr<CNDInterScanActionBase> Clone() const override {
        return std::make_unique<CRecordingAction>(*this);
    }
    bool Execute(void* context) override {
        // The suffix tells whether a context was passed. The multi-series test expects plain
        // "action early", which means that job passes null.
        m_engine.Record("action " + m_name + (context ? " with coordinate" : ""));
        return true;
    }

private:
    // Not owned; the engine has to outlive the action and its clones.
    CRecordingScanEngine& m_engine;
    std::string m_name;
};

class SpecialScanJobTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
        messages.Record<TM_JobsFinished>([](TM_JobsFinished&) { return std::string("finished"); });
    }
    void TearDown() override {
        CLSubscriptionRouter::DestroyInstance();
        HermeticTest::TearDown();
    }
    // Images of the experiment, which owns them, named 0 to count - 1.
    std::vector<CNDMultiDimImage*> Images(int count) {
        std::vector<CNDMultiDimImage*> images;
        for (int i = 0; i < count; ++i) {
            auto* image = new CNDMultiDimImage;
            // The number comes back in the engine's calls, as in "scan 0" or "release 3", which is
            // how a test tells the images apart.
            image->SetNameAndComment(CString(std::to_wstring(i).c_str()), L"");
            experiment.AddImage(image, 0);
            images.push_back(image);
        }
        return images;
    }
    std::vector<std::string> CallsOf(const std::vector<std::string>& prefixes) const {
        return engine.CallsOf(prefixes);
    }

    CRecordingScanEngine engine;
    CTestExperiment experiment;
    CMessageLog messages;
};

TEST_F(SpecialScanJobTest, AMultiSeriesRunsItsScheduledActionsAndTransfersBeforeTheirImages) {
    CMirellJobFastScanMultiSeries job(5);
    job.SetExperiment(&experiment);
    CRecordingAction late(engine, "late");
    CRecordingAction early(engine, "early");
    // Position 0 is refused for an action but accepted for a transfer below. An action at position
    // n runs just before image n, counted from 0: 1 puts "early" ahead of scan 1 and 3 puts "late"
    // ahead of scan 3.
    EXPECT_FALSE(job.AddAction(&early, 0));
    EXPECT_FALSE(job.AddAction(nullptr, 1));
    // Added out of order on purpose: the position decides when an action runs, not the order of
    // adding.
    EXPECT_TRUE(job.AddAction(&late, 3));
    EXPECT_TRUE(job.AddAction(&early, 1));
    // A transfer is refused for number 0 and for a negative position. Transfer 8 at position 0
    // comes before everything else, even the frame time, and transfer 7 at position 2 comes before
    // scan 2.
    EXPECT_FALSE(job.AddTransfer(0, &early, 1));
    EXPECT_FALSE(job.AddTransfer(7, &early, -1));
    EXPECT_TRUE(job.AddTransfer(7, &early, 2));
    EXPECT_TRUE(job.AddTransfer(8, &early, 0));
    EXPECT_FALSE(job.AddImage(nullptr));
    for (CNDMultiDimImage* image : Images(4))
        EXPECT_TRUE(job.AddImage(image));
    SYSTEMTIME frameTime{};
    frameTime.wSecond = 9;
    EXPECT_TRUE(job.AddFrameTime(frameTime));

    EXPECT_TRUE(job.Run());
    EXPECT_EQ(CallsOf({"action", "transfer", "frame time", "scan"}),
              (std::vector<std::string>{"transfer 8", "frame time 9", "scan 0 (1, 3)", "action early",
                                        "scan 1 (1, 3)", "transfer 7", "scan 2 (1, 3)", "action late",
                                        "scan 3 (1, 2)"}));
    EXPECT_EQ(messages.Entries(), std::vector<std::string>{"finished"});

    // What ran is gone; the scheduled copies were the job's.
    EXPECT_FALSE(job.Clear());
    // A second run without a new filling succeeds but adds nothing, so the count stays at the
    // first run's two actions and four scans.
    EXPECT_TRUE(job.Run());
    EXPECT_EQ(CallsOf({"action", "scan"}).size(), 6u);
}

TEST_F(SpecialScanJobTest, AStopDuringAMultiSeriesReleasesTheImagesNotScanned) {
    CMirellJobFastScanMultiSeries job(5);
    job.SetExperiment(&experiment);
    const std::vector<CNDMultiDimImage*> images = Images(5);
    for (CNDMultiDimImage* image : images)
        job.AddImage(image);
    // The stop arrives while image 2 is being scanned. That scan stays in the list, and images 3
    // and 4, which were still waiting, are released in their order.
    engine.onScan = [&](const std::vector<CNDMultiDimImage*>& targets) {
        if (targets.front() == images[2])
            job.RequestStop();
    };
    EXPECT_TRUE(job.Run());
    EXPECT_EQ(CallsOf({"scan", "release"}),
              (std::vector<std::string>{"scan 0 (1, 3)", "scan 1 (1, 3)", "scan 2 (1, 3)", "release 3",
                                        "release 4"}));
    EXPECT_EQ(messages.Entries(), std::vector<std::string>{"finished"});
}

TEST_F(SpecialScanJobTest, AMultiSeriesHoldsItsPreparedImagesUntilTheirScansHandThemToTheExperiment) {
    CMirellJobFastScanMultiSeries job(5);
    EXPECT_EQ(job.PrepareImage(L"Pre"), nullptr) << "no experiment to name it in";
    // A run with nothing to scan counts as a success.
    EXPECT_TRUE(job.Run());
    EXPECT_TRUE(CallsOf({"scan"}).empty());

    job.SetExperiment(&experiment);
    std::vector<CNDMultiDimImage*> prepared;
    for (const wchar_t* name : {L"Pre", L"Bleach", L"Post"}) {
        prepared.push_back(job.PrepareImage(name));
        ASSERT_NE(prepared.back(), nullptr);
        job.AddImage(prepared.back());
    }
    // Only the start is compared, so the job is free to complete the name.
    EXPECT_EQ(prepared[0]->GetName().Left(3), CString(L"Pre"));
    // Preparing and adding an image does not yet enter it in the experiment; its scan does, which
    // is why the stop in the second scan leaves two names.
    EXPECT_TRUE(experiment.Names().empty());
    engine.onScan = [&](const std::vector<CNDMultiDimImage*>& targets) {
        if (targets.front() == prepared[1])
            job.RequestStop();
    };
    EXPECT_TRUE(job.Run());
    // The two scanned images are the experiment's; the third is dropped with the next filling.
    EXPECT_EQ(experiment.Names().size(), 2u);
    EXPECT_FALSE(job.Clear());
}

TEST_F(SpecialScanJobTest, TheApplicationScanNamesItsImagesByTheImageNumber) {
    CMirellJobUbiqScan job(6);
    // The number is padded to two digits and grows beyond them when needed: 7 gives 07, 123 stays
    // 123.
    for (const auto& [number, name] : std::vector<std::pair<LONG, std::wstring>>{
             {0, L"FRET_SE_00"}, {7, L"FRET_SE_07"}, {123, L"FRET_SE_123"}})
        EXPECT_EQ(job.GetNextImageName(number).GetString(), name);
}

TEST_F(SpecialScanJobTest, TheApplicationScanRepeatsSingleScansUntilStopped) {
    CMirellJobUbiqScan job(6);
    job.SetExperiment(&experiment);
    // Makes the engine report a scan under way, which the job has to end before its own single
    // scans.
    engine.scanState = 1;
    int scans = 0;
    engine.onScan = [&](const std::vector<CNDMultiDimImage*>&) {
        if (++scans == 3)
            job.Stop(false);
    };
    EXPECT_TRUE(job.Run());
    EXPECT_EQ(experiment.Names(), (std::vector<std::wstring>{L"FRET_SE_00", L"FRET_SE_01", L"FRET_SE_02"}));
    // The continuous scan is stopped first, the stop of the third scan asks the engine again.
    EXPECT_EQ(CallsOf({"stop"}), (std::vector<std::string>{"stop scan", "stop scan"}));
    EXPECT_EQ(messages.Entries(), std::vector<std::string>{"finished"});
}

TEST_F(SpecialScanJobTest, TheApplicationScanEndsWhenAScanFailsOrNoneMayStart) {
    CMirellJobUbiqScan job(6);
    job.SetExperiment(&experiment);
    // The very first preparation fails. No image reaches the experiment, yet Run answers true and
    // the end is reported.
    engine.failPreparationAt = 0;
    EXPECT_TRUE(job.Run());
    EXPECT_TRUE(experiment.Names().empty());
    EXPECT_EQ(messages.Entries(), std::vector<std::string>{"finished"});

    // When the engine allows no scan, the run ends without a further message, so the count remains
    // 1.
    engine.canScan = false;
    EXPECT_TRUE(job.Run());
    EXPECT_EQ(messages.Entries().size(), 1u);
}

TEST_F(SpecialScanJobTest, TheSpectrumJobWithoutAnAnalyserOrImageEndsWithoutScanning) {
    CMirellJobEMSpectrumAnalyser job(8);
    job.SetExperiment(&experiment);
    // No analyser in the first run, no image in the second. Both answer false and still send their
    // finished message, so a listener hears of the end either way.
    EXPECT_FALSE(job.Run());
    engine.spectrumAnalyzer = true;
    EXPECT_FALSE(job.Run());
    EXPECT_EQ(job.GetSpectrumImage(), nullptr);
    EXPECT_TRUE(CallsOf({"scan", "spectrum", "prepare"}).empty());
    EXPECT_EQ(CallsOf({"describe"}), std::vector<std::string>{"describe \u03bb of la"});
    EXPECT_EQ(messages.Entries(), (std::vector<std::string>{"finished", "finished"}));
}

} // namespace
