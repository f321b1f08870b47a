/*
 * Drives the XY stage settings of the scan responder on a simulated instrument: where the stage
 * loop nests among z and t, what a change of scan mode leaves standing, and how travel and waits
 * enter a time series. The fixture builds the device tree, initialises stand, scan path and engine
 * in that order, and binds the stage last. Placement, stage mode and points all live in the
 * configurator and are shared by its calls, so a test picks its scan mode before the settings that
 * depend on it. Expected times come from the configurator's own travel times and the responder's
 * minimum step, which checks how they are combined and not how fast the simulator is.
 */
#include "scanning/settings/XYStageConfigurator.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Folders.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/XYZStage.h"
#include "drivers/optics/DrvActuatorSimulator.h"
#include "drivers/optics/DrvStageControllerSimulator.h"
#include "imagemodel/NDImageDescription.h"
#include "jobs/scancore/ISATiming.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/tests/SettingsTestSupport.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

namespace {

using settings_testing::CPlainStandDriver;
using Configurator = CXYStageConfigurator;

// Stack fields keep the defaults of SStagePoint; a test that wants a stack of its own at a point
// sets ValidStack and Sections afterwards.
SStagePoint Point(LONG x, LONG y, double waitTime = 0.0) {
    SStagePoint point;
    point.PosX = x;
    point.PosY = y;
    point.WaitTime = waitTime;
    return point;
}

// The simulated instrument with x, y and z galvos, spectral mirrors, and a stand whose XY stage runs on the
// stage controller simulator.
class XYStageConfiguratorTest : public SimulatedInstrumentTest {
protected:
    XYStageConfiguratorTest() : SimulatedInstrumentTest(u"scanning_settings_tests") {}
    // Drivers hang under root and are linked to the logical devices under the stand, so every link
    // must exist before stand->Initialize(). The engine comes after the whole tree is up, and
    // BindStage() needs both the engine's responder and the stage. If it fails here, the test body
    // is skipped but TearDown() still runs.
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        // Adds three consecutive actuator types starting at the x actuator, which gives x, y and
        // z.
        for (LONG axis = 0; axis < 3; ++axis)
            AddGalvo(CDrvActuatorSimulator::kXScanActuator + axis);
        // Channels 1 and 2 match the two detection units that the base fixture has created.
        AddSpectrophotometer({1, 2});
        stand = Add<CMicroscopeStand>(root);
        stand->SetPhysicalDevice(Add<CPlainStandDriver>(root));
        stage = Add<CXYZStage>(stand);
        stage->SetPhysicalDevice(Add<CDrvStageControllerSimulator>(root));
        stand->Initialize();
        Initialize();
        GetDetectionUnit(1)->Activate(false);
        GetDetectionUnit(2)->Deactivate(false);
        engine = CScanND::GetInstance();
        engine->Initialize();
        ASSERT_TRUE(Stage().BindStage());
    }
    void TearDown() override {
        // The engine goes first, while the devices still exist; the stand is shut down before the
        // base fixture deletes the hardware objects.
        CScanND::DestroyInstance();
        stand->DeInitialize();
        SimulatedInstrumentTest::TearDown();
    }
    CScanSettingsResponder& Responder() { return engine->GetResponder(); }
    Configurator& Stage() { return Responder().GetXYStageConfigurator(); }
    // Reads the name back so that a mode the responder did not take shows up here. The assertion
    // leaves only this helper, so the calling test still continues after a failure.
    void UseMode(const wchar_t* name) {
        Responder().SetScanMode(name, true);
        ASSERT_EQ(Responder().GetScanMode().m_name, name);
    }
    // Positions restart with each call: AddPoints(1) followed by AddPoints(2) passes (1000, 500),
    // then (1000, 500) again and (2000, 1000).
    void AddPoints(int count, double waitTime = 0.0) {
        for (int i = 0; i < count; ++i)
            Stage().AddPoint(Point(1000 * (i + 1), 500 * (i + 1), waitTime));
    }

    CMicroscopeStand* stand = nullptr;
    CXYZStage* stage = nullptr;
    CScanND* engine = nullptr;
};

// The wavelength mode has neither z nor t, so stage mode, placement and the wait flag all fall
// back at once. The table then takes away one dimension at a time.
TEST_F(XYStageConfiguratorTest, ScanModeChangesClearWhatTheNewModeCannotLoop) {
    UseMode(L"xyzt");
    Stage().SetStageMode(Configurator::kPositionsOnly);
    Stage().SetPlacement(Configurator::kLastDimension);
    ASSERT_TRUE(Stage().SetWaitPerPosition(true));
    UseMode(L"xy\u03bb");
    EXPECT_EQ(Stage().GetStageMode(), Configurator::kNoStage);
    EXPECT_EQ(Stage().GetPlacement(), Configurator::kNowhere);
    EXPECT_FALSE(Stage().GetWaitPerPosition());

    // A placement goes only when the dimension it names is missing: xyt has no z, so "before z" is
    // lost while "before t" stays; xyz has no t, so "before t" is lost.
    struct SCase {
        LONG placement;
        const wchar_t* to;
        LONG kept;
    } cases[] = {
        {Configurator::kBeforeZ, L"xyt", Configurator::kNowhere},
        {Configurator::kBeforeT, L"xyt", Configurator::kBeforeT},
        {Configurator::kLastDimension, L"xyt", Configurator::kLastDimension},
        {Configurator::kBeforeT, L"xyz", Configurator::kNowhere},
    };
    for (const SCase& c : cases) {
        // Every pass starts again from xyzt, where all these placements are possible, so nothing
        // is carried over from the case before.
        UseMode(L"xyzt");
        Stage().SetPlacement(c.placement);
        UseMode(c.to);
        EXPECT_EQ(Stage().GetPlacement(), c.kept) << c.placement;
    }
    // Without t the per-position flags go.
    Stage().SetPlacement(Configurator::kLastDimension);
    // The table ended in another mode, so t is brought back first; the cycle flag is accepted only
    // with t present and the stage loop last.
    UseMode(L"xyzt");
    Stage().SetPlacement(Configurator::kLastDimension);
    ASSERT_TRUE(Stage().SetCyclePerPosition(true));
    UseMode(L"xyz");
    EXPECT_FALSE(Stage().GetCyclePerPosition());
}

// The setters report whether the value was taken. With the stage before t, switching a flag on is
// refused and leaves it off, whereas switching it off succeeds in the same placement.
TEST_F(XYStageConfiguratorTest, PerPositionCyclesAndWaitsNeedTheStageLoopOutside) {
    Stage().SetPlacement(Configurator::kBeforeT);
    EXPECT_FALSE(Stage().SetCyclePerPosition(true));
    EXPECT_FALSE(Stage().GetCyclePerPosition());
    EXPECT_FALSE(Stage().SetWaitPerPosition(true));
    Stage().SetPlacement(Configurator::kLastDimension);
    EXPECT_TRUE(Stage().SetCyclePerPosition(true));
    EXPECT_TRUE(Stage().GetCyclePerPosition());
    Stage().SetPlacement(Configurator::kBeforeT);
    EXPECT_TRUE(Stage().SetCyclePerPosition(false));
}

// A stage mode and a placement do not make a loop by themselves; it becomes active once there are
// points. With the stage mode off, the inside-t query answers -1, which differs from 0, the answer
// for a loop that runs outside t.
TEST_F(XYStageConfiguratorTest, TheStageLoopRunsInsideOrOutsideZAndTByItsPlacement) {
    UseMode(L"xyzt");
    Stage().SetStageMode(Configurator::kPositionsOnly);
    Stage().SetPlacement(Configurator::kBeforeZ);
    EXPECT_FALSE(Stage().IsStageLoopActive());
    AddPoints(2);
    EXPECT_TRUE(Stage().IsStageLoopActive());
    struct SCase {
        LONG placement, insideZ, insideT;
    } cases[] = {
        {Configurator::kBeforeZ, 1, 1}, {Configurator::kBeforeT, 0, 1}, {Configurator::kLastDimension, 0, 0}};
    // "Before z" puts the stage inside both z and t, "before t" lets each point finish its z
    // before the next move, and "last dimension" encloses both.
    for (const SCase& c : cases) {
        Stage().SetPlacement(c.placement);
        EXPECT_EQ(Stage().IsStageLoopInsideZ(), c.insideZ) << c.placement;
        EXPECT_EQ(Stage().IsStageLoopInsideT(), c.insideT) << c.placement;
    }
    Stage().SetStageMode(Configurator::kNoStage);
    EXPECT_FALSE(Stage().IsStageLoopActive());
    EXPECT_EQ(Stage().IsStageLoopInsideT(), -1);
}

// A stack of its own at each point means z runs to its end there, so the stage cannot loop inside
// z and that choice disappears. The vector is reused between the calls, so the exact comparisons
// also show that old choices are replaced and not appended to.
TEST_F(XYStageConfiguratorTest, OwnStacksAtThePointsCannotRunBeforeZ) {
    UseMode(L"xyzt");
    std::vector<CString> choices;
    Stage().GetPlacementChoices(choices);
    EXPECT_EQ(choices, (std::vector<CString>{L"None", L"before z-dimension", L"before t-dimension",
                                             L"last dimension"}));
    Stage().SetStageMode(Configurator::kPositionsWithStacks);
    Stage().GetPlacementChoices(choices);
    EXPECT_EQ(choices, (std::vector<CString>{L"None", L"before t-dimension", L"last dimension"}));
    UseMode(L"xt");
    Stage().GetPlacementChoices(choices);
    EXPECT_EQ(choices, std::vector<CString>{L"None"});
}

TEST_F(XYStageConfiguratorTest, TheMoveActionKeepsItsTargetWithinTheStage) {
    LONG minX, minY, minZ, maxX, maxY, maxZ;
    stage->GetMinPositionXYZ(minX, minY, minZ);
    stage->GetMaxPositionXYZ(maxX, maxY, maxZ);
    CISAMoveStage move;
    // Both limits are overrun by 1000, x upwards and y downwards, and each is pulled back to its
    // own limit. The last argument is the tag that the position message carries later.
    ASSERT_TRUE(move.Init(maxX + 1000, minY - 1000, 77, 4));
    EXPECT_EQ(move.GetX(), maxX);
    EXPECT_EQ(move.GetY(), minY);
    // This stage has no z axis: z stays 0 and the move goes in x and y.
    EXPECT_EQ(move.GetZ(), 0);
    CMessageLog log;
    log.Record<TM_HW_StagePosition>([](TM_HW_StagePosition& m) { return std::to_string(m.GetTag()); });
    // Executes the clone, so target and tag must survive the copy. The log is read without
    // waiting, so the message has to be delivered by the time Execute() returns.
    EXPECT_TRUE(move.Clone()->Execute(nullptr));
    LONG x = 0, y = 0;
    stage->GetPositionXY(x, y);
    EXPECT_EQ(x, maxX);
    EXPECT_EQ(y, minY);
    EXPECT_EQ(log.Entries(), std::vector<std::string>{"4"});
}

// One point has no way to travel, even when closed. With three points the open path is 0 to 1 to
// 2, and closing it adds the leg between 2 and 0. An index past the last point, here 7, yields
// zero.
TEST_F(XYStageConfiguratorTest, TravelTimesFollowThePathAndCloseItWhenAsked) {
    AddPoints(1);
    EXPECT_EQ(Stage().GetPathTravelTime(true), 0.0);
    AddPoints(2);
    const double open = Stage().GetTravelTime(0, 1) + Stage().GetTravelTime(1, 2);
    EXPECT_GT(open, 0.0);
    EXPECT_DOUBLE_EQ(Stage().GetPathTravelTime(false), open);
    EXPECT_DOUBLE_EQ(Stage().GetPathTravelTime(true), open + Stage().GetTravelTime(0, 2));
    EXPECT_EQ(Stage().GetTravelTime(0, 7), 0.0);
}

// With the stage outermost, a point's wait must end before the stage leaves it. The actions filed
// under a point are therefore those that bring the stage there: point 0 has just its move, while
// points 1 and 2 first wait and then move.
TEST_F(XYStageConfiguratorTest, WaitsPerPositionComeBeforeTheMoveToTheNextPoint) {
    UseMode(L"xyt");
    Stage().SetStageMode(Configurator::kPositionsOnly);
    Stage().SetPlacement(Configurator::kLastDimension);
    ASSERT_TRUE(Stage().SetWaitPerPosition(true));
    AddPoints(3, 2.0);
    CNDInterScanActions stageActions;
    ASSERT_TRUE(Responder().FillStageActions(&stageActions));
    std::vector<std::vector<std::string>> atPoint(3);
    for (const auto& record : stageActions.GetRecords()) {
        // The first position holding -1 in a record's date is taken as its point number, so each
        // record needs such an entry among the three points.
        int32_t point = 0;
        while (record->date.GetAt(point) != -1)
            ++point;
        for (const auto& action : record->actions)
            atPoint[size_t(point)].push_back(dynamic_cast<const CISATimeSync*>(action.get())    ? "sync"
                                             : dynamic_cast<const CISATPeriode*>(action.get())  ? "period"
                                             : dynamic_cast<const CISAMoveStage*>(action.get()) ? "move"
                                                                                                : "other");
    }
    EXPECT_EQ(atPoint[0], std::vector<std::string>{"move"});
    for (size_t point : {1u, 2u})
        EXPECT_EQ(atPoint[point], (std::vector<std::string>{"sync", "period", "move"})) << point;

    // Every target's series has its own point; the whole series of a point runs between two moves.
    CNDImageDescription description;
    Responder().BuildImageDescription(description);
    CNDInterScanActions actions;
    LONG frames = 0;
    SYSTEMTIME period{};
    CLTime(1.0).ToSystemTime(period);
    LONG count = 4;
    SYSTEMTIME total{};
    Responder().SetTimePeriod(period, count, total, 3);
    // The frame count ends at 4, the time points of a series, and is not multiplied by the three
    // points because the stage loop lies outside t.
    EXPECT_TRUE(Responder().AddSeriesActions(actions, description, frames, 1, &stageActions));
    EXPECT_EQ(frames, 4);
}

TEST_F(XYStageConfiguratorTest, WithTheStageInsideTimeEveryTimePointVisitsAllPoints) {
    UseMode(L"xyt");
    Stage().SetStageMode(Configurator::kPositionsOnly);
    Stage().SetPlacement(Configurator::kBeforeT);
    AddPoints(3);
    // The requested 0.01 s has to be shorter than one round over the points, so that
    // SetTimePeriod() raises it to the shortest possible period. Both period and total are read
    // back afterwards; the tolerance of 0.001 s is the millisecond resolution of SYSTEMTIME.
    SYSTEMTIME period{};
    CLTime(0.01).ToSystemTime(period);
    LONG count = 5;
    SYSTEMTIME total{};
    Responder().SetTimePeriod(period, count, total, 3);
    // The period covers a frame at every point and the way round; the total counts every time point.
    const double step = Responder().GetMinimumStep().GetSeconds() * 3 + Stage().GetPathTravelTime(true);
    EXPECT_NEAR(CLTime(period).GetSeconds(), step, 0.001);
    EXPECT_NEAR(CLTime(total).GetSeconds(), CLTime(period).GetSeconds() * 5, 0.001);
}

} // namespace

TEST_F(XYStageConfiguratorTest, OwnStacksBeforeTimeTakeEveryPointsStackAndTheWayBackToTheFirst) {
    UseMode(L"xyzt");
    Responder().SetSections(4);
    Stage().SetStageMode(Configurator::kPositionsWithStacks);
    Stage().SetPlacement(Configurator::kBeforeT);
    const LONG sections[] = {2, 5, 9};
    // The points are (1000, 700), (2000, 1400) and (3000, 3500), which do not lie on one line, so
    // the way back is a leg of its own. Their sections add up to 16, whereas the responder's four
    // at each of three points would give 12, so the two readings cannot be confused.
    for (int i = 0; i < 3; ++i) {
        SStagePoint point = Point(1000 * (i + 1), 700 * (i * i + 1));
        point.ValidStack = true;
        point.Sections = sections[i];
        Stage().AddPoint(point);
    }
    ASSERT_EQ(Stage().IsStageLoopInsideT(), 1);
    SYSTEMTIME period{};
    CLTime(0.01).ToSystemTime(period);
    LONG count = 3;
    SYSTEMTIME total{};
    Responder().SetTimePeriod(period, count, total, 3);
    // Each point's own sections, not the responder's four, and the travel round to the first point.
    const double travel =
        Stage().GetTravelTime(0, 1) + Stage().GetTravelTime(1, 2) + Stage().GetTravelTime(2, 0);
    EXPECT_GT(Stage().GetTravelTime(2, 0), 0.0);
    const double step = Responder().GetMinimumStep().GetSeconds() * (2 + 5 + 9) + travel;
    EXPECT_NEAR(CLTime(period).GetSeconds(), step, 0.001);
    EXPECT_NEAR(CLTime(total).GetSeconds(), CLTime(period).GetSeconds() * 3, 0.001);
}
