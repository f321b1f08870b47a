// The Mark and Find page of the XY stage panel on the simulated stage: opening and closing it from the
// panel's option box, its options as the scanner's stage loop and scan mode, marked positions in the
// list and their settings, and the position files chosen through the file dialogs.

#include "panels/stage/tests/StagePanelFixture.h"

#include "automation/core/StagePoint.h"
#include "foundation/LSubscriber.h"
#include "panels/stage/StagePanelParts.h"
#include "panels/stage/ViewXYStage.h"
#include "panels/stage/ViewXYStageBioMap.h"
#include "platform/testing/DialogRecorder.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/settings/XYStageConfigurator.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace stage_testing;

// Counts the scan-mode changes the scanner publishes.
class ScanModeCounter : public CLSubscriber {
public:
    // The subscription is direct because the tests read count straight after ChooseScanMode,
    // without draining the queue. A message that waited in the queue would not be counted yet.
    ScanModeCounter() { Subscribe(typeid(TM_SCN_ScanMode), kSubscribeDirect); }
    // Takes the subscription back before the counter leaves the test's stack, so that no later
    // change is published to a dead object.
    ~ScanModeCounter() override { Unsubscribe(typeid(TM_SCN_ScanMode)); }
    void OnMessage(CLSubscriptive*) override { ++count; }
    int count = 0;
};

// Adds to the panel fixture the page's opening, short ways to its controls, and recorders for
// message boxes and file dialogs. The recorders are members, so they are in place before SetUp
// runs and stay until after TearDown.
class MarkAndFindTest : public StagePanelTest {
protected:
    // Opens the panel and clicks its Mark and Find option once. The option toggles, so another
    // click on the same button closes the page again. Gives null when the panel did not open,
    // which each caller asserts before going on.
    CViewXYStage* OpenMarkAndFind() {
        CViewXYStage* view = Open();
        if (view != nullptr)
            Button(*view, CViewXYStage::kMarkAndFindOptionId)->click();
        return view;
    }
    // The cast gives null for an id that belongs to no button, and callers use the result at once.
    // So id has to name a check box, radio button or push button that exists on the page.
    static QAbstractButton* Button(CViewXYStage& view, UINT id) {
        return qobject_cast<QAbstractButton*>(GetDlgItem(view, id));
    }
    static QComboBox* List(CViewXYStage& view) {
        return qobject_cast<QComboBox*>(GetDlgItem(view, CViewXYStage::kPositionListId));
    }
    // As with Button, id has to name an edit that exists; the cast's result is used directly.
    static QString Text(CViewXYStage& view, UINT id) {
        return qobject_cast<QLineEdit*>(GetDlgItem(view, id))->text();
    }
    // Reads the value from the scanner and not from the page's controls, so a test sees whether an
    // option really arrived there.
    LONG StageValue(LONG which) const { return app->GetScanner()->GetStageValue(which); }

    platform::testing::MessageBoxRecorder boxes;
    platform::testing::DialogRecorder files;
};

// The page takes 460 pixels, and what its position list needs beyond its 100 for the stage's widest entry.
TEST_F(MarkAndFindTest, TheOptionWidensPanelAndFrameForThePageAndSwitchesTheMergedOutputsOffWhileOpen) {
    // Opened without the page, since the widths before the option is clicked are what the growth
    // is measured against.
    CViewXYStage* view = Open();
    ASSERT_NE(view, nullptr);
    QWidget& frame = *view->parentWidget();
    const int panelWidth = view->width(), frameWidth = frame.width();
    Button(*view, CViewXYStage::kMarkAndFindOptionId)->click();
    ASSERT_TRUE(view->IsMarkAndFindMode());
    // The list's share of the growth is whatever it has over 100 pixels. A list 130 wide gives 30
    // here, and the panel then has to grow by 490.
    const int listBeyond = List(*view)->width() - 100;
    EXPECT_GE(listBeyond, 0);
    EXPECT_EQ(view->width(), panelWidth + 460 + listBeyond);
    // The frame grows by the same amount as the panel; otherwise the page would be cut off or
    // leave a gap.
    EXPECT_EQ(frame.width(), frameWidth + 460 + listBeyond);
    EXPECT_FALSE(GetDlgItem(*view, CViewXYStage::kTileScanOptionId)->isEnabled());
    ASSERT_NE(view->GetBioMap(), nullptr);
    // The start values make a call that writes nothing visible: the sum would be -3 and not 0.
    LONG topo = -1, proj = -1, raw = -1;
    view->GetBioMap()->GetMergeOutputs(topo, proj, raw);
    EXPECT_EQ(topo + proj + raw, 0);
    // Mode 1 is the page open with no stacks chosen, the same value the options test expects for
    // its rows without Z stacks.
    EXPECT_EQ(StageValue(CXYStageConfigurator::kStageModeValue), 1);
    Screenshot(*view->window(), "CViewXYStage-markandfind");

    // The second click closes the page. Panel and frame have to return to exactly the widths taken
    // at the start, so opening and closing repeatedly does not make them creep.
    Button(*view, CViewXYStage::kMarkAndFindOptionId)->click();
    EXPECT_EQ(view->width(), panelWidth);
    EXPECT_EQ(frame.width(), frameWidth);
    EXPECT_TRUE(GetDlgItem(*view, CViewXYStage::kTileScanOptionId)->isEnabled());
    EXPECT_EQ(StageValue(CXYStageConfigurator::kStageModeValue), 0);
}

TEST_F(MarkAndFindTest, TheOptionsSetThePositionChangeAndMarkAndFindModes) {
    CViewXYStage* view = OpenMarkAndFind();
    ASSERT_NE(view, nullptr);
    using Stage = CXYStageConfigurator;
    // The last two columns follow from the options. Separate cycles always give change 3.
    // Otherwise stacks with the move between frames give 1, and the remaining rows give 2. The
    // mode is 1 without Z stacks, 2 with stacks that are the same for all positions, and 4 with
    // stacks that differ. The row true, true, false, true, false therefore expects 1 and 4.
    const struct {
        bool timeLapse, zStacks, separate, frames, sameStack;
        LONG change, mode;
    } rows[] = {{false, true, false, true, true, 1, 2},  {false, true, true, false, false, 3, 4},
                {false, false, true, true, false, 3, 1}, {true, true, true, true, true, 3, 2},
                {true, true, false, true, false, 1, 4},  {true, true, false, false, true, 2, 2},
                {true, false, true, false, false, 3, 1}, {true, false, false, true, false, 2, 1}};
    // The rows run one after another on the same open page and nothing is reset between them, so
    // each row sets every option it depends on.
    for (const auto& row : rows) {
        // setChecked emits no clicked signal, unlike click(), so the test hands the finished
        // combination over itself with ApplyMarkAndFindOptions below.
        Button(*view, CViewXYStage::kTimeLapseId)->setChecked(row.timeLapse);
        Button(*view, CViewXYStage::kZStacksId)->setChecked(row.zStacks);
        Button(*view, CViewXYStage::kSeparateCyclesId)->setChecked(row.separate);
        // The pair of radio buttons: checking one clears the other.
        Button(*view, row.frames ? CViewXYStage::kBetweenFramesId : CViewXYStage::kBetweenStacksId)
            ->setChecked(true);
        Button(*view, CViewXYStage::kSameStackId)->setChecked(row.sameStack);
        view->ApplyMarkAndFindOptions();
        // The streamed flags print as digits, such as 110 for time lapse and stacks without
        // separate cycles, and so tell which row failed.
        EXPECT_EQ(StageValue(Stage::kPlacementValue), row.change)
            << row.timeLapse << row.zStacks << row.separate;
        EXPECT_EQ(StageValue(Stage::kStageModeValue), row.mode)
            << row.timeLapse << row.zStacks << row.separate;
    }
    // Do not use: only the mode goes off.
    Button(*view, CViewXYStage::kDoNotUseId)->click();
    EXPECT_EQ(StageValue(Stage::kStageModeValue), 0);
}

// Walks through the scan modes on one page and compares three things per row: the name the page
// forms, the mode the scanner has, and whether a change was published.
TEST_F(MarkAndFindTest, TheScanModeFollowsTheOptionsAndIsSetOnlyWhenItIsAnother) {
    CViewXYStage* view = OpenMarkAndFind();
    ASSERT_NE(view, nullptr);
    // Made after the page is open, so that changes caused by opening it are not counted.
    ScanModeCounter changes;
    // The plane comes first: XZ gives xzy, or xzt with time lapse. In the XY plane stacks and time
    // lapse give xyzt, time lapse alone xyt, and neither of them xyz.
    const struct {
        bool xz, timeLapse, zStacks;
        const wchar_t* name;
    } rows[] = {{false, false, false, L"xyz"},
                {true, true, false, L"xzt"},
                {false, true, true, L"xyzt"},
                {false, true, false, L"xyt"},
                {true, false, false, L"xzy"}};
    int expected = 0;
    // The scanner's own mode is the starting point, so the first row counts as a change only if it
    // differs from what is set. SetUp sets xyz, the name the first row expects.
    CString current = app->GetScanner()->GetScanMode();
    for (const auto& row : rows) {
        Button(*view, CViewXYStage::kXZModeId)->setChecked(row.xz);
        Button(*view, CViewXYStage::kTimeLapseId)->setChecked(row.timeLapse);
        Button(*view, CViewXYStage::kZStacksId)->setChecked(row.zStacks);
        view->ChooseScanMode();
        EXPECT_EQ(view->GetScanModeName(), CString(row.name));
        EXPECT_EQ(app->GetScanner()->GetScanMode(), CString(row.name));
        // Compared without regard to case: a mode that differs only in its spelling counts as the
        // same one and raises no expectation.
        if (current.CompareNoCase(row.name) != 0)
            ++expected;
        current = row.name;
        // Compares only whether anything was published so far, not how often. With xyz set at the
        // start, the first row expects no message, and from the second row on both sides stay
        // true.
        EXPECT_EQ(changes.count > 0, expected > 0) << row.name;
    }
    // The stricter half of the check: the options still stand for xzy, the mode already set, so
    // choosing again must not publish even one more message.
    const int before = changes.count;
    view->ChooseScanMode();
    EXPECT_EQ(changes.count, before);
}

TEST_F(MarkAndFindTest, AMarkIsListedInMicrometresAndItsCycleTimeShownInMinutesAndSeconds) {
    CViewXYStage* view = OpenMarkAndFind();
    ASSERT_NE(view, nullptr);
    // The controller counts in steps of 0.1 µm, so 15000 and -20000 have to appear as 1500.0 and
    // -2000.0 in the list.
    controller->SetPositionXY(15000, -20000);
    QTest::mouseClick(GetDlgItem(*view, CViewXYStage::kMarkId), Qt::LeftButton);
    ASSERT_EQ(List(*view)->count(), 1);
    // Entries are numbered from 1 while the indexes of list and model start at 0: entry "1:" is
    // index 0.
    EXPECT_EQ(List(*view)->itemText(0), "1:(1500.0,-2000.0)");
    EXPECT_EQ(List(*view)->currentIndex(), 0);

    SStagePoint point;
    // The marked point is fetched first and only its cycle is changed, so the position stored by
    // the mark goes back unchanged with ReplaceStagePoint.
    ASSERT_TRUE(StageModel()->GetStagePoint(0, point));
    // 125.5 seconds are two whole minutes and a rest of 5.5, shown below as 2 and 5.50.
    point.CycleTime = 125.5;
    point.CycleCount = 4;
    StageModel()->ReplaceStagePoint(0, point);
    Button(*view, CViewXYStage::kTimeLapseId)->click();
    Button(*view, CViewXYStage::kSeparateCyclesId)->setChecked(true);
    // The point was changed in the model, past the page's controls, so the page is told to show it
    // anew.
    view->ShowPositionSettings(0);
    EXPECT_EQ(Text(*view, CViewXYStage::kCycleCountId), "4");
    EXPECT_EQ(Text(*view, CViewXYStage::kCycleMinutesId), "2");
    EXPECT_EQ(Text(*view, CViewXYStage::kCycleSecondsId), "5.50");
    EXPECT_EQ(view->GetPositionCaption(), CString(L"Position   1"));
    // A position without a stack of its own shows none.
    view->ShowPositionSettings(-1);
    // Index -1 stands for no position: the caption loses its number and keeps only the word.
    EXPECT_EQ(view->GetPositionCaption(), CString(L"Position"));

    // Clear All empties list and captions.
    QTest::mouseClick(GetDlgItem(*view, CViewXYStage::kClearAllId), Qt::LeftButton);
    EXPECT_EQ(List(*view)->count(), 0);
    // The model is asked as well as the list control, since a cleared list over points that still
    // exist would look right on the page.
    CStagePointList points;
    StageModel()->GetStagePointList(points);
    EXPECT_TRUE(points.empty());
}

TEST_F(MarkAndFindTest, ApplyStoresTheTypedCycleInTheSelectedPositionAndTheWaitControlsGrowThePanel) {
    CViewXYStage* view = OpenMarkAndFind();
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(GetDlgItem(*view, CViewXYStage::kMarkId), Qt::LeftButton);
    Button(*view, CViewXYStage::kTimeLapseId)->click();
    // Taken after Time Lapse is on, so that the 60 pixels belong to the separate cycles alone and
    // a change of height by the first click does not enter.
    const int height = view->height();
    Button(*view, CViewXYStage::kSeparateCyclesId)->click();
    EXPECT_EQ(view->height(), height + 60);
    EXPECT_TRUE(GetDlgItem(*view, CViewXYStage::kWaitMinutesId)->isVisible());
    // setText emits textChanged but not textEdited, and it does not pass the text through a
    // validator. The page therefore has to act on the changed text itself for the check of "x"
    // further down.
    const auto type = [&](UINT id, const char* text) {
        qobject_cast<QLineEdit*>(GetDlgItem(*view, id))->setText(QString::fromUtf8(text));
    };
    type(CViewXYStage::kCycleCountId, "3");
    type(CViewXYStage::kCycleMinutesId, "2");
    type(CViewXYStage::kCycleSecondsId, "30.5");
    // A number too long for the count is held at the largest one instead of wrapping.
    type(CViewXYStage::kWaitMinutesId, "1e12");
    // One click takes over all the typed fields together; the oversized wait must not keep the
    // cycle's time and count from being stored.
    QTest::mouseClick(GetDlgItem(*view, CViewXYStage::kCycleApplyId), Qt::LeftButton);
    SStagePoint point;
    ASSERT_TRUE(StageModel()->GetStagePoint(0, point));
    // 2 minutes and 30.5 seconds make 2 * 60 + 30.5 = 150.5, which a double holds exactly, so no
    // tolerance is needed.
    EXPECT_EQ(point.CycleTime, 150.5);
    EXPECT_EQ(point.CycleCount, 3);
    // A text that is no number is taken out of the edit.
    type(CViewXYStage::kCycleMinutesId, "x");
    // Checked without a click on Apply: the edit is emptied as soon as the text changes.
    EXPECT_EQ(Text(*view, CViewXYStage::kCycleMinutesId), "");
    Button(*view, CViewXYStage::kSeparateCyclesId)->click();
    // Switching the separate cycles off takes the 60 pixels away again.
    EXPECT_EQ(view->height(), height);
}

TEST_F(MarkAndFindTest, NextWrapsToTheFirstPositionAndMovesTheStageThere) {
    CViewXYStage* view = OpenMarkAndFind();
    ASSERT_NE(view, nullptr);
    // Each mark becomes the selected entry, so after the second one the list stands on index 1,
    // the last position, and Next has to wrap to 0.
    for (const LONG x : {1000, 3000}) {
        controller->SetPositionXY(x, 500);
        QTest::mouseClick(GetDlgItem(*view, CViewXYStage::kMarkId), Qt::LeftButton);
    }
    ASSERT_EQ(List(*view)->currentIndex(), 1);
    QTest::mouseClick(GetDlgItem(*view, CViewXYStage::kNextId), Qt::LeftButton);
    EXPECT_EQ(List(*view)->currentIndex(), 0);
    LONG x = 0, y = 0;
    // Read from the controller and not from the panel: the stage itself has to have arrived at the
    // first mark, having last been at x 3000.
    StagePosition(x, y);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, 500);
    // Without a selection nothing moves and the scanner's values are shown.
    List(*view)->setCurrentIndex(-1);
    QTest::mouseClick(GetDlgItem(*view, CViewXYStage::kNextId), Qt::LeftButton);
    StagePosition(x, y);
    // Still the first mark's position: without a selection Next has nothing to go on from and
    // sends the stage nowhere.
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(view->GetPositionCaption(), CString(L"Position"));
}

TEST_F(MarkAndFindTest, TheXZModeTakesTheZStacksAwayAndKeepsTheStageInXAndYOnly) {
    CViewXYStage* view = OpenMarkAndFind();
    ASSERT_NE(view, nullptr);
    // Stacks and time lapse are both switched on first, so that the XZ mode has a checked box to
    // clear and xyzt to leave.
    Button(*view, CViewXYStage::kZStacksId)->click();
    Button(*view, CViewXYStage::kTimeLapseId)->click();
    EXPECT_EQ(view->GetScanModeName(), CString(L"xyzt"));
    Button(*view, CViewXYStage::kXZModeId)->click();
    // In XZ the box is cleared and also locked, so stacks cannot be chosen again until the mode is
    // left.
    EXPECT_FALSE(Button(*view, CViewXYStage::kZStacksId)->isChecked());
    EXPECT_FALSE(Button(*view, CViewXYStage::kZStacksId)->isEnabled());
    EXPECT_TRUE(Button(*view, CViewXYStage::kUseXYOnlyId)->isChecked());
    EXPECT_FALSE(Button(*view, CViewXYStage::kUseXYOnlyId)->isEnabled());
    // The locked check box alone would not keep the stage's Z; the option has to be set at the
    // scanner too.
    EXPECT_TRUE(app->GetScanner()->IsStageOptionSet(CXYStageConfigurator::kKeepCurrentZOption));
    EXPECT_EQ(view->GetScanModeName(), CString(L"xzt"));
    // The clicks alone bring the mode to the scanner here; the test does not call ChooseScanMode.
    EXPECT_EQ(app->GetScanner()->GetScanMode(), CString(L"xzt"));
    Button(*view, CViewXYStage::kXZModeId)->click();
    // Leaving XZ unlocks the box but does not check it again, so the mode is now xyt and not the
    // xyzt from before.
    EXPECT_TRUE(Button(*view, CViewXYStage::kZStacksId)->isEnabled());
    EXPECT_EQ(view->GetScanModeName(), CString(L"xyt"));
}

TEST_F(MarkAndFindTest, PositionFilesAreSavedInAFolderOfANewNameAndAFailedLoadKeepsTheList) {
    CViewXYStage* view = OpenMarkAndFind();
    ASSERT_NE(view, nullptr);
    controller->SetPositionXY(1000, 2000);
    QTest::mouseClick(GetDlgItem(*view, CViewXYStage::kMarkId), Qt::LeftButton);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "positions";
    // Does nothing when the folder is there already, so a second run on the same machine works as
    // well.
    std::filesystem::create_directories(folder);
    // The working directory belongs to the whole process. It is compared after saving and after
    // loading, because a change left behind would redirect relative paths everywhere else.
    const std::filesystem::path before = std::filesystem::current_path();

    // The answer is given before the click, since the click asks for the path while it is being
    // handled.
    files.AnswerPath((folder / "Cells.xml").wstring());
    QTest::mouseClick(GetDlgItem(*view, CViewXYStage::kSaveId), Qt::LeftButton);
    ASSERT_EQ(files.Asked().size(), 1u);
    EXPECT_EQ(files.Asked()[0].kind, platform::DialogRequest::Kind::SaveFile);
    // For a new name the page puts a folder of that name in between: Cells.xml chosen in positions
    // ends up as positions/Cells/Cells.xml.
    EXPECT_TRUE(std::filesystem::exists(folder / "Cells" / "Cells.xml"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Cells.xml"));
    // Over an existing file the file itself is written.
    files.AnswerPath((folder / "Cells" / "Cells.xml").wstring());
    QTest::mouseClick(GetDlgItem(*view, CViewXYStage::kSaveId), Qt::LeftButton);
    // A folder added for an existing file too would nest one level deeper with each save; this is
    // the path it would create.
    EXPECT_FALSE(std::filesystem::exists(folder / "Cells" / "Cells" / "Cells.xml"));
    EXPECT_EQ(std::filesystem::current_path(), before);

    // A file that is no position list: the message, and the list as it was.
    const std::filesystem::path broken = folder / "broken.xml";
    // The unnamed stream is destroyed at the end of the statement, so the text is written and the
    // file closed before the page opens it.
    std::ofstream(broken) << "not a list";
    files.AnswerPath(broken.wstring());
    QTest::mouseClick(GetDlgItem(*view, CViewXYStage::kLoadId), Qt::LeftButton);
    // Asserted and not only expected, because back() on an empty list is undefined.
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Shown().back().text, L"Loading file failed.");
    EXPECT_EQ(List(*view)->count(), 1);

    // The saved file loads back.
    QTest::mouseClick(GetDlgItem(*view, CViewXYStage::kClearAllId), Qt::LeftButton);
    files.AnswerPath((folder / "Cells" / "Cells.xml").wstring());
    QTest::mouseClick(GetDlgItem(*view, CViewXYStage::kLoadId), Qt::LeftButton);
    ASSERT_EQ(List(*view)->count(), 1);
    // The stored 1000 and 2000 steps come back as 100.0 and 200.0 µm, after the list was emptied,
    // so the entry can only come from the file.
    EXPECT_EQ(List(*view)->itemText(0), "1:(100.0,200.0)");
    EXPECT_EQ(std::filesystem::current_path(), before);
}

} // namespace

TEST_F(MarkAndFindTest, ASeriesCountsTheScannersRemainingTimeOnceASecondAndOtherStatesStopTheCount) {
    CViewXYStage* view = OpenMarkAndFind();
    ASSERT_NE(view, nullptr);
    // Publishes a scan state and drains the queue, so that subscribers served through the queue
    // have seen it before the next check. The message is made with new for PublishNew and not
    // deleted here.
    const auto publishState = [this](LONG state) {
        CLPublisher::PublishNew(new TM_SCN_ScanState(state));
        queue->Drain();
    };
    // Without "Time Lapse" a series leaves the count alone.
    publishState(3);
    EXPECT_FALSE(view->IsRemainingTimeCounting());
    // The text stays empty and does not read as zero, which tells a count that never started from
    // one standing at 0.
    EXPECT_TRUE(view->GetRemainingTimeText().IsEmpty());

    Button(*view, CViewXYStage::kTimeLapseId)->click();
    publishState(3);
    EXPECT_TRUE(view->IsRemainingTimeCounting());
    // No scan runs on the scanner, so its clock reads 0.
    EXPECT_EQ(view->GetRemainingTimeText(), CString(L"0:0:0:000"));
    // The timer's tick is called by hand, so the test needs no real second to pass.
    view->OnTimer(CViewXYStage::kRemainingTimeTimerId);
    EXPECT_EQ(view->GetRemainingTimeText(), CString(L"0:0:0:000"));
    Screenshot(*view->window(), "CViewXYStage-markandfind-remainingtime");

    // The series is started anew before each state, because a count already stopped by state 0
    // would let 1 and 2 pass without doing anything.
    for (LONG state : {0, 1, 2}) {
        publishState(3);
        publishState(state);
        EXPECT_FALSE(view->IsRemainingTimeCounting()) << state;
    }
    // Closing the page stops the count with it.
    publishState(3);
    Button(*view, CViewXYStage::kMarkAndFindOptionId)->click();
    EXPECT_FALSE(view->IsRemainingTimeCounting());
}

// Every label of the page shows whole in the font it is drawn in, inside its group, and no text runs into
// another or into a control beside it, with all the page's groups shown.
TEST_F(MarkAndFindTest, EveryLabelHoldsItsTextAndNothingDrawnOverlapsATextOrAControl) {
    CViewXYStage* view = OpenMarkAndFind();
    ASSERT_NE(view, nullptr);
    for (const UINT id :
         {CViewXYStage::kZStacksId, CViewXYStage::kTimeLapseId, CViewXYStage::kSeparateCyclesId})
        Button(*view, id)->click();
    // grab() lays out and paints the page into a picture, so its drawing code has run before the
    // texts are measured.
    ASSERT_FALSE(view->grab().isNull());
    const auto texts = view->MarkAndFindTexts();
    // Gives the rectangle a text really covers. A value counts with the whole width of its place,
    // as its content changes, while any other text counts with its measured width. The height
    // comes from the font and not from the place. A label at 20, 40 measuring 75 by 16 pixels
    // gives QRect(20, 40, 75, 16).
    const auto line = [](const CViewXYStage::SPageText& text) {
        const QFontMetrics metrics(ToQFont(ArialBold(text.fontHeight)));
        const QString shown = QString::fromStdWString(text.text.Str());
        const int width = text.kind == CViewXYStage::EPageText::Value ? text.place.right - text.place.left
                                                                      : metrics.horizontalAdvance(shown);
        return QRect(text.place.left, text.place.top, width, metrics.height());
    };
    const auto name = [](const CViewXYStage::SPageText& text) {
        return QString::fromStdWString(text.text.Str());
    };
    for (const auto& text : texts) {
        // Only labels are measured against their place; a value's rectangle is taken from the
        // place and would always fit.
        if (text.kind == CViewXYStage::EPageText::Label) {
            EXPECT_GE(text.place.right - text.place.left, line(text).width()) << name(text).toStdString();
        }
        for (const auto& other : texts) {
            // The addresses tell a text from itself, since two entries may well carry the same
            // words.
            EXPECT_TRUE(&other == &text || !line(text).intersects(line(other)))
                << name(text).toStdString() << " runs into " << name(other).toStdString();
        }
        // Only direct children are taken, because geometry() is relative to the parent and so
        // shares the page's coordinates with the texts. Hidden controls do not count, since
        // nothing of them is drawn.
        for (const QWidget* control : view->findChildren<const QWidget*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_FALSE(control->isVisible() && line(text).intersects(control->geometry()))
                << name(text).toStdString() << " runs into " << control->metaObject()->className();
        }
        const auto groups = view->MarkAndFindGroups();
        // One single group has to hold the entire text; lying partly in each of two neighbours is
        // not enough.
        EXPECT_TRUE(std::any_of(groups.begin(), groups.end(),
                                [&](const RECT& group) {
                                    // A RECT ends before its right and bottom, while a QRect built
                                    // from two points includes the second one, hence the - 1. A
                                    // group from 10 to 110 covers the pixels 10 to 109.
                                    return QRect(QPoint(group.left, group.top),
                                                 QPoint(group.right - 1, group.bottom - 1))
                                        .contains(line(text));
                                }))
            << name(text).toStdString() << " leaves its group";
    }
}
