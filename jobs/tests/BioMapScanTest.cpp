/*
 * Runs the map scan job against a test stage, a recording scan engine and a virtual wait clock,
 * and checks tile order, grid arithmetic, messages, stopping, cycle waits and the processing
 * passes that follow a scan. During each scan the fixture's hook notes where the stage stands and
 * gives the new tiles their axes, from which merging derives its pixel size. The processing tools
 * are replaced by fakes registered under the real class names, because the job creates its tools
 * itself; what they were handed is read from a static log. Most tests build a grid or mark
 * positions, choose the processing, call Run and then compare stage, images and log.
 */
#include "jobs/MirellJobBioMapScan.h"

#include "automation/core/ExperimentAnalyser.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/XYZStage.h"
#include "devices/logical/tests/ProgramTreeFixture.h"
#include "devices/logical/tests/TestStandDevices.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagetools/processing/core/MergingTools.h"
#include "imagetools/processing/core/TopographyTools.h"
#include "jobs/JobMessages.h"
#include "jobs/ModelJobs.h"
#include "jobs/tests/JobTestSupport.h"
#include "platform/classlib/InvalidArgException.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/VirtualWaitClock.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Tiles of 100 x 100 pixels over 100 stage units: a pixel is one unit of the test stage's physics.
constexpr uint32_t kTilePixels = 100;

// Gives an image an x and a y axis of 100 pixels each. The pixel size is length / 100, so the
// default gives 1 and a length of 0 leaves the image without a usable pixel size. Scanned tiles
// and the fakes' results both get their axes here.
void GiveTileLayout(CNDMultiDimImage& image, double length = kTilePixels) {
    for (const uint32_t kind : {NDKind::X, NDKind::Y}) {
        CNDDimensionSingle dimension;
        dimension.GetDegreeOfFreedom().SetKind(kind);
        dimension.SetSize(kTilePixels);
        dimension.SetOriginAndLength(CQuantity(0.0, CUnit()), CQuantity(length, CUnit()));
        image.AddDimension(dimension, 0);
    }
}

// What the fake tools were handed, and a result image per run unless told otherwise.
struct SToolLog {
    int runs = 0;
    // Replaced by each merge, so it describes the last run only, whereas sources grows over all
    // runs since the registration.
    std::vector<std::map<CNDDegreeOfFreedom, int32_t>> offsets;
    std::vector<std::wstring> sources;
    // Stays at -1 until a topography tool has run, which tells an unset value from one the job
    // passed.
    int32_t topoMethod = -1;
    int32_t topoSecond = -1;
    bool throws = false;
};

template <class Tool> class CFakeTool : public Tool {
public:
    // One log per tool type. It is static because the test never gets hold of the instance that
    // the job creates.
    static SToolLog s_log;
    static CObject* Create() { return new CFakeTool; }
    bool Run(int32_t) override {
        // Counted before the throw, so a failing run shows up in the log as well.
        ++s_log.runs;
        if (s_log.throws)
            throw std::runtime_error("tool failed");
        for (int32_t i = 0; i < this->GetSource()->GetCount(); ++i)
            s_log.sources.push_back(this->GetSource()->GetAt(i)->GetName().Str());
        // The two tools have different members; the compile-time branch keeps each access out of
        // the instantiation for the other tool.
        if constexpr (std::is_same_v<Tool, CNDILToolCPMultiMerging>)
            s_log.offsets = this->GetParameters().shiftMaps;
        if constexpr (std::is_same_v<Tool, CNDILToolCPTopo>) {
            s_log.topoMethod = this->m_method;
            s_log.topoSecond = this->m_threshold;
        }
        auto* result = new CNDMultiDimImage;
        GiveTileLayout(*result);
        this->GetTarget()->Add(result);
        return true;
    }
};
template <class Tool> SToolLog CFakeTool<Tool>::s_log;

// Puts the fake in place of the real tool for the lifetime of this object. A test has to create it
// before the job runs its processing.
template <class Tool> class CFakeToolRegistration {
public:
    CFakeToolRegistration()
        : m_class{Tool::kClassName, int32_t(sizeof(CFakeTool<Tool>)), kNoArchiveSchema,
                  &CFakeTool<Tool>::Create, nullptr},
          m_registration(m_class) {
        // The log outlives a single test, so it is cleared here. Settings such as throws must
        // therefore be made after the registration is constructed.
        CFakeTool<Tool>::s_log = SToolLog();
    }
    SToolLog& Log() { return CFakeTool<Tool>::s_log; }

private:
    // Declared before the registration, which is built from it and has to be destroyed first.
    CRuntimeClass m_class;
    CRuntimeClassReplacement m_registration;
};

// A stand with its stage on the test stage driver (travel -1000 .. 1000), the job's scans on the
// recording engine, whose tiles get a layout, and waits in virtual time.
class BioMapScanTest : public ProgramTreeFixture {
protected:
    void SetUp() override {
        ProgramTreeFixture::SetUp();
        auto* standDriver = Add<CTestStandDriver>(root);
        stand = Add<CMicroscopeStand>(root);
        stand->SetPhysicalDevice(standDriver);
        stageDriver = Add<CTestStageDriver>(root);
        stage = Add<CXYZStage>(stand);
        stage->SetPhysicalDevice(stageDriver);
        // Comes after the drivers are attached and the stage is added, so that the stand is
        // initialised with its devices complete.
        stand->Initialize();
        ASSERT_EQ(stand->GetStage(), stage);
        // Called for each scan the engine is asked to do. Reading the position from the stage, not
        // from the job's list, makes visited show where the tile was really taken.
        engine.onScan = [this](const std::vector<CNDMultiDimImage*>& targets) {
            LONG x = 0, y = 0;
            stage->GetPositionXY(x, y);
            visited.emplace_back(x, y);
            for (CNDMultiDimImage* target : targets)
                GiveTileLayout(*target, tileLength);
            // Runs after the position was noted, so a test's hook can use visited.size() as the
            // number of the current tile, counted from 1.
            if (onTileScan)
                onTileScan();
        };
        // A message without text reports progress by tile index from 0; one with text carries the
        // name of a finished map.
        log.Record<TM_JobBioMapWorking>([](TM_JobBioMapWorking& m) {
            return m.GetText().IsEmpty() ? "working " + std::to_string(m.GetProgress())
                                         : "map " + m.GetText().ToUtf8();
        });
        log.Record<TM_JobBioMapFinish>(
            [](TM_JobBioMapFinish& m) { return "finish " + std::to_string(m.GetResult()); });
        log.Record<TM_JobsFinished>([](TM_JobsFinished&) { return std::string("finished"); });
        job = std::make_unique<CMirellJobBioMapScan>(7);
        job->SetExperiment(&experiment);
    }
    void TearDown() override {
        // The job goes first, while the stand, its stage and the experiment it was given still
        // exist.
        job.reset();
        stand->DeInitialize();
        ProgramTreeFixture::TearDown();
    }

    void MoveStage(LONG x, LONG y) { stage->SetPositionXY(x, y, -1); }
    // Marks the positions and builds the grid over them.
    void GridOver(const std::vector<std::pair<LONG, LONG>>& corners, LONG dx, LONG dy) {
        // Adds to the positions already marked. A test that builds several grids has to clear them
        // in between, or the box would also span the old corners.
        for (const auto& [x, y] : corners) {
            MoveStage(x, y);
            job->AddCurrentPosition(false);
        }
        job->BuildGridFromPositions(dx, dy, 0, 0, 0, 0);
    }
    std::vector<std::wstring> ImageNames() const {
        std::vector<std::wstring> names;
        for (const std::wstring& name : experiment.Names())
            names.push_back(name);
        return names;
    }

    platform::testing::MessageBoxRecorder boxes;
    platform::testing::VirtualWaitClock clock;
    CRecordingScanEngine engine;
    CTestExperiment experiment;
    CMessageLog log;
    CMicroscopeStand* stand = nullptr;
    CTestStageDriver* stageDriver = nullptr;
    CXYZStage* stage = nullptr;
    std::unique_ptr<CMirellJobBioMapScan> job;
    std::vector<std::pair<LONG, LONG>> visited;
    std::function<void()> onTileScan;
    // Read at scan time, so a test can change it up to the call of Run.
    double tileLength = kTilePixels;
};

// The first column is scanned with rising y and the second with falling y, so the step between
// columns changes x only. The move to (500, 500) after building shows that the origin was taken
// when the grid was built, not when the run starts.
TEST_F(BioMapScanTest, AGridOfTwoColumnsAndThreeRowsIsScannedInASerpentineAndTheStageReturns) {
    job->BuildGridAtCurrentPosition(100, 10, 0, 0, 0, 0, 2, 3);
    job->SetProcessing(false, false, false, true, false, 1);
    MoveStage(500, 500);
    EXPECT_TRUE(job->Run());
    // Origin (0, 0) at the time the grid was built.
    EXPECT_EQ(visited,
              (std::vector<std::pair<LONG, LONG>>{{0, 0}, {0, 10}, {0, 20}, {100, 20}, {100, 10}, {100, 0}}));
    EXPECT_EQ(stageDriver->m_position[0], 0);
    EXPECT_EQ(stageDriver->m_position[1], 0);
    ASSERT_EQ(job->GetScanPositions().size(), 6u);
    // A recorded name is a path, the experiment's path name followed by a slash and the image
    // name. Nothing stands before the slash here.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(job->GetScanPositions()[i].Name.Str(), L"/" + ImageNames()[i]);
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"working 0", "working 1", "working 2", "working 3",
                                                       "working 4", "working 5", "finished", "finish 0"}));
    // The settling after each move went by the wait clock.
    EXPECT_EQ(clock.Waits().size(), 6u);
}

// Columns at 0, 300, 600 and 900 reach 1200, short of the 1300 to be covered. A fifth column would
// stand at 1200, which a travel of 2000 allows and one of 1000 does not.
TEST_F(BioMapScanTest, TheColumnsCoverTheSpanAndTakeOneMoreOnlyWithinTheTravel) {
    // x 0 and 1000, dx 300: the span 1300 is not a multiple of 300.
    struct SCase {
        LONG maxTravel;
        ULONG columns;
    } cases[] = {{2000, 5}, {1000, 4}};
    for (const SCase& c : cases) {
        stageDriver->m_max[0] = c.maxTravel;
        // Drops the corners marked by the previous case.
        job->ClearPositions();
        GridOver({{0, 0}, {1000, 0}}, 300, 100);
        ULONG columns = 0, rows = 0;
        job->GetGridSize(columns, rows);
        EXPECT_EQ(columns, c.columns) << "travel to " << c.maxTravel;
        // Both corners have the same y, so the height to cover is one step of 100 and divides
        // evenly into a single row.
        EXPECT_EQ(rows, 1u);
        // The stage went to the box's corner.
        EXPECT_EQ(stageDriver->m_position[0], 0);
    }
}

TEST_F(BioMapScanTest, OffsetsMoveEveryColumnAndRowButTheFirstAndShiftsMoveAlongTheOtherAxis) {
    // The values 3 and 5 are the shifts, 7 and 11 the offsets. Tile (0,1) gets x + 3 and y + 11,
    // giving (3, 111); tile (1,0) gets x + 7 and y + 5, giving (107, 5); tile (1,1) gets all four,
    // giving (110, 116). The first tile stays put.
    job->BuildGridAtCurrentPosition(100, 100, 3, 5, 7, 11, 2, 2);
    const std::vector<SXYPositionStage>& scan = job->GetScanPositions();
    const std::vector<SXYPositionStage>& nominal = job->GetNominalPositions();
    ASSERT_EQ(scan.size(), 4u);
    // Tiles (0,0), (0,1), (1,1), (1,0).
    const std::vector<std::pair<LONG, LONG>> expectedScan{{0, 0}, {3, 111}, {110, 116}, {107, 5}};
    // The nominal list leaves out all four corrections but keeps the scan order, so the same index
    // means the same tile in both lists.
    const std::vector<std::pair<LONG, LONG>> expectedNominal{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(std::pair(scan[k].X, scan[k].Y), expectedScan[k]) << k;
        EXPECT_EQ(std::pair(nominal[k].X, nominal[k].Y), expectedNominal[k]) << k;
    }
}

// No column count can be derived from a step of 0, so the 2 x 3 grid built earlier has to survive.
// The stage is first sent to (500, 500) to make the move to the marked corner (40, 60) visible.
TEST_F(BioMapScanTest, AStepOfZeroMovesToTheCornerAndKeepsTheGrid) {
    job->BuildGridAtCurrentPosition(100, 100, 0, 0, 0, 0, 2, 3);
    MoveStage(40, 60);
    job->AddCurrentPosition(false);
    MoveStage(500, 500);
    job->BuildGridFromPositions(0, 100, 0, 0, 0, 0);
    EXPECT_EQ(stageDriver->m_position[0], 40);
    EXPECT_EQ(stageDriver->m_position[1], 60);
    ULONG columns = 0, rows = 0;
    job->GetGridSize(columns, rows);
    EXPECT_EQ(columns, 2u);
    EXPECT_EQ(rows, 3u);
}

TEST_F(BioMapScanTest, AnUndefinedMapFailsWithItsMessageInEitherMode) {
    struct SCase {
        const char* name;
        std::function<void()> define;
    } cases[] = {
        {"grid without rows", [&] { job->BuildGridAtCurrentPosition(100, 100, 0, 0, 0, 0, 2, 0); }},
        {"list without positions", [&] { job->ClearPositions(); }},
    };
    for (const SCase& c : cases) {
        // An empty list is the starting point of both cases; the first then switches to a grid
        // that has columns but no rows.
        job->ClearPositions();
        c.define();
        // The log keeps growing over the cases, so only the entries added after this point are
        // compared. A lone "finish 0" means that no tile was begun.
        const size_t before = log.Entries().size();
        EXPECT_FALSE(job->Run()) << c.name;
        CString text;
        job->GetErrorText(text);
        EXPECT_EQ(text.Str(), L"Map is not defined!") << c.name;
        const std::vector<std::string> entries = log.Entries();
        EXPECT_EQ(std::vector<std::string>(entries.begin() + ptrdiff_t(before), entries.end()),
                  std::vector<std::string>{"finish 0"})
            << c.name;
        EXPECT_TRUE(visited.empty()) << c.name;
    }
}

// The stop is asked for from within the second scan. Run still returns true, and although merging
// is on and keeping tiles is off, nothing is merged and the two tiles stay in the experiment. The
// second cycle does not start either.
TEST_F(BioMapScanTest, AStopJustAfterATileScanStartedReturnsTheStageAndProcessesNothing) {
    CFakeToolRegistration<CNDILToolCPMultiMerging> merging;
    job->BuildGridAtCurrentPosition(100, 100, 0, 0, 0, 0, 2, 3);
    job->SetProcessing(false, false, true, false, false, 2);
    onTileScan = [&] {
        if (visited.size() == 2)
            job->RequestStop();
    };
    EXPECT_TRUE(job->Run());
    EXPECT_EQ(visited.size(), 2u);
    EXPECT_EQ(stageDriver->m_position[0], 0);
    EXPECT_EQ(stageDriver->m_position[1], 0);
    // "finish 0" comes before "finished" here, the reverse of a run that completes.
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"working 0", "working 1", "finish 0", "finished"}));
    EXPECT_EQ(merging.Log().runs, 0);
    EXPECT_EQ(experiment.Names().size(), 2u);
}

TEST_F(BioMapScanTest, AScanThatDidNotStartLeavesItsTileWithoutARecord) {
    // Gives the experiment a newest image that is no tile, which a record taken without checking
    // the scan's start would pick up by mistake.
    experiment.AddNamed(L"Earlier");
    engine.failPreparationAt = 0;
    job->BuildGridAtCurrentPosition(100, 100, 0, 0, 0, 0, 1, 2);
    job->SetProcessing(false, false, false, true, false, 1);
    // A scan that fails to start does not make the run fail; it shows only in the empty tile
    // names, and later in the refused merge.
    EXPECT_TRUE(job->Run());
    // The newest image is not a tile of this map.
    for (const SXYPositionStage& tile : job->GetScanPositions())
        EXPECT_TRUE(tile.Name.IsEmpty()) << tile.Name.ToUtf8();
    CString text;
    EXPECT_FALSE(job->MergeCycle(text, 0));
    EXPECT_EQ(text.Str(), L"Image not valid!");
}

TEST_F(BioMapScanTest, AStopDuringTheWaitBetweenCyclesEndsTheWaitAtOnce) {
    job->BuildGridAtCurrentPosition(100, 100, 0, 0, 0, 0, 1, 2);
    // The last argument is the number of cycles. With 0 the run still scans its tiles and goes on
    // to wait for another cycle, so the stop is what ends it.
    job->SetProcessing(false, false, false, true, false, 0);
    job->SetIntervals({{1, 0, 0}});
    double waited = 0.0;
    // Adds up virtual time, the settling after each move included, and asks for the stop once 10 s
    // have passed. The limit of 11 s below holds only if the hour is waited in slices shorter than
    // a second; one long sleep would overshoot it.
    clock.onWait = [&](double slept) {
        waited += slept;
        if (waited > 10.0)
            job->RequestStop();
    };
    EXPECT_TRUE(job->Run());
    // Two tiles, then the hour's wait, which the stop ended: no second cycle.
    EXPECT_EQ(visited.size(), 2u);
    EXPECT_LT(waited, 11.0);
}

TEST_F(BioMapScanTest, IntervalsAreTakenPerCycleAndTheLastOneHoldsForCyclesBeyondTheList) {
    job->BuildGridAtCurrentPosition(100, 100, 0, 0, 0, 0, 1, 2);
    job->SetProcessing(false, false, false, true, false, 3);
    // Hours, minutes and seconds. One entry serves both gaps between the three cycles.
    job->SetIntervals({{0, 0, 30}});
    EXPECT_TRUE(job->Run());
    EXPECT_EQ(visited.size(), 6u);
    double waited = 0.0;
    for (const double wait : clock.Waits())
        waited += wait;
    // Six settlings of 0.1 s and two waits of 30 s.
    EXPECT_NEAR(waited, 60.6, 1e-6);
    const std::vector<std::string> entries = log.Entries();
    // Sent once for each of the two gaps; the third cycle, after which nothing is waited for, does
    // not add another.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "finish 3"), 2);
}

// Merge positions of the nominal grid by the stage panel's rounding: offsets from the first tile.
TEST_F(BioMapScanTest, MergeOffsetsAreWholePixelsFromTheFirstTileRoundedHalfUp) {
    CFakeToolRegistration<CNDILToolCPMultiMerging> merging;
    // Stage device units are tenths of a pixel.
    job->BuildGridAtCurrentPosition(104, 1, 0, 0, 0, 0, 2, 1);
    job->SetProcessing(false, false, true, true, false, 1);
    ASSERT_TRUE(job->Run());
    ASSERT_EQ(merging.Log().offsets.size(), 2u);
    EXPECT_TRUE(merging.Log().offsets[0].empty());
    // 104 device units are 10.4 pixels.
    EXPECT_EQ(merging.Log().offsets[1], (std::map<CNDDegreeOfFreedom, int32_t>{{NDKind::X, 10}}));

    // The expected values follow from adding a half and cutting off the fraction: 10.5 + 0.5 gives
    // 11, and -10.7 + 0.5 = -10.2 gives -10.
    struct SCase {
        LONG dx;
        int32_t offset;
    } cases[] = {{105, 11}, {-107, -10}};
    for (const SCase& c : cases) {
        job->BuildGridAtCurrentPosition(c.dx, 1, 0, 0, 0, 0, 2, 1);
        ASSERT_TRUE(job->Run());
        // The tool moves a tile left of the first, and with it every other, to offset 0.
        const auto along = [&](size_t tile) {
            // A tile at offset 0 may have no entry for x, so a missing key reads as 0.
            const auto& shifts = merging.Log().offsets[tile];
            return shifts.count(NDKind::X) ? shifts.at(NDKind::X) : 0;
        };
        // Comparing the difference makes the check independent of which tile is at 0. For -107 the
        // second tile lies left of the first, so the first is at 10 and the second at 0.
        EXPECT_EQ(along(1) - along(0), c.offset) << c.dx;
        EXPECT_EQ(std::min(along(0), along(1)), 0) << c.dx;
    }
    // Each run added its map under the series stem, announced by name.
    const std::vector<std::string> entries = log.Entries();
    // One map from the first run and one from each of the two cases.
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const std::string& e) { return e.rfind("map Series", 0) == 0; }),
              3);
}

// With a length of 0 the step between pixels is 0 and a stage distance cannot be turned into
// pixels. The job refuses before it runs the tool, so the log counts no run.
TEST_F(BioMapScanTest, TilesWithoutAPixelSizeAreNotMerged) {
    CFakeToolRegistration<CNDILToolCPMultiMerging> merging;
    tileLength = 0.0;
    job->BuildGridAtCurrentPosition(100, 100, 0, 0, 0, 0, 1, 2);
    job->SetProcessing(false, false, true, true, false, 1);
    EXPECT_FALSE(job->Run());
    CString text;
    job->GetErrorText(text);
    EXPECT_EQ(text.Str(), L"Image not valid!");
    EXPECT_EQ(merging.Log().runs, 0);
}

// The program's analyser of the open experiments: it finds the tiles that an experiment of its own holds
// under the paths the map records, and notes each path asked for.
class CRecordingAnalyser : public CExperimentAnalyser {
public:
    // Registers itself for the whole program and withdraws in the destructor, so the scope of the
    // object decides which analyser the job finds.
    explicit CRecordingAnalyser(CTestExperiment& holder) : m_holder(holder) { RegisterProgramAnalyser(this); }
    ~CRecordingAnalyser() override { UnregisterProgramAnalyser(this); }
    CNDAImage* FindInExperiments(const CString& path) override {
        // Noted before the search, so paths that are not found are logged too.
        asked.push_back(path.ToUtf8());
        CNDImageCollection& images = *m_holder.GetImageCollection();
        // Compares the end of the path with the slash and the image name. The slash keeps an image
        // "Tile" from matching a path that ends in "/MyTile".
        for (int32_t i = 0; i < images.GetCount(); ++i)
            if (path.Right(images.GetAt(i)->GetName().GetLength() + 1) == L"/" + images.GetAt(i)->GetName())
                return images.GetAt(i);
        return nullptr;
    }
    bool ContainsImageId(uint32_t) override { return false; }
    std::vector<std::string> asked;

private:
    CTestExperiment& m_holder;
};

TEST_F(BioMapScanTest, WithTheProgramsAnalyserTheTilesAreLookedUpInTheOpenExperiments) {
    CFakeToolRegistration<CNDILToolCPMultiMerging> merging;
    job->BuildGridAtCurrentPosition(100, 100, 0, 0, 0, 0, 1, 2);
    job->SetProcessing(false, false, true, true, false, 1);
    // An analyser that finds none of them fails the merge although the target holds the tiles.
    CTestExperiment elsewhere;
    {
        // The block ends this analyser's registration before the next one is constructed. The
        // tiles are in the job's own experiment all the while, so the failure shows that the job
        // does not fall back to it.
        CRecordingAnalyser analyser(elsewhere);
        EXPECT_FALSE(job->Run());
        CString text;
        job->GetErrorText(text);
        EXPECT_EQ(text.Str(), L"Image not valid!");
        EXPECT_FALSE(analyser.asked.empty());
    }
    // Finding them through the analyser, the merge runs.
    CRecordingAnalyser analyser(experiment);
    EXPECT_TRUE(job->Run());
    // The log covers both runs, so a count of 1 also shows that the failed run never reached the
    // tool.
    EXPECT_EQ(merging.Log().runs, 1);
    EXPECT_GE(analyser.asked.size(), 2u);
    for (const std::string& path : analyser.asked)
        EXPECT_EQ(path.rfind(Narrow(experiment.GetPathName()) + "/", 0), 0u) << path;
}

// The stage position (100, 200) becomes (-200, 100) in the merge list: the new x is the negated y,
// and the new y is the old x. No scan is needed, as the list is computed from the grid.
TEST_F(BioMapScanTest, SwappedAndInvertedAxesPlaceATileAtMinusYAndX) {
    job->SetOrientation(1, 0, 1);
    MoveStage(100, 200);
    job->BuildGridAtCurrentPosition(100, 100, 0, 0, 0, 0, 2, 1);
    job->BuildMergeList(0);
    ASSERT_EQ(job->GetMergeList().size(), 2u);
    EXPECT_EQ(job->GetMergeList()[0].X, -200);
    EXPECT_EQ(job->GetMergeList()[0].Y, 100);
}

// Marked positions without a grid put the job into list mode. Both tiles are scanned, yet merging
// refuses them with the message for a single image. Merging stays off during Run so that the
// refusal comes from the direct call.
TEST_F(BioMapScanTest, AMergeInListModeCannotCombineASingleImage) {
    MoveStage(10, 10);
    job->AddCurrentPosition(false);
    MoveStage(20, 20);
    job->AddCurrentPosition(false);
    job->SetProcessing(false, false, false, true, false, 1);
    ASSERT_TRUE(job->Run());
    // List-mode tiles are named after their position.
    EXPECT_EQ(experiment.Names().back().substr(experiment.Names().back().size() - 5), L"_Pos2");
    CString text;
    EXPECT_FALSE(job->MergeCycle(text, 0));
    EXPECT_EQ(text.Str(), L"A single image cannot be combined!");
}

TEST_F(BioMapScanTest, ARemovedPositionIsNoLongerScannedInListMode) {
    for (const LONG x : {10, 20, 30}) {
        MoveStage(x, 0);
        job->AddCurrentPosition(false);
    }
    // Removes (20, 0) by its index from 0. The later position moves up, which is why (30, 0) is
    // found at index 1 afterwards; an index beyond the list throws.
    job->RemoveDefinedPosition(1);
    EXPECT_EQ(job->GetPositionCount(), 2u);
    EXPECT_THROW(job->RemoveDefinedPosition(5), CInvalidArgException);
    MoveStage(30, 0);
    EXPECT_EQ(job->FindCurrentPosition(), 1);
    job->SetProcessing(false, false, false, true, false, 1);
    ASSERT_TRUE(job->Run());
    EXPECT_EQ(visited, (std::vector<std::pair<LONG, LONG>>{{10, 0}, {30, 0}}));
}

// Two cycles of 2 x 3 tiles make twelve images. Each cycle's tiles are removed once they are
// merged, which leaves one map per cycle, and the maps need different names to be told apart.
TEST_F(BioMapScanTest, TwoCyclesWithoutKeepingTilesRemoveTheTwelveTilesAndKeepTheMaps) {
    CFakeToolRegistration<CNDILToolCPMultiMerging> merging;
    job->BuildGridAtCurrentPosition(100, 100, 0, 0, 0, 0, 2, 3);
    job->SetProcessing(false, false, true, false, false, 2);
    ASSERT_TRUE(job->Run());
    EXPECT_EQ(merging.Log().runs, 2);
    const std::vector<std::wstring> names = experiment.Names();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].rfind(L"Series", 0), 0u);
    EXPECT_EQ(names[0].substr(names[0].size() - 7), L"_Merged");
    EXPECT_NE(names[0], names[1]);
}

// The topography tool runs once per tile, and its results are merged in the same pass although the
// separate merging of the raw tiles is off.
TEST_F(BioMapScanTest, ATopographyPassNamesEachProcessedTileAndMergesThemUnderItsStem) {
    CFakeToolRegistration<CNDILToolCPMultiMerging> merging;
    CFakeToolRegistration<CNDILToolCPTopo> topo;
    job->BuildGridAtCurrentPosition(100, 100, 0, 0, 0, 0, 1, 2);
    job->SetProcessing(true, false, false, true, false, 1);
    ASSERT_TRUE(job->Run());
    EXPECT_EQ(topo.Log().runs, 2);
    // The test sets neither value; both come from the job.
    EXPECT_EQ(topo.Log().topoMethod, 1);
    EXPECT_EQ(topo.Log().topoSecond, 123);
    const std::vector<SXYPositionStage>& nominal = job->GetNominalPositions();
    ASSERT_EQ(nominal.size(), 2u);
    // The processed image's name goes into the nominal list, as a bare image name without the path
    // that the scan list records.
    EXPECT_EQ(nominal[0].Name.Str().rfind(L"Topo", 0), 0u);
    EXPECT_NE(nominal[0].Name, nominal[1].Name);
    // The merge took the processed tiles, and a later merge of the cycle takes them again.
    EXPECT_EQ(merging.Log().sources,
              (std::vector<std::wstring>{nominal[0].Name.Str(), nominal[1].Name.Str()}));
    // The stem tells the maps apart: the pass names its map after the topography, while the direct
    // merge below uses the series stem.
    EXPECT_EQ(experiment.Names().back().rfind(L"Topo", 0), 0u);
    CString text;
    EXPECT_TRUE(job->MergeCycle(text, 0));
    EXPECT_EQ(experiment.Names().back().rfind(L"Series", 0), 0u);
}

// The exception stays inside the job and turns into a false result. The raw tiles are merged
// before the topography pass, so a failure there leaves the topography tool unused, and the second
// of the two cycles does not happen.
TEST_F(BioMapScanTest, AToolErrorEndsTheRemainingPassesAndTheRunReportsFailure) {
    CFakeToolRegistration<CNDILToolCPMultiMerging> merging;
    CFakeToolRegistration<CNDILToolCPTopo> topo;
    // Set after the registrations, which clear the logs.
    merging.Log().throws = true;
    job->BuildGridAtCurrentPosition(100, 100, 0, 0, 0, 0, 1, 2);
    job->SetProcessing(true, false, true, true, false, 2);
    EXPECT_FALSE(job->Run());
    EXPECT_EQ(merging.Log().runs, 1);
    EXPECT_EQ(topo.Log().runs, 0);
    EXPECT_EQ(log.Entries().back(), "finish 0");
}

// The kind name alone selects the class of the job; the second string is passed along with it. The
// returned number is the key for finding the job in the list.
TEST_F(BioMapScanTest, TheJobListCreatesTheMapScanByItsKindName) {
    CModelJobs* jobs = CreateJobList();
    const LONG number = jobs->CreateJob(L"JOB_SCAN_BIOMAP", L"Biomapping");
    ASSERT_NE(jobs->FindJob(number), nullptr);
    EXPECT_NE(dynamic_cast<CMirellJobBioMapScan*>(jobs->FindJob(number)), nullptr);
    DeleteJobList(jobs);
}

} // namespace
