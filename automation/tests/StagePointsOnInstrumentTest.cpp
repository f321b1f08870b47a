/*
 * Exercises the stage model's point list against a simulated microscope, with the scan settings'
 * point store and a simulated stage controller behind it. SetUp builds the devices, initializes
 * them, binds the point store to the stage and then attaches the stage to the model. The tests act
 * through model and compare with Points(), with the virtual settings record or with the position
 * read from the stage. Virtual mode switches list edits to the current record in store, while
 * moves still use the point store and the stage.
 */
#include "automation/MirellTypeLib.h"
#include "automation/core/VirtualScannerSettingsStore.h"
#include "automation/hardware/ModelStage.h"
#include "devices/logical/Folders.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/XYZStage.h"
#include "drivers/optics/DrvActuatorSimulator.h"
#include "drivers/optics/DrvStageControllerSimulator.h"
#include "drivers/peripherals/DrvAxis.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/XYStageConfigurator.h"
#include "scanning/settings/tests/SettingsTestSupport.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sets only x and y and leaves the other fields at their defaults, which means a point without a z
// positioner.
SStagePoint Point(LONG x, LONG y) {
    SStagePoint point;
    point.PosX = x;
    point.PosY = y;
    return point;
}

// The simulated instrument with x, y and z galvos and a stand whose XY stage runs on the stage controller
// simulator; the stage model over that stage and the scan settings' point store.
class StagePointsOnInstrumentTest : public SimulatedInstrumentTest {
protected:
    StagePointsOnInstrumentTest() : SimulatedInstrumentTest(u"automation_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        // Relies on the x, y and z scan actuators having consecutive numbers from kXScanActuator
        // on.
        for (LONG axis = 0; axis < 3; ++axis)
            AddGalvo(CDrvActuatorSimulator::kXScanActuator + axis);
        AddSpectrophotometer({1});
        stand = Add<CMicroscopeStand>(root);
        stand->SetPhysicalDevice(Add<settings_testing::CPlainStandDriver>(root));
        stage = Add<CXYZStage>(stand);
        auto* controller = Add<CDrvStageControllerSimulator>(root);
        // The controller receives its x axis on channel 1 and its y axis on channel 2 before it is
        // handed to the stage as its physical device.
        for (const auto& [type, channel] : {std::pair{kStageAxisX, 1L}, std::pair{kStageAxisY, 2L}}) {
            SAxisSettings settings;
            settings.Type = type;
            settings.Active = true;
            settings.PosDevMin = -10000;
            settings.PosDevMax = 10000;
            auto* axis = Add<CDrvAxis>(controller);
            axis->SetAxisSettings(settings);
            axis->SetChannel(channel);
        }
        stage->SetPhysicalDevice(controller);
        stand->Initialize();
        Initialize();
        CScanND::GetInstance()->Initialize();
        // Points() goes through the CScanND instance, so binding follows that instance's
        // Initialize. Without a bound stage the tests have nothing to work on, hence the ASSERT.
        ASSERT_TRUE(Points().BindStage());
        model = new CModelStage(&store);
        model->AttachStage(stage);
    }
    // Undoes SetUp from the top down: the model goes first, while the stage it is attached to
    // still exists, then the scan instance, then the stand, and the base instrument last.
    void TearDown() override {
        model->Release();
        CScanND::DestroyInstance();
        stand->DeInitialize();
        SimulatedInstrumentTest::TearDown();
    }
    static CScanSettingsResponder& Settings() { return CScanND::GetInstance()->GetResponder(); }
    static CXYStageConfigurator& Points() { return Settings().GetXYStageConfigurator(); }
    // Asks the stage itself rather than the model, so a test sees whether a move really took
    // place.
    std::pair<LONG, LONG> StageAt() const {
        LONG x = 0, y = 0;
        stage->GetPositionXY(x, y);
        return {x, y};
    }

    CMicroscopeStand* stand = nullptr;
    CXYZStage* stage = nullptr;
    CVirtualScannerSettingsStore store;
    CModelStage* model = nullptr;
};

TEST_F(StagePointsOnInstrumentTest, APointAtTheCurrentPositionCarriesTheZStackOrZPositionOfTheScan) {
    stage->SetPositionXY(300, -200, -1);
    Settings().SetZUseMode(CScanSettingsResponder::kZUseGalvo);

    Settings().SetScanMode(L"xyz", true);
    // The two marks make a z stack. Their sum is 401, and halving it in whole numbers gives the
    // 200 expected below as the stack's z position.
    ASSERT_TRUE(Settings().SetBegin(100, true));
    ASSERT_TRUE(Settings().SetEnd(301, true));
    ASSERT_EQ(model->AddCurrentPositionAsStagePoint(), 0);
    SStagePoint stack;
    ASSERT_TRUE(Points().GetPoint(0, stack));
    EXPECT_EQ((std::pair{stack.PosX, stack.PosY}), (std::pair<LONG, LONG>{300, -200}));
    EXPECT_TRUE(stack.ValidStack);
    EXPECT_EQ((std::pair{stack.Begin, stack.End}), (std::pair<LONG, LONG>{100, 301}));
    EXPECT_EQ(stack.PosZNonStage, 200) << "the middle, halved toward zero";
    EXPECT_EQ(stack.Sections, Settings().GetSections());
    EXPECT_EQ(stack.StepSize, Settings().GetStepSize().GetValue());
    EXPECT_EQ(stack.ZMode, Settings().GetZUseMode());

    // Without both marks the point takes the positioner's place; in xz and spectral scans no z part.
    Settings().ToggleBegin();
    Settings().ToggleEnd();
    ASSERT_FALSE(Settings().IsBeginValid() || Settings().IsEndValid());
    struct Case {
        const wchar_t* mode;
        bool zPart;
    };
    for (const Case& c : {Case{L"xzy", false}, Case{L"xy\u03bb", false}, Case{L"xyt", true}}) {
        Settings().SetScanMode(c.mode, true);
        if (c.zPart) {
            Settings().SetPosition(150, true, true);
            // A z value of zero would prove little, so the position must be nonzero before it is
            // compared.
            ASSERT_NE(Settings().QueryZPositioner(), 0);
        }
        SStagePoint point;
        // The add returns the index of the new point, which is then read back by that index, so
        // the loop does not depend on how many points are already stored.
        ASSERT_TRUE(model->GetStagePoint(model->AddCurrentPositionAsStagePoint(), point));
        SStagePoint expected = Point(300, -200);
        if (c.zPart) {
            ASSERT_NE(Settings().GetZUseMode(), CScanSettingsResponder::kZUseNone);
            expected.PosZNonStage = Settings().QueryZPositioner();
            expected.ZMode = Settings().GetZUseMode();
        }
        EXPECT_EQ(point, expected) << c.mode;
    }
}

TEST_F(StagePointsOnInstrumentTest, InVirtualModeTheListIsTheRecordsButGoingToAPointMovesTheStage) {
    // The point store gets (500, 400) while the record will hold other coordinates, so each later
    // check shows which of the two lists was used.
    Points().AddPoint(Point(500, 400));
    auto* record = new CVirtualScannerSettings;
    // The record is made current before virtual mode is switched on. The test keeps the raw
    // pointer to inspect the record directly.
    store.SetCurrent(store.Add(record));
    model->SetVirtualMode(true);
    record->GetStageSettings().x = 70;
    record->GetStageSettings().y = 80;

    EXPECT_EQ(model->AddCurrentPositionAsStagePoint(), 0);
    ASSERT_EQ(record->GetStageSettings().points.size(), 1u);
    EXPECT_EQ(
        (std::pair{record->GetStageSettings().points[0].PosX, record->GetStageSettings().points[0].PosY}),
        (std::pair<LONG, LONG>{70, 80}))
        << "the record's position";
    EXPECT_TRUE(model->ReplaceStagePoint(0, Point(1, 2)));
    // The list holds one point, so index 1 is just past its end and the removal reports false.
    EXPECT_FALSE(model->RemoveStagePointAt(1));
    CStagePointList list;
    model->GetStagePointList(list);
    EXPECT_EQ(list, CStagePointList{{Point(1, 2)}});
    EXPECT_EQ(Points().GetPointCount(), 1) << "the point store is left alone";

    const auto before = StageAt();
    // Index 0 is (1, 2) in the record but (500, 400) in the point store, and the stage ends at the
    // latter.
    model->GoToStagePoint(0, CXYStageConfigurator::kStageOnly);
    EXPECT_EQ(StageAt(), (std::pair<LONG, LONG>{500, 400})) << "the point store's point, on the real stage";
    EXPECT_NE(before, StageAt());

    EXPECT_TRUE(model->RemoveStagePoint(Point(1, 2)));
    EXPECT_TRUE(record->GetStageSettings().points.empty());
}

TEST_F(StagePointsOnInstrumentTest, ThePointStoreIsEditedAndReplacingAPointMovesTheStageThere) {
    Points().AddPoint(Point(10, 20));
    Points().AddPoint(Point(30, 40));
    // Replacing index 1 changes the list and also drives the stage to the new coordinates. From
    // then on (30, 40) is no longer in the list, so removing it by value fails, as does replacing
    // index 2 in a list of two.
    EXPECT_TRUE(model->ReplaceStagePoint(1, Point(600, 700)));
    EXPECT_EQ(StageAt(), (std::pair<LONG, LONG>{600, 700}));
    EXPECT_FALSE(model->ReplaceStagePoint(2, Point(1, 1)));
    EXPECT_FALSE(model->RemoveStagePoint(Point(30, 40)));
    EXPECT_TRUE(model->RemoveStagePoint(Point(10, 20)));
    SStagePoint point;
    // With (10, 20) removed, the replaced point moves down from index 1 to index 0, and index 1 is
    // out of range.
    ASSERT_TRUE(model->GetStagePoint(0, point));
    EXPECT_EQ(point, Point(600, 700));
    EXPECT_FALSE(model->GetStagePoint(1, point));

    const CString file = CString((Root() / "points.xml").wstring().c_str());
    EXPECT_TRUE(model->SaveStagePoints(file));
    model->RemoveAllStagePoints();
    // The refused save must also leave the earlier file intact, because the load that follows gets
    // its one point from it.
    EXPECT_FALSE(model->SaveStagePoints(file)) << "an empty list is not saved";
    EXPECT_TRUE(model->LoadStagePoints(file));
    EXPECT_EQ(Points().GetPointCount(), 1);
}

// The index selects the point whose z positioner does the conversion. Point 0 uses the galvo;
// point 1 has no positioner.
TEST_F(StagePointsOnInstrumentTest, MicronsConvertBackToTheValueOfThePointsZPositioner) {
    SStagePoint galvo = Point(0, 0);
    galvo.ZMode = CScanSettingsResponder::kZUseGalvo;
    Points().AddPoint(galvo);
    Points().AddPoint(Point(1, 1));
    ASSERT_NE(Settings().GetZGalvo(), nullptr);

    const double microns = model->ZToMicrons(300, 0);
    ASSERT_NE(microns, 0.0);
    // The way back must land on exactly 300, so the conversion may not lose a unit to rounding.
    EXPECT_EQ(model->MicronsToZ(microns, 0), 300);
    EXPECT_THROW(model->MicronsToZ(1e9, 0), CLErrorPtr) << "the galvo's range error";
    EXPECT_EQ(model->MicronsToZ(12.5, 1), 0) << "a point without a z positioner";
    EXPECT_EQ(model->MicronsToZ(12.5, 2), 0) << "no such point";
}

// Switch A is stored as the cycle-per-position flag and switch B as the wait-per-position flag.
// Both are refused while the stage loop comes before t and accepted once it is the last dimension,
// and setting A leaves B off.
TEST_F(StagePointsOnInstrumentTest, ThePerPointSwitchesNeedTheStageLoopLastAndStayOffInVirtualMode) {
    Points().SetPlacement(CXYStageConfigurator::kBeforeT);
    EXPECT_FALSE(model->SetStagePointSwitchA(true));
    EXPECT_FALSE(model->SetStagePointSwitchB(true));
    Points().SetPlacement(CXYStageConfigurator::kLastDimension);
    EXPECT_TRUE(model->SetStagePointSwitchA(true));
    EXPECT_TRUE(model->GetStagePointSwitchA());
    EXPECT_TRUE(Points().GetCyclePerPosition());
    EXPECT_FALSE(model->GetStagePointSwitchB());
    EXPECT_TRUE(model->SetStagePointSwitchB(true));
    EXPECT_TRUE(Points().GetWaitPerPosition());

    store.SetCurrent(store.Add(new CVirtualScannerSettings));
    model->SetVirtualMode(true);
    // In virtual mode the getter reports false although the flag was set to true above, and the
    // setter refuses even to switch off. After leaving the mode the same call works again.
    EXPECT_FALSE(model->GetStagePointSwitchA());
    EXPECT_FALSE(model->SetStagePointSwitchB(false));
    EXPECT_TRUE(Points().GetWaitPerPosition()) << "virtual mode leaves the point store alone";
    model->SetVirtualMode(false);
    EXPECT_TRUE(model->SetStagePointSwitchB(false));
    EXPECT_FALSE(Points().GetWaitPerPosition());
}

TEST_F(StagePointsOnInstrumentTest, TheSeriesDurationWithTheStageLoopComesOnlyFromAUsableList) {
    Settings().SetScanMode(L"xyt", true);
    Points().AddPoint(Point(0, 0));
    Points().AddPoint(Point(5000, 5000));
    // The fields start out nonzero, so the comparison shows that an unusable list resets the
    // record instead of leaving it untouched.
    SStageSeriesDuration record{1, 2, 3, 4};
    model->GetStagePointRecord(record, 10000, 3);
    EXPECT_EQ(record, SStageSeriesDuration{}) << "no stage mode, no placement";

    Points().SetStageMode(CXYStageConfigurator::kPositionsOnly);
    Points().SetPlacement(CXYStageConfigurator::kBeforeT);
    model->GetStagePointRecord(record, 10000, 3);
    // The 10000 passed to the model is in milliseconds and equals the 10.0 seconds used here; both
    // calls use the same count of 3.
    SYSTEMTIME period = CScanSettingsResponder::ToDurationRecord(10.0);
    const double seconds = Settings().GetSeriesDuration(period, 3).GetSeconds();
    ASSERT_GT(seconds, 0.0);
    // Rounds to whole milliseconds once and then splits that number, so the parts add up to the
    // same total. For example, 3725250 ms gives 1 hour, 62 % 60 = 2 minutes, 3725 % 60 = 5 seconds
    // and 250 ms. Hours are not wrapped at 24.
    const auto milliseconds = std::llround(seconds * 1000.0);
    EXPECT_EQ(record, (SStageSeriesDuration{LONG(milliseconds / 3600000), LONG(milliseconds / 60000 % 60),
                                            LONG(milliseconds / 1000 % 60), LONG(milliseconds % 1000)}));
}

TEST_F(StagePointsOnInstrumentTest, WithoutAStageTheListIsNotUsableAndEditingFails) {
    // Detaching the stage leaves the model alive but without a target. The query then answers
    // false and overwrites the count of -1 with 0, while adding a point and going to one throw
    // instead of returning a failure value.
    model->AttachStage(nullptr);
    LONG count = -1;
    EXPECT_FALSE(model->IsStagePointListUsable(count));
    EXPECT_EQ(count, 0);
    EXPECT_THROW(model->AddCurrentPositionAsStagePoint(), CLErrorPtr);
    EXPECT_THROW(model->GoToStagePoint(0, CXYStageConfigurator::kStageOnly), CLErrorPtr);
}

} // namespace
