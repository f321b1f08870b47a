// The viewer options on image windows of experiments in the store: which page sets the sheet offers
// for the active window, and what its pages show and queue for the command logic.

#include "platform/texts/CutTexts.h"
#include "proppages/ChartPages.h"
#include "proppages/ProjectionPages.h"
#include "proppages/PropPageMulticolor.h"
#include "proppages/PropPageMulticolorPages.h"
#include "proppages/PropSheetViewerOptions.h"
#include "proppages/SurfacePages.h"
#include "proppages/View3DPages.h"
#include "proppages/ViewerDisplayPages.h"
#include "shell/views/GLPreviewWindows.h"

#include "automation/core/ModelMessages.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelQuantificationViewer.h"
#include "automation/windows/ModelViews.h"
#include "automation/windows/tests/QuantificationCharts.h"
#include "commands/actions/tests/ActionsOnStoreTest.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/MainWindow.h"
#include "controls/Button.h"
#include "foundation/LPublisher.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "render3d/core/GridData.h"
#include "viewer/core/TargetFinder.h"
#include "workspace/core/DockDescriptors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using documents_testing::SDimension;
using viewer_pages::Find;

// A small grey stack: four Z planes, no channels, one byte per sample unless a test asks for more.
// The projection, depth map, 2.5-D and 3D tests use it.
const std::vector<SDimension> kZStack{{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Z, 4}};
// The counterpart without Z: three channels on one plane, for the overlay, ratio, cytofluorogram
// and chart tests.
const std::vector<SDimension> kThreeChannels{{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 3}};

// Fixture for the sheet and its pages. SetUp installs process-wide hooks (main queue, macro
// recorder, sheet registration) and TearDown takes them out again. ActiveViewer supplies the
// window that pages and set rules read, Sheet builds a sheet on demand, and RunQueue executes what
// a page has queued. A page's change that goes through the command logic is therefore visible in
// the window's state after RunQueue, not before.
class ViewerOptionsSheetTest : public ActionsOnStoreTest {
protected:
    void SetUp() override {
        ActionsOnStoreTest::SetUp();
        // Decoupled messages reach the GUI thread through its queue.
        platform::GuiQueue::SetMain(m_queue);
        // Has to come before a test opens the sheet through the dispatcher or the experiment
        // overview. TearDown empties the panel view's creator and the options pane's content maker
        // again.
        RegisterViewerOptionsSheet();
        // Keeps the macro line of a command that runs, so a test can count executed commands
        // without knowing their text. The lambda holds the fixture's this pointer, which is why
        // TearDown has to replace it.
        CCommandLogic::SetMacroRecorder([this](const CString& line) {
            m_recorded.push_back(line.Str());
            return true;
        });
        // Recording must be on before the first command runs, as the counts that RunQueue returns
        // are counts of recorded lines.
        GetCommandLogic()->StartRecording();
    }
    // Order matters: first the widgets, then the hooks, then the base fixture with its store, and
    // the queue last, so that it is still the main one while the store is torn down.
    void TearDown() override {
        // The sheet is a child of the frame and also held by a unique_ptr. Deleting the frame
        // first would let Qt delete the sheet, and the pointer would then delete it a second time.
        m_sheet.reset();
        m_frame.reset();
        GetCommandLogic()->StopRecording();
        // An empty recorder replaces the lambda, which would otherwise point at a fixture that no
        // longer exists.
        CCommandLogic::SetMacroRecorder({});
        CDescriptorPanelView::SetWindowsCreator("CDescriptorViewerOptionsView", {});
        CViewerOptionsPane::SetContentMaker({});
        // A global, not part of any window's state, so a test that switches it on would pass it on
        // to the next test.
        TargetFinderVisible = false;
        ActionsOnStoreTest::TearDown();
        m_queue->Close();
        platform::GuiQueue::SetMain(nullptr);
    }

    // The active window of a new experiment that shows the image.
    CModelImageViewer& ActiveViewer(const std::vector<SDimension>& dimensions, int32_t bytesPerSample = 1) {
        // Each call adds another experiment and activates its window. A test that calls this twice
        // therefore moves the pages to the second window, while the first reference still serves
        // to look at the first window.
        CModelExperiment& experiment = AddExperiment();
        AddImage(experiment, L"Shown", dimensions, bytesPerSample);
        // Relies on a new experiment having a first image window. A failed cast or a missing
        // window would crash here rather than fail an expectation.
        CModelImageViewer& viewer = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
        viewer.SelectImage(L"Shown");
        // Pages and set rules work on the active window, so without this call they would not see
        // the viewer just prepared.
        viewer.Activate();
        return viewer;
    }
    // Builds the sheet at the first call and returns the same one afterwards. The moment of that
    // first call matters: OnInitDialog runs then and reads whichever window is active. Later state
    // changes need Refresh before a test looks at the sheet.
    CPropSheetViewerOptions& Sheet() {
        if (!m_sheet) {
            m_frame = std::make_unique<QWidget>();
            m_sheet.reset(new CPropSheetViewerOptions(m_frame.get(), false));
            m_sheet->OnInitDialog();
            m_frame->show();
        }
        return *m_sheet;
    }
    // Runs what the pages queued; the macro lines of the commands run come back.
    std::vector<std::wstring> RunQueue() {
        // Lines from earlier runs are dropped first, so the size of the result counts the commands
        // of this run alone.
        m_recorded.clear();
        GetCommandLogic()->ExecuteQueue();
        return m_recorded;
    }
    // Searches all descendants, not just direct children, and tests each by dynamic_cast. The
    // parent itself is not examined, and the result is null when no sheet is below it.
    static CPropSheetViewerOptions* SheetIn(const QWidget& parent) {
        for (QWidget* child : parent.findChildren<QWidget*>())
            if (auto* sheet = dynamic_cast<CPropSheetViewerOptions*>(child))
                return sheet;
        return nullptr;
    }
    // Activates a page without a sheet around it. OnSetActive is what loads the window's state
    // into the controls; the widget itself stays hidden, so tests that need focus or key events
    // call show on the returned page.
    template <class Page> static Page& Shown(Page& page) {
        page.resize(page.size());
        page.OnSetActive();
        return page;
    }

    // Takes the place of real message boxes, so that a refused input can be checked by its text.
    platform::testing::MessageBoxRecorder m_boxes;
    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    std::unique_ptr<QWidget> m_frame;
    // Declared after the frame and so destroyed before it, the same order that TearDown keeps.
    std::unique_ptr<CPropSheetViewerOptions> m_sheet;
    std::vector<std::wstring> m_recorded;
};

TEST_F(ViewerOptionsSheetTest, TheSetsFollowTheActiveWindowsDisplayState) {
    // Starts from no active window, the case in which the sheet has neither icons nor tabs.
    Root().SetActiveView(nullptr);
    CPropSheetViewerOptions& sheet = Sheet();
    EXPECT_EQ(sheet.GetIconList().count(), 0) << "no window, show-all off";
    EXPECT_EQ(sheet.GetTabs().count(), 0);

    // Show-all on an idle application offers every set, in the order added.
    sheet.OnShowAll();
    EXPECT_TRUE(sheet.GetShowAllBox().isChecked());
    // The order is that of adding, not of the ids. The later expectations are this list filtered:
    // {9, 4} and {9, 5} keep 9 in front although it is the larger id.
    EXPECT_EQ(sheet.GetVisibleSetIds(), (std::vector<int32_t>{2, 9, 6, 4, 3, 1, 5, 0}));
    ASSERT_TRUE(sheet.SelectSet(CPropSheetViewerOptions::kSet3D));
    EXPECT_EQ(sheet.GetTabs().tabText(0), QStringLiteral("Navigation"));
    platform::testing::DialogDriver::Screenshot(*m_frame, PROPPAGES_ARTIFACT_DIR, "viewer-options-all.png");
    // OnShowAll toggles: the second call switches show-all off again, and with no window the list
    // falls back to empty.
    sheet.OnShowAll();
    EXPECT_TRUE(sheet.GetVisibleSetIds().empty());

    CModelImageViewer& viewer = ActiveViewer(kZStack);
    // The sheet was built before this window existed, so it has to be refreshed by hand; the
    // refresh that follows a published update comes later, through the event loop.
    sheet.Refresh();
    EXPECT_EQ(sheet.GetVisibleSetIds(), (std::vector<int32_t>{9}));
    EXPECT_EQ(sheet.GetCurrentSetId(), 9);
    EXPECT_EQ(sheet.GetTabs().count(), 2);
    EXPECT_EQ(sheet.GetTabs().tabText(0), QStringLiteral("Settings"));

    // A projection adds its set and, ranking above the display, selects it.
    viewer.GetState().SetCalculationMethod(eCalcProjection);
    sheet.Refresh();
    EXPECT_EQ(sheet.GetVisibleSetIds(), (std::vector<int32_t>{9, 4}));
    EXPECT_EQ(sheet.GetCurrentSetId(), 4);
    EXPECT_EQ(sheet.GetTabs().tabText(0), QStringLiteral("Projections"));
    EXPECT_EQ(sheet.GetTabs().tabText(1), QStringLiteral("SFP"));

    // The depth map drops the projections: the last icon is selected, then the surface set wins.
    viewer.GetState().SetCalculationMethod(eCalcDepthMap);
    // Traced: {9, 4} with 4 selected becomes {9, 5}. Set 4 is gone, so the old selection cannot be
    // restored, and 5 ends up current.
    sheet.Refresh();
    EXPECT_EQ(sheet.GetVisibleSetIds(), (std::vector<int32_t>{9, 5}));
    EXPECT_EQ(sheet.GetCurrentSetId(), 5);

    // Back to raw data, a rebuild without the selected set falls to the last icon.
    viewer.GetState().SetCalculationMethod(eCalcRawData);
    sheet.Refresh();
    EXPECT_EQ(sheet.GetVisibleSetIds(), (std::vector<int32_t>{9}));
    EXPECT_EQ(sheet.GetCurrentSetId(), 9);
    // Rebuilding the icon list must not leave two icons selected, or none.
    EXPECT_EQ(sheet.GetIconList().selectedItems().size(), 1);
}

// Asks the static rule directly, without a sheet. The cases run in order on one window, so each
// starts from the state that the one before it left, and reordering them changes what they test.
TEST_F(ViewerOptionsSheetTest, TheSetRulesReadTheDisplayStateById) {
    CModelImageViewer& viewer = ActiveViewer(kThreeChannels);
    CMIVState& state = viewer.GetState();
    // One step of the sequence: the change to make, and the ids expected afterwards in ascending
    // order.
    struct SCase {
        const char* what;
        std::function<void()> change;
        std::vector<int32_t> visible;
    };
    const std::vector<SCase> cases{
        {"raw data", [] {}, {9}},
        {"overlay", [&] { state.SetOverlayFlags(CMIVState::kFlagOverlay); }, {3, 9}},
        {"ratio",
         [&] {
             // Has to precede the flags: once untiled, the ratio flag replaces the overlay flag of
             // the previous case, which is why set 3 is missing from the expected ids.
             state.SetTileMode(CMIVState::kNotTiled);
             state.SetOverlayFlags(CMIVState::kFlagRatio);
         },
         {9, 10}},
        {"2.5-D", [&] { state.SetRenderingMethod(eRender25D); }, {1, 2, 9}},
        {"free projection",
         [&] {
             // Undoes the 2.5-D case first. Set 1 disappears with the 2.5-D rendering, while set 2
             // stays, now because of the free projection.
             state.SetRenderingMethod(eRender2D);
             state.SetCalculationMethod(eCalcFreeProjection);
         },
         {2, 4, 9}},
        {"quantification",
         [&] {
             // Back to raw data, so that sets 2 and 4 drop out and the quantification alone
             // accounts for 6 and 7.
             state.SetCalculationMethod(eCalcRawData);
             state.SetQuantificationMethod(2);
         },
         {6, 7, 9}},
    };
    for (const SCase& c : cases) {
        c.change();
        std::vector<int32_t> visible;
        // Walks the ids upwards, so the result is sorted, unlike GetVisibleSetIds, which keeps the
        // order of adding.
        for (int32_t id = 0; id < CPropSheetViewerOptions::kSetCount; ++id)
            if (CPropSheetViewerOptions::IsSetIdVisible(id, false))
                visible.push_back(id);
        EXPECT_EQ(visible, c.visible) << c.what;
    }
    EXPECT_FALSE(CPropSheetViewerOptions::IsSetIdVisible(12, false)) << "no such set";
}

// Updates are gathered: the first marks a refresh as pending and the following ones join it.
// Refreshing per message would end at before + 5 instead of before + 1.
TEST_F(ViewerOptionsSheetTest, ABurstOfUpdatesRefreshesTheSheetOnce) {
    CPropSheetViewerOptions& sheet = Sheet();
    // Taken as a baseline because building the sheet may already have counted refreshes.
    const int before = sheet.GetRefreshCount();
    for (int update = 0; update < 5; ++update)
        CLPublisher::PublishNew(new TM_APPLOGIC_UpdateGUI);
    EXPECT_TRUE(sheet.IsRefreshPending());
    // Publishing must return without refreshing; the work is left to the event loop, which the
    // wait below keeps running.
    EXPECT_EQ(sheet.GetRefreshCount(), before);
    // Waits on the pending flag rather than for a fixed time, with five seconds as the limit
    // before the test fails.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.IsRefreshPending(); }, 5000));
    EXPECT_EQ(sheet.GetRefreshCount(), before + 1);
}

TEST_F(ViewerOptionsSheetTest, TheDisplayPageSetsZoomDecorationsAndTargetFinder) {
    // Without an active window the page has nothing to set, so its controls have to be disabled
    // rather than act on a missing viewer.
    Root().SetActiveView(nullptr);
    CPropPageDisp page;
    Shown(page);
    for (UINT id : {CPropPageDisp::kItemZoom, CPropPageDisp::kItemScale, CPropPageDisp::kItemGrid,
                    CPropPageDisp::kItemCoordinates, CPropPageDisp::kItemTargetFinder})
        EXPECT_FALSE(GetDlgItem(page, id)->isEnabled()) << id;

    CModelImageViewer& viewer = ActiveViewer(kZStack);
    page.RefreshPage();
    auto* zoom = Find<QComboBox>(page, CPropPageDisp::kItemZoom);
    // The zoom code is the entry minus 7: entry 0 gives -7, entry 6 gives -1, entry 8 gives 1 and
    // entry 17 gives 10. Entry 7 in the middle is the automatic zoom. Adding or removing an entry
    // before it would shift all codes.
    ASSERT_EQ(zoom->count(), 18);
    EXPECT_TRUE(zoom->isEnabled());
    EXPECT_EQ(zoom->currentIndex(), 7) << "automatic";
    for (const auto& [entry, code] :
         {std::pair{6, -1}, std::pair{8, 1}, std::pair{0, -7}, std::pair{17, 10}}) {
        zoom->setCurrentIndex(entry);
        // Called by hand, since the test changes the selection from code and not as an operator
        // would.
        page.OnZoomChanged();
        EXPECT_EQ(viewer.GetState().GetZoomMode(), code) << entry;
    }
    // The opposite direction: code 1 in the state must select entry 1 + 7 = 8 after a refresh.
    viewer.GetState().SetZoomMode(1);
    page.RefreshPage();
    EXPECT_EQ(zoom->currentIndex(), 8);

    // Starts with a foreign bit set to show that a click changes its own bit alone. Grid adds 2,
    // so 4 becomes 6; coordinates was checked by the 4, so its click clears that bit and 2
    // remains.
    viewer.GetState().SetDecorationFlags(4);
    page.RefreshPage();
    Find<QCheckBox>(page, CPropPageDisp::kItemGrid)->click();
    EXPECT_EQ(viewer.GetState().GetDecorationFlags(), 6u);
    Find<QCheckBox>(page, CPropPageDisp::kItemCoordinates)->click();
    EXPECT_EQ(viewer.GetState().GetDecorationFlags(), 2u);

    Find<QCheckBox>(page, CPropPageDisp::kItemTargetFinder)->click();
    EXPECT_TRUE(TargetFinderVisible);
    Find<QCheckBox>(page, CPropPageDisp::kItemScale)->click();
    // The click asks for a scale bar, but the window decides whether it can show one. The state
    // has to hold that answer, so the expectation compares with EnsureScaleBar instead of with
    // true.
    EXPECT_EQ(viewer.GetState().IsScaleBarShown(), viewer.EnsureScaleBar()) << "the window's answer is kept";
    Find<QCheckBox>(page, CPropPageDisp::kItemScale)->click();
    // Switching off needs no consent from the window, so here the result is fixed.
    EXPECT_FALSE(viewer.GetState().IsScaleBarShown());
}

// The field holds frames per second, the state a period in milliseconds: 1000 / 25 = 40, and 1000
// / 3 gives 333. Rates outside the range are limited, not refused: 100 is stored like 25 (40 ms)
// and 0 like 0.1 (10000 ms), which also avoids a division by zero.
TEST_F(ViewerOptionsSheetTest, TheMoviePageStoresTheSharedPeriod) {
    CModelImageViewer& viewer = ActiveViewer(kZStack);
    CPropPageMovie page;
    Shown(page);
    auto* rate = Find<QLineEdit>(page, CPropPageMovie::kItemRate);
    for (const auto& [text, period] : {std::pair{"25", 40}, std::pair{"0.1", 10000}, std::pair{"3", 333},
                                       std::pair{"100", 40}, std::pair{"0", 10000}}) {
        rate->setText(QString::fromLatin1(text));
        // Setting the text from code does not emit this signal, so the test emits it to stand for
        // leaving the field.
        emit rate->editingFinished();
        EXPECT_EQ(CMIVState::GetMovieInterval(), period) << text;
    }
    // Text that is no number must leave the period as it was, in contrast to a number out of
    // range, which is limited.
    const int32_t kept = CMIVState::GetMovieInterval();
    rate->setText(QStringLiteral("fast"));
    emit rate->editingFinished();
    EXPECT_EQ(CMIVState::GetMovieInterval(), kept) << "not a number";

    // The period is static and so shared by all image windows. On the way back the rate is shown
    // with one decimal: 1000 / 300 = 3.33 appears as 3.3.
    CMIVState::SetMovieInterval(300);
    page.RefreshPage();
    EXPECT_EQ(rate->text(), QStringLiteral("3.3"));
    // The box is the inverse of the stored value: wrap-around 1 shows ping-pong unchecked, and
    // checking it stores 0.
    viewer.GetState().SetMovieWrapAround(1);
    page.RefreshPage();
    auto* pingPong = Find<QCheckBox>(page, CPropPageMovie::kItemPingPong);
    EXPECT_FALSE(pingPong->isChecked());
    pingPong->click();
    EXPECT_EQ(viewer.GetState().GetMovieWrapAround(), 0);
}

// The rate slider pages by a tenth of its range, as the other sliders do, and its arrow keys step by a
// tenth of a frame per second.
TEST_F(ViewerOptionsSheetTest, TheMovieRateSliderPagesByATenthOfItsRangeAndStepsByATenthOfAFrame) {
    ActiveViewer(kZStack);
    CPropPageMovie page;
    // Unlike most page tests this one needs the page really on screen, because the slider must
    // take the focus and the key events.
    Shown(page).show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto* slider = Find<QSlider>(page, CPropPageMovie::kItemRateSlider);
    auto* rate = Find<QLineEdit>(page, CPropPageMovie::kItemRate);
    // Starts at the lower end so that one page up has a known target, the minimum rate plus a
    // tenth of the range.
    slider->setValue(slider->minimum());
    slider->setFocus();
    const double range = CPropPageMovie::kMaxRate - CPropPageMovie::kMinRate;
    QTest::keyClick(slider, Qt::Key_PageUp);
    // The field shows one decimal, so rounding alone can be off by 0.05. The tolerance is just
    // above that and well below a tenth of a frame, so a missing step would still be noticed.
    EXPECT_NEAR(rate->text().toDouble(), CPropPageMovie::kMinRate + range / 10, 0.051) << "a page";
    // The next expectation builds on the rate as shown after paging, which keeps the two key
    // presses independent.
    const double paged = rate->text().toDouble();
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_NEAR(rate->text().toDouble(), paged + 0.1, 0.051) << "a step";
}

// Covers three things on one page: which controls the method enables, that changes wait in the
// queue, and that a refresh does not disturb typing.
TEST_F(ViewerOptionsSheetTest, TheProjectionPageFollowsTheMethodAndQueuesItsChanges) {
    CModelImageViewer& viewer = ActiveViewer(kZStack);
    CPropPageProjection page;
    Shown(page);
    auto* transparent = Find<QAbstractButton>(page, CPropPageProjection::kItemTransparent);
    auto* factor = Find<QLineEdit>(page, CPropPageProjection::kItemFactor);
    EXPECT_FALSE(transparent->isEnabled()) << "raw data";
    EXPECT_FALSE(Find<QLineEdit>(page, CPropPageProjection::kItemThreshold)->isEnabled());

    viewer.GetState().SetCalculationMethod(eCalcProjection);
    // Method 2 is the transparent projection here. Further down the maximum button yields 0, and
    // the sheet test gets 1 from the average button.
    viewer.GetState().GetCalculationSettings().projectionMethod = 2;
    page.RefreshPage();
    EXPECT_TRUE(transparent->isEnabled());
    EXPECT_TRUE(transparent->isChecked());
    EXPECT_TRUE(factor->isEnabled());

    // An 8-bit image limits the threshold to 255.
    auto* threshold = Find<QLineEdit>(page, CPropPageProjection::kItemThreshold);
    threshold->setText(QStringLiteral("1000"));
    emit threshold->editingFinished();
    factor->setText(QStringLiteral("0.25"));
    emit factor->editingFinished();
    factor->setText(QStringLiteral("much"));
    emit factor->editingFinished();
    Find<QAbstractButton>(page, CPropPageProjection::kItemMaximum)->click();
    // Four edits and three commands: the threshold, the factor 0.25 and the method. "much" cannot
    // be read as a number, so the factor set before it stands.
    EXPECT_EQ(GetCommandLogic()->GetQueueCount(), 3) << "a text that is no number queues nothing";
    EXPECT_EQ(RunQueue().size(), 3u);
    const CMIVState::SCalculationSettings& settings = viewer.GetState().GetCalculationSettings();
    // 1000 was entered; the image has one byte per sample, so 255 is the largest value that
    // arrives.
    EXPECT_EQ(settings.projectionThreshold, 255);
    EXPECT_DOUBLE_EQ(settings.transparencyFactor, 0.25);
    EXPECT_EQ(viewer.GetState().GetProjectionMethod(), 0);
    page.RefreshPage();
    EXPECT_FALSE(factor->isEnabled()) << "maximum projection has no factor";

    // A refresh while the operator types in a field leaves the field alone.
    page.show();
    page.activateWindow();
    // A field gets the keyboard focus only in an active window, and the rule tested here depends
    // on that focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    threshold->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return threshold->hasFocus(); }, 5000));
    threshold->clear();
    QTest::keyClicks(threshold, QStringLiteral("12"));
    // The state still holds 255. If the refresh wrote it back into the focused field, the operator
    // would lose the 12 just typed.
    page.RefreshPage();
    EXPECT_EQ(threshold->text(), QStringLiteral("12"));
    // Hiding the page takes the focus from the field, which would emit editingFinished and queue
    // the half-typed 12. The blocker is declared after the page, so it ends before the page is
    // destroyed.
    const QSignalBlocker quiet(threshold);
    page.hide();
}

TEST_F(ViewerOptionsSheetTest, TheProjectionPageShowsItsTextsWhole) {
    ActiveViewer(kZStack);
    CPropPageProjection page;
    Shown(page);
    // Collects the texts that do not fit their controls. Joined into the failure message, they
    // name what has to be widened.
    const QStringList cut = platform::CutTexts(page);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

// The angles are applied as a pair by the button. Typing them queues nothing, and one command then
// carries both.
TEST_F(ViewerOptionsSheetTest, TheSFPPageAppliesTheLightDirection) {
    CModelImageViewer& viewer = ActiveViewer(kZStack);
    viewer.GetState().SetCalculationMethod(eCalcFreeProjection);
    // Free projection alone is not what the test relies on; the SFP method is set with it before
    // the page loads and its button is expected to be enabled.
    viewer.GetState().GetCalculationSettings().projectionMethod = CMIVState::kProjectionSFP;
    CPropPageSFP page;
    Shown(page);
    auto* apply = Find<QPushButton>(page, CPropPageSFP::kItemApply);
    EXPECT_TRUE(apply->isEnabled());
    Find<QLineEdit>(page, CPropPageSFP::kItemLightX)->setText(QStringLiteral("30"));
    Find<QLineEdit>(page, CPropPageSFP::kItemLightY)->setText(QStringLiteral("-45"));
    EXPECT_EQ(GetCommandLogic()->GetQueueCount(), 0);
    apply->click();
    // The preview turns the first angle the other way: 30 entered becomes -30 there, while the
    // window below receives 30 unchanged. The second angle keeps its sign in both.
    EXPECT_EQ(page.GetPreviewAngles(), (std::array<double, 3>{-30.0, -45.0, 0.0}));
    // The light preview turns its light by the same angles.
    EXPECT_EQ(page.GetPreview().GetLightDirection(), (std::array<float, 3>{-30.0f, -45.0f, 0.0f}));
    EXPECT_EQ(GetDlgItem(page, CPropPageSFP::kItemPreview), &page.GetPreview());
    EXPECT_EQ(RunQueue().size(), 1u);
    EXPECT_DOUBLE_EQ(viewer.GetState().GetCalculationSettings().sfpLightAngle1, 30.0);
    EXPECT_DOUBLE_EQ(viewer.GetState().GetCalculationSettings().sfpLightAngle2, -45.0);

    viewer.GetState().SetCalculationMethod(eCalcRawData);
    page.RefreshPage();
    EXPECT_FALSE(apply->isEnabled());
}

TEST_F(ViewerOptionsSheetTest, TheOverlayAndTopographyPagesSetMethodsAndSwitches) {
    CModelImageViewer& viewer = ActiveViewer(kThreeChannels);
    viewer.GetState().SetOverlayMethod(0);
    CPropPageOverlay overlay;
    Shown(overlay);
    auto* trueColour = Find<QAbstractButton>(overlay, CPropPageOverlay::kItemTrueColour);
    // The method radios need an overlay on screen, whereas the primary colours box is usable
    // without one.
    EXPECT_FALSE(trueColour->isEnabled()) << "no overlay shown";
    EXPECT_TRUE(Find<QCheckBox>(overlay, CPropPageOverlay::kItemPrimary)->isEnabled());
    viewer.GetState().SetOverlayFlags(CMIVState::kFlagOverlay);
    // Methods 1 and 0 belong to none of the three radios. Trying both shows that the page then
    // checks none instead of falling back to a default.
    for (int32_t method : {1, 0}) {
        viewer.GetState().SetOverlayMethod(method);
        overlay.RefreshPage();
        for (UINT id :
             {CPropPageOverlay::kItemTrueColour, CPropPageOverlay::kItemDynamic, CPropPageOverlay::kItemOred})
            EXPECT_FALSE(Find<QAbstractButton>(overlay, id)->isChecked()) << method;
    }
    EXPECT_TRUE(trueColour->isEnabled());
    Find<QAbstractButton>(overlay, CPropPageOverlay::kItemDynamic)->click();
    EXPECT_EQ(RunQueue().size(), 1u);
    // The dynamic radio stands for method 3, and the value is in the state because the queue has
    // been run.
    EXPECT_EQ(viewer.GetState().GetOverlayMethod(), 3);
    Find<QCheckBox>(overlay, CPropPageOverlay::kItemPrimary)->click();
    EXPECT_TRUE(viewer.GetState().IsOverlayPrimaryColours());
    EXPECT_EQ(GetCommandLogic()->GetQueueCount(), 0) << "the colouring is no command";

    // This second window becomes the active one, so the topography page reads and changes the
    // stack, no longer the channel image above.
    CModelImageViewer& stack = ActiveViewer(kZStack);
    CPropPageTopo topo;
    Shown(topo);
    auto* invert = Find<QCheckBox>(topo, CPropPageTopo::kItemInvert);
    EXPECT_FALSE(invert->isEnabled()) << "no depth map";
    stack.GetState().SetCalculationMethod(eCalcDepthMap);
    topo.RefreshPage();
    ASSERT_TRUE(invert->isEnabled());
    invert->click();
    Find<QCheckBox>(topo, CPropPageTopo::kItemLevel)->click();
    // Invert and level are written straight into the settings, so they can be read before the
    // queue has run. Method and threshold are commands, which is why RunQueue returns two lines
    // for four changes.
    EXPECT_TRUE(stack.GetState().GetCalculationSettings().invertHeight);
    EXPECT_TRUE(stack.GetState().GetCalculationSettings().level);
    Find<QAbstractButton>(topo, CPropPageTopo::kItemMaximum)->click();
    auto* threshold = Find<QLineEdit>(topo, CPropPageTopo::kItemThreshold);
    threshold->setText(QStringLiteral("77.9"));
    emit threshold->editingFinished();
    EXPECT_EQ(RunQueue().size(), 2u);
    EXPECT_EQ(stack.GetState().GetTopoMethod(), 0);
    // The threshold is a whole number and the fraction is cut off, not rounded: 77.9 becomes 77.
    EXPECT_EQ(stack.GetState().GetCalculationSettings().topoThreshold, 77);
}

// Limits are stored in metres but shown in a unit that suits their size: 0.00025 m and 0.0001 m
// appear as 250.00 and 100.00 with the unit µm. What the operator types is read in that same unit.
TEST_F(ViewerOptionsSheetTest, TheChartPageShowsEveryTracesLimitsInItsDecade) {
    Root().SetActiveView(nullptr);
    CPropPageInteractiveMeasurement page;
    Shown(page);
    EXPECT_TRUE(Find<QCheckBox>(page, CPropPageInteractiveMeasurement::kItemAuto)->isChecked());
    EXPECT_FALSE(GetDlgItem(page, CPropPageInteractiveMeasurement::kItemOff)->isEnabled());
    EXPECT_TRUE(page.GetForms().empty());

    CModelImageViewer& viewer = ActiveViewer(kThreeChannels);
    viewer.SetQuantificationMethod(4);
    // The quantification view is expected to exist once the GUI has been updated; setting the
    // method comes first, as it says which chart is wanted.
    viewer.UpdateGUI();
    ASSERT_NE(viewer.GetQuantificationView(), nullptr);
    viewer.PrepareRendering();
    // The chart has to be calculated before the page is refreshed, since the page makes one form
    // per pane of the chart.
    viewer.GetQuantificationView()->Recalculate();
    CQuantity upper, lower;
    upper.SetFromUnitText(0.00025, L"m");
    lower.SetFromUnitText(0.0001, L"m");
    // The lower limit is passed first and comes back as the first of the pair.
    viewer.GetState().SetChartRange(0, lower, upper);
    page.RefreshPage();
    const int32_t traces = viewer.GetQuantificationView()->GetPaneCount();
    ASSERT_GE(traces, 1);
    ASSERT_EQ(int32_t(page.GetForms().size()), traces);
    CInterActiveMeassureDimInfoWnd& form = *page.GetForms()[0];
    EXPECT_EQ(Find<QLabel>(form, CInterActiveMeassureDimInfoWnd::kItemLabel)->text(),
              QStringLiteral("Trace 01:"));
    EXPECT_EQ(Find<QLineEdit>(form, CInterActiveMeassureDimInfoWnd::kItemUpper)->text(),
              QStringLiteral("250.00"));
    EXPECT_EQ(Find<QLineEdit>(form, CInterActiveMeassureDimInfoWnd::kItemLower)->text(),
              QStringLiteral("100.00"));
    EXPECT_EQ(Find<QLabel>(form, CInterActiveMeassureDimInfoWnd::kItemUnit)->text(), QStringLiteral("[µm]"));
    auto* lowerEdit = Find<QLineEdit>(form, CInterActiveMeassureDimInfoWnd::kItemLower);
    // While scaling is automatic the limits are shown for information and cannot be edited.
    EXPECT_FALSE(lowerEdit->isEnabled());

    // Unchecking "auto" switches to manual scaling, and the existing forms become editable at once
    // without another refresh.
    Find<QCheckBox>(page, CPropPageInteractiveMeasurement::kItemAuto)->click();
    EXPECT_EQ(viewer.GetState().IsManualChartScaling(), 1);
    ASSERT_TRUE(lowerEdit->isEnabled());
    lowerEdit->setText(QStringLiteral("50"));
    emit lowerEdit->editingFinished();
    // 50 is read as 50 µm, thus 0.00005 m. The upper limit, which was not touched, must survive
    // the edit.
    EXPECT_DOUBLE_EQ(viewer.GetState().GetChartRange(0).first.GetValue(), 0.00005);
    EXPECT_DOUBLE_EQ(viewer.GetState().GetChartRange(0).second.GetValue(), 0.00025);

    viewer.SetQuantificationMethod(CMIVState::kNoQuantification);
    viewer.UpdateGUI();
    page.RefreshPage();
    EXPECT_EQ(int32_t(page.GetForms().size()), traces) << "without a chart the forms stay";
}

// A profile chart with as many traces as the test says, one curve each, that measures or not.
class CTracesChart : public quantification_testing::CGivenChart {
public:
    // The count is taken by reference and the lambda captures that reference too, so both follow
    // the test's variable after construction. A test can thus change the number of traces on a
    // living chart; the variable has to outlive it.
    CTracesChart(const int32_t& traces, bool measures)
        : CGivenChart(
              [&traces] {
                  std::vector<CNDAImage*> curves;
                  for (int32_t i = 0; i < traces; ++i)
                      curves.push_back(quantification_testing::Curve({0, 10, 20, 30}));
                  return quantification_testing::Collection(curves);
              },
              0),
          m_traces(traces), m_measures(measures) {}
    // Read anew at each call, so the pane count changes as soon as the test changes its variable.
    int32_t GetImagePaneCount() const override { return m_traces; }
    bool SupportsMeasurement() const override { return m_measures; }

private:
    // Refers to the fixture's m_traces. A copy here would freeze the pane count at its initial
    // value.
    const int32_t& m_traces;
    const bool m_measures;
};

// Puts CTracesChart in place of the profile chart, so that the number of traces and the ability to
// measure are up to the test.
class ChartPageTest : public ViewerOptionsSheetTest {
protected:
    void TearDown() override {
        // The creator holds the fixture's this pointer and is static, so it must be gone before
        // another test asks for a chart.
        CModelQuantificationViewer::SetViewCreator({});
        ViewerOptionsSheetTest::TearDown();
    }
    // The active window's profile chart, calculated once.
    CModelQuantificationViewer& Chart(bool measures) {
        CModelQuantificationViewer::SetViewCreator(
            [this, measures](const char* name) -> std::unique_ptr<CMQVBase> {
                // Gives nothing for any other class name; the test chart stands in for the profile
                // chart alone.
                if (std::string(name) != "CMQVProfile")
                    return nullptr;
                return std::make_unique<CTracesChart>(m_traces, measures);
            });
        CModelImageViewer& viewer = ActiveViewer(kThreeChannels);
        // Method 0 is a real method, the one that asks for the profile chart; having no
        // quantification is a value of its own, kNoQuantification.
        viewer.SetQuantificationMethod(0);
        viewer.UpdateGUI();
        CModelQuantificationViewer* chart = viewer.GetQuantificationView();
        EXPECT_NE(chart, nullptr);
        viewer.PrepareRendering();
        chart->Recalculate();
        return *chart;
    }
    // Reads the captions in the order of the forms, so a comparison checks number, order and
    // numbering at once.
    static std::vector<QString> Labels(const CPropPageInteractiveMeasurement& page) {
        std::vector<QString> labels;
        for (CInterActiveMeassureDimInfoWnd* form : page.GetForms())
            labels.push_back(Find<QLabel>(*form, CInterActiveMeassureDimInfoWnd::kItemLabel)->text());
        return labels;
    }

    // Lives in the fixture because the chart keeps a reference to it. Changing it takes full
    // effect after Recalculate and a refresh of the page.
    int32_t m_traces = 3;
};

TEST_F(ChartPageTest, ThreeTracesGetThreeFormsAndTheSecondAndThirdGoWithTheirTraces) {
    CModelQuantificationViewer& chart = Chart(true);
    ASSERT_EQ(chart.GetTraceCount(), 3);
    CPropPageInteractiveMeasurement page;
    Shown(page);
    EXPECT_EQ(Labels(page), (std::vector<QString>{QStringLiteral("Trace 01:"), QStringLiteral("Trace 02:"),
                                                  QStringLiteral("Trace 03:")}));
    // Remembered by address to prove further down that the form is reused and not built again with
    // the same caption.
    CInterActiveMeassureDimInfoWnd* first = page.GetForms().front();
    // The sheet has its own chart page, separate from the one above; it is opened here to check
    // the set and to take the picture.
    CPropSheetViewerOptions& sheet = Sheet();
    sheet.Refresh();
    ASSERT_TRUE(sheet.SelectSet(CPropSheetViewerOptions::kSetCharts));
    ASSERT_NE(dynamic_cast<CPropPageInteractiveMeasurement*>(sheet.GetActivePage()), nullptr);
    platform::testing::DialogDriver::Screenshot(*m_frame, PROPPAGES_ARTIFACT_DIR,
                                                "viewer-options-charts.png");

    // Three traces become one. The page has to drop the forms for which there is no trace any
    // more, and it does so at its refresh, not when the chart recalculates.
    m_traces = 1;
    chart.Recalculate();
    page.RefreshPage();
    EXPECT_EQ(Labels(page), std::vector<QString>{QStringLiteral("Trace 01:")});
    EXPECT_EQ(page.GetForms().front(), first) << "the first trace keeps its form";
}

TEST_F(ChartPageTest, TheRadiosSwitchTheChartsMeasurementOffAndOn) {
    CModelQuantificationViewer& chart = Chart(true);
    CPropPageInteractiveMeasurement page;
    Shown(page);
    auto* off = Find<QRadioButton>(page, CPropPageInteractiveMeasurement::kItemOff);
    auto* twoPoint = Find<QRadioButton>(page, CPropPageInteractiveMeasurement::kItemTwoPoint);
    for (UINT id :
         {CPropPageInteractiveMeasurement::kItemMeasureGroup, CPropPageInteractiveMeasurement::kItemOff,
          CPropPageInteractiveMeasurement::kItemTwoPoint})
        EXPECT_TRUE(GetDlgItem(page, id)->isEnabled()) << id;
    EXPECT_FALSE(off->isChecked());
    EXPECT_TRUE(twoPoint->isChecked()) << "a new chart measures between two markers";

    QTest::mouseClick(off, Qt::LeftButton);
    EXPECT_EQ(chart.GetMeasurementMode(), CModelQuantificationViewer::kMeasurementOff);
    // Switching measurement off must also reach the idle mode, which goes to 0 and returns to
    // kIdleMode with the two-point radio.
    EXPECT_EQ(chart.GetIdleQuantificationMode(), 0);
    EXPECT_TRUE(off->isChecked());
    EXPECT_FALSE(twoPoint->isChecked());

    QTest::mouseClick(twoPoint, Qt::LeftButton);
    EXPECT_EQ(chart.GetIdleQuantificationMode(), CModelQuantificationViewer::kIdleMode);
    EXPECT_FALSE(off->isChecked());
    EXPECT_TRUE(twoPoint->isChecked());

    // A mode the page does not know leaves both radios as they are.
    chart.SetMeasurementMode(7);
    page.RefreshPage();
    EXPECT_TRUE(twoPoint->isChecked());
    EXPECT_FALSE(off->isChecked());
}

TEST_F(ChartPageTest, AChartThatDoesNotMeasureKeepsTheRadiosDisabled) {
    Chart(false);
    CPropPageInteractiveMeasurement page;
    Shown(page);
    // The traces and their limits do not depend on measuring, so the three forms appear although
    // the radios are disabled.
    EXPECT_EQ(page.GetForms().size(), 3u);
    for (UINT id :
         {CPropPageInteractiveMeasurement::kItemMeasureGroup, CPropPageInteractiveMeasurement::kItemOff,
          CPropPageInteractiveMeasurement::kItemTwoPoint})
        EXPECT_FALSE(GetDlgItem(page, id)->isEnabled()) << id;
}

// Goes the operator's way: the latched button notice opens the sheet through the dispatcher, a
// page queues a command, and closing the sheet resets the action.
TEST_F(ViewerOptionsSheetTest, TheGuiActionOpensTheSheetInItsFrameOverAProjection) {
    auto main = std::make_unique<QWidget>();
    // Must precede the notice, as the frame is then looked for among the descendants of this
    // window.
    SetMainWnd(main.get());
    main->resize(900, 700);
    main->show();
    CModelImageViewer& viewer = ActiveViewer(kZStack);
    viewer.GetState().SetCalculationMethod(eCalcProjection);
    // The fields are the sender, the id and the code; the id selects the action and the latched
    // code asks for opening.
    const NMHDR open{nullptr, CPropSheetViewerOptions::kOptionsNotice, UINT(kButtonLatched)};
    m_dispatcher.Execute(open.idFrom, &open);
    CPropSheetViewerOptions* sheet = SheetIn(*main);
    ASSERT_NE(sheet, nullptr);
    QWidget* frame = sheet->window();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Viewer Options"));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(sheet->IsPreferences());
    // The sheet opens on the projections because the window already shows one when the sheet is
    // built.
    EXPECT_EQ(sheet->GetCurrentSetId(), CPropSheetViewerOptions::kSetProjections);

    // A change on the projection page reaches the window through the queue.
    auto* page = dynamic_cast<CPropPageProjection*>(sheet->GetActivePage());
    ASSERT_NE(page, nullptr);
    Find<QAbstractButton>(*page, CPropPageProjection::kItemAverage)->click();
    EXPECT_EQ(RunQueue().size(), 1u);
    EXPECT_EQ(viewer.GetState().GetProjectionMethod(), 1);
    sheet->Refresh();
    platform::testing::DialogDriver::Screenshot(*frame, PROPPAGES_ARTIFACT_DIR, "viewer-options-sheet.png");

    // Closing the sheet tells the action, which destroys the frame.
    QPointer<QWidget> closing = frame;
    sheet->close();
    // The frame does not have to be gone when close returns, so the test keeps the event loop
    // running until it is.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }, 5000));
    EXPECT_FALSE(m_dispatcher.IsChecked(CPropSheetViewerOptions::kOptionsNotice, nullptr));
    main.reset();
}

TEST_F(ViewerOptionsSheetTest, TheSheetInItsFrameClosesFromItsCloseButtonAndKeepsDefDisabled) {
    auto main = std::make_unique<QWidget>();
    SetMainWnd(main.get());
    main->resize(900, 700);
    main->show();
    ActiveViewer(kZStack);
    const NMHDR open{nullptr, CPropSheetViewerOptions::kOptionsNotice, UINT(kButtonLatched)};
    m_dispatcher.Execute(open.idFrom, &open);
    CPropSheetViewerOptions* sheet = SheetIn(*main);
    ASSERT_NE(sheet, nullptr);
    CLButton* close = sheet->GetCloseButton();
    CLButton* def = sheet->GetDefButton();
    ASSERT_NE(close, nullptr);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(GetDlgCtrlID(*close), CPropSheetViewerOptions::kCloseButtonId);
    EXPECT_EQ(GetDlgCtrlID(*def), CPropSheetViewerOptions::kDefButtonId);
    // Both stand in the strip under the pages, where they cover nothing of them.
    const QRect tabs = sheet->GetTabs().geometry();
    // Both buttons are placed from the lower right corner: 62 above the bottom, with 60 and 193 to
    // the right edge. The expectation follows the sheet's size and does not fix absolute
    // positions.
    EXPECT_EQ(close->pos(), QPoint(sheet->width() - 60, sheet->height() - 62));
    EXPECT_EQ(def->pos(), QPoint(sheet->width() - 193, sheet->height() - 62));
    EXPECT_GT(close->geometry().top(), tabs.bottom());
    EXPECT_LE(close->geometry().bottom(), sheet->height());
    // The frame adds no room of its own; a larger one would leave an empty border around the
    // sheet.
    EXPECT_EQ(sheet->window()->size(), sheet->GetSheetSize());
    EXPECT_TRUE(close->IsEnabled());
    EXPECT_FALSE(def->IsEnabled());
    platform::testing::DialogDriver::Screenshot(*sheet->window(), PROPPAGES_ARTIFACT_DIR,
                                                "viewer-options-buttons.png");

    // "Def." does nothing; "Close" closes the sheet as its close box does, and the action destroys it.
    QPointer<QWidget> frame = sheet->window();
    QTest::mouseClick(def, Qt::LeftButton);
    // Lets a close that was merely posted take effect, so that the frame still being there means
    // something.
    QCoreApplication::processEvents();
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(m_dispatcher.IsChecked(CPropSheetViewerOptions::kOptionsNotice, nullptr));
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000));
    EXPECT_FALSE(m_dispatcher.IsChecked(CPropSheetViewerOptions::kOptionsNotice, nullptr));
    main.reset();
}

TEST_F(ViewerOptionsSheetTest, TheExperimentOverviewShowsTheSheetInPreferencesMode) {
    // Declared before the tab, so the tab is destroyed first and does not lose its parent too
    // early.
    QWidget parent;
    CDescriptorDockTab tab;
    tab.Create(&parent);
    CPropSheetViewerOptions* sheet = SheetIn(*tab.GetOptionsSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->IsPreferences());
    // The overview must give at least the sheet's own height, or part of the pages would be cut
    // off.
    EXPECT_GE(tab.GetContentSize().height(), sheet->GetSheetSize().height());
    EXPECT_EQ(sheet->GetCloseButton(), nullptr) << "the pane closes with the overview";
    EXPECT_EQ(sheet->GetDefButton(), nullptr);
}

// Typing starts a delay, and the value is queued when it has run out. The test also checks that a
// page outside the 2.5-D view sends nothing and that the stretch goes to the height scale of the
// mode shown.
TEST_F(ViewerOptionsSheetTest, TheMeshPageAppliesTheStretchOnceTheOperatorStopsTyping) {
    CModelImageViewer& flat = ActiveViewer(kZStack);
    CPropPage25DMesh idle;
    Shown(idle);
    for (UINT id :
         {CPropPage25DMesh::kItemStretch, CPropPage25DMesh::kItemDownsample, CPropPage25DMesh::kItemSurface,
          CPropPage25DMesh::kItemPerspective, CPropPage25DMesh::kItemDetail})
        EXPECT_FALSE(GetDlgItem(idle, id)->isEnabled()) << "not in the 2.5-D view: " << id;
    // Even with a changed text in the field, the page must not send: outside the 2.5-D view it
    // does not take the text over.
    Find<QLineEdit>(idle, CPropPage25DMesh::kItemStretch)->setText(QStringLiteral("3"));
    idle.ApplyNow();
    EXPECT_EQ(GetCommandLogic()->GetQueueCount(), 0) << "the members stay as loaded";

    // Runs the same steps for the intensity mesh and for the depth map, with a fresh window each
    // time so that both scales start untouched.
    for (const bool topography : {false, true}) {
        CModelImageViewer& viewer = ActiveViewer(kZStack);
        if (topography)
            viewer.GetState().SetCalculationMethod(eCalcDepthMap);
        // The rendering method has to be set before the page is shown, because the page reads
        // there whether it may be used.
        viewer.GetState().SetRenderingMethod(eRender25D);
        CPropPage25DMesh page;
        Shown(page);
        EXPECT_EQ(page.IsTopographyMode(), topography);
        auto* stretch = Find<QLineEdit>(page, CPropPage25DMesh::kItemStretch);
        ASSERT_TRUE(stretch->isEnabled());
        stretch->clear();
        // Real key presses, since the delayed apply reacts to typing; text set from code would not
        // show that.
        QTest::keyClicks(stretch, QStringLiteral("7.5"));
        EXPECT_TRUE(page.IsApplyPending());
        EXPECT_EQ(GetCommandLogic()->GetQueueCount(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page.IsApplyPending(); }, 5000));
        EXPECT_EQ(RunQueue().size(), 1u) << "only the stretch differs";
        EXPECT_FLOAT_EQ(topography ? viewer.GetTopoScaleHeight() : viewer.GetMeshScaleHeight(), 7.5f);
        // The other mode's scale must keep its -1, so a value typed for the topography does not
        // change the intensity mesh, nor the other way round.
        EXPECT_FLOAT_EQ(topography ? viewer.GetMeshScaleHeight() : viewer.GetTopoScaleHeight(), -1.0f);

        // A stretch out of range is refused and queues nothing.
        stretch->setText(QStringLiteral("200"));
        // Applies without waiting for the delay, so the refusal is known when the call returns.
        page.ApplyNow();
        EXPECT_EQ(GetCommandLogic()->GetQueueCount(), 0);
        ASSERT_FALSE(m_boxes.Shown().empty());
        EXPECT_EQ(m_boxes.Shown().back().text, L"Please enter a number between 0.001 and 100.");
    }
    (void)flat;
}

TEST_F(ViewerOptionsSheetTest, TheIsolineIntervalOfAnIntensityHeightShowsNoLengthUnit) {
    CModelImageViewer& viewer = ActiveViewer(kZStack);
    viewer.GetState().SetRenderingMethod(eRender25D);
    // The page takes its interval from the grid's value range, so a grid loaded from the shown
    // image has to be in the mesh context before the page is shown.
    auto grid = std::make_unique<C3DGridData>();
    ASSERT_TRUE(grid->Load(viewer.GetShownImage()));
    viewer.GetContext().GetMeshContext().AddGridData(std::move(grid));
    CPropPage25DMesh page;
    Shown(page);
    // One byte per sample gives a range of 256, and a tenth of it is 25.6, shown with three
    // decimals.
    EXPECT_EQ(Find<QLineEdit>(page, CPropPage25DMesh::kItemInterval)->text().toStdString(), "25.600")
        << "a tenth of the samples' range";
    EXPECT_EQ(Find<QLabel>(page, CPropPage25DMesh::kItemUnit)->text().toStdString(), "");
}

TEST_F(ViewerOptionsSheetTest, TheNavigationPageKeepsTheWholeTurnsAndSwapsYAndZ) {
    CModelImageViewer& viewer = ActiveViewer(kZStack);
    viewer.GetState().SetRenderingMethod(eRender3D);
    C3DTransformation turned;
    // The page swaps Y and Z and shows angles within one turn: 400 appears as 40 in X, the
    // internal z of -30 as 330 in the Y field, and the internal y of 10 in the Z field. The
    // translation (1, 2, 3) shows 3 in Y and 2 in Z.
    turned.SetRotation(400.0f, 10.0f, -30.0f);
    turned.SetTranslation(1.0f, 2.0f, 3.0f);
    viewer.Set3DTransformation(turned);
    CPropPage3DNavigation page;
    Shown(page);
    EXPECT_EQ(Find<QLineEdit>(page, CPropPage3DNavigation::kItemRotX)->text(), QStringLiteral("40.00"));
    EXPECT_EQ(Find<QLineEdit>(page, CPropPage3DNavigation::kItemRotY)->text(), QStringLiteral("330.00"));
    EXPECT_EQ(Find<QLineEdit>(page, CPropPage3DNavigation::kItemRotZ)->text(), QStringLiteral("10.00"));
    EXPECT_EQ(Find<QLineEdit>(page, CPropPage3DNavigation::kItemTransY)->text(), QStringLiteral("3.00"));
    EXPECT_EQ(Find<QLineEdit>(page, CPropPage3DNavigation::kItemTransZ)->text(), QStringLiteral("2.00"));
    page.ApplyNow();
    EXPECT_EQ(RunQueue().size(), 1u);
    const C3DVector rotation = viewer.Get3DTransformation().GetRotation();
    // Applying without an edit must not change the view: the page adds the turns it took off for
    // display, so 400 comes back, not 40, and -30, not 330.
    EXPECT_FLOAT_EQ(rotation.x, 400.0f);
    EXPECT_FLOAT_EQ(rotation.y, 10.0f);
    EXPECT_FLOAT_EQ(rotation.z, -30.0f);

    // An empty field does not start the delayed apply.
    auto* rotY = Find<QLineEdit>(page, CPropPage3DNavigation::kItemRotY);
    rotY->clear();
    // Backspace in an empty field changes nothing. An empty text is no angle, so it must not be
    // applied as one.
    QTest::keyClick(rotY, Qt::Key_Backspace);
    EXPECT_FALSE(page.IsApplyPending());

    // "Top view" runs at once, "Side view" waits in the queue.
    Find<QPushButton>(page, CPropPage3DNavigation::kItemTopView)->click();
    EXPECT_EQ(GetCommandLogic()->GetQueueCount(), 0);
    // Read without running the queue, which shows that the command was carried out by the click
    // itself.
    EXPECT_FLOAT_EQ(viewer.Get3DTransformation().GetRotation().x, 90.0f);
    Find<QPushButton>(page, CPropPage3DNavigation::kItemSideView)->click();
    EXPECT_EQ(GetCommandLogic()->GetQueueCount(), 1);
    RunQueue();
    EXPECT_FLOAT_EQ(viewer.Get3DTransformation().GetRotation().y, -30.0f);

    // Huge and non-finite angles: the first shown within one turn, the second as 0 and not sent.
    for (const float angle : {1.0e30f, NAN, INFINITY, -720.0f, -90.0f}) {
        // Splits an angle into the part shown and the whole turns taken off, so that their sum
        // gives the angle back: -90 becomes 270 and -360, and -720 becomes 0 and -720.
        const auto [normal, turns] = CPropPage3DNavigation::Normalise(angle);
        EXPECT_GE(normal, 0.0f) << angle;
        // The upper bound is exclusive: a full turn has to appear as 0, not as 360.
        EXPECT_LT(normal, 360.0f) << angle;
        if (std::isfinite(angle)) {
            // Compared as floats with a tolerance, because at 1.0e30 neighbouring floats lie much
            // further apart than one turn.
            EXPECT_FLOAT_EQ(normal + turns, angle);
        } else {
            EXPECT_EQ(normal, 0.0f);
        }
    }
    EXPECT_FLOAT_EQ(CPropPage3DNavigation::Normalise(-90.0f).first, 270.0f);
    turned.SetRotation(NAN, 0.0f, 0.0f);
    viewer.Set3DTransformation(turned);
    page.RefreshPage();
    EXPECT_EQ(Find<QLineEdit>(page, CPropPage3DNavigation::kItemRotX)->text(), QStringLiteral("0.00"));
    page.ApplyNow();
    // The field shows 0.00 in place of the NaN, but applying must neither send the NaN nor replace
    // it by that 0.
    EXPECT_EQ(GetCommandLogic()->GetQueueCount(), 0);
}

TEST_F(ViewerOptionsSheetTest, TheGraphicElementsPageSendsItsMaskEveryTime) {
    CModelImageViewer& viewer = ActiveViewer(kZStack);
    // Starts with two elements shown, so that removing one proves that the other is kept.
    viewer.Set3DCoordSystemElements(CPropPage3DCoordSystem::kMaskBoundingBox |
                                    CPropPage3DCoordSystem::kMaskAxes);
    CPropPage3DCoordSystem page;
    Shown(page);
    auto* box = Find<QCheckBox>(page, CPropPage3DCoordSystem::kItemBoundingBox);
    EXPECT_TRUE(box->isChecked());
    box->click();
    // The scale belongs to the bounding box and cannot be chosen without it.
    EXPECT_FALSE(Find<QCheckBox>(page, CPropPage3DCoordSystem::kItemScale)->isEnabled());
    // Two lines come back although there was one click, so the number of commands is not the
    // number of changes; what counts is the mask left at the end.
    EXPECT_EQ(RunQueue().size(), 2u);
    EXPECT_EQ(viewer.Get3DCoordSystemElements(), CPropPage3DCoordSystem::kMaskAxes);
}

TEST_F(ViewerOptionsSheetTest, ACytofluorogramOffersTheMulticolorSetWithItsFourPages) {
    CModelImageViewer& viewer = ActiveViewer(kThreeChannels);
    // Built after the window was activated, so the display set is there without a refresh.
    CPropSheetViewerOptions& sheet = Sheet();
    EXPECT_EQ(sheet.GetVisibleSetIds(), (std::vector<int32_t>{9}));

    // The cytofluorogram's set ranks above the display: it is chosen as it appears. Untiled, the
    // overlay flags are set as given rather than added.
    viewer.GetState().SetTileMode(CMIVState::kNotTiled);
    viewer.GetState().SetOverlayFlags(CMIVState::kFlagCyto2D);
    sheet.Refresh();
    EXPECT_EQ(sheet.GetVisibleSetIds(), (std::vector<int32_t>{9, CPropSheetViewerOptions::kSetMulticolor}));
    EXPECT_EQ(sheet.GetCurrentSetId(), CPropSheetViewerOptions::kSetMulticolor);
    EXPECT_EQ(sheet.GetIconList().currentItem()->text(), QStringLiteral("Multicolor"));
    QTabWidget& tabs = sheet.GetTabs();
    ASSERT_EQ(tabs.count(), 4);
    const QStringList captions{"Input", "Color", "View", "Mask"};
    for (int index = 0; index < tabs.count(); ++index)
        EXPECT_EQ(tabs.tabText(index), captions[index]) << index;
    EXPECT_NE(dynamic_cast<CPropPageMulticolorInput*>(sheet.GetActivePage()), nullptr);
    platform::testing::DialogDriver::Screenshot(*m_frame, PROPPAGES_ARTIFACT_DIR,
                                                "viewer-options-multicolor.png");

    // The sheet's own mask page reads the window when its tab is chosen; the shared one stays apart.
    tabs.setCurrentIndex(3);
    auto* mask = dynamic_cast<CPropPageMulticolorMasking*>(sheet.GetActivePage());
    ASSERT_NE(mask, nullptr);
    // The shared instance would be taken out of its other place if the sheet used it as a tab, so
    // the sheet must have its own.
    EXPECT_NE(mask, &CPropPageMulticolorMasking::GetInstance());
    EXPECT_EQ(mask->GetMaskMode(), viewer.GetCytoMaskMode());

    // A shown mask alone keeps the set; without either the set goes.
    viewer.GetState().SetOverlayFlags(0);
    // Either condition is enough for the set, the cytofluorogram flag or a shown mask. Clearing
    // the flags first leaves the mask as the only reason.
    viewer.GetState().SetMaskShown(true);
    sheet.Refresh();
    EXPECT_EQ(sheet.GetCurrentSetId(), CPropSheetViewerOptions::kSetMulticolor);
    viewer.GetState().SetMaskShown(false);
    sheet.Refresh();
    EXPECT_EQ(sheet.GetVisibleSetIds(), (std::vector<int32_t>{9}));
}

TEST_F(ViewerOptionsSheetTest, TheMaskPageQueuesTogglesAndTheMode) {
    // The shared instance outlives a single test, so whatever is left in it meets the next user of
    // the page.
    CPropPageMulticolorMasking& page = CPropPageMulticolorMasking::GetInstance();
    EXPECT_EQ(&page, &CPropPageMulticolorMasking::GetInstance());
    Root().SetActiveView(nullptr);
    Shown(page);
    // -1 means that no mode has been read; the value changes once a window is active and the page
    // has been refreshed.
    EXPECT_EQ(page.GetMaskMode(), -1) << "no window: nothing read";
    EXPECT_FALSE(GetDlgItem(page, CPropPageMulticolorMasking::kItemCoveredBlue)->isEnabled());

    CModelImageViewer& viewer = ActiveViewer(kThreeChannels);
    page.RefreshPage();
    EXPECT_EQ(page.GetMaskMode(), viewer.GetCytoMaskMode());
    Find<QCheckBox>(page, CPropPageMulticolorMasking::kItemActive)->click();
    auto* blue = Find<QAbstractButton>(page, CPropPageMulticolorMasking::kItemCoveredBlue);
    ASSERT_TRUE(blue->isEnabled());
    // Allowed after the mask has been switched on. The page shows mode 3 at once, while the window
    // gets it when the queue runs, together with the switch: two commands.
    blue->click();
    EXPECT_EQ(page.GetMaskMode(), 3);
    EXPECT_EQ(RunQueue().size(), 2u);
    EXPECT_TRUE(viewer.IsCytoMaskEnabled());
    EXPECT_EQ(viewer.GetCytoMaskMode(), 3);

    // Switching the mask off disables the rest at once.
    Find<QCheckBox>(page, CPropPageMulticolorMasking::kItemActive)->click();
    for (UINT id : {CPropPageMulticolorMasking::kItemInverted, CPropPageMulticolorMasking::kItemMaskOnly,
                    CPropPageMulticolorMasking::kItemCoveredBlue})
        EXPECT_FALSE(GetDlgItem(page, id)->isEnabled()) << id;
    // Carries out the switch-off, so that no command for this window stays behind in the queue.
    RunQueue();
    page.hide();
}

} // namespace

// Every page of every set, shown in the sheet as the operator opens it, shows its texts whole and holds
// its items inside the room the sheet gives it, apart from each other.
static void ExpectEveryPageWholeInside(CPropSheetViewerOptions& sheet) {
    // OnShowAll toggles, so calling it with the box already checked would hide the sets instead of
    // offering them all.
    if (!sheet.GetShowAllBox().isChecked())
        sheet.OnShowAll();
    ASSERT_FALSE(sheet.GetVisibleSetIds().empty());
    for (const int32_t set : sheet.GetVisibleSetIds()) {
        // A failed ASSERT leaves this helper, not the test that called it; the caller goes on with
        // its next line.
        ASSERT_TRUE(sheet.SelectSet(set));
        QTabWidget& tabs = sheet.GetTabs();
        for (int tab = 0; tab < tabs.count(); ++tab) {
            tabs.setCurrentIndex(tab);
            // Gives the page its activation and layout before anything is measured; the geometry
            // could otherwise be that of the page before it was laid out.
            QCoreApplication::processEvents();
            QWidget& page = *tabs.widget(tab);
            const std::string name = tabs.tabText(tab).toStdString();
            const QStringList cut = platform::CutTexts(page);
            EXPECT_TRUE(cut.isEmpty()) << name << ":\n" << cut.join(QLatin1Char('\n')).toStdString();
            // Direct children alone, because geometry is relative to the parent: the rectangle of
            // a nested widget could not be compared with the page's.
            const auto items = page.findChildren<const QWidget*>(Qt::FindDirectChildrenOnly);
            for (const QWidget* item : items) {
                // Asks whether the item would show with the page, so items hidden on purpose may
                // lie anywhere.
                if (!item->isVisibleTo(&page))
                    continue;
                EXPECT_TRUE(page.rect().contains(item->geometry()))
                    << name << ": item " << GetDlgCtrlID(*item) << " leaves the page " << page.width() << "x"
                    << page.height() << " at " << item->geometry().right() << ","
                    << item->geometry().bottom();
                // Compares each visible item with its siblings. Group boxes are left out on both
                // sides, since they are meant to enclose other items.
                for (const QWidget* other : items)
                    EXPECT_TRUE(other == item || !other->isVisibleTo(&page) ||
                                qobject_cast<const QGroupBox*>(item) ||
                                qobject_cast<const QGroupBox*>(other) ||
                                !item->geometry().intersects(other->geometry()))
                        << name << ": item " << GetDlgCtrlID(*item) << " over item " << GetDlgCtrlID(*other);
            }
        }
    }
}

TEST_F(ViewerOptionsSheetTest, EveryPageOfTheSheetShowsItsTextsWholeInsideThePage) {
    ActiveViewer(kZStack);
    ExpectEveryPageWholeInside(Sheet());
}

// In the experiment overview, narrower than the icon column beside the pages, the sheet takes the
// overview's width beside the room of the bar that scrolls it up and down: the icons above the tabs, each
// page's items flowed inside it, its texts whole. A tall overview gives it the room it takes at that width
// with every set offered, so that it shows whole and the tree above keeps its height whatever sets are
// offered; a wide overview gets the own layout back.
TEST_F(ViewerOptionsSheetTest, InTheNarrowOverviewTheSheetTakesItsWidthWithEveryPageWhole) {
    ActiveViewer(kZStack);
    QWidget parent;
    // Narrow enough that the sheet's own layout does not fit, and tall enough that height is no
    // limit.
    parent.resize(200, 2000);
    CDescriptorDockTab tab;
    tab.Create(&parent);
    parent.show();
    CPropSheetViewerOptions* sheet = SheetIn(*tab.GetOptionsSheet());
    ASSERT_NE(sheet, nullptr);
    // Taken before the first Layout call, to show that the reported content size does not shrink
    // with the narrow layout.
    const QSize own = tab.GetContentSize();
    // The width depends on the style in use, so it is asked for instead of written as a number.
    const int bar = QScrollBar(Qt::Vertical).sizeHint().width();
    ASSERT_GT(own.width(), 190) << "the sheet's own layout is wider than the overview";
    // The arguments are left, top, right and bottom: 192 - 2 = 190 for the overview, and the sheet
    // gets that less the scroll bar's width.
    tab.Layout(2, 2, 192, 1998);
    QCoreApplication::processEvents();
    EXPECT_EQ(tab.GetContentSize(), own);
    EXPECT_EQ(tab.GetOptionsSheet()->width(), 190) << "nothing to scroll sideways";
    EXPECT_EQ(sheet->width(), 190 - bar);
    // Stacked layout: the tabs begin below the icon list. In the wide layout at the end they stand
    // to its right instead.
    EXPECT_GT(sheet->GetTabs().geometry().top(), sheet->GetIconList().geometry().bottom());
    EXPECT_GE(tab.GetOptionsSheet()->height(), sheet->height()) << "the sheet shows whole below the tree";
    ExpectEveryPageWholeInside(*sheet);

    // Exactly the own width plus the bar, the smallest width at which the icon column must return
    // beside the pages.
    tab.Layout(2, 2, 2 + own.width() + bar, 1998);
    EXPECT_EQ(tab.GetContentSize(), own);
    EXPECT_GT(sheet->GetTabs().geometry().left(), sheet->GetIconList().geometry().right());
}
