// The image window's buttons through the real dispatcher and table, on windows of experiments in the
// store: display, projection, quantification and ROI tools, the zoom list and the annotation buttons.

#include "commands/actions/ViewerZoomAction.h"
#include "commands/actions/tests/ActionsOnStoreTest.h"
#include "commands/cmd/AnnotationCommands.h"
#include "commands/cmd/ProjectionCommands.h"
#include "commands/cmd/ViewerAnalysisCommands.h"
#include "commands/cmd/ViewerDisplayCommands.h"
#include "commands/core/CmdSet3DTransformation.h"
#include "commands/core/CommandLogic.h"

#include "automation/core/ModelMessages.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "controls/bars/MenueControl.h"
#include "foundation/LMessageManager.h"
#include "foundation/LSubscriber.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "jobs/Bleacher.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "render3d/core/MIVStrategy.h"
#include "render3d/core/annotation/ModelAnnotation.h"
#include "render3d/core/annotation/ModelAnnotations.h"

#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using documents_testing::SDimension;

// Counts the refresh messages published while it lives.
class UpdateCounter : public CLSubscriber {
public:
    // Subscribed directly, so a count read right after a command already includes the refresh it
    // published.
    UpdateCounter() { Subscribe(typeid(TM_APPLOGIC_UpdateGUI), kSubscribeDirect); }
    // The counters live inside test bodies, so they have to leave the message list before they are
    // gone.
    ~UpdateCounter() override { Unsubscribe(typeid(TM_APPLOGIC_UpdateGUI)); }
    void OnMessage(CLSubscriptive*) override { ++count; }
    int count = 0;
};

// Panes that cannot be brought up to date while the switch is set.
class CFailingStrategy : public CMIVStrategy {
public:
    // Keeps a reference, not a copy, so that a test can lay out its window first and turn the
    // failure on afterwards.
    explicit CFailingStrategy(const bool& fails) : m_fails(fails) {}
    void UpdateLayout(const RECT*) override {}
    bool Paint(HWND, CDC&, const RECT&, const CNDGenericRange*) override { return true; }
    // The one method that can fail. It throws the application's own error type, and its text
    // "panes lost" is searched for in the log.
    void Prepare() override {
        if (m_fails)
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"panes lost", L"test", 1));
    }
    void UpdateRange(const CNDGenericRange&, HWND) override {}
    std::unique_ptr<CNDGenericRange> GetDisplayRange(CNDGenericRange&) override { return nullptr; }
    void ReleasePanes() override {}
    void ClearCache() override {}

private:
    const bool& m_fails;
};

// One stack has channels but a single section, the other has sections but no channel dimension, so
// tests can tell which of the two a button depends on.
const std::vector<SDimension> kThreeChannels{{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 3}};
const std::vector<SDimension> kZStack{{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Z, 4}};

class ViewerActionsOnStoreTest : public ActionsOnStoreTest {
protected:
    void SetUp() override {
        ActionsOnStoreTest::SetUp();
        // The recorder is static. It collects the macro lines in the order in which commands
        // record them, and returning true accepts the line.
        CCommandLogic::SetMacroRecorder([this](const CString& line) {
            m_recorded.push_back(line.Str());
            return true;
        });
        GetCommandLogic()->StartRecording();
    }
    void TearDown() override {
        // Undone in reverse order: recording stops before its receiver is removed. The bleach
        // switch is also shared by the process, and one test turns it on.
        GetCommandLogic()->StopRecording();
        CCommandLogic::SetMacroRecorder({});
        CBleacher::EnableBleach(false);
        ActionsOnStoreTest::TearDown();
    }

    // The active window of a new experiment, showing a new image of those dimensions with its panes laid
    // out.
    CModelImageViewer& ActiveViewer(const std::vector<SDimension>& dimensions) {
        CModelExperiment& experiment = AddExperiment();
        AddImage(experiment, L"Shown", dimensions);
        CModelImageViewer& viewer = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
        viewer.SelectImage(L"Shown");
        viewer.Activate();
        viewer.UpdateGUI();
        return viewer;
    }
    // The code is a button event or, for the zoom list, the id of the chosen entry. The sender
    // matters to actions that open a list beside their button.
    bool Send(UINT id, int32_t code, QWidget* sender = nullptr) {
        const NMHDR notice{sender, id, UINT(code)};
        return m_dispatcher.Execute(id, &notice);
    }
    // Send does not ask this first, so a test can also send a button that is grey.
    bool Enabled(UINT id) { return m_dispatcher.IsEnabled(id, nullptr); }
    bool Checked(UINT id) { return m_dispatcher.IsChecked(id, nullptr); }
    // For commands with arguments that no button supplies. The command is released after the run,
    // so the caller must not use it again.
    static void Run(CCommand* command) { GetCommandLogic()->ExecuteAndRelease(command); }
    static CModelAnnotation& NewSheet() { return *Root().GetAnnotations()->CreateAnnotation(CString()); }
    // Asks for channels 0 to 2, so the window has to show an image with three channels.
    static std::vector<bool> ShownChannels(CModelImageViewer& viewer) {
        return {viewer.IsChannelEnabled(0), viewer.IsChannelEnabled(1), viewer.IsChannelEnabled(2)};
    }

    std::vector<std::wstring> m_recorded;
    platform::testing::MessageBoxRecorder m_boxes;
};

TEST_F(ViewerActionsOnStoreTest, TheChannelButtonsShowOneChannelAloneUntiledAndToggleItTiled) {
    CModelImageViewer& viewer = ActiveViewer(kThreeChannels);
    EXPECT_TRUE(Enabled(35046));
    EXPECT_FALSE(Enabled(35047)); // the image has no fourth channel

    ASSERT_TRUE(Send(35038, kButtonLatched)); // single
    Send(35046, kButtonLatched);
    // Untiled, choosing the third channel switches the other two off.
    EXPECT_EQ(ShownChannels(viewer), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(Checked(35046));

    Send(35039, kButtonLatched); // tiled
    // Going to tiled brings the hidden channels back.
    ASSERT_EQ(ShownChannels(viewer), (std::vector<bool>{true, true, true}));
    // Tiled, the release hides the third channel and the next latch shows it again, while the
    // other two keep their state.
    Send(35046, kButtonReleased);
    EXPECT_EQ(ShownChannels(viewer), (std::vector<bool>{true, true, false}));
    Send(35046, kButtonLatched);
    EXPECT_EQ(ShownChannels(viewer), (std::vector<bool>{true, true, true}));
    // Macros number channels from 1, so index 2 appears as eChannel3. Showing and hiding record
    // the same line.
    EXPECT_EQ(m_recorded, (std::vector<std::wstring>{
                              L"\tActiveWindow.Tiled = false", L"\tActiveWindow.EnableChannel eChannel3",
                              L"\tActiveWindow.Tiled = true", L"\tActiveWindow.EnableChannel eChannel3",
                              L"\tActiveWindow.EnableChannel eChannel3"}));
}

TEST_F(ViewerActionsOnStoreTest, TheFrameButtonsStepThroughEverySectionOfAStackShownTiled) {
    // Two panes but eight sections: if the buttons counted panes, Next would turn grey after one
    // step.
    CModelImageViewer& viewer =
        ActiveViewer({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 2}, {NDKind::Z, 8}});
    Send(35039, kButtonLatched); // tiled: a pane a channel
    ASSERT_EQ(viewer.GetPaneCount(), 2);
    const auto section = [&] { return viewer.GetState().GetSelectedFrame(); };
    // 35088 goes to the last section, 35089 to the first, 35051 to the next and 35052 to the
    // previous one. Sections count from 0, so the last of eight is 7.
    Send(35088, kButtonDown);
    EXPECT_EQ(section(), 7);
    EXPECT_FALSE(Enabled(35051));
    Send(35089, kButtonDown);
    EXPECT_EQ(section(), 0);
    EXPECT_FALSE(Enabled(35089));
    // Starts on section 0. Before each of the seven steps Next must still be enabled, and after
    // the last one it must be grey.
    for (int32_t next = 1; next < 8; ++next) {
        ASSERT_TRUE(Enabled(35051)) << next;
        EXPECT_TRUE(Enabled(35088)) << next;
        Send(35051, kButtonDown);
        EXPECT_EQ(section(), next);
    }
    EXPECT_FALSE(Enabled(35051));
    EXPECT_FALSE(Enabled(35088));
    Send(35052, kButtonDown);
    EXPECT_EQ(section(), 6);
    EXPECT_EQ(viewer.GetCurrentPaneIndex(), 0) << "the panes stay as they were";
}

TEST_F(ViewerActionsOnStoreTest, TheFrameButtonsWrapAroundTheSectionsAndRestInTheGallery) {
    CModelImageViewer& viewer = ActiveViewer(kZStack);
    const auto section = [&] { return viewer.GetState().GetSelectedFrame(); };
    Send(35088, kButtonDown);
    EXPECT_EQ(section(), 3);
    EXPECT_TRUE(Enabled(35089));  // first
    EXPECT_FALSE(Enabled(35088)); // last
    EXPECT_FALSE(Enabled(35051)); // no section after the last
    // The button is grey on the last section, but sent all the same it wraps from 3 to 0. The
    // previous button then wraps back from 0 to 3.
    Send(35051, kButtonDown);
    EXPECT_EQ(section(), 0);
    Send(35052, kButtonDown);
    EXPECT_EQ(section(), 3);
    Send(35089, kButtonDown);
    EXPECT_EQ(section(), 0);
    // First and last are recorded as statements, next and previous as comment lines, which start
    // with an apostrophe.
    EXPECT_EQ(m_recorded, (std::vector<std::wstring>{L"\tActiveWindow.SelectLastFrame", L"\t' NextFrame",
                                                     L"\t' PreviousFrame", L"\tActiveWindow.SelectFirstFrame"}));

    // Pressing down alone does not switch the gallery; the latch switches it on and the release
    // switches it off.
    Send(kGuiActionGallery, kButtonDown);
    EXPECT_FALSE(Checked(kGuiActionGallery));
    Send(kGuiActionGallery, kButtonLatched);
    EXPECT_EQ(viewer.GetState().GetLayoutMode(), CMIVState::kLayoutGallery);
    EXPECT_TRUE(Checked(kGuiActionGallery));
    // Pane 1 of four has neighbours on both sides, so the buttons are grey because of the gallery
    // and not because an end was reached.
    viewer.SelectPane(1, false);
    for (UINT frame : {35051u, 35052u, 35088u, 35089u})
        EXPECT_FALSE(Enabled(frame)) << frame;
    Send(kGuiActionGallery, kButtonReleased);
    EXPECT_EQ(viewer.GetState().GetLayoutMode(), CMIVState::kLayoutSingle);
    EXPECT_EQ(m_recorded.back(), L"\tActiveWindow.Gallery = False");
    // The entry before the last one, written when the gallery was switched on.
    EXPECT_EQ(m_recorded.end()[-2], L"\tActiveWindow.Gallery = True");
}

// One image offers no frame to step to or to play, its three channels' panes tiled or not: those are
// no frames.
TEST_F(ViewerActionsOnStoreTest, OneImageOffersNoFrameButtonWhateverItsPanes) {
    CModelImageViewer& viewer = ActiveViewer(kThreeChannels);
    for (const UINT layout : {35039u, 35038u}) {
        Send(layout, kButtonLatched);
        // Adds the pane count to any failure message, which tells the two layouts apart.
        SCOPED_TRACE(viewer.GetPaneCount());
        for (const UINT id : {35089u, 35052u, 35051u, 35088u, 35050u, 35049u})
            EXPECT_FALSE(Enabled(id)) << id;
    }
    Send(35039, kButtonLatched);
    ASSERT_EQ(viewer.GetPaneCount(), 3);
    // A macro's Next all the same leaves the panes as they were.
    Send(35051, kButtonDown);
    EXPECT_EQ(viewer.GetCurrentPaneIndex(), 0);
}

TEST_F(ViewerActionsOnStoreTest, TheLUTButtonCyclesTheDisplayModeAndTheSliceAndZoomAreRecorded) {
    CModelImageViewer& viewer = ActiveViewer(kZStack);
    const int32_t start = viewer.GetState().GetLUTToggle();
    std::vector<int32_t> modes;
    for (int press = 0; press < 3; ++press) {
        Send(35061, kButtonDown);
        modes.push_back(viewer.GetState().GetLUTToggle());
    }
    // Three modes in a ring. Ending on 0 also shows that the window started there, which the next
    // line confirms.
    EXPECT_EQ(modes, (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(viewer.GetState().GetLUTToggle(), start);

    // The command takes an index from 0, while its description and its macro count from 1: index 2
    // reads as 3.
    auto* slice = new CCmdSelectASlice(2);
    EXPECT_EQ(slice->GetDescription(), CString(L"CCmdSelectASlice 3"));
    Run(slice);
    EXPECT_EQ(viewer.GetCurrentSlice(), 2);
    // A zoom step is recorded as it is given, with its sign.
    Run(new CCmdSelectZoom(-3));
    EXPECT_EQ(viewer.GetState().GetZoomMode(), -3);
    EXPECT_EQ(m_recorded,
              (std::vector<std::wstring>{L"\tActiveWindow.ToggleLUT", L"\tActiveWindow.ToggleLUT",
                                         L"\tActiveWindow.ToggleLUT", L"\tActiveWindow.SelectedFrame = 3",
                                         L"\tActiveWindow.Zoom = -3"}));
}

TEST_F(ViewerActionsOnStoreTest, TheMethodCommandsRecordTheirMethodsByName) {
    struct SCase {
        CCommand* command;
        const wchar_t* macro;
    };
    // No window is opened here, as the text of a command comes from its arguments alone. Commands
    // that set two methods give two lines joined by a line feed.
    const SCase cases[] = {
        {new CCmdSetCalculationMethod(eCalcProjection), L"ActiveWindow.CalulationMethod = eProjection"},
        {new CCmdSetCalculationMethod(eCalcFreeProjection),
         L"ActiveWindow.CalulationMethod = eFreeProjection"},
        {new CCmdSetCalculationMethod(eCalcOrthoSection), L"ActiveWindow.CalulationMethod = eOrthoSection"},
        {new CCmdSetRendereringAndCalculationMethod(eRender25D, eCalcProjection, 0),
         L"ActiveWindow.CalulationMethod = eProjection\nActiveWindow.RenderingMethod = e25D"},
        // A rendering method without a name leaves its own line without one.
        {new CCmdSetRendereringAndCalculationMethod(8, eCalcDepthMap, 0),
         L"ActiveWindow.CalulationMethod = eDepthMap\nActiveWindow.RenderingMethod = "},
        {new CCmdSet25DMethod(3), L"ActiveWindow.Option25DMethod = ePlateau"},
        {new CCmdSet3DProjectionType(1), L"ActiveWindow.Option3DProjectionType = eParallel"},
        {new CCmdSetOverlayMethod(7), L"ActiveWindow.OptionOverlayMethod = "},
        {new CCmdSetSFPAbsorption(0.5), L"'ActiveWindow.OptionProjection = "},
        {new CCmdSetMeshLOD(3), L""},
    };
    // The table holds plain pointers, so each command is released after its text has been
    // compared.
    for (const SCase& c : cases) {
        EXPECT_EQ(c.command->GetMacro(), CString(c.macro)) << c.command->GetDescription().ToUtf8();
        ReleaseCommand(c.command);
    }
    // The level of detail has an empty macro, yet its description still carries the number.
    auto* level = new CCmdSetMeshLOD(3);
    EXPECT_EQ(level->GetDescription(), CString(L"CCmdSetMeshLOD: 3"));
    ReleaseCommand(level);
}

TEST_F(ViewerActionsOnStoreTest,
       TheCalculationButtonsFollowWhatTheStackAllowsAndEndTheMaterialsQuantification) {
    // An image with a single section allows raw data but neither a projection nor a topography.
    ActiveViewer(kThreeChannels);
    EXPECT_TRUE(Enabled(35008)); // raw data
    EXPECT_FALSE(Enabled(35022));
    EXPECT_FALSE(Enabled(35013));
    CModelImageViewer& viewer = ActiveViewer(kZStack);
    EXPECT_TRUE(Enabled(35022)); // maximum projection
    EXPECT_TRUE(Enabled(35013)); // topography
    EXPECT_TRUE(Enabled(35079)); // sections of an x, y, z stack
    // An unknown method is an error from CanExecute, not a plain false. The try block is there so
    // that the text can be checked as well as the throw.
    auto* unknown = new CCmdSetCalculationMethod(3);
    try {
        unknown->CanExecute(nullptr);
        ADD_FAILURE() << "no error for an unknown method";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error->GetText(), CString(L"Internal Error (LLASSERT)"));
    }
    ReleaseCommand(unknown);

    // Put straight into the state, so that the calculation command is what has to clear it.
    viewer.GetState().SetQuantificationMethod(5);
    Run(new CCmdSetCalculationMethod(eCalcProjection));
    EXPECT_EQ(viewer.GetState().GetQuantificationMethod(), CMIVState::kNoQuantification);
    EXPECT_EQ(viewer.GetState().GetCalculationMethod(), eCalcProjection);

    Send(35029, kButtonLatched); // average projection
    // The average projection is method 1. The maximum projection's button must not show pressed at
    // the same time.
    EXPECT_EQ(viewer.GetState().GetProjectionMethod(), 1);
    EXPECT_TRUE(Checked(35029));
    EXPECT_FALSE(Checked(35022));
    EXPECT_EQ(m_recorded.back(),
              L"\tActiveWindow.CalulationMethod = eProjection\nActiveWindow.RenderingMethod = e2D");

    // The same command is asked twice, so the overlay flag set in between is the one thing that
    // can change the answer.
    auto* surface = new CCmdSetRendereringAndCalculationMethod(eRender25D, eCalcProjection, 0);
    EXPECT_TRUE(surface->CanExecute(nullptr));
    viewer.GetState().SetOverlayFlags(CMIVState::kFlagCyto2D);
    EXPECT_FALSE(surface->CanExecute(nullptr));
    ReleaseCommand(surface);
}

TEST_F(ViewerActionsOnStoreTest, RefusedSettingsRecordNothingAndTheVolatileModeRefreshesNothing) {
    CModelImageViewer& viewer = ActiveViewer(kZStack);
    // Lines recorded while the window was being opened must not count below.
    m_recorded.clear();
    try {
        // The error leaves the run, and no macro line may follow it: a setting that was refused is
        // not recorded.
        Run(new CCmdSet25DMethod(3));
        ADD_FAILURE() << "the plateau was taken";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error->GetText(), CString(L"25DMethod not supported!"));
    }
    EXPECT_TRUE(m_recorded.empty());

    const bool before = viewer.IsRender3DVolatile();
    UpdateCounter updates;
    // The mode is switched to the opposite of what it was, so the command does have something to
    // change and still publishes no refresh.
    Run(new CCmdRender3DDataInVolatileMode(!before));
    EXPECT_EQ(viewer.IsRender3DVolatile(), !before);
    EXPECT_EQ(updates.count, 0);

    // Floats are the same only bit for bit.
    Run(new CCmdSetMeshClipping(true, 0.1f, 0.7f));
    auto* same = new CCmdSetMeshClipping(true, 0.1f, 0.7f);
    // nextafter gives the neighbouring float just above 0.7f, the smallest difference there can
    // be. The button must already count it as another setting.
    auto* close = new CCmdSetMeshClipping(true, 0.1f, std::nextafter(0.7f, 1.0f));
    EXPECT_TRUE(same->IsChecked(nullptr));
    EXPECT_FALSE(close->IsChecked(nullptr));
    ReleaseCommand(same);
    ReleaseCommand(close);

    // The window's view starts turned; the command gives it another and refreshes.
    const C3DTransformation identity;
    // Without this the command could leave the view alone and the test would still pass.
    ASSERT_FALSE(viewer.Get3DTransformation() == identity);
    // The clipping command may have published refreshes of its own, so the comparison starts from
    // the present count.
    const int refreshes = updates.count;
    auto* transformation = new CCmdSet3DTransformation(identity);
    // CanExecute is false although running the command works, so this answer must not be taken as
    // a reason to skip it.
    EXPECT_FALSE(transformation->CanExecute(nullptr));
    Run(transformation);
    EXPECT_TRUE(viewer.Get3DTransformation() == identity);
    EXPECT_GT(updates.count, refreshes);
}

TEST_F(ViewerActionsOnStoreTest, TheRectangleToolIsActiveWhileHeldAndTheSelectToolsEndTheWizard) {
    CModelImageViewer& viewer = ActiveViewer(kThreeChannels);
    // Switched on by hand, so that it can be seen which tool ends it.
    viewer.GetState().SetROIWizard(true);
    // Holding the rectangle tool sets interaction mode 3 and leaves the wizard on. The release
    // goes back to mode 0 and ends the wizard.
    Send(35062, kButtonDown);
    EXPECT_EQ(viewer.GetState().GetViewOptions().roiInteractionMode, 3);
    EXPECT_TRUE(viewer.GetState().IsROIWizard());
    EXPECT_EQ(viewer.GetROISet(0)->GetContainer()->GetSelection()->GetDrawMode(), 1);
    Send(35062, kButtonReleased);
    EXPECT_EQ(viewer.GetState().GetViewOptions().roiInteractionMode, 0);
    EXPECT_FALSE(viewer.GetState().IsROIWizard());
    // A select tool sets mode 1 and changes the draw mode of the selection from 1 to 2.
    Send(35104, kButtonDown);
    EXPECT_EQ(viewer.GetState().GetViewOptions().roiInteractionMode, 1);
    EXPECT_EQ(viewer.GetROISet(0)->GetContainer()->GetSelection()->GetDrawMode(), 2);
    // No tool takes regions yet: the mode is set, its greyed button does not show pressed.
    EXPECT_FALSE(Enabled(35104));
    EXPECT_FALSE(Checked(35104));
    // The tools have no texts: an empty comment is no line.
    EXPECT_TRUE(m_recorded.empty());

    // In a select mode the wizard is offered only while bleaching is enabled.
    EXPECT_FALSE(Enabled(35096));
    CBleacher::EnableBleach(true);
    EXPECT_TRUE(Enabled(35096));
    Send(35096, kButtonLatched);
    EXPECT_TRUE(viewer.GetState().IsROIWizard());
    EXPECT_TRUE(Checked(35096));
}

TEST_F(ViewerActionsOnStoreTest, TheDeleteButtonSparesTheProfileAndTheScaleBar) {
    CModelImageViewer& viewer = ActiveViewer(kThreeChannels);
    // The region stays in place while the method changes between these two, so the method alone
    // decides whether it may be deleted.
    constexpr int32_t kHistogram = 4, kProfile = 0;
    viewer.GetState().SetQuantificationMethod(kHistogram);
    CModelROIs& rois = *viewer.GetActiveROISetModel()->GetROIsModel();
    rois.AddROI(rois.CreateROI(eRect).release());
    EXPECT_TRUE(Enabled(35065));
    viewer.GetState().SetQuantificationMethod(kProfile);
    EXPECT_FALSE(Enabled(35065));
    viewer.GetState().SetQuantificationMethod(CMIVState::kNoQuantification);

    viewer.SetScaleBarMode(true);
    // Asked for again on purpose: in scale bar mode the window has another active set. The region
    // added here is the bar's, and the button stays grey for it.
    CModelROIs& bars = *viewer.GetActiveROISetModel()->GetROIsModel();
    bars.AddROI(bars.CreateROI(eRect).release());
    EXPECT_FALSE(Enabled(35065));
    viewer.SetScaleBarMode(false);

    // Back in the histogram, the button deletes the region added at the start. The collection
    // found at that time is still the one in use.
    viewer.GetState().SetQuantificationMethod(kHistogram);
    Send(35065, kButtonDown);
    EXPECT_EQ(rois.GetCount(), 0);
}

TEST_F(ViewerActionsOnStoreTest, TheHistogramButtonSwitchesOnceAndItsReleaseEndsTheQuantification) {
    CModelImageViewer& viewer = ActiveViewer({{NDKind::X, 16}, {NDKind::Y, 16}});
    ASSERT_TRUE(Enabled(35060));
    Send(35060, kButtonLatched);
    EXPECT_EQ(viewer.GetState().GetQuantificationMethod(), 4);
    EXPECT_TRUE(Checked(35060));
    {
        // The window has the method already: nothing is switched, nothing refreshed.
        UpdateCounter updates;
        // The counter is created after the first switch, so it sees this second latch alone.
        Send(35060, kButtonLatched);
        EXPECT_EQ(updates.count, 0);
    }
    Send(35060, kButtonReleased);
    EXPECT_EQ(viewer.GetState().GetQuantificationMethod(), CMIVState::kNoQuantification);
    EXPECT_FALSE(Checked(35060));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(ViewerActionsOnStoreTest, EndingAQuantificationThatFailsLogsTheErrorAndCarriesOn) {
    bool fails = false;
    // The creator has to be replaced before the window is made. Of the three strategies it
    // supplies only the second one, which is the failing one.
    const auto previous = CModelImageViewer::SetStrategyCreator([&fails](CMIVViewerModel&, CMIVContext&) {
        return CMIVStrategySelector::SStrategies{nullptr, std::make_unique<CFailingStrategy>(fails), nullptr};
    });
    CModelImageViewer& viewer = ActiveViewer({{NDKind::X, 16}, {NDKind::Y, 16}});
    viewer.GetState().SetQuantificationMethod(4);
    // Set after the window has been laid out; earlier, opening the window would already have
    // failed.
    fails = true;
    // The failure must not reach the caller and raises no box either. It ends up in the general
    // log, behind a text that says what was being done.
    EXPECT_NO_THROW(Run(new CCmdSetQuantificationNone()));
    const CLMessageBase* logged = CLMessageManager::GetInstance()->GetList(L"general")->GetLast();
    ASSERT_NE(logged, nullptr);
    EXPECT_EQ(logged->GetText(), CString(L"Ending the quantification failed: panes lost"));
    EXPECT_TRUE(m_boxes.Shown().empty());
    fails = false;
    // The creator is static, and the one installed here refers to a local variable, so the
    // previous one is put back.
    CModelImageViewer::SetStrategyCreator(previous);
}

TEST_F(ViewerActionsOnStoreTest, TheZoomListOffersEveryStepAndItsChoiceZoomsTheActiveWindow) {
    EXPECT_FALSE(Enabled(kGuiActionViewerZoom));
    CModelImageViewer& viewer = ActiveViewer(kThreeChannels);
    // A step other than the automatic one, so that both the marked entry and an unchanged zoom can
    // be recognised.
    viewer.GetState().SetZoomMode(2);
    EXPECT_TRUE(Enabled(kGuiActionViewerZoom));
    // The drop-down belongs to the action, so the test needs the very object that the dispatcher
    // uses.
    auto* action = dynamic_cast<CGUIActionViewerZoom*>(
        m_dispatcher.GetCommandManager()->FindAnyAction(kGuiActionViewerZoom));
    ASSERT_NE(action, nullptr);

    // The list opens for the button that sent the latch, so a real, visible widget is passed
    // along.
    QWidget button;
    button.setGeometry(100, 50, 40, 20);
    button.show();
    EXPECT_TRUE(Send(kGuiActionViewerZoom, kButtonLatched, &button));
    const CLMenueControl* list = action->GetDropDown();
    ASSERT_NE(list, nullptr);
    // The 17 entries run from step -7 to step 9, with the id 35807 plus the step: 35800 is -7 and
    // reads 7:1, 35816 is 9 and reads 1:9. Step 0 is Auto, and the steps on both sides of it read
    // 1:1.
    ASSERT_EQ(list->GetItemCount(), 17u);
    const std::pair<UINT, const wchar_t*> entries[] = {
        {35800, L"7:1"}, {35806, L"1:1"}, {35807, L"Auto"}, {35808, L"1:1"}, {35816, L"1:9"}};
    for (const auto& [id, text] : entries)
        EXPECT_EQ(list->GetItemText(id), text) << id;
    EXPECT_EQ(int32_t(list->GetItemValue(35800)), -7);
    // Positions count from 0, so step 2 is at position 2 + 7 = 9.
    EXPECT_EQ(list->GetCurSel(), 9); // the window's step 2
    EXPECT_TRUE(m_recorded.empty());

    // This code closes the list without a choice, and the zoom stays at 2.
    Send(kGuiActionViewerZoom, 36098);
    EXPECT_EQ(action->GetDropDown(), nullptr);
    EXPECT_EQ(viewer.GetState().GetZoomMode(), 2);
    Send(kGuiActionViewerZoom, kButtonLatched, &button);
    // 35810 is step 3. The choice closes the list, sets the zoom and records one line.
    Send(kGuiActionViewerZoom, 35810);
    EXPECT_EQ(action->GetDropDown(), nullptr);
    EXPECT_EQ(viewer.GetState().GetZoomMode(), 3);
    // A late choice, after the list has closed, zooms nothing.
    Send(kGuiActionViewerZoom, 35800);
    EXPECT_EQ(viewer.GetState().GetZoomMode(), 3);
    EXPECT_EQ(m_recorded, std::vector<std::wstring>{L"\tActiveWindow.Zoom = 3"});
    // The gallery leaves no zoom to choose, so the button turns grey.
    Send(kGuiActionGallery, kButtonLatched);
    EXPECT_FALSE(Enabled(kGuiActionViewerZoom));
}

TEST_F(ViewerActionsOnStoreTest, TheSheetButtonsPlaceOneShapeKindAtATime) {
    // With no sheet there is nothing to place a shape on. The button that makes a sheet needs no
    // document.
    for (UINT shape : {35070u, 35071u, 35072u})
        EXPECT_FALSE(Enabled(shape)) << shape;
    EXPECT_TRUE(Enabled(35066));
    Send(35066, kButtonDown);
    Send(35066, kButtonDown);
    CModelAnnotations& sheets = *Root().GetAnnotations();
    ASSERT_EQ(sheets.GetChildCount(), 2);
    // New sheets are numbered from 1 in the order in which they are made.
    EXPECT_EQ(sheets.GetAnnotation(0)->GetName(), CString(L"Annotation1.ano"));
    EXPECT_EQ(sheets.GetAnnotation(1)->GetName(), CString(L"Annotation2.ano"));

    CModelAnnotation& current = *Root().GetCurrentAnnotations();
    Send(35070, kButtonDown);
    ASSERT_NE(current.GetPendingObject(), nullptr);
    EXPECT_TRUE(current.GetPendingObject()->IsLineObject());
    EXPECT_TRUE(Checked(35070));
    // While a line waits to be placed the other shapes are grey. Its own button stays enabled,
    // because a second press withdraws the line.
    EXPECT_FALSE(Enabled(35071));
    EXPECT_TRUE(Enabled(35070));
    Send(35070, kButtonDown);
    EXPECT_EQ(current.GetPendingObject(), nullptr);
    EXPECT_FALSE(Checked(35070));
    Send(35072, kButtonDown);
    EXPECT_TRUE(current.GetPendingObject()->IsTextObject());
    // The sheet's buttons are recorded as comment lines, so a recorded macro mentions them without
    // repeating them.
    EXPECT_EQ(m_recorded.front(), L"\t' CreateAnnotationDoc");
    EXPECT_EQ(m_recorded.back(), L"\t' AnnotationNewText");
}

} // namespace
