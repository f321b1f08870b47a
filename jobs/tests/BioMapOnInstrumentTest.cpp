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
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// The offsets the merge was given, and one copy of the first source as its map.
class CRecordingMerge : public CNDILToolCPMultiMerging {
public:
    static inline std::vector<std::map<CNDDegreeOfFreedom, int32_t>> s_offsets;
    static inline CLinearTransformMap s_ranges;
    static inline std::vector<std::wstring> s_sources;
    static CObject* Create() { return new CRecordingMerge; }
    bool Run(int32_t) override {
        s_offsets = GetParameters().shiftMaps;
        s_ranges = GetParameters().transformMap;
        s_sources.clear();
        for (int32_t i = 0; i < GetSource()->GetCount(); ++i)
            s_sources.push_back(GetSource()->GetAt(i)->GetName().GetString());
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
        AddScanDevices();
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
    // Further scan devices, added before the instrument is initialised.
    virtual void AddScanDevices() {}
    // The 1 x 2 map at (1000, 2000), its tiles 500 device units apart along y, scanned and kept
    // without processing; the stage is back at the first tile after.
    void ScanTwoTiles(CMirellJobBioMapScan& job) {
        stage->SetPositionXY(1000, 2000, -1);
        job.SetExperiment(experiment.get());
        job.BuildGridAtCurrentPosition(0, 500, 0, 0, 0, 0, 1, 2);
        job.SetProcessing(false, false, false, true, false, 1);
        ASSERT_TRUE(job.Run());
        job.WaitForScanEnd();
    }
    // The simulated galvos are not calibrated: the tiles get the field of a calibrated scanner,
    // 100 um, before they are merged.
    void GiveTilesACalibratedField() {
        CNDImageCollection& images = *experiment->GetImageCollection();
        for (int32_t i = 0; i < images.GetCount(); ++i)
            for (int32_t d = 0; d < 2; ++d)
                static_cast<CNDMultiDimImage*>(images.GetAt(i))->GetDescription()->GetDimension(d)
                    ->SetOriginAndLength(CQuantity(0.0, CUnit()), CQuantity(1e-4, CUnit()));
    }
    CMirellExperiment* GetActiveExperiment() override { return experiment.get(); }
    void UpdateGUI() override {}

    platform::testing::VirtualWaitClock clock;
    std::unique_ptr<CTestExperiment> experiment = std::make_unique<CTestExperiment>();
    CMessageLog log;
    // The merge records what it was given.
    CRuntimeClass mergeClass{CNDILToolCPMultiMerging::kClassName, int32_t(sizeof(CRecordingMerge)),
                             kNoArchiveSchema, &CRecordingMerge::Create, nullptr};
    CRuntimeClassReplacement registration{mergeClass};
    CMicroscopeStand* stand = nullptr;
    CXYZStage* stage = nullptr;
};

TEST_F(BioMapOnInstrumentTest, TwoTilesAreScannedOnTheStageAndMergedByTheirDistanceInPixels) {
    ASSERT_EQ(stand->GetStage(), stage);
    CMirellJobBioMapScan job(9);
    ScanTwoTiles(job);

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
    }
    GiveTilesACalibratedField();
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

// The map scan of z stacks with a z galvo: the projection pass projects each tile along z with the
// program's own projection tool, and the map is merged from the projections.
class BioMapStackOnInstrumentTest : public BioMapOnInstrumentTest {
protected:
    void AddScanDevices() override { AddGalvo(2); }
    CNDMultiDimImage* Image(const std::wstring& name) {
        CNDImageCollection& images = *experiment->GetImageCollection();
        for (int32_t i = 0; i < images.GetCount(); ++i)
            if (images.GetAt(i)->GetName().GetString() == name)
                return static_cast<CNDMultiDimImage*>(images.GetAt(i));
        return nullptr;
    }
};

TEST_F(BioMapStackOnInstrumentTest, EachStackTileIsProjectedAlongZAndTheProjectionsAreMerged) {
    CScanSettingsResponder& responder = CScanND::GetInstance()->GetResponder();
    responder.SetZUseMode(CScanSettingsResponder::kZUseGalvo);
    responder.SetScanMode(L"xyz", true);
    responder.SetBegin(1000, true);
    responder.SetEnd(2000, true);
    responder.SetSections(3);
    CMirellJobBioMapScan job(9);
    ScanTwoTiles(job);
    ASSERT_EQ(experiment->Names().size(), 2u);
    GiveTilesACalibratedField();
    CString text;
    ASSERT_TRUE(job.ProjectTiles(text, 0)) << text.ToUtf8();

    // Two stacks, their two projections and the map.
    const std::vector<std::wstring> names = experiment->Names();
    ASSERT_EQ(names.size(), 5u);
    ASSERT_EQ(CRecordingMerge::s_sources, (std::vector<std::wstring>{names[2], names[3]}));
    for (size_t i = 0; i < 2; ++i) {
        const CNDMultiDimImage* stack = Image(names[i]);
        const CNDMultiDimImage* projection = Image(names[i + 2]);
        ASSERT_TRUE(stack && projection);
        EXPECT_EQ(names[i + 2].rfind(L"Projection", 0), 0u);
        const CNDImageDescription& stackAxes = *stack->GetDescription();
        const CNDImageDescription& projectionAxes = *projection->GetDescription();
        // x, y and the channel stay; z is gone.
        ASSERT_EQ(stackAxes.GetDimensionCount(), 4);
        ASSERT_EQ(stackAxes.GetDimension(3)->GetDegreeOfFreedom().GetKind(), NDKind::Z);
        ASSERT_EQ(stackAxes.GetDimension(3)->GetSize(), 3u);
        ASSERT_EQ(projectionAxes.GetDimensionCount(), 3);
        for (int32_t d = 0; d < 3; ++d)
            EXPECT_EQ(projectionAxes.GetDimension(d)->GetSize(), stackAxes.GetDimension(d)->GetSize());

        // Each pixel is the brightest of its column through the sections at or above the job's
        // threshold (123 of 4095, 8 in 8 bits), stretched so that the brightest pixel is 255.
        const std::vector<BYTE> samples = Samples(*stack);
        const size_t plane = samples.size() / 3;
        std::vector<BYTE> maximum(plane, 0);
        for (size_t z = 0; z < 3; ++z)
            for (size_t k = 0; k < plane; ++k)
                if (samples[z * plane + k] >= 8)
                    maximum[k] = std::max(maximum[k], samples[z * plane + k]);
        const BYTE brightest = *std::max_element(maximum.begin(), maximum.end());
        ASSERT_GT(brightest, 0);
        std::vector<BYTE> expected(plane);
        for (size_t k = 0; k < plane; ++k)
            expected[k] = BYTE(uint64_t(double(maximum[k]) * (255.0 / brightest)));
        EXPECT_EQ(Samples(*projection), expected);
    }
}

} // namespace
