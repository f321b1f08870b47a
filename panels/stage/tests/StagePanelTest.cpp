// The travel-map page of the XY stage panel: opening, units, the moves and their commands, the
// settings sheet, the travel limits and the stage buttons.

#include "panels/stage/tests/StagePanelFixture.h"

#include "panels/core/StageButton.h"
#include "panels/stage/ViewXYStage.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace stage_testing;

TEST_F(StagePanelTest, ItOpensFromItsButtonAndShowsPositionAndTheFreeRangeInItsUnit) {
    CViewXYStage* view = Open();
    ASSERT_NE(view, nullptr);
    CLStageControl& area = *view->GetStageArea();
    // Started at -1, so that a GetPosition that wrote nothing would not pass for the origin.
    double x = -1, y = -1;
    area.GetPosition(x, y);
    EXPECT_DOUBLE_EQ(x, 0.0);
    EXPECT_DOUBLE_EQ(y, 0.0);
    Screenshot(*view->window(), "CViewXYStage");

    // The free range is the travel (pulled 0.5 % inward from +-10 mm) less the scan field.
    double width = 0, height = 0, depth = 0;
    view->GetScanFieldSize(width, height, depth);
    // With an empty scan field the range would simply equal the extent, and the subtraction below
    // would prove nothing.
    ASSERT_GT(width, 0.0);
    double rangeX = 0, rangeY = 0;
    area.GetMaxPosition(rangeX, rangeY);
    double extentX = 0, extentY = 0;
    area.GetVisibleExtent(extentX, extentY);
    EXPECT_DOUBLE_EQ(rangeX, extentX - width);
    EXPECT_DOUBLE_EQ(rangeY, extentY - height);

    // Each unit has its own number of decimals: none for nm and µm, three for mm, six for cm and
    // nine for m. 0.0012346 m is 1234.6 µm and so rounds to 1235. Unit 5 lies outside the list and
    // gives an empty text.
    const struct {
        int32_t unit;
        double metres;
        QString text;
    } texts[] = {{0, 0.0012346, "1234600 nm"},    {1, 0.0012346, QString::fromUtf8("1235 \u00B5m")},
                 {2, 0.0012346, "1.235 mm"},      {3, 0.0012346, "0.123460 cm"},
                 {4, 0.0012346, "0.001234600 m"}, {5, 0.0012346, ""}};
    for (const auto& row : texts) {
        area.SetUnit(row.unit);
        EXPECT_EQ(view->FormatInAreaUnit(row.metres), row.text) << row.unit;
    }
}

TEST_F(StagePanelTest, AnArrowHeldASecondStepsTwentyTimesAndMovesTheStageOnceAfterTheDelay) {
    CViewXYStage* view = Open();
    ASSERT_NE(view, nullptr);
    double startX = 0, startY = 0;
    view->GetStageArea()->GetPosition(startX, startY);
    // The delay must not be running yet, or the ticks below could release a move that the arrow
    // did not cause.
    ASSERT_FALSE(view->GetStageArea()->IsTimerRunning());
    for (int i = 0; i < 20; ++i)
        Repeat(*view, CViewXYStage::kRightId);
    double x = 0, y = 0;
    view->GetStageArea()->GetPosition(x, y);
    EXPECT_GT(x, startX);
    // The map has already moved, but as long as the button repeats no command goes to the stage;
    // twenty steps would otherwise be twenty moves.
    EXPECT_TRUE(StageMoves().empty());

    // More ticks than the move needs are harmless: exactly one move is expected after all three,
    // so the delay must not fire again.
    for (int second = 0; second < 3; ++second)
        Tick(*view);
    const std::vector<std::wstring> moves = StageMoves();
    ASSERT_EQ(moves.size(), 1u);
    double movedX = 0, movedY = 0, movedZ = -1;
    // Reads the three numbers back from the recorded line. A result of 3 means that the text
    // matched and all of them were found; the first character of the format matches the leading
    // tab.
    ASSERT_EQ(swscanf(moves[0].c_str(), L"\tHardware.Microscope.Stage.SetPosXYZ %lf, %lf, %lf", &movedX,
                      &movedY, &movedZ),
              3);
    // Map and line are both in metres, so the tolerance is one micrometre.
    EXPECT_NEAR(movedX, x, 1e-6);
    EXPECT_EQ(movedZ, 0.0);
    LONG stageX = 0, stageY = 0;
    StagePosition(stageX, stageY);
    // The expected steps come from the stage's own conversion of the recorded value, so both sides
    // are rounded in the same way.
    EXPECT_EQ(stageX, stage->ToDevice(movedX, 100));
    EXPECT_EQ(stageY, stage->ToDevice(movedY, 200));
}

TEST_F(StagePanelTest, ATypedPositionMovesAfterTheDelayAndAnUnchangedOneNever) {
    CViewXYStage* view = Open();
    ASSERT_NE(view, nullptr);
    // Each Next prepares the answer to one dialog, in order. Both are set up before the clicks,
    // since a click opens its dialog and the answer has to be waiting.
    platform::testing::DialogDriver dialogs;
    dialogs.Next([](QDialog& dialog) {
        EXPECT_EQ(platform::testing::DialogDriver::Text(dialog, CDlgSetValues::kItemX).toDouble(), 0.0);
        platform::testing::DialogDriver::Click(dialog, IDOK);
    });
    dialogs.Next([](QDialog& dialog) {
        platform::testing::DialogDriver::Type(dialog, CDlgSetValues::kItemX, "1.5");
        platform::testing::DialogDriver::Type(dialog, CDlgSetValues::kItemY, "-2");
        platform::testing::DialogDriver::Click(dialog, IDOK);
    });
    QTest::mouseClick(GetDlgItem(*view, CViewXYStage::kSetPositionId), Qt::LeftButton);
    // The full delay is allowed to pass before the check, as a move would not show up straight
    // after the dialog closes.
    for (int second = 0; second < 3; ++second)
        Tick(*view);
    EXPECT_TRUE(StageMoves().empty());

    QTest::mouseClick(GetDlgItem(*view, CViewXYStage::kSetPositionId), Qt::LeftButton);
    for (int second = 0; second < 3; ++second)
        Tick(*view);
    // The dialog works in the map's unit, mm, while the command takes metres: 1.5 and -2 become
    // 0.0015 and -0.002. Z is not typed and stays 0.
    EXPECT_EQ(StageMoves(),
              std::vector<std::wstring>{
                  L"\tHardware.Microscope.Stage.SetPosXYZ 0.001500000, -0.002000000, 0.000000000"});
    LONG stageX = 0, stageY = 0;
    StagePosition(stageX, stageY);
    // At 10000 steps per millimetre 1.5 mm are 15000 steps, and -2 mm are -20000.
    EXPECT_EQ(stageX, 15000);
    EXPECT_EQ(stageY, -20000);
}

TEST_F(StagePanelTest, OkOnAPositionShownRoundedMovesNothingAndAnAxisLeftAsShownStaysExact) {
    controller->SetPositionXY(12345, -6789); // 1.2345 mm and -0.6789 mm, shown as 1.235 and -0.679
    CViewXYStage* view = Open();
    ASSERT_NE(view, nullptr);
    // Brings the position set at the controller into the map, from which the dialog is then
    // filled.
    view->RefreshFromStage();
    platform::testing::DialogDriver dialogs;
    dialogs.Next([](QDialog& dialog) {
        // The edit shows three decimals, so it holds 1.235 although the stage stands at 1.2345.
        // Only the exact value remembered beside the text can tell that nothing was changed.
        EXPECT_EQ(platform::testing::DialogDriver::Text(dialog, CDlgSetValues::kItemX).toDouble(), 1.235);
        platform::testing::DialogDriver::Click(dialog, IDOK);
    });
    dialogs.Next([](QDialog& dialog) {
        platform::testing::DialogDriver::Type(dialog, CDlgSetValues::kItemX, "2");
        platform::testing::DialogDriver::Click(dialog, IDOK);
    });
    QTest::mouseClick(GetDlgItem(*view, CViewXYStage::kSetPositionId), Qt::LeftButton);
    for (int second = 0; second < 3; ++second)
        Tick(*view);
    // Had the shown text been read back, the stage would now have been sent half a micrometre to
    // the side, from 1.2345 to 1.235.
    EXPECT_TRUE(StageMoves().empty());

    QTest::mouseClick(GetDlgItem(*view, CViewXYStage::kSetPositionId), Qt::LeftButton);
    for (int second = 0; second < 3; ++second)
        Tick(*view);
    // X was typed and is taken from the text. Y was left alone and keeps its exact -0.6789 mm, not
    // the -0.679 shown.
    EXPECT_EQ(StageMoves(),
              std::vector<std::wstring>{
                  L"\tHardware.Microscope.Stage.SetPosXYZ 0.002000000, -0.000678900, 0.000000000"});
    LONG stageX = 0, stageY = 0;
    StagePosition(stageX, stageY);
    EXPECT_EQ(stageX, 20000);
    // The rounded text would have given -6790 here.
    EXPECT_EQ(stageY, -6789);
}

// Runs the two commands without any panel open; what they set and record does not depend on the
// view.
TEST_F(StagePanelTest, SpeedAndTimeoutCommandsReachTheStageAndRecordTheirLines) {
    // The command is made for this one call and released by it, so the test keeps no pointer to
    // it.
    GetCommandLogic()->ExecuteAndRelease(new CCmdSetPosTimeout(4000));
    GetCommandLogic()->ExecuteAndRelease(new CCmdSetAxisSpeed(0.002));
    EXPECT_EQ(controller->GetTimeout(), 4000);
    // The whole recording is compared, which also proves the order and that neither command wrote
    // a second line.
    EXPECT_EQ(macro, (std::vector<std::wstring>{L"\tHardware.Microscope.Stage.Timeout = 4000",
                                                L"\tHardware.Microscope.Stage.SetSpeedAllAxes 0.002000000"}));
}

TEST_F(StagePanelTest, ALostStageGivesOneMessageOverManyRedrawsAndMovesFailShown) {
    platform::testing::MessageBoxRecorder boxes;
    // Detached before the panel opens, so already the first reading of the stage fails.
    StageModel()->AttachStage(nullptr);
    CViewXYStage* view = Open();
    ASSERT_NE(view, nullptr);
    // Each round reads and draws again with the stage still missing. A message per attempt would
    // bury the user in boxes, so the loss is reported once.
    for (int i = 0; i < 5; ++i) {
        view->RefreshFromStage();
        view->repaint();
    }
    // Asserted, because the next line takes the first entry.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, L"Stage");

    // Back again, the panel reads it; lost once more, one more message.
    StageModel()->AttachStage(stage);
    // A reading that succeeds ends the first loss. Without it the panel could not tell the second
    // loss from the first and would stay silent.
    view->RefreshFromStage();
    StageModel()->AttachStage(nullptr);
    view->RefreshFromStage();
    view->RefreshFromStage();
    // One message for each of the two losses, although the second was met by two refreshes.
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

TEST_F(StagePanelTest, AChangeOfTheStandOrTheCloseButtonClosesThePanel) {
    ASSERT_NE(Open(), nullptr);
    // The panel is not told to close directly; it has to react to the published change of stand
    // once the queue is drained.
    CLPublisher::PublishNew(new TM_HW_CurrentMicroscopeStand(nullptr));
    queue->Drain();
    ASSERT_FALSE(router->notices.empty());
    // The closing goes the same way as a user's: the panel notifies the main window, and the
    // router passes the notice to the action.
    EXPECT_EQ(router->notices.back(),
              std::make_pair(UINT(kGuiActionXYStage), CGUIActionXYStage::kClosedCode));
    // With the descriptor gone the action holds no view any more, so a later Open starts afresh.
    EXPECT_EQ(Action()->GetDescriptor(), nullptr);
}

TEST_F(StagePanelTest, TheArrowKeysMoveTheMapByAFieldAndOtherKeysPassItBy) {
    CViewXYStage* view = Open();
    ASSERT_NE(view, nullptr);
    double width = 0, height = 0, depth = 0;
    view->GetScanFieldSize(width, height, depth);
    // Neither key is an arrow, and the position has to stay at exactly 0 after both.
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Return);
    double x = -1, y = -1;
    view->GetStageArea()->GetPosition(x, y);
    EXPECT_EQ(std::pair(x, y), std::pair(0.0, 0.0));
    QTest::keyClick(view, Qt::Key_Right);
    view->GetStageArea()->GetPosition(x, y);
    // One key press moves the map by a full width of the scan field, and only along X.
    EXPECT_NEAR(x, width, 1e-9);
    EXPECT_DOUBLE_EQ(y, 0.0);
}

TEST_F(StagePanelTest, TheMapFollowsTheStagesPositionAndZoomsNoFurtherOutThanTheTravel) {
    CViewXYStage* view = Open();
    ASSERT_NE(view, nullptr);
    // The position is only announced, in metres; the simulated controller still stands at 0. So
    // the map follows the message and not a reading of its own.
    CLPublisher::PublishNew(new TM_HW_StagePosition(0.001, -0.0005, 0.0, -1));
    queue->Drain();
    double x = 0, y = 0;
    view->GetStageArea()->GetPosition(x, y);
    EXPECT_DOUBLE_EQ(x, 0.001);
    EXPECT_DOUBLE_EQ(y, -0.0005);

    const int32_t fitted = view->GetStageArea()->GetZoom();
    // The zoom found at the start has to lie above 1, so that zooming out has a way to go before
    // it reaches the limit.
    ASSERT_GT(fitted, 1);
    Repeat(*view, CViewXYStage::kZoomInId);
    EXPECT_EQ(view->GetStageArea()->GetZoom(), fitted + 1);
    // One step more than the way down to 1. From 4, say, the steps give 3, 2 and 1, and the fourth
    // must change nothing.
    for (int32_t level = fitted + 1; level > 0; --level)
        Repeat(*view, CViewXYStage::kZoomOutId);
    EXPECT_EQ(view->GetStageArea()->GetZoom(), 1);
    double width = 0, height = 0;
    view->GetStageArea()->GetVisibleExtent(width, height);
    // The travel of +-10 mm loses 0.5 % at each end, leaving +-9.95 mm. At zoom 1 the map shows
    // all of it, 19.9 mm.
    EXPECT_NEAR(width, 2 * 0.00995, 1e-9);
    Screenshot(*view->window(), "CViewXYStage-zoomedout");
}

TEST_F(StagePanelTest, ZeroPositionMakesThePositionTheOriginButNotWhileTheMapIsBusy) {
    CViewXYStage* view = Open();
    ASSERT_NE(view, nullptr);
    GetCommandLogic()->ExecuteAndRelease(new CCmdSetStagePos(0.001, 0.0005, 0.0));
    // The command moved the stage past the panel, so the panel reads the position before it is
    // asked to zero it.
    view->RefreshFromStage();
    // Drops the line of the preparing move; the counts below are meant for the panel's own
    // commands.
    macro.clear();

    // The arrow's step leaves a move waiting for its delay, and during that time the map is busy.
    Repeat(*view, CViewXYStage::kRightId);
    QTest::mouseClick(GetDlgItem(*view, CViewXYStage::kZeroPositionId), Qt::LeftButton);
    EXPECT_TRUE(StageMoves().empty());
    for (int second = 0; second < 3; ++second)
        Tick(*view);
    // The single move is the arrow's. The click on Zero Position was dropped and not kept for
    // later, or there would be two.
    ASSERT_EQ(StageMoves().size(), 1u);
    macro.clear();

    QTest::mouseClick(GetDlgItem(*view, CViewXYStage::kZeroPositionId), Qt::LeftButton);
    // With the map at rest the command goes out within the click, without any tick of the delay
    // timer.
    EXPECT_EQ(StageMoves(),
              std::vector<std::wstring>{
                  L"\tHardware.Microscope.Stage.SetPosXYZ 0.000000000, 0.000000000, 0.000000000"});
    double x = -1, y = -1;
    view->GetStageArea()->GetPosition(x, y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(view->FormatInAreaUnit(x), "0.000 mm");
}

// Every limit goes inward, also a positive minimum and a negative maximum; 0 by 0.5 % of the X travel.
TEST(StageLimitTest, EveryLimitIsPulledTowardTheInsideOfTheTravel) {
    // The limit moves by 0.5 % of its own size, upward for a minimum and downward for a maximum.
    // The minimum 1000 becomes 1005 and the maximum -1000 becomes -1005, where merely shrinking
    // the number would push both outward. A limit of 0 has no size of its own, so the travel of
    // 200000 gives the step of 1000.
    const struct {
        LONG value;
        bool minimum;
        LONG pulled;
    } rows[] = {{-100000, true, -99500}, {100000, false, 99500}, {1000, true, 1005},
                {-1000, false, -1005},   {0, true, 1000},        {0, false, -1000}};
    for (const auto& row : rows)
        EXPECT_EQ(CViewXYStage::PullLimitInward(row.value, row.minimum, 200000), row.pulled)
            << row.value << (row.minimum ? " minimum" : " maximum");
}

// A parent that counts the buttons' clicks.
class ClickCounter : public QWidget {
public:
    // Ids of the clicked buttons in order, with one entry for each command received.
    std::vector<UINT> clicks;

protected:
    bool event(QEvent* event) override {
        if (event->type() != CWindowMessageEvent::EventType())
            return QWidget::event(event);
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        // The command packs two values into WParam: the notification code in the high word and the
        // button's id in the low word. Other codes are taken in without being counted.
        if (message.Message() == WM_COMMAND && HIWORD(message.WParam()) == CStageButton::kClicked)
            clicks.push_back(LOWORD(message.WParam()));
        return true;
    }
};

TEST(StageButtonTest, ATwoStateButtonTogglesPerClickWithOneCommandEach) {
    platform::testing::EnsureWidgetsApplication();
    ClickCounter parent;
    parent.resize(200, 100);
    auto* toggle = new CStageButton;
    ASSERT_TRUE(toggle->Create(L"Toggle", &parent, RECT{10, 10, 110, 35}, 700, CStageButton::kToggleKind));
    auto* push = new CStageButton;
    ASSERT_TRUE(push->Create(L"Push", &parent, RECT{10, 40, 110, 65}, 701, 0));
    // The button starts off, so the first click switches it on.
    const std::vector<bool> expected{true, false, true};
    for (bool state : expected) {
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(toggle->GetToggleState(), state);
    }
    QTest::mouseClick(push, Qt::LeftButton);
    // A push button has no state to keep: setting one is ignored.
    push->SetToggleState(true);
    EXPECT_FALSE(push->GetToggleState());
    // Three clicks on the toggle and one on the push button give four commands. Setting the state
    // from code adds none.
    EXPECT_EQ(parent.clicks, (std::vector<UINT>{700, 700, 700, 701}));

    // A disabled button takes no mouse clicks, so the count stays at four.
    toggle->SetEnabled(false);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(parent.clicks.size(), 4u);
}

} // namespace

TEST_F(StagePanelTest, TheSettingsButtonsSheetSetsTheUnitSpeedTimeoutAndDelays) {
    CViewXYStage* view = Open();
    ASSERT_NE(view, nullptr);
    using Driver = platform::testing::DialogDriver;
    Driver dialogs;
    // The checks inside the dialog run only if the sheet opens; without this flag a sheet that
    // never came would go unnoticed.
    bool ran = false;
    dialogs.Next([&](QDialog& dialog) {
        ran = true;
        // The cast to a reference throws if another dialog opened, which fails the test here and
        // not later on a wrong object.
        auto& sheet = dynamic_cast<CPropSheetSettings&>(dialog);
        EXPECT_EQ(sheet.windowTitle(), "Settings");
        // Filled from the map (mm) and the stage's speeds in mm/s.
        EXPECT_EQ(sheet.GetUnitPage().GetUnit(), 2);
        EXPECT_EQ(sheet.GetUnitPage().GetSampleWindow()->GetText(), "0.000 mm");
        CPropPageSpeed& speed = sheet.GetSpeedPage();
        // Makes sure that step 2, set further down, is within the slider's range and not cut back
        // to its end.
        EXPECT_GT(speed.GetSlider()->maximum(), 1);
        Driver::Screenshot(dialog, PANELS_STAGE_ARTIFACT_DIR, "xystage-settings.png");
        // Button 1 stands for µm. The map started in mm, unit 2, so the choice is a real change.
        qobject_cast<QRadioButton*>(GetDlgItem(sheet.GetUnitPage(), CPropPageUnit::kUnitIds[1]))->click();
        sheet.GetPages()->setCurrentWidget(&speed);
        speed.GetSlider()->setValue(2);
        SetDialogItemValue(speed, CPropPageSpeed::kTimeoutId, L"7");
        sheet.GetPages()->setCurrentWidget(&sheet.GetDelayPage());
        SetDialogItemValue(sheet.GetDelayPage(), CPropPageDelay::kMouseEditId, L"3");
        SetDialogItemValue(sheet.GetDelayPage(), CPropPageDelay::kKeyboardEditId, L"4");
        // OK takes over the fields of all three pages, not only of the one in front.
        Driver::Click(dialog, IDOK);
    });
    // The expected speed is built from the stage's smallest one, because the slider counts in
    // multiples of it.
    const double minimum = [this] {
        double speed = 0;
        StageModel()->GetSpeedMin(eAxisX, &speed);
        return speed;
    }();
    QTest::mouseClick(GetDlgItem(*view, CViewXYStage::kSettingsId), Qt::LeftButton);
    ASSERT_TRUE(ran);
    CLStageControl& area = *view->GetStageArea();
    EXPECT_EQ(area.GetUnit(), 1);
    // The unit reaches the stage model as well as the map: one metre is 1000000 µm, hence the
    // factor below.
    EXPECT_EQ(StageModel()->GetUnitText(), CString(L"\u00B5m"));
    EXPECT_EQ(StageModel()->GetUnitFactor(), 1000000.0);
    // The delay typed for the mouse is the one after a release, and the one typed for the keyboard
    // belongs to the keys.
    EXPECT_EQ(area.GetReleaseDelay(), 3);
    EXPECT_EQ(area.GetKeyDelay(), 4);
    // The 7 typed into the sheet arrives at the controller as 7000.
    EXPECT_EQ(controller->GetTimeout(), 7000);
    // Only speed and timeout are stage commands and leave a line, in that order. The unit and the
    // delays are settings and record nothing.
    ASSERT_EQ(macro.size(), 2u);
    // Two steps of the minimum, from mm/s back to m/s.
    EXPECT_EQ(QString::fromStdWString(macro[0]),
              QString::asprintf("\tHardware.Microscope.Stage.SetSpeedAllAxes %.9f", 2 * minimum));
    EXPECT_EQ(macro[1], L"\tHardware.Microscope.Stage.Timeout = 7000");
}
