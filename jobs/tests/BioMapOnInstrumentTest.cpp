#include "jobs/MirellJobBioMapScan.h"

#include "automation/core/ApplicationFace.h"
#include "devices/logical/Folders.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/XYZStage.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "imagetools/processing/core/MergingTools.h"
#include "jobs/JobMessages.h"
#include "jobs/tests/JobTestSupport.h"
#include "jobs/tests/SimulatedStage.h"
#include "platform/testing/VirtualWaitClock.h"
#include "scanning/engine/ScanND.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

// The offsets the merge was given, and one copy of the first source as its map.
class CRecordingMerge : public CNDILToolCPMultiMerging {
public:
    static inline std::vector<std::map<CNDDegreeOfFreedom, int32_t>> s_offsets;
    static inline CLinearTransformMap s_ranges;
    static CObject* Create() { return new CRecordingMerge; }
    bool Run(int32_t) override {
        s_offsets = GetParameters().shiftMaps;
        s_ranges = GetParameters().transformMap;
        auto* map = new CNDMultiDimImage;
        map->SetDescription(*static_cast<CNDMultiDimImage*>(GetSource()->GetAt(0))->GetDescription());
        GetTarget()->Add(map);
        return true;
    }
};

// The map scan on the simulated scan path, with a stand whose stage runs on the stage controller
// simulator (one device unit is 0.1 um), and waits in virtual time.
class BioMapOnInstrumentTest : public SimulatedInstrumentTest, public CMirellApplicationFace {
protected:
    BioMapOnInstrumentTest() : SimulatedInstrumentTest(u"jobs_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        const SSimulatedStage added = AddSimulatedStage(root, AddStageController());
        stand = added.stand;
        stage = added.stage;
        Initialize();
        CScanND::GetInstance()->Initialize();
        CMirellApplicationFace::Set(this);
        stand->Initialize();
        log.Record<TM_JobBioMapWorking>([](TM_JobBioMapWorking& m) {
            return m.GetText().IsEmpty() ? "working " + std::to_string(m.GetProgress()) : "map";
        });
        log.Record<TM_JobsFinished>([](TM_JobsFinished&) { return std::string("finished"); });
        log.Record<TM_JobBioMapFinish>(
            [](TM_JobBioMapFinish& m) { return "finish " + std::to_string(m.GetResult()); });
    }
    void TearDown() override {
        experiment.reset();
        stand->DeInitialize();
        CMirellApplicationFace::Set(nullptr);
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    CMirellExperiment* GetActiveExperiment() override { return experiment.get(); }
    void UpdateGUI() override {}

    platform::testing::VirtualWaitClock clock;
    std::unique_ptr<CTestExperiment> experiment = std::make_unique<CTestExperiment>();
    CMessageLog log;
    CMicroscopeStand* stand = nullptr;
    CXYZStage* stage = nullptr;
};

TEST_F(BioMapOnInstrumentTest, TwoTilesAreScannedOnTheStageAndMergedByTheirDistanceInPixels) {
    CRuntimeClass mergeClass{CNDILToolCPMultiMerging::kClassName, int32_t(sizeof(CRecordingMerge)),
                             kNoArchiveSchema, &CRecordingMerge::Create, nullptr};
    CRuntimeClassReplacement registration(mergeClass);
    ASSERT_EQ(stand->GetStage(), stage);
    stage->SetPositionXY(1000, 2000, -1);

    CMirellJobBioMapScan job(9);
    job.SetExperiment(experiment.get());
    job.BuildGridAtCurrentPosition(0, 500, 0, 0, 0, 0, 1, 2);
    job.SetProcessing(false, false, false, true, false, 1);
    ASSERT_TRUE(job.Run());
    job.WaitForScanEnd();

    // Two tiles filled by the simulator, recorded under their names; the stage is back at the first.
    const std::vector<std::wstring> names = experiment->Names();
    ASSERT_EQ(names.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        auto* tile = static_cast<CNDMultiDimImage*>(experiment->GetImageCollection()->GetAt(int32_t(i)));
        const CNDImageDescription& description = *tile->GetDescription();
        EXPECT_EQ(Samples(*tile).size(), size_t(description.GetDimension(0)->GetSize()) *
                                             description.GetDimension(1)->GetSize() *
                                             description.GetDimension(2)->GetSize());
        EXPECT_EQ(job.GetScanPositions()[i].Name.Str(), L"/" + names[i]);
        // The simulated galvos are not calibrated: the tiles get the field of a calibrated scanner,
        // 100 um, before the stage panel merges them again.
        for (int32_t d = 0; d < 2; ++d) {
            CNDDimensionSingle* axis = description.GetDimension(d);
            axis->SetOriginAndLength(CQuantity(0.0, CUnit()), CQuantity(1e-4, CUnit()));
        }
    }
    LONG x = 0, y = 0;
    stage->GetPositionXY(x, y);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, 2000);

    CString text;
    ASSERT_TRUE(job.MergeCycle(text, 0)) << text.ToUtf8();
    EXPECT_EQ(experiment->Names().back().substr(experiment->Names().back().size() - 7), L"_Merged");
    // 500 device units are 50 um, half a tile: the second tile lies that many pixels further along y.
    const CNDDimensionSingle& yAxis =
        *static_cast<CNDMultiDimImage*>(experiment->GetImageCollection()->GetAt(0))
             ->GetDescription()
             ->GetDimension(1);
    const auto expected = int32_t(5e-5 / yAxis.GetStepSize() + 0.5);
    ASSERT_EQ(CRecordingMerge::s_offsets.size(), 2u);
    EXPECT_TRUE(CRecordingMerge::s_offsets[0].empty());
    EXPECT_EQ(CRecordingMerge::s_offsets[1], (std::map<CNDDegreeOfFreedom, int32_t>{{NDKind::Y, expected}}));
    // The map spans both tiles.
    const CLinearTransform& yRange = CRecordingMerge::s_ranges[NDKind::Y];
    EXPECT_NEAR(yRange.GetMaximum().GetValue() - yRange.GetMinimum().GetValue(), 1.5e-4, 1e-12);
    EXPECT_EQ(log.Entries(),
              (std::vector<std::string>{"working 0", "working 1", "finished", "finish 0", "map"}));
}

} // namespace
