// The multicolor pages over a two-channel image window: what they show, and the commands they queue
// for the operator's actions, run through the command logic's recorder.

#include "proppages/PropPageMulticolorPages.h"
#include "proppages/tests/ViewerPagesFixture.h"

#include "automation/windows/ModelImageViewer.h"
#include "controls/ranges/MultiRange2Ctrl.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "platform/classlib/RuntimeClass.h"
#include "platform/testing/DialogDriver.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using MultiRange2::CMultiRangeCtrl;
using MultiRange2::NMMULTIRANGE;

// isHidden tells whether the item itself was hidden, and does not depend on its parents being on
// screen as isVisible does.
bool Shown(const QWidget& page, UINT id) {
    return !GetDlgItem(page, id)->isHidden();
}
bool Enabled(const QWidget& page, UINT id) {
    return GetDlgItem(page, id)->isEnabled();
}
QString Text(const QWidget& page, UINT id) {
    // The id has to belong to a label; for another kind of item the cast gives null.
    return qobject_cast<QLabel*>(GetDlgItem(page, id))->text();
}
void Click(const QWidget& page, UINT id) {
    // Goes through the button's own click, so check boxes toggle, radio buttons switch their
    // group, and a disabled button does nothing.
    qobject_cast<QAbstractButton*>(GetDlgItem(page, id))->click();
}
std::pair<double, double> Range(const CMultiRangeCtrl& control) {
    double begin = 0, end = 0;
    // GetRanges cannot be called on a const control, so the const is cast away just to read. The
    // control needs at least one range, and the first is the one returned.
    const_cast<CMultiRangeCtrl&>(control).GetRanges().GetAt(0)->Get(begin, end);
    return {begin, end};
}
// The operator drags the row's range to low-high: one change per edge, then the end of the drag.
void Drag(CPropPageMulticolorInput& page, int row, double low, double high, bool release = true) {
    CMultiRangeCtrl& control = page.RangeControl(row);
    MultiRange2::CMRRange& range = *control.GetRanges().GetAt(0);
    // The two edges are moved on the control directly. With release false the function stops after
    // them, and the page is left in the middle of a drag.
    control.DragBegin(range, low);
    control.DragEnd(range, high);
    if (!release)
        return;
    // The end of the drag reaches the page as a notification, built here by hand with the control,
    // its id and the code. SendMessage returns after the page has handled it, so the record can
    // live on the stack.
    NMMULTIRANGE record{{&control, GetDlgCtrlID(control), CMultiRangeCtrl::kCodeDragEnded}, 0, {}};
    SendMessage(&page, WM_NOTIFY, GetDlgCtrlID(control), LPARAM(&record));
}

class MulticolorPagesTest : public ViewerPagesTest {};

TEST_F(MulticolorPagesTest, EachPageIsMadeByItsClassName) {
    for (const char* name :
         {"CPropPageMulticolorInput", "CPropPageMulticolorColoring", "CPropPageMulticolorView"}) {
        // The caller owns the object that the class registry makes. The cast gives null both for
        // an unknown name and for an object that is no property page, so one check covers both.
        std::unique_ptr<CObject> made(CRuntimeClass::CreateObject(name));
        EXPECT_NE(dynamic_cast<CPropPageBase*>(made.get()), nullptr) << name;
    }
}

TEST_F(MulticolorPagesTest, WithoutAWindowTheInputPageHidesTheChannelRowsButNotTheFrequencies) {
    CPropPageMulticolorInput page;
    page.show();
    // Per row these are the range control from 1136, the channel label from 1310 and the range
    // text from 1313.
    for (UINT id : {1136u, 1137u, 1138u, 1310u, 1311u, 1312u, 1313u, 1314u, 1315u})
        EXPECT_FALSE(Shown(page, id)) << id;
    EXPECT_FALSE(Enabled(page, CPropPageMulticolorInput::kLockSliders));
    EXPECT_TRUE(Shown(page, CPropPageMulticolorInput::kFrequencyRange));
    EXPECT_TRUE(Shown(page, CPropPageMulticolorInput::kFrequencyText));
    // Even a finished drag has no window to act on here, so no command may be queued.
    Drag(page, 0, 0, 1);
    EXPECT_EQ(Queued(), 0);
}

// Each row is named by the channel its image shows, counted from 1 as the channel buttons count them,
// whether the channels come last or sections follow them, and with a channel switched off.
TEST_F(MulticolorPagesTest, EachRowIsNamedByTheChannelItShows) {
    struct Case {
        const char* name;
        std::vector<documents_testing::SDimension> dimensions;
        uint32_t channelMask;
        std::vector<std::string> labels;
    };
    // The mask has one bit per channel, lowest first, so 2 leaves just the second channel on. Its
    // row then has to read "Ch2" although it is the first row shown.
    const std::vector<Case> cases = {
        {"channels last", {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Channel, 2}}, ~0u, {"Ch1", "Ch2"}},
        {"the first channel off", {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Channel, 2}}, 2u, {"Ch2"}},
        {"sections after the channels",
         {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Channel, 2}, {NDKind::Z, 3}},
         ~0u,
         {"Ch1", "Ch2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CModelImageViewer& viewer = ActiveViewer(c.dimensions);
        // The mask is set and the window updated before the page is built, so the page finds the
        // final state when it is shown.
        viewer.GetState().SetChannelMask(c.channelMask);
        viewer.UpdateGUI();
        CPropPageMulticolorInput page;
        page.show();
        std::vector<std::string> labels;
        // The labels of hidden rows are skipped, so the result also checks how many rows are on
        // offer.
        for (UINT id : {1310u, 1311u, 1312u})
            if (Shown(page, id))
                labels.push_back(Text(page, id).toStdString());
        EXPECT_EQ(labels, c.labels);
    }
}

TEST_F(MulticolorPagesTest, LockedRowsFollowTheDraggedOneAndEveryChangedChannelIsSetOnRelease) {
    CModelImageViewer& viewer = TwoChannelViewer();
    CPropPageMulticolorInput page;
    page.show();
    EXPECT_TRUE(Shown(page, 1136));
    EXPECT_TRUE(Shown(page, 1137));
    EXPECT_FALSE(Shown(page, 1138)) << "two channels";
    EXPECT_TRUE(Enabled(page, CPropPageMulticolorInput::kLockSliders));
    EXPECT_EQ(Text(page, 1313), QStringLiteral("0-255 (all)"));

    // The rows are locked from the start. The third row follows too, although it is hidden for a
    // window with two channels.
    Drag(page, 0, 10, 200, false);
    EXPECT_TRUE(page.IsDragInProgress());
    EXPECT_EQ(Range(page.RangeControl(1)), std::make_pair(10.0, 200.0)) << "locked rows follow";
    EXPECT_EQ(Range(page.RangeControl(2)), std::make_pair(10.0, 200.0));
    EXPECT_EQ(Queued(), 0) << "nothing while dragging";
    // The window still has the old range at this point, so a refresh that copied it into the rows
    // would throw the operator's drag away.
    page.RefreshPage();
    EXPECT_EQ(Range(page.RangeControl(0)), std::make_pair(10.0, 200.0)) << "a refresh leaves the drag alone";

    Drag(page, 0, 10, 200);
    EXPECT_FALSE(page.IsDragInProgress());
    // Commands count channels from 0 while the labels count from 1. All three rows moved, so all
    // three are set, the hidden one included.
    EXPECT_EQ(RunQueued(),
              (std::vector<std::wstring>{L"SetCytoGrayScaleRange 0 10 200", L"SetCytoGrayScaleRange 1 10 200",
                                         L"SetCytoGrayScaleRange 2 10 200"}));
    int32_t lower = 0, upper = 0;
    viewer.GetCytoGrayScaleRange(1, lower, upper);
    EXPECT_EQ(std::make_pair(lower, upper), std::make_pair(10, 200));
    // The text ends in "(all)" for the full range 0-255 and in just the space for a narrower one.
    EXPECT_EQ(Text(page, 1313), QStringLiteral("10-200 "));
}

TEST_F(MulticolorPagesTest, UnlockedOnlyTheMovedChannelIsSetAndOnlyWhenTheDragEnds) {
    TwoChannelViewer();
    CPropPageMulticolorInput page;
    page.show();
    // The lock starts checked, so one click releases it.
    Click(page, CPropPageMulticolorInput::kLockSliders);
    Drag(page, 1, 20, 100, false);
    EXPECT_EQ(Range(page.RangeControl(0)), std::make_pair(0.0, 255.0));
    EXPECT_EQ(Queued(), 0);
    Drag(page, 1, 20, 100);
    EXPECT_EQ(RunQueued(), (std::vector<std::wstring>{L"SetCytoGrayScaleRange 1 20 100"}));
    // The same drag once more, after the first command has run: the row matches the window, so
    // nothing is left to set.
    Drag(page, 1, 20, 100);
    EXPECT_EQ(Queued(), 0) << "the window has that range already";
}

TEST_F(MulticolorPagesTest, TheColourModeDecidesWhichListsAndTheFrequencyScaleAreOffered) {
    CModelImageViewer& viewer = TwoChannelViewer();
    CPropPageMulticolorColoring page;
    page.show();
    // The radio buttons follow the mode: 1032 stands for mode 1, 1033 for 2 and 1035 for 4.
    EXPECT_TRUE(qobject_cast<QRadioButton*>(GetDlgItem(page, 1032))->isChecked()) << "the window's mode 1";

    Click(page, 1033); // binary with custom colours
    EXPECT_TRUE(Enabled(page, CPropPageMulticolorColoring::kSmoothing));
    EXPECT_TRUE(Enabled(page, CPropPageMulticolorColoring::kCustomLUTs));
    EXPECT_FALSE(Enabled(page, CPropPageMulticolorColoring::kFrequencyLUTs));
    EXPECT_FALSE(Enabled(page, CPropPageMulticolorColoring::kMaxFrequency));
    Click(page, 1035); // frequency coded, logarithmic
    EXPECT_FALSE(Enabled(page, CPropPageMulticolorColoring::kSmoothing));
    EXPECT_FALSE(Enabled(page, CPropPageMulticolorColoring::kCustomLUTs));
    EXPECT_TRUE(Enabled(page, CPropPageMulticolorColoring::kFrequencyLUTs));
    EXPECT_TRUE(Enabled(page, CPropPageMulticolorColoring::kMaxFrequency));
    EXPECT_TRUE(Enabled(page, CPropPageMulticolorColoring::kAutoScale));
    // The lists switch with the click, before any command has run. The commands wait in the queue
    // and then run in order, so the window ends in mode 4.
    EXPECT_EQ(RunQueued(), (std::vector<std::wstring>{L"SetCytoColorMode 2", L"SetCytoColorMode 4"}));
    EXPECT_EQ(viewer.GetCytoColorMode(), 4);
}

TEST_F(MulticolorPagesTest, EveryUpDownStepAndLeavingTheEditSetTheFrequencyScale) {
    CModelImageViewer& viewer = TwoChannelViewer();
    CPropPageMulticolorColoring page;
    page.show();
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(page, CPropPageMulticolorColoring::kMaxFrequency));
    // Setting the text from code does not count as finishing the edit, so no command for 40
    // appears below.
    edit->setText(QStringLiteral("40"));
    auto* upDown = qobject_cast<QScrollBar*>(GetDlgItem(page, CPropPageMulticolorColoring::kUpDown));
    // A scroll bar's upper arrow is the subtracting step, so this action has to raise the number,
    // from 40 to 41.
    upDown->triggerAction(QAbstractSlider::SliderSingleStepSub); // up
    EXPECT_EQ(edit->text(), QStringLiteral("41"));
    upDown->triggerAction(QAbstractSlider::SliderSingleStepSub);
    upDown->triggerAction(QAbstractSlider::SliderSingleStepAdd); // down
    EXPECT_EQ(edit->text(), QStringLiteral("41"));
    edit->setFocus();
    // The signal is raised by hand in place of leaving the field. It sets the scale again even
    // though 41 is already the last value, which makes the fourth command.
    emit edit->editingFinished();
    EXPECT_EQ(RunQueued(), (std::vector<std::wstring>{L"SetCytoFreqScale 41", L"SetCytoFreqScale 42",
                                                      L"SetCytoFreqScale 41", L"SetCytoFreqScale 41"}));
    EXPECT_EQ(viewer.GetCytoFreqScale(), 41);
    // Setting a scale by hand also has to leave automatic scaling off.
    EXPECT_FALSE(viewer.IsCytoFreqAutoScale());
}

TEST_F(MulticolorPagesTest, TheViewChecksMakeTheElementMasksOfTheTwoDisplays) {
    CModelImageViewer& viewer = TwoChannelViewer();
    // The mask is a sum of bits: 9 is 8 + 1. Switching the axes on below adds 18, which is 16 + 2,
    // and keeps the old bits, giving 27.
    viewer.SetCytoVisibleElements(9); // histograms without the mask's
    viewer.Set3DCoordSystemElements(0);
    CPropPageMulticolorView page;
    page.show();
    EXPECT_TRUE(
        qobject_cast<QCheckBox*>(GetDlgItem(page, CPropPageMulticolorView::kHistograms))->isChecked());
    EXPECT_FALSE(Shown(page, CPropPageMulticolorView::kMaskHistograms));

    Click(page, CPropPageMulticolorView::kAxes2D);
    EXPECT_EQ(RunQueued(), (std::vector<std::wstring>{L"SetCytoVisibleElements 27"}));
    EXPECT_EQ(viewer.GetCytoVisibleElements(), 27u);
    Click(page, CPropPageMulticolorView::kAxes3D);
    RunQueued();
    // The mask started at 0, so 14, or 8 + 4 + 2, is what the axes check adds on its own.
    EXPECT_EQ(viewer.Get3DCoordSystemElements(), 14u) << "the 3-D axes alone";
    Click(page, CPropPageMulticolorView::kAccurate);
    EXPECT_EQ(RunQueued(), (std::vector<std::wstring>{L"SetCyto3DRenderQuality 1"}));
}

TEST_F(MulticolorPagesTest, ATestSheetShowsTheThreePagesOverTheWindow) {
    TwoChannelViewer();
    // The sheet is declared before the pages, so they are destroyed first and take themselves out
    // of it. The other way round, the sheet would delete its children although they live on the
    // stack.
    QWidget sheet;
    auto* layout = new QHBoxLayout(&sheet);
    CPropPageMulticolorInput input;
    CPropPageMulticolorColoring coloring;
    CPropPageMulticolorView view;
    for (CPropPageBase* page : std::initializer_list<CPropPageBase*>{&input, &coloring, &view}) {
        // The layout may not make a page smaller than its own size, so no item is cut off in the
        // picture.
        page->setMinimumSize(page->size());
        layout->addWidget(page);
    }
    sheet.show();
    EXPECT_TRUE(Shown(input, 1137));
    EXPECT_GT(
        qobject_cast<QComboBox*>(GetDlgItem(coloring, CPropPageMulticolorColoring::kFrequencyLUTs))->count(),
        0);
    platform::testing::DialogDriver::Screenshot(sheet, PROPPAGES_ARTIFACT_DIR,
                                                QStringLiteral("multicolor-pages.png"));
}

} // namespace
