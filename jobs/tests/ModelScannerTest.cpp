/*
 * Checks how the scanner model turns its start and stop calls into jobs and engine calls, with a
 * recording engine whose scan state the tests set themselves. The model's sleep is replaced by a
 * function that notes the pause and can make a scan appear after a given number of them, so the
 * retries of a stop are tested without real waiting. The model is built on the job list and is
 * destroyed before it.
 */
#include "jobs/ModelScanner.h"

#include "automation/core/ApplicationFace.h"
#include "foundation/LSubscriptionRouter.h"
#include "jobs/ModelJobs.h"
#include "jobs/tests/JobTestSupport.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

class CScannerTestApplication : public CMirellApplicationFace {
public:
    CScannerTestApplication() { Set(this); }
    ~CScannerTestApplication() { Set(nullptr); }
    CMirellExperiment* GetActiveExperiment() override { return experiment; }
    void UpdateGUI() override {}
    CMirellExperiment* experiment = nullptr;
};

class ModelScannerTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
        application.experiment = &experiment;
        jobs = CreateJobList();
        scanner = std::make_unique<CModelScanner>(*jobs);
        scanner->SetSleep([this](std::chrono::milliseconds pause) {
            pauses.push_back(pause.count());
            // With -1 the conversion gives the largest size_t, which no count of pauses reaches,
            // so the scan does not appear. Zero cannot match either, because the pause is added
            // first.
            if (pauses.size() == size_t(activeAfterPauses))
                engine.scanState = 1;
        });
    }
    void TearDown() override {
        scanner.reset();
        DeleteJobList(jobs);
        CLSubscriptionRouter::DestroyInstance();
        HermeticTest::TearDown();
    }

    CRecordingScanEngine engine;
    CTestExperiment experiment;
    CScannerTestApplication application;
    CModelJobs* jobs = nullptr;
    std::unique_ptr<CModelScanner> scanner;
    std::vector<long long> pauses;
    int activeAfterPauses = -1;
};

TEST_F(ModelScannerTest, AWaitingSingleScanReturnsOnceItsJobHasEnded) {
    ASSERT_EQ(scanner->StartSingleScan(-1), S_OK);
    // Nothing is waited for in the test, so the list is idle because the call itself waited.
    EXPECT_FALSE(jobs->IsBusy());
    EXPECT_EQ(jobs->GetCurrentJob()->GetKindName().GetString(), std::wstring(L"JOB_SCAN_SINGLE"));
    EXPECT_EQ(experiment.Names(), std::vector<std::wstring>{L"Image000"});
    EXPECT_EQ(engine.CallsOf({"mode "}), std::vector<std::string>{"mode 2"});
}

TEST_F(ModelScannerTest, AScanThatCannotStartChangesNothingAndARunningScanIsAnError) {
    engine.canScan = false;
    EXPECT_EQ(scanner->StartSingleScan(-1), S_FALSE);
    EXPECT_EQ(scanner->StartContinuousScan(), S_FALSE);
    EXPECT_EQ(jobs->GetCurrentJob(), nullptr);

    engine.canScan = true;
    engine.scanState = 3;
    EXPECT_TRUE(scanner->IsScanRunning());
    EXPECT_NE(scanner->StartSeriesScan(0), S_OK);
    EXPECT_EQ(jobs->GetCurrentJob(), nullptr);
    EScanState state = eScanIdle;
    EXPECT_EQ(scanner->GetScanState(&state), S_OK);
    EXPECT_EQ(state, eScanSeries);
}

TEST_F(ModelScannerTest, StopLooksFiveTimesForAScanThatIsStillStarting) {
    struct SCase {
        int activeAfterPauses;
        HRESULT result;
        std::vector<long long> pauses;
        std::vector<std::string> stops;
    };
    // With 2, the first two looks find no scan and are each followed by a 500 ms pause; the third
    // finds it and stops it. With -1, five pauses pass and the answer is S_FALSE.
    const SCase cases[] = {
        {-1, S_FALSE, {500, 500, 500, 500, 500}, {}},
        {0, S_OK, {}, {"stop scan"}},
        {2, S_OK, {500, 500}, {"stop scan"}},
    };
    for (const SCase& c : cases) {
        // A scan that is active from the start has to be set here, since the sleep function acts
        // after a pause at the earliest.
        engine.scanState = c.activeAfterPauses == 0 ? 1 : 0;
        activeAfterPauses = c.activeAfterPauses;
        pauses.clear();
        // The engine's record grows over the cases, so only the stops added by this one are
        // compared.
        const size_t stopsBefore = engine.CallsOf({"stop scan"}).size();
        EXPECT_EQ(scanner->StopScan(), c.result) << c.activeAfterPauses;
        EXPECT_EQ(pauses, c.pauses) << c.activeAfterPauses;
        const auto stops = engine.CallsOf({"stop scan"});
        EXPECT_EQ(std::vector<std::string>(stops.begin() + long(stopsBefore), stops.end()), c.stops)
            << c.activeAfterPauses;
    }
}

TEST(ModelScannerLutsTest, TheChannelsTakeTheCataloguesLutsInTurn) {
    const CLutIdentifierArray luts =
        CModelScanner::AssignChannelLuts({L"Grey", L"Red", L"Green"}, {1, 2, 3, 4, 5});
    // Three LUTs for five channels: the fourth channel starts again at Grey and the fifth takes
    // Red.
    EXPECT_EQ(luts,
              (CLutIdentifierArray{{1, L"Grey"}, {2, L"Red"}, {3, L"Green"}, {4, L"Grey"}, {5, L"Red"}}));
    // An empty catalogue has nothing to repeat and gives no assignments, whatever the channels.
    EXPECT_TRUE(CModelScanner::AssignChannelLuts({}, {1, 2}).empty());
}

} // namespace
