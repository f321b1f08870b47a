#include "jobs/ModelJobs.h"

#include "automation/core/ApplicationFace.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "jobs/JobMessages.h"
#include "jobs/MirellJobScan.h"
#include "jobs/tests/JobTestSupport.h"
#include "scanning/engine/ScanND.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

namespace {

class ScanJobOnInstrumentTest : public SimulatedInstrumentTest, public CMirellApplicationFace {
protected:
    ScanJobOnInstrumentTest() : SimulatedInstrumentTest(u"jobs_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        Initialize();
        CScanND::GetInstance()->Initialize();
        CMirellApplicationFace::Set(this);
        log.Record<TM_JobBeforesScan>([](TM_JobBeforesScan&) { return std::string("before scan"); });
        log.Record<TM_JobPrepareReady>([](TM_JobPrepareReady&) { return std::string("prepare ready"); });
        log.Record<TM_JobsFinished>(
            [](TM_JobsFinished& m) { return std::string(m.IsFinal() ? "finished final" : "finished"); });
        jobs = new CModelJobs;
        jobs->Initialize();
    }
    void TearDown() override {
        jobs->DeInitialize();
        jobs->Release();
        CMirellApplicationFace::Set(nullptr);
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    CMirellExperiment* GetActiveExperiment() override { return experiment.get(); }
    void UpdateGUI() override {}

    std::unique_ptr<CTestExperiment> experiment = std::make_unique<CTestExperiment>();
    CMessageLog log;
    CModelJobs* jobs = nullptr;
};

// The simulator's frame: sample (x, y) of channel c is ((x + y) mod 256) | 5c, read forward or end to end.
bool HoldsSimulatorPattern(const std::vector<BYTE>& samples, size_t width, size_t lines, size_t channels) {
    if (samples.size() != width * lines * channels)
        return false;
    for (const bool mirrored : {false, true}) {
        bool matches = true;
        for (size_t i = 0; i < samples.size() && matches; ++i) {
            const size_t x = i % width, y = i / width % lines, c = i / (width * lines);
            const size_t px = mirrored ? width - 1 - x : x, py = mirrored ? lines - 1 - y : y;
            matches = samples[i] == BYTE(((px + py) % 256) | (5 * c));
        }
        if (matches)
            return true;
    }
    return false;
}

TEST_F(ScanJobOnInstrumentTest, TheSingleScanButtonJobFillsOneNamedImageOfTheActiveExperiment) {
    jobs->SetWaitForFinish(true);
    ASSERT_TRUE(jobs->StartJobByNumber(3));
    int slices = 0;
    while (!jobs->WaitForFinished())
        ASSERT_LT(++slices, 600) << "the single scan never ended";
    jobs->FindJob(3)->WaitForScanEnd();

    ASSERT_EQ(experiment->GetImageCollection()->GetCount(), 1);
    const auto* image = dynamic_cast<CNDMultiDimImage*>(experiment->GetImageCollection()->GetAt(0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetName(), static_cast<CMirellJobScan*>(jobs->FindJob(3))->GetNextImageName(0));
    EXPECT_EQ(image->GetName().GetString(), std::wstring(L"Image000"));
    const CNDImageDescription& description = *image->GetDescription();
    ASSERT_EQ(description.GetDimensionCount(), 3);
    EXPECT_TRUE(HoldsSimulatorPattern(Samples(*image), description.GetDimension(0)->GetSize(),
                                      description.GetDimension(1)->GetSize(),
                                      description.GetDimension(2)->GetSize()));
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"before scan", "prepare ready", "finished final"}));
    EXPECT_FALSE(jobs->IsBusy());
    EXPECT_TRUE(boxes.Shown().empty());
    experiment.reset();
}

} // namespace
