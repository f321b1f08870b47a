// The viewer frame and its image view on real image-window models of an experiment in the store.

#include "shell/frames/FrameMirellViewer.h"

#include "automation/core/Interactor.h"
#include "automation/core/UserEnvironment.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "commands/cmd/Printers.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "foundation/LPublisher.h"
#include "foundation/gui/DialogRun.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "jobs/core/testing/ScannerModes.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/print/Printing.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "render3d/core/MIVStrategy.h"
#include "render3d/core/RoiZoomIn.h"
#include "render3d/core/annotation/BitmapObject.h"
#include "render3d/core/annotation/ModelAnnotation.h"
#include "render3d/core/annotation/ModelAnnotations.h"
#include "render3d/scene/MIVPaneImaging.h"
#include "shell/core/MyAppClass.h"
#include "shell/frames/FrameMain.h"
#include "shell/frames/FullScreenWnd.h"
#include "shell/frames/tests/ProfileFolder.h"
#include "shell/views/ViewViewer.h"
#include "shell/views/ViewViewerLUT.h"
#include "viewer/miv/MIVInteractor.h"
#include "viewer/miv/PaneImage.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/StatusBars.h"
#include "workspace/core/SurfaceData.h"
#include "workspace/core/tests/BarButtons.h"

#include "automation/windows/ModelROISets.h"
#include "dialogs/DlgEditROI.h"
#include "dialogs/DlgImageProperties.h"
#include "dialogs/DlgROIGrid.h"
#include "foundation/gui/ControlId.h"
#include "roi/core/ROI.h"

#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

using documents_testing::DocumentsTest;

// Drives the viewer frame and its image view with window messages, menu commands and synthesized
// mouse and key events, and checks the outcome on the models, the painted pixels and the recorded
// dialogs. The fixture builds an experiment with an image, puts a frame over its window model and
// drains the GUI queue by hand, since published messages and closings take effect there. The
// region tests size and paint the view first, then enter an interaction mode, paint again and
// drag, because panes exist for the mouse once a painting has laid them out. Dialogs and message
// boxes are answered from recorders, or by a handler that a test installs for a scope. Tests that
// replace a process-wide hook, such as a frame creator or a dialog handler, put the former one
// back before they end.
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;

// Nothing hands this object to the frame: constructing it in a scope is enough for CloseFrame to
// see a running scan, and the end of the scope takes the scan away again.
class ScanningApp : public CMyAppClass {
public:
    bool IsScanRunning() const override { return true; }
};

// Stands in for the viewer's interactor: takes right clicks when told to, counts the releases and can
// lose the capture while it handles one.
class CountingInteractor : public CInteractor {
public:
    // Keeps a reference to the model, so the model has to outlive the interactor. The tests give
    // the interactor to that same model's window and keep a plain reference to read the counters.
    explicit CountingInteractor(CModelImageViewer& model) : CInteractor(L"counting"), m_model(model) {}
    // Switches tracking on as a real drag does. The view tells from this state whether a lost
    // capture interrupts a drag and has to be turned into a release.
    bool OnLButtonDown(QWidget*, const RECT&, UINT, POINT) override {
        m_model.SetTracking(true);
        return true;
    }
    // The order matters: the release is counted first, then the capture is lost while tracking is
    // still on, and tracking ends last. A nested OnCaptureChanged thus meets the state of a drag
    // still going on, and only the view's own handling can keep it from releasing a second time.
    // The cast requires that the interactor is used under a CViewViewer.
    bool OnLButtonUp(QWidget* view, const RECT&, UINT, POINT) override {
        ++releases;
        if (loseCaptureOnRelease)
            static_cast<CViewViewer*>(view)->OnCaptureChanged(nullptr);
        m_model.EndTracking();
        return true;
    }
    // True means that the interactor took the click, and then the view shows no menu; false leaves
    // the click to the view.
    bool OnRButtonDown(QWidget*, const RECT&, UINT, POINT) override { return takesRightClick; }
    // Counts the key but reports it as not handled, so the count shows that the key arrived
    // without changing what happens to it afterwards.
    bool OnKeyDown(QWidget*, const RECT&, UINT, UINT, UINT) override {
        ++keys;
        return false;
    }

    int releases = 0;
    int keys = 0;
    bool takesRightClick = false;
    bool loseCaptureOnRelease = false;

private:
    CModelImageViewer& m_model;
};

// Confirms every dialog with the values it was shown, changed by the edit, in place of the recorder.
class ConfirmingDialogs {
public:
    using Edit = std::function<void(platform::DialogRecord&)>;
    // Installs its handler as the process-wide one and keeps the handler it replaces. Members are
    // set up in the order of their declaration, so the list of requests and the edit are ready
    // before the handler that uses them is in place.
    explicit ConfirmingDialogs(Edit edit = {})
        : m_edit(std::move(edit)),
          m_previous(platform::SetDialogHandler([this](const platform::DialogRequest& r) {
              // The request is stored before the edit runs, so the tests can compare the values
              // the dialog was opened with even when the answer carries others.
              asked.push_back(r);
              // The answer starts as a copy of the shown record; fields the edit leaves alone go
              // back exactly as they were shown, which is what pressing OK without typing does.
              platform::DialogAnswer answer{IDOK, r.record};
              if (m_edit)
                  m_edit(answer.record);
              return answer;
          })) {}
    // Puts the replaced handler back. Objects of this class therefore have to end in the reverse
    // order of their making, which the tests get by giving each one its own block.
    ~ConfirmingDialogs() { platform::SetDialogHandler(std::move(m_previous)); }
    // The installed handler holds this object's address; a copy would restore the handler a second
    // time while the requests still went to the first object.
    ConfirmingDialogs(const ConfirmingDialogs&) = delete;
    ConfirmingDialogs& operator=(const ConfirmingDialogs&) = delete;

    // One entry for each dialog opened while the object lives, in order, with the values before
    // the edit.
    std::vector<platform::DialogRequest> asked;

private:
    Edit m_edit;
    platform::DialogHandler m_previous;
};

// The record's values of the items.
platform::DialogRecord Only(const platform::DialogRecord& record, std::initializer_list<UINT> items) {
    // An item the record lacks is left out rather than added empty, so a comparison with the
    // expected record fails on it. From {1: a, 2: b} the items 1 and 3 give {1: a}.
    platform::DialogRecord only;
    for (const UINT item : items)
        if (const auto found = record.find(item); found != record.end())
            only.insert(*found);
    return only;
}

// Frames hold plain pointers to window models that belong to the experiments, so the fixture keeps
// the frames itself and drops them before the documents go.
class FrameMirellViewerTest : public DocumentsTest {
protected:
    // The widget application comes before any frame is made, and the queue is set as the main one
    // before the first experiment is added, so that what the models post lands in the queue the
    // tests drain.
    void SetUp() override {
        DocumentsTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        platform::GuiQueue::SetMain(m_queue);
        CUserEnvironment::GetInstance().Initialize(true);
        CCommandDispatcher::Register(&m_dispatcher);
    }
    // The frames go first, while the models they point to still exist. The queue stays the main
    // one until the documents are torn down, so whatever their closing posts still finds a queue.
    void TearDown() override {
        m_frames.clear();
        CUserEnvironment::ReleaseInstance();
        DocumentsTest::TearDown();
        platform::GuiQueue::SetMain(nullptr);
    }

    // The first window of a new experiment showing an image of the size and channels.
    // A stack when there are planes.
    CModelImageViewer& Window(uint32_t channels = 2, uint32_t planes = 1) {
        // Each call adds another experiment, so two calls in one test give two independent
        // windows, each with an image of the same name.
        CModelExperiment& experiment = AddExperiment();
        std::vector<documents_testing::SDimension> axes{{NDKind::X, 32}, {NDKind::Y, 32}};
        if (planes > 1)
            axes.push_back({NDKind::Z, planes});
        // The channel axis comes last, after the optional planes: Window(2, 4) gives 32 x 32 x 4 x
        // 2 samples, Window() 32 x 32 x 2.
        axes.push_back({NDKind::Channel, channels});
        // The remainder by 251 keeps the pattern from falling in step with powers of two: sample
        // 256 is 5, where a plain cut to a byte would give 0 again.
        AddImage(experiment, L"Cells", axes, 1, [](uint64_t index) { return BYTE(index % 251); });
        CModelImageViewer& window = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
        window.SelectImage(L"Cells");
        return window;
    }
    // Makes a frame without a parent and hands out a reference to it. The reference stays valid
    // when more frames are added, because the vector holds pointers and the frames themselves do
    // not move.
    CFrameMirellViewer& Frame(CModelImageViewer& window, SStripChoice strips = {}) {
        m_frames.push_back(std::make_unique<CFrameMirellViewer>(&window));
        CFrameMirellViewer& frame = *m_frames.back();
        EXPECT_TRUE(frame.CreateInWorkspace(nullptr, CFrameMirellViewer::kCreationId, 400, 300, strips));
        // What the creation posted is delivered here, so the caller gets a frame that has already
        // heard from its model.
        m_queue->Drain();
        return frame;
    }
    // The image view of a new frame over the window, once sized and painted, so that its panes are laid out.
    CViewViewer& LaidOutView(CModelImageViewer& window) {
        CFrameMirellViewer& frame = Frame(window);
        // The message that ends a sizing leaves the view with drawing enabled, so the painting
        // that follows shows the panes and not the resize panel.
        frame.WindowProc(WM_EXITSIZEMOVE, 0, 0);
        CViewViewer& view = *frame.GetImageView();
        Painted(view);
        return view;
    }
    // The ROI set the tests draw into: the window's levelling mode gives it to every pane.
    static constexpr EROISet kDrawnSet = e_ROISET_TOPOLEVEL;
    // A new interaction mode refreshes the window, which recomputes its panes: they are laid out by a
    // painting, and the first one is made the current one.
    static void EnterMode(CModelImageViewer& window, CViewViewer& view, int32_t mode) {
        // The levelling mode is what gives the pane a ROI set to draw into; without it a drag
        // would find none. Setting it again on a later call changes nothing.
        window.SetTopoLevelMode(1);
        // In these tests a drag in mode 3 draws a rectangle, and a drag in mode 0 moves the one it
        // grabs.
        window.SetInteractionMode(mode);
        Painted(view);
        window.GetState().SetCurrentPane(0);
    }
    // The image window's ROI set of the view's current pane, with rectangles drawn into it by dragging
    // over the given parts of the displayed image (fractions of its width and height).
    static CROIContainer& DrawnRectangles(CModelImageViewer& window, CViewViewer& view,
                                          const std::vector<QRectF>& parts) {
        // Returns the window's own container and no copy, so later commands on the view show in
        // the returned reference. It enters the drawing mode, makes one drag for each part and
        // goes back to mode 0, so that the next click selects rather than draws.
        EnterMode(window, view, 3);
        const auto at = [&](double x, double y) { return ShownAt(window, x, y); };
        for (const QRectF& part : parts) {
            // The parts are given as left, top, width and height: {0.6, 0.6, 0.3, 0.3} is dragged
            // from 0.6 to 0.9 of the image in both directions.
            const QPoint from = at(part.left(), part.top()), to = at(part.right(), part.bottom());
            QTest::mousePress(&view, Qt::LeftButton, {}, from);
            // The stop halfway gives the drag two moves, so the region is followed while it grows
            // and is not set in a single jump to its end.
            QTest::mouseMove(&view, (from + to) / 2);
            QTest::mouseMove(&view, to);
            QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
            // A new region refreshes the window as well.
            Painted(view);
        }
        EnterMode(window, view, 0);
        return *window.GetROISet(kDrawnSet)->GetContainer();
    }
    // The view's point at the fractions of the width and height of the image its first pane shows.
    static QPoint ShownAt(CModelImageViewer& window, double x, double y) {
        // Takes the rectangle the pane shows its image in from the pane's ROI context, so the
        // panes have to be laid out first. Results are cut to whole pixels: in a rectangle from 10
        // to 210, x = 0.25 gives 10 + 0.25 * 200 = 60.
        CROIContext context;
        EXPECT_TRUE(dynamic_cast<CMIVPaneImaging&>(*window.GetPane(0)).PrepareROIContext(context));
        const SROIRect shown = context.displayRect;
        return QPoint(int(shown.left + x * (shown.right - shown.left)),
                      int(shown.top + y * (shown.bottom - shown.top)));
    }
    // Reads the active set's model without a check, so it may be called only while a mode gives
    // the window a ROI set; with the levelling mode off there is no active set.
    static int ROIModelCount(CModelImageViewer& window) {
        return window.GetActiveROISetModel()->GetROIsModel()->GetChildCount();
    }
    static QImage Painted(CViewViewer& view) {
        // Invalidates first so that the redraw makes the picture anew and does not hand back an
        // earlier one. The result is the view's off-screen image, which the tests can read pixel
        // by pixel.
        view.Invalidate();
        view.Redraw();
        return view.GetOffScreenImage();
    }
    // Whether some pixel of the image's top-left corner has the colour.
    static bool CornerHas(const QImage& image, QRgb colour) {
        // Looks at the top-left 60 x 16 pixels, where the view writes its text, and asks for an
        // exact match. Smoothed letter edges do not count, but one pixel of full colour is enough.
        // The image has to be at least that large.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 60; ++x)
                if (image.pixel(x, y) == colour)
                    return true;
        return false;
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    // Answers are queued before the action that raises the box and are used in that order; the
    // boxes shown stay listed for the whole test, so later checks count from an earlier size.
    platform::testing::MessageBoxRecorder m_boxes;
    // A dialog for which no answer was queued counts as cancelled, which several tests use to show
    // that nothing changes then.
    platform::testing::DialogRecorder m_dialogs;
    CCommandDispatcher m_dispatcher;
    std::vector<std::unique_ptr<CFrameMirellViewer>> m_frames;
};

// Asks for all three strips along with a foreign creation id, so the missing views show that the
// refusal comes before any child is built.
TEST_F(FrameMirellViewerTest, AnotherCreationIdMakesNoWindowAndBuildsNothing) {
    CModelImageViewer& window = Window();
    CFrameMirellViewer frame(&window);
    EXPECT_FALSE(frame.CreateInWorkspace(nullptr, 36141, 400, 300, SStripChoice{true, true, true}));
    // The id is kept although the creation failed.
    EXPECT_EQ(frame.GetCreationId(), 36141u);
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(frame.GetImageView(), nullptr);
    EXPECT_EQ(frame.GetLUTView(), nullptr);
    EXPECT_EQ(frame.GetLeftButtons(), nullptr);
    // The frame still became the active one.
    EXPECT_EQ(Root().GetActiveView(), &window);
}

TEST_F(FrameMirellViewerTest, TheTitleNamesTheExperimentTheWindowNumberAndTheImage) {
    CModelExperiment& experiment = AddExperiment();
    CModelImageViewer& window = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
    // Number 0 stands for no number: the title then has no colon part. The number 2 set further
    // down puts ":2" behind the experiment's name.
    window.SetWindowNumber(0);
    CFrameMirellViewer& frame = Frame(window);
    const QString name = QString::fromStdWString(experiment.GetName().Str());
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Experiment: ") + name + QStringLiteral("  (Empty)"));

    AddImage(experiment, L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}});
    window.SelectImage(L"Cells");
    window.SetWindowNumber(2);
    // Updates the frame directly, so the title check does not depend on the queue being drained.
    frame.UpdateFromModel();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Experiment: ") + name + QStringLiteral(":2  (Cells)"));
}

TEST_F(FrameMirellViewerTest, TheStripsTakeTheirEdgesAndTheViewTheRest) {
    CModelImageViewer& window = Window();
    CFrameMirellViewer& bottomOnly = Frame(window, SStripChoice{false, false, true});
    const QRect client = bottomOnly.rect();
    // The geometry is compared with the client rectangle and not with the 400 x 300 asked for, so
    // the test holds whatever the platform makes of the size.
    EXPECT_EQ(bottomOnly.GetImageView()->geometry(),
              QRect(0, 0, client.width(), client.height() - CFrameMirellViewer::kBottomStripHeight));
    EXPECT_EQ(bottomOnly.GetBottomButtons()->geometry(), QRect(0, client.height() - 68, client.width(), 68));

    CFrameMirellViewer& all = Frame(window, SStripChoice{true, true, true});
    const QRect full = all.rect();
    const int lut = all.GetLUTWidth();
    EXPECT_EQ(lut, 60); // two channels and the axis
    // With all strips on, the view loses 125 pixels on the left, the LUT strip's 60 on the right
    // and 68 below. A client area of 400 x 300 would leave it 215 x 232.
    EXPECT_EQ(all.GetImageView()->geometry(), QRect(125, 0, full.width() - 125 - lut, full.height() - 68));
    // The LUT strip keeps the full height; the bottom row fits between it and the left strip,
    // under the view.
    EXPECT_EQ(all.GetLUTView()->geometry(), QRect(full.width() - lut, 0, lut, full.height()));
    EXPECT_EQ(all.GetBottomButtons()->geometry(),
              QRect(125, full.height() - 68, full.width() - 125 - lut, 68));

    // Switching the left strip off narrows the window by its width and gives the view the edge.
    const int outerWidth = all.width();
    // The same command switches the strip off and on, so two calls have to bring back the outer
    // width and the view's left edge exactly. A view that kept its width instead would show here
    // as a wrong frame width.
    all.WindowProc(WM_SYSCOMMAND, CFrameMirellViewer::kToggleLeftStrip, 0);
    EXPECT_EQ(all.width(), outerWidth - 125);
    EXPECT_EQ(all.GetImageView()->geometry().left(), 0);
    EXPECT_EQ(all.GetLeftButtons(), nullptr);
    all.WindowProc(WM_SYSCOMMAND, CFrameMirellViewer::kToggleLeftStrip, 0);
    EXPECT_EQ(all.width(), outerWidth);
    EXPECT_EQ(all.GetImageView()->geometry().left(), 125);

    // The view's own command for the LUT strip reaches the frame as its system command.
    all.GetImageView()->OnCommand(36122);
    EXPECT_FALSE(all.GetLUTView()->isVisible());
    EXPECT_EQ(all.width(), outerWidth - lut);
    // QRect counts the right edge as the last column inside, so a view that reaches the edge of a
    // 400 pixel wide frame ends at 399.
    EXPECT_EQ(all.GetImageView()->geometry().right(), all.width() - 1);
}

TEST_F(FrameMirellViewerTest, FullScreenTwiceReturnsToTheFrameWithStripsAndView) {
    CModelImageViewer& window = Window();
    CFrameMirellViewer& frame = Frame(window, SStripChoice{true, true, false});
    // Going full screen moves the child views over to a separate window and hides the frame; the
    // views are not built again. The mode is 1 for the left half, 2 for the right half, 3 for the
    // desktop and 0 when the views are back in the frame.
    frame.WindowProc(WM_SYSCOMMAND, CFrameMirellViewer::kFullScreenDesktop, 0);
    ASSERT_NE(frame.GetFullScreenWnd(), nullptr);
    EXPECT_EQ(frame.GetFullScreenMode(), 3);
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(frame.GetImageView()->parentWidget(), frame.GetFullScreenWnd());
    EXPECT_EQ(frame.GetLUTView()->parentWidget(), frame.GetFullScreenWnd());
    // A copy taken while the window covers the desktop; the checks on the halves below measure
    // against it after the window has shrunk.
    const QRect screen = frame.GetFullScreenWnd()->rect();
    EXPECT_EQ(frame.GetImageView()->geometry(),
              QRect(125, 0, screen.width() - 125 - frame.GetLUTWidth(), screen.height()));

    // Another half moves the same window.
    CFullScreenWnd* shown = frame.GetFullScreenWnd();
    frame.WindowProc(WM_SYSCOMMAND, CFrameMirellViewer::kFullScreenLeftHalf, 0);
    EXPECT_EQ(frame.GetFullScreenWnd(), shown);
    EXPECT_EQ(frame.GetFullScreenMode(), 1);
    EXPECT_EQ(shown->width(), screen.width() / 2);

    // The command of the mode that is on ends the full screen, while the command of another mode
    // changes the window's place. Only the repeated one may give the views back.
    frame.WindowProc(WM_SYSCOMMAND, CFrameMirellViewer::kFullScreenLeftHalf, 0);
    EXPECT_EQ(frame.GetFullScreenWnd(), nullptr);
    EXPECT_EQ(frame.GetFullScreenMode(), 0);
    EXPECT_TRUE(frame.isVisible());
    for (QWidget* child :
         {static_cast<QWidget*>(frame.GetImageView()), static_cast<QWidget*>(frame.GetLUTView()),
          static_cast<QWidget*>(frame.GetLeftButtons())}) {
        EXPECT_EQ(child->parentWidget(), &frame);
        EXPECT_TRUE(child->isVisible());
    }
    EXPECT_EQ(frame.GetImageView()->geometry().left(), 125);

    // A frame that goes while full screen takes its strips and view along, once.
    frame.WindowProc(WM_SYSCOMMAND, CFrameMirellViewer::kFullScreenRightHalf, 0);
    EXPECT_EQ(frame.GetFullScreenMode(), 2);
    EXPECT_EQ(frame.GetFullScreenWnd()->geometry().left(), screen.width() / 2);
    // The views are children of the full-screen window at this moment, not of the frame. Dropping
    // the frame here checks that each is destroyed through one parent.
    m_frames.clear();
}

TEST_F(FrameMirellViewerTest, TheFullScreenWindowStaysOnTopWhenTheUserSettingsAskForIt) {
    CFrameMain main(ProfilePathsUnder(platform::testing::HermeticTest::Root()));
    CFrameMirellViewer& frame = Frame(Window());
    for (const int32_t onTop : {0, 1}) {
        SCOPED_TRACE(onTop);
        // The setting takes effect when the full-screen window is made. Each round therefore
        // leaves full screen at its end, so that the next one gets a new window with the new flag.
        main.GetSurfaceData()->SetFullScreenOnTop(onTop);
        frame.WindowProc(WM_SYSCOMMAND, CFrameMirellViewer::kFullScreenLeftHalf, 0);
        ASSERT_NE(frame.GetFullScreenWnd(), nullptr);
        EXPECT_EQ(frame.GetFullScreenWnd()->windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop == 1);
        EXPECT_TRUE(frame.GetFullScreenWnd()->windowFlags().testFlag(Qt::FramelessWindowHint));
        frame.WindowProc(WM_SYSCOMMAND, CFrameMirellViewer::kFullScreenLeftHalf, 0);
    }
    // The main frame is a local and goes before TearDown, so the viewer frames are dropped here,
    // while it still exists.
    m_frames.clear();
}

TEST_F(FrameMirellViewerTest, ClosingWhileAScanRunsIsRefusedWithANotice) {
    CModelImageViewer& window = Window();
    CFrameMirellViewer& frame = Frame(window);
    {
        ScanningApp app;
        // A refused close leaves no command behind, hence the queue count of 0; an accepted one,
        // checked below, waits there as one command.
        EXPECT_FALSE(frame.CloseFrame());
        const auto shown = m_boxes.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, L"Please stop the scan before closing this Viewer");
        EXPECT_EQ(GetCommandLogic()->GetQueueCount(), 0);
    }
    m_boxes.Answer(IDNO); // the experiment's changes are not saved
    EXPECT_TRUE(frame.CloseFrame());
    EXPECT_EQ(GetCommandLogic()->GetQueueCount(), 1);
}

TEST_F(FrameMirellViewerTest, AfterThePopupMessageExactlyTheNextDeactivationIsIgnored) {
    CFrameMirellViewer& frame = Frame(Window());
    // 1 lets the deactivation through, 0 swallows it. The message before a popup arms this for a
    // single use, so the frame keeps its active look while the popup opens and loses it normally
    // the next time.
    EXPECT_EQ(frame.WindowProc(kMessageNcActivate, FALSE, 0), 1);
    frame.WindowProc(kMessageBeforePopup, 0, 0);
    EXPECT_EQ(frame.WindowProc(kMessageNcActivate, FALSE, 0), 0);
    EXPECT_EQ(frame.WindowProc(kMessageNcActivate, FALSE, 0), 1);
}

TEST_F(FrameMirellViewerTest, SizingShowsTheResizePanelAndAModelInErrorItsMessage) {
    CModelImageViewer& window = Window();
    CFrameMirellViewer& frame = Frame(window);
    CViewViewer& view = *frame.GetImageView();
    const QRgb text = qRgb(90, 90, 90);

    // The program's own placement keeps the picture.
    frame.resize(frame.width() + 20, frame.height());
    EXPECT_EQ(view.GetDrawingEnabled(), 1);
    EXPECT_FALSE(CornerHas(Painted(view), text));

    // A person's drag of the edge holds a mouse button while the window sizes.
    QWidget handle;
    handle.resize(20, 20);
    handle.show();
    QTest::mousePress(&handle, Qt::LeftButton, {}, QPoint(10, 10));
    frame.resize(frame.width() + 40, frame.height());
    QTest::mouseRelease(&handle, Qt::LeftButton, {}, QPoint(10, 10));
    // Drawing stays off after the button has been released; it is the end-of-sizing message that
    // turns it on again, in the view and in the model alike.
    EXPECT_EQ(view.GetDrawingEnabled(), 0);
    EXPECT_FALSE(window.IsDrawingEnabled());
    QImage painted = Painted(view);
    // The bottom-right pixel lies far from the text in the corner, so it shows the panel's black
    // ground.
    EXPECT_EQ(painted.pixel(view.width() - 1, view.height() - 1), qRgb(0, 0, 0));
    EXPECT_TRUE(CornerHas(painted, text));

    frame.WindowProc(WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(view.GetDrawingEnabled(), 1);
    EXPECT_TRUE(window.IsDrawingEnabled());
    // Keeps the picture of the resize panel, because the next line overwrites the variable and the
    // last check compares the two.
    const QImage resizing = painted;
    painted = Painted(view);
    EXPECT_FALSE(CornerHas(painted, text));
    EXPECT_NE(painted, resizing);

    // A window without a strategy could not be set up.
    const auto previous = CModelImageViewer::SetStrategyCreator(
        [](CMIVViewerModel&, CMIVContext&) { return CMIVStrategySelector::SStrategies{}; });
    CModelExperiment& experiment = AddExperiment();
    CModelImageViewer& broken = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
    CModelImageViewer::SetStrategyCreator(previous);
    ASSERT_TRUE(broken.IsInError());
    CFrameMirellViewer& brokenFrame = Frame(broken);
    brokenFrame.WindowProc(WM_EXITSIZEMOVE, 0, 0);
    painted = Painted(*brokenFrame.GetImageView());
    EXPECT_EQ(painted.pixel(painted.width() - 1, painted.height() - 1), qRgb(0, 0, 0));
    EXPECT_TRUE(CornerHas(painted, text));
}

// The view is created in a plain widget and no model is set. Painting it reports the error once
// and still fills the background, so the screen does not keep stale content.
TEST_F(FrameMirellViewerTest, AViewWithoutModelShowsTheInternalErrorAndPaintsItsBackground) {
    QWidget parent;
    CViewViewer view;
    view.Create(&parent, RECT{0, 0, 50, 40});
    const QImage painted = Painted(view);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_NE(m_boxes.Shown()[0].text.find(L"Internal Error (LLASSERT)"), std::wstring::npos);
    EXPECT_EQ(painted.pixel(10, 10), qRgb(192, 192, 192));
}

TEST_F(FrameMirellViewerTest, AWindowWithoutAnInteractorOfItsOwnChoosesItsPaneByClick) {
    CModelImageViewer& window = Window();
    CViewViewer& view = LaidOutView(window);
    ASSERT_EQ(window.GetPaneAt(20, 20), window.GetPane(0));
    // No pane is current before the click, so index 0 afterwards can come only from the click and
    // not from an earlier layout.
    window.GetState().SetCurrentPane(-1);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_NE(dynamic_cast<CMIVInteractor*>(window.GetInteractor()), nullptr);
    EXPECT_EQ(window.GetState().GetCurrentPane(), 0);
}

TEST_F(FrameMirellViewerTest, TheViewShowsTheImagingPanesWithTheCurrentOnesSelectionFrame) {
    CModelImageViewer& window = Window();
    CViewViewer& view = LaidOutView(window);
    window.GetState().SetCurrentPane(0);
    const QImage shown = Painted(view);
    ASSERT_GE(window.GetPaneCount(), 2);
    // The brush between the inner and the full rectangle, left of the pane's middle.
    const auto ring = [&](int32_t pane) {
        // One pixel to the left of the inner rectangle lies in the band that the selection frame
        // fills. The mask drops the alpha byte, so the comparison is with the plain colour.
        const RECT inner = window.GetPane(pane)->GetInnerRect();
        return shown.pixel(inner.left - 1, (inner.top + inner.bottom) / 2) & 0xFFFFFF;
    };
    EXPECT_EQ(ring(0), 0x373737u);
    // The second pane is there too but not current, so its band must not have the frame's colour.
    EXPECT_NE(ring(1), 0x373737u);
    EXPECT_EQ(window.GetPane(1)->GetTitle().Str(), L"Selection");
    std::filesystem::create_directories(SHELL_FRAMES_ARTIFACT_DIR);
    EXPECT_TRUE(shown.save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/image-window-panes.png"));
}

TEST_F(FrameMirellViewerTest, ARectangleROIIsDrawnAndMovedByDraggingInTheImageView) {
    CModelImageViewer& window = Window();
    CViewViewer& view = LaidOutView(window);
    const auto enterMode = [&](int32_t mode) { EnterMode(window, view, mode); };
    CROIContainer& set = *window.GetROISet(kDrawnSet)->GetContainer();
    enterMode(3);
    CROIContext context;
    ASSERT_TRUE(dynamic_cast<CMIVPaneImaging&>(*window.GetPane(0)).PrepareROIContext(context));
    // Turns a point of the view into image coordinates with the context read after the layout in
    // mode 3; both the drawing and the move below are measured with it.
    const auto image = [&](QPoint at) { return context.FromDisplay({double(at.x()), double(at.y())}); };
    const auto box = [&] {
        SROIRect bounds;
        set.GetROIs()->GetHead()->GetBoundingBox(bounds);
        return bounds.Ordered();
    };
    const auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(&view, Qt::LeftButton, {}, from);
        QTest::mouseMove(&view, (from + to) / 2);
        QTest::mouseMove(&view, to);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
    };

    // Starts 20 pixels inside the displayed image, so the drag begins on the image and not on the
    // pane's border.
    const QPoint from(context.displayRect.left + 20, context.displayRect.top + 20);
    const QPoint to = from + QPoint(80, 60);
    drag(from, to);
    ASSERT_EQ(set.GetROICount(), 1);
    const SROIRect drawn = box();
    // One image pixel of tolerance, because the mouse moves in whole screen pixels and a screen
    // pixel need not fall on the edge of an image pixel.
    EXPECT_NEAR(drawn.left, image(from).x, 1.0);
    EXPECT_NEAR(drawn.top, image(from).y, 1.0);
    EXPECT_NEAR(drawn.right, image(to).x, 1.0);
    EXPECT_NEAR(drawn.bottom, image(to).y, 1.0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "the release ended the drag";

    // Grabbed by its left edge, the rectangle moves along.
    enterMode(0);
    // The point halfway down the left edge. It hits the outline itself and keeps away from the
    // corners.
    const QPoint edge(from.x(), (from.y() + to.y()) / 2), by(40, 20);
    drag(edge, edge + by);
    ASSERT_EQ(set.GetROICount(), 1);
    // The shift is the difference of two converted points, so the offset of the displayed
    // rectangle cancels out and the scale remains.
    const SROIPoint moved{image(edge + by).x - image(edge).x, image(edge + by).y - image(edge).y};
    EXPECT_NEAR(box().left - drawn.left, moved.x, 1.0);
    EXPECT_NEAR(box().top - drawn.top, moved.y, 1.0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(FrameMirellViewerTest, ADragOverAThreeDPaneTurnsTheViewAndItsReleaseRecordsOneCommand) {
    std::vector<std::wstring> lines;
    // The recorder writes into a local vector, so it has to be removed before the test ends; the
    // last line does that.
    CCommandLogic::SetMacroRecorder([&](const CString& line) {
        lines.push_back(line.Str());
        return true;
    });
    GetCommandLogic()->StartRecording();
    // Four planes make the image a stack, which the 3D rendering needs to have a depth to turn.
    CModelImageViewer& window = Window(2, 4);
    CViewViewer& view = LaidOutView(window);
    window.SetRenderingMethod(eRender3D, true);
    // Without its stages the window recalculates its panes at the next painting.
    window.GetContext().Reset();
    Painted(view);
    window.GetState().SetCurrentPane(0);
    const C3DVector before = window.GetState().Get3DTransformation().GetRotation();
    const RECT pane = window.GetPane(0)->GetInnerRect();
    const QPoint from(pane.left + 10, pane.top + 10), to = from + QPoint(40, 20);

    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    QTest::mouseMove(&view, to);
    EXPECT_TRUE(window.GetState().IsInteracting());
    const C3DVector turned = window.GetState().Get3DTransformation().GetRotation();
    // At half a degree per pixel the 20 pixels down add 10 to x and the 40 pixels across add 20 to
    // y; z stays. The two axes cross over: a horizontal drag turns about y and a vertical one
    // about x.
    EXPECT_EQ(turned, C3DVector(before.x + 10, before.y + 20, before.z)) << "half a degree per pixel";
    EXPECT_TRUE(lines.empty()) << "nothing is recorded while the drag goes on";
    QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
    EXPECT_FALSE(window.GetState().IsInteracting());
    EXPECT_EQ(window.GetState().Get3DTransformation().GetRotation(), turned);
    // However many moves the drag had, one line is written at its release. The rotation it leaves
    // is the one last shown during the drag.
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"\t' Set3DTransformation"}));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    CCommandLogic::DestroyInstance();
    CCommandLogic::SetMacroRecorder({});
}

TEST_F(FrameMirellViewerTest, TheImagePaneEditsTheROISetOfTheWindowsModeUntold) {
    CModelImageViewer& window = Window();
    window.SetTopoLevelMode(1);
    CViewViewer& view = LaidOutView(window);
    // Nobody tells the pane which set to use: it takes the one that belongs to the window's mode
    // when it is laid out.
    ASSERT_EQ(window.GetPane(0)->GetAuxiliaryViewKind(), e_ROISET_TOPOLEVEL);

    // The new interaction mode recomputes the panes: the set comes with them again.
    window.SetInteractionMode(3);
    Painted(view);
    ASSERT_EQ(window.GetPane(0)->GetAuxiliaryViewKind(), e_ROISET_TOPOLEVEL);
    window.GetState().SetCurrentPane(0);
    CROIContext context;
    ASSERT_TRUE(dynamic_cast<CMIVPaneImaging&>(*window.GetPane(0)).PrepareROIContext(context));
    const QPoint from(context.displayRect.left + 10, context.displayRect.top + 10),
        to = from + QPoint(60, 40);
    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    QTest::mouseMove(&view, to);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
    EXPECT_EQ(window.GetROISet(e_ROISET_TOPOLEVEL)->GetContainer()->GetROICount(), 1);
    EXPECT_EQ(window.GetActiveROISetModel()->GetID(), e_ROISET_TOPOLEVEL);

    // Without a mode the pane shows no set and a drag draws nothing.
    window.SetTopoLevelMode(0);
    Painted(view);
    EXPECT_EQ(window.GetPane(0)->GetAuxiliaryViewKind(), e_ROISET_NONE);
    EXPECT_EQ(window.GetActiveROISetModel(), nullptr);
}

TEST_F(FrameMirellViewerTest, InTheScannersModesThePaneDrawsIntoTheScannersOwnRegions) {
    CModelImageViewer& window = Window();
    CViewViewer& view = LaidOutView(window);
    // Constructing the object is enough to make its modes visible to the window, as nothing passes
    // it on. Its region pointers refer to the containers below, which the test owns.
    scanner_testing::CScannerModes scanner;
    CROIContainer roiScan, bleach;
    CRoiZoomInContainer zoomIn;
    scanner.roiScanRegions = &roiScan;
    scanner.zoomInRegions = &zoomIn;
    scanner.bleachRegions = &bleach;
    const struct {
        // A pointer to the flag and not its value, so that one loop can switch each of the three
        // modes on and off.
        bool scanner_testing::CScannerModes::*mode;
        EROISet set;
        CROIContainer* regions;
    } cases[] = {{&scanner_testing::CScannerModes::roiScan, e_ROISET_ROISCAN, &roiScan},
                 {&scanner_testing::CScannerModes::zoomIn, e_ROISET_ZOOMIN, &zoomIn},
                 {&scanner_testing::CScannerModes::bleach, e_ROISET_BLEACH, &bleach}};
    for (const auto& c : cases) {
        // The mode alone gives the pane its set at the next layout.
        scanner.*c.mode = true;
        window.SetInteractionMode(3);
        Painted(view);
        ASSERT_EQ(window.GetPane(0)->GetAuxiliaryViewKind(), c.set);
        window.GetState().SetCurrentPane(0);
        CROIContext context;
        ASSERT_TRUE(dynamic_cast<CMIVPaneImaging&>(*window.GetPane(0)).PrepareROIContext(context));
        const QPoint from(context.displayRect.left + 10, context.displayRect.top + 10),
            to = from + QPoint(60, 40);
        QTest::mousePress(&view, Qt::LeftButton, {}, from);
        QTest::mouseMove(&view, to);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
        EXPECT_EQ(c.regions->GetROICount(), 1) << c.set;
        // The set model has to wrap the scanner's own container; comparing addresses rules out a
        // copy with the same content.
        EXPECT_EQ(window.GetActiveROISetModel()->GetContainer(), c.regions) << c.set;
        // The region and its model go together, before the scanner's container does.
        window.DeleteAllROIsOfSet(c.set);
        EXPECT_EQ(c.regions->GetROICount(), 0) << c.set;
        window.SetInteractionMode(0);
        scanner.*c.mode = false;
    }
}

TEST_F(FrameMirellViewerTest, AScannerModeThatComesOnAfterTheLastLayoutTakesTheNextDrawnRegion) {
    CModelImageViewer& window = Window();
    CViewViewer& view = LaidOutView(window);
    window.SetInteractionMode(3);
    Painted(view);
    window.GetState().SetCurrentPane(0);
    // What the pane shows before the scan; the test expects the pane to return to exactly this
    // once the scan mode is off.
    const EROISet before = window.GetPane(0)->GetAuxiliaryViewKind();
    ASSERT_NE(before, e_ROISET_ROISCAN);
    CROIContext context;
    ASSERT_TRUE(dynamic_cast<CMIVPaneImaging&>(*window.GetPane(0)).PrepareROIContext(context));
    const QPoint from(context.displayRect.left + 10, context.displayRect.top + 10),
        to = from + QPoint(60, 40);
    // Uses points worked out before the mode changes, so no layout or painting slips in between
    // the change and the press.
    const auto drag = [&] {
        QTest::mousePress(&view, Qt::LeftButton, {}, from);
        QTest::mouseMove(&view, to);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
    };

    // The ROI scan comes on with no layout between it and the drag.
    scanner_testing::CScannerModes scanner;
    CROIContainer roiScan;
    scanner.roiScanRegions = &roiScan;
    scanner.roiScan = true;
    drag();
    // The press itself has to notice the new mode. Relying on the set from the last layout would
    // put the region into the former set and leave this count at 0.
    EXPECT_EQ(roiScan.GetROICount(), 1);
    EXPECT_EQ(window.GetPane(0)->GetAuxiliaryViewKind(), e_ROISET_ROISCAN);

    // It ends likewise: the next region is no longer the scanner's.
    window.DeleteAllROIsOfSet(e_ROISET_ROISCAN);
    scanner.roiScan = false;
    drag();
    EXPECT_EQ(roiScan.GetROICount(), 0);
    EXPECT_EQ(window.GetPane(0)->GetAuxiliaryViewKind(), before);
}

TEST_F(FrameMirellViewerTest, TheViewAnswersItsWindowsRequestForTheClientRectangle) {
    CModelImageViewer& window = Window();
    CModelImageViewer& other = Window();
    CViewViewer& view = LaidOutView(window);
    // A rectangle of one pixel serves as a marker: as long as its right edge is 1, no view has
    // answered for this window.
    window.SetViewRect(RECT{0, 0, 1, 1});
    CLPublisher::PublishNew(new TM_APPLOGIC_Ask4ClientRect(&other.GetStrategyModel()));
    m_queue->Drain();
    EXPECT_EQ(window.GetContext().GetPaneSetRect().right, 1) << "another window's request";

    CLPublisher::PublishNew(new TM_APPLOGIC_Ask4ClientRect(&window.GetStrategyModel()));
    m_queue->Drain();
    // A copy, read after the queue was drained; the answer is the view's size with its origin at
    // 0, 0, not its place in the frame.
    const RECT rect = window.GetContext().GetPaneSetRect();
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, view.width());
    EXPECT_EQ(rect.bottom, view.height());
}

TEST_F(FrameMirellViewerTest, TheSendToMenuComesOnlyForRightClicksTheInteractorLeaves) {
    CModelImageViewer& window = Window();
    auto owned = std::make_unique<CountingInteractor>(window);
    // The reference is taken before the pointer is moved into the window. The object does not
    // change its address, so the test can still steer it.
    CountingInteractor& interactor = *owned;
    window.SetInteractor(std::move(owned));
    CViewViewer& view = LaidOutView(window);
    ASSERT_GT(window.GetPaneCount(), 0);

    interactor.takesRightClick = true;
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_TRUE(m_dialogs.Asked().empty());

    interactor.takesRightClick = false;
    // Flattens the first menu entry two levels down: popups, then their items, in the order shown.
    // If the click opened no menu, the list is empty.
    const auto menuTexts = [&] {
        QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(20, 20));
        std::vector<std::wstring> texts;
        const auto asked = m_dialogs.Asked();
        if (!asked.empty() && !asked.back().menu.empty())
            for (const auto& popup : asked.back().menu.front().subMenu)
                for (const auto& item : popup.subMenu)
                    texts.push_back(item.text);
        return texts;
    };
    EXPECT_EQ(menuTexts(), (std::vector<std::wstring>{L"Selection (&raw image)", L"Selection (s&napshot)",
                                                      L"All (&snapshot)", L"S&election", L"Al&l"}));
    ASSERT_EQ(m_dialogs.Asked().back().kind, platform::DialogRequest::Kind::PopupMenu);

    // A cytofluorogram's pane shows no raw image to remember.
    CMIVContext& context = window.GetContext();
    // Copies the current pane's description, changes the display flag and gives the same
    // description to each pane, so it does not matter which one the click hits.
    CMIVPaneDescr kind8 = context.GetPane(window.GetCurrentPaneIndex()).GetDescr();
    kind8.displayFlag = 8;
    context.SetPaneDescrs(std::vector<CMIVPaneDescr>(size_t(window.GetPaneCount()), kind8));
    EXPECT_EQ(menuTexts(), (std::vector<std::wstring>{L"Selection (s&napshot)", L"All (&snapshot)",
                                                      L"S&election", L"Al&l"}));
}

TEST_F(FrameMirellViewerTest, ARightClickOnAROIShowsTheROIMenuInsteadOfSendToAndRunsItsCommand) {
    CModelImageViewer& window = Window();
    CViewViewer& view = LaidOutView(window);
    CROIContainer& set = DrawnRectangles(window, view, {{0.1, 0.1, 0.3, 0.3}, {0.6, 0.6, 0.3, 0.3}});
    ASSERT_EQ(set.GetROICount(), 2);
    // Remembered before the first region is deleted: finding this address at the head afterwards
    // proves that the clicked region went and not the other.
    CROI* second = *std::next(set.GetROIs()->begin());
    const auto items = [](const std::vector<platform::MenuItem>& menu) {
        std::vector<std::pair<std::wstring, bool>> shown;
        for (const platform::MenuItem& item : menu)
            if (!(item.flags & platform::MF_SEPARATOR))
                shown.emplace_back(item.text, !(item.flags & platform::MF_GRAYED));
        return shown;
    };

    // On the first one's left edge.
    const QPoint onFirst = ShownAt(window, 0.1, 0.25);
    // The answer is queued before the click, because the menu is asked for and its command is run
    // within the click.
    m_dialogs.AnswerCommand(CViewViewer::kROIDelete);
    QTest::mouseClick(&view, Qt::RightButton, {}, onFirst);
    ASSERT_FALSE(m_dialogs.Asked().empty());
    ASSERT_EQ(m_dialogs.Asked().back().kind, platform::DialogRequest::Kind::PopupMenu);
    auto shown = items(m_dialogs.Asked().back().menu);
    ASSERT_GE(shown.size(), 9u);
    // The click selected the ROI under it: one ROI to save, copy, delete and show, none to group.
    const std::vector<std::pair<std::wstring, bool>> head = {
        {L"&Open...", true}, {L"&Save Selected...", true}, {L"&Save All...", true}, {L"&Copy", true}};
    EXPECT_EQ(std::vector(shown.begin(), shown.begin() + 4), head);
    EXPECT_EQ(shown[5], std::pair(std::wstring(L"&Delete"), true));
    // Grouping needs more than one selected region, and the click selected one, so the entry is
    // there but greyed.
    EXPECT_EQ(shown[6], std::pair(std::wstring(L"&Group"), false));
    EXPECT_EQ(shown[8], std::pair(std::wstring(L"&Insert Grid ROI"), true));
    EXPECT_EQ(shown.back(), std::pair(std::wstring(L"&Properties"), true));
    ASSERT_EQ(set.GetROICount(), 1) << "the chosen command ran on the clicked ROI";
    EXPECT_EQ(set.GetROIs()->GetHead(), second);

    // Beside the ROIs the view's own menu comes, without the ROI commands.
    const size_t asked = m_dialogs.Asked().size();
    QTest::mouseClick(&view, Qt::RightButton, {}, onFirst);
    ASSERT_EQ(m_dialogs.Asked().size(), asked + 1);
    EXPECT_EQ(m_dialogs.Asked().back().kind, platform::DialogRequest::Kind::PopupMenu);
    for (const auto& item : items(m_dialogs.Asked().back().menu))
        EXPECT_NE(item.first, L"&Open...");
    EXPECT_EQ(set.GetROICount(), 1);
}

TEST_F(FrameMirellViewerTest, LosingTheCaptureWhileDraggingReleasesOnceAndKeysReachTheInteractor) {
    CModelImageViewer& window = Window();
    auto owned = std::make_unique<CountingInteractor>(window);
    CountingInteractor& interactor = *owned;
    window.SetInteractor(std::move(owned));
    CViewViewer& view = *Frame(window).GetImageView();

    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(window.IsTracking());
    QWidget other;
    // Another widget takes the capture while the drag goes on. The view passes this to the
    // interactor as a release, so tracking cannot stay on without a button.
    view.OnCaptureChanged(&other);
    EXPECT_EQ(interactor.releases, 1);
    EXPECT_FALSE(window.IsTracking());
    // Tracking is already off, so a second loss finds no drag to end and the count stays at 1.
    view.OnCaptureChanged(&other);
    EXPECT_EQ(interactor.releases, 1);

    // Keys the frame or its full-screen window receive reach the view's interactor.
    CFrameMirellViewer& frame = *m_frames.back();
    QTest::keyClick(&frame, Qt::Key_Left);
    EXPECT_EQ(interactor.keys, 1);
    frame.WindowProc(WM_SYSCOMMAND, CFrameMirellViewer::kFullScreenDesktop, 0);
    QTest::keyClick(frame.GetFullScreenWnd(), Qt::Key_Right);
    EXPECT_EQ(interactor.keys, 2);
    frame.WindowProc(WM_SYSCOMMAND, CFrameMirellViewer::kFullScreenDesktop, 0);

    // Inside the release handler the lost capture releases nothing more.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(10, 10));
    interactor.loseCaptureOnRelease = true;
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(10, 10));
    // One release from the lost capture and one from the button give 2. A nested release inside
    // the handler would make it 3.
    EXPECT_EQ(interactor.releases, 2);
}

TEST_F(FrameMirellViewerTest, ANewImageWindowGetsAViewerFrameInTheDocumentAreaAndLosesItWithTheModel) {
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    CSurfaceData data;
    CDescriptorSurface surface(&data);
    ASSERT_TRUE(surface.Initialize());
    // At the area's top right, 30 pixels from its edges and cascaded; one wider or higher than the area
    // gets the area's room, so that the area shows it whole, and one that fills the area cascades no
    // further than the area shows it.
    const int wide = area.viewport()->width() + 100, high = area.viewport()->height() + 100;
    const struct { int width, height; } cases[] = {{300, 200}, {wide, 200}, {300, high}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The creator refers to this round's case and to the area, so it is replaced by the former
        // one at the end of each round, before the case goes.
        const auto previous =
            CDescriptorMirellViewer::SetFrameCreator([&area, &c](CDescriptorMirellViewer& descriptor) {
                auto* frame = new CFrameMirellViewer(descriptor.GetModel());
                // The offset has to be set before the creation, which works out the window's place
                // from it.
                frame->SetCascadeOffset(descriptor.GetCascadeOffset());
                frame->CreateInWorkspace(&area, CFrameMirellViewer::kCreationId, c.width, c.height,
                                         SStripChoice{});
                return frame;
            });
        CModelImageViewer& window = Window();
        // The new window model announces itself through the queue; the surface then makes the
        // descriptor, and the descriptor asks the creator for a frame.
        m_queue->Drain();
        CDescriptorMirellViewer* viewer = surface.FindViewer(&window);
        ASSERT_NE(viewer, nullptr);
        auto* frame = dynamic_cast<CFrameMirellViewer*>(viewer->GetFrame());
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(area.subWindowList().size(), 1);
        EXPECT_EQ(area.subWindowList().front()->widget(), frame);
        const QRect placed = area.subWindowList().front()->geometry();
        // At most 30 pixels less than the viewport in each direction. In a viewport 900 wide, a
        // width of 300 stays as it is and one of 1000 becomes 870.
        EXPECT_EQ(placed.size(), QSize(std::min(c.width, area.viewport()->width() - 30),
                                       std::min(c.height, area.viewport()->height() - 30)));
        EXPECT_TRUE(area.viewport()->rect().contains(placed)) << placed.x() << "," << placed.y();
        // The exact place is checked only for a window that got the size it asked for. In a
        // viewport 900 wide and without cascade, x is 900 - 30 - 300 = 570 and y is 30; a cascade
        // of 20 moves it to 550 and 50.
        if (placed.size() == QSize(c.width, c.height)) {
            const int cascade = viewer->GetCascadeOffset();
            EXPECT_EQ(placed.topLeft(),
                      QPoint(area.viewport()->width() - 30 - cascade - c.width, 30 + cascade));
        }
        EXPECT_EQ(surface.GetActiveViewFrame(), frame);
        ASSERT_NE(frame->GetLUTView(), nullptr);

        // Closing the model and draining the queue has to remove the descriptor and the
        // sub-window; the check for one sub-window in the next round relies on it.
        window.CloseModel();
        m_queue->Drain();
        EXPECT_EQ(surface.FindViewer(&window), nullptr);
        EXPECT_TRUE(area.subWindowList().empty());
        CDescriptorMirellViewer::SetFrameCreator(previous);
    }
}

TEST_F(FrameMirellViewerTest, AViewerFrameThatGoesTakesItsDescriptorAndTheMainFrameTakesEachFrameOnce) {
    const SProfilePaths paths = ProfilePathsUnder(platform::testing::HermeticTest::Root());
    // A short-lived main frame writes a profile first, so that the one under test finds a profile
    // to start from in the test's own folder.
    CFrameMain(paths).GetLoadSaveHandling()->SaveProfile(paths.personal);
    auto main = std::make_unique<CFrameMain>(paths);
    ASSERT_TRUE(main->Create());
    ASSERT_TRUE(main->GetDescriptorSurface()->Initialize());
    // Clears the creator only to get hold of the former one; the next line registers the frame's
    // own creator, which is the one tested here.
    const auto previous = CDescriptorMirellViewer::SetFrameCreator({});
    CFrameMirellViewer::RegisterAsViewerFrames();
    CModelImageViewer& first = Window();
    CModelImageViewer& second = Window();
    m_queue->Drain();
    CDescriptorSurface& surface = *main->GetDescriptorSurface();
    int destroyed[2] = {0, 0};
    QWidget* frames[2] = {nullptr, nullptr};
    for (int i : {0, 1}) {
        CDescriptorMirellViewer* viewer = surface.FindViewer(i == 0 ? &first : &second);
        ASSERT_NE(viewer, nullptr) << i;
        frames[i] = viewer->GetFrame();
        ASSERT_NE(qobject_cast<QMdiSubWindow*>(frames[i]->parentWidget()), nullptr) << i;
        // Counts the destructions of each frame from outside, so a frame that goes twice or not at
        // all shows as 2 or 0.
        QObject::connect(frames[i], &QObject::destroyed, [&destroyed, i] { ++destroyed[i]; });
    }

    // The first frame's sub-window goes: the frame takes its descriptor along, the other stays.
    delete frames[0]->parentWidget();
    EXPECT_EQ(destroyed[0], 1);
    EXPECT_EQ(surface.FindViewer(&first), nullptr);
    EXPECT_NE(surface.FindViewer(&second), nullptr);
    // The main frame's end takes the other frame, once.
    main.reset();
    EXPECT_EQ(destroyed[0], 1);
    EXPECT_EQ(destroyed[1], 1);
    CDescriptorMirellViewer::SetFrameCreator(previous);
}

TEST_F(FrameMirellViewerTest, TheButtonRowsTakeADraggedBarKeepItInTheirTemplateAndHideItWithTheirViewer) {
    const SProfilePaths paths = ProfilePathsUnder(platform::testing::HermeticTest::Root());
    CFrameMain(paths).GetLoadSaveHandling()->SaveProfile(paths.personal);
    auto main = std::make_unique<CFrameMain>(paths);
    ASSERT_TRUE(main->Create());
    main->resize(1100, 800);
    main->show();
    CDescriptorSurface& surface = *main->GetDescriptorSurface();
    ASSERT_TRUE(surface.Initialize());
    const auto previous = CDescriptorMirellViewer::SetFrameCreator({});
    CFrameMirellViewer::RegisterAsViewerFrames();
    CModelImageViewer& first = Window();
    m_queue->Drain();
    auto* frame = dynamic_cast<CFrameMirellViewer*>(surface.FindViewer(&first)->GetFrame());
    ASSERT_NE(frame, nullptr);
    // Without a template of its own a viewer shows both rows, and the workspace docks bars in them.
    ASSERT_NE(dynamic_cast<CViewViewerButtons*>(frame->GetLeftButtons()), nullptr);
    ASSERT_NE(dynamic_cast<CViewViewerPlayer*>(frame->GetBottomButtons()), nullptr);
    const std::vector<RECT> places = surface.GetDockingSlots();
    ASSERT_EQ(places.size(), 4u);
    // The viewer's rows are the third and fourth docking places, the bottom row before the left
    // one.
    EXPECT_EQ(places[2], frame->GetBottomButtonHost()->GetHostRect());
    EXPECT_EQ(places[3], frame->GetLeftButtonHost()->GetHostRect());

    // The operator's new bar, taken by its gripper and let go over the bottom row, docks there.
    m_dialogs.AnswerRecord({{CUISupport::kCaptionItem, L"Mine"}});
    main->WindowProc(kMessageNewToolBar, 0, 0);
    ASSERT_EQ(surface.GetButtonBarCount(), 1);
    CDescriptorButtonBar& mine = *surface.GetButtonBarList()->front();
    AddButtons(mine, {35010, 35023});
    const int id = mine.GetId();
    const RECT from = mine.GetWindowRect();
    // Starts the drag as the gripper does. The position is packed with y in the high and x in the
    // low 16 bits: a bar at left 100, top 200 is taken at 105, 205, so the words are 205 and 105.
    main->WindowProc(kMessageMoveDocked, WPARAM(id),
                     LPARAM((DWORD(WORD(from.top + 5)) << 16) | WORD(from.left + 5)));
    const QPoint screen = frame->GetBottomButtons()->mapToGlobal(QPoint(200, 30));
    const QPoint client = main->mapFromGlobal(screen);
    // The drag is played as one move and one release sent straight to the main frame, with the
    // global position in each. The move has the left button down; the release names it as the
    // button but no longer lists it as held, as Qt does.
    for (const QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(client), QPointF(screen), Qt::LeftButton,
                          type == QEvent::MouseMove ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(main.get(), &event);
    }
    QApplication::processEvents();
    // The bar has left the surface's list and belongs to the bottom row's host, with its id and
    // its buttons unchanged.
    EXPECT_EQ(surface.GetButtonBarCount(), 0);
    const CDescriptorButtonBar* docked = frame->GetBottomButtonHost()->FindBar(id);
    ASSERT_NE(docked, nullptr);
    ASSERT_NE(docked->GetBar(), nullptr);
    EXPECT_EQ(docked->GetBar()->parentWidget(), frame->GetBottomButtons());
    EXPECT_EQ(CommandIds(*docked), (std::vector<UINT>{35010, 35023}));

    // A bar of two rows let go over the one-row bottom row floats instead.
    m_dialogs.AnswerRecord({{CUISupport::kCaptionItem, L"Tall"}});
    main->WindowProc(kMessageNewToolBar, 0, 0);
    ASSERT_EQ(surface.GetButtonBarCount(), 1);
    CDescriptorButtonBar& tall = *surface.GetButtonBarList()->front();
    tall.AddButtonCopy(*PoolButton(35044, {2}));
    tall.Relayout();
    const RECT tallRect = tall.GetWindowRect();
    // Makes sure that the bar really is higher than the 68 pixels of the row; otherwise it would
    // dock and the case would test nothing.
    ASSERT_GT(tallRect.bottom - tallRect.top, CFrameMirellViewer::kBottomStripHeight);
    main->WindowProc(kMessageMoveDocked, WPARAM(tall.GetId()),
                     LPARAM((DWORD(WORD(tallRect.top + 5)) << 16) | WORD(tallRect.left + 5)));
    for (const QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(client), QPointF(screen), Qt::LeftButton,
                          type == QEvent::MouseMove ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(main.get(), &event);
    }
    QApplication::processEvents();
    ASSERT_EQ(surface.GetButtonBarCount(), 1) << "it floats";
    // Read from the list again and not through the earlier reference, since the drop may have put
    // the bar into a different object.
    const CDescriptorButtonBar& floated = *surface.GetButtonBarList()->front();
    EXPECT_EQ(frame->GetBottomButtonHost()->FindBar(floated.GetId()), nullptr);
    surface.RemoveElement(floated);
    surface.SetCustomizeMode(false);
    QDir().mkpath(SHELL_FRAMES_ARTIFACT_DIR);
    EXPECT_TRUE(main->grab().save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/viewer-button-rows.png"));

    // Saved as a template, the row comes back in the next viewer made from it, numbered after the rest.
    m_dialogs.AnswerRecord({{CPanelBoxBar::kTemplateNameItem, L"Rows"}});
    ASSERT_EQ(surface.SaveViewerTemplate(), CString(L"Rows"));
    const int before = surface.CountButtons();
    // Taken before the second viewer is made. The first viewer still holds the bar under its old
    // id, so the loaded copy has to get this one.
    const int nextId = surface.NextFreeBarId();
    // The name waits in the surface and is used by the viewer that is made next.
    surface.SetPendingTemplateName(L"Rows");
    CModelImageViewer& second = Window();
    m_queue->Drain();
    auto* next = dynamic_cast<CFrameMirellViewer*>(surface.FindViewer(&second)->GetFrame());
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(next->GetBottomButtonHost()->GetButtonBarCount(), 1);
    const CDescriptorButtonBar& loaded = *next->GetBottomButtonHost()->GetBars().front();
    EXPECT_EQ(loaded.GetId(), nextId);
    EXPECT_EQ(next->GetBottomButtonHost()->GetLoadedBarIds(), std::vector<int>{nextId});
    EXPECT_EQ(CommandIds(loaded), (std::vector<UINT>{35010, 35023}));

    // The first viewer goes: the bar the operator docked in it waits in the hide pool under its id, and
    // every id stays held.
    const auto heldIds = [&surface] {
        std::vector<int> ids;
        for (int id = 0; id <= surface.NextFreeBarId(); ++id)
            if (surface.FindButton(id) != nullptr)
                ids.push_back(id);
        return ids;
    };
    const std::vector<int> held = heldIds();
    first.CloseModel();
    m_queue->Drain();
    ASSERT_NE(surface.GetHidePool().Find(id), nullptr);
    EXPECT_EQ(CommandIds(*surface.GetHidePool().Find(id)), (std::vector<UINT>{35010, 35023}));
    // The figure before was taken with the first viewer's bar in it. The second viewer's loaded
    // bar adds one, and the first one still counts from the hide pool; the count goes by bars, as
    // this bar has two buttons.
    EXPECT_EQ(surface.CountButtons(), before + 1);
    EXPECT_EQ(heldIds(), held);

    // The main frame goes while the viewer creator is still registered, and the former creator is
    // put back after it.
    main.reset();
    CDescriptorMirellViewer::SetFrameCreator(previous);
}

TEST_F(FrameMirellViewerTest, TheROIMenuGroupsUngroupsSwitchesAutoScalingAndDeletesTheSelection) {
    CModelImageViewer& window = Window();
    CViewViewer& view = LaidOutView(window);
    CROIContainer& set = DrawnRectangles(window, view, {{0.1, 0.1, 0.3, 0.3}, {0.6, 0.6, 0.3, 0.3}});
    ASSERT_EQ(set.GetROICount(), 2);
    // Called again before each command that needs a selection, because grouping and ungrouping
    // replace the regions in the set.
    const auto selectAll = [&] { set.SelectROIs(*set.GetROIs(), false); };

    selectAll();
    view.OnCommand(CViewViewer::kROIGroup);
    ASSERT_EQ(set.GetROICount(), 1);
    // The group is a single region that keeps both outlines, which is what lets the next command
    // take it apart again.
    EXPECT_EQ(set.GetROIs()->GetHead()->GetContourCount(), 2);
    EXPECT_EQ(ROIModelCount(window), 1) << "the set's models follow";

    selectAll();
    view.OnCommand(CViewViewer::kROIUngroup);
    EXPECT_EQ(set.GetROICount(), 2);
    EXPECT_EQ(ROIModelCount(window), 2);

    selectAll();
    // Off first and then on, so both commands have to change something, whatever the regions
    // started with.
    for (const bool on : {false, true}) {
        view.OnCommand(on ? CViewViewer::kROIEnableAutoScaling : CViewViewer::kROIDisableAutoScaling);
        for (const CROI* roi : *set.GetROIs())
            EXPECT_EQ(roi->IsRealWorldSizeOn(), on);
    }

    // Works on the selection made before the scaling commands, so these must have kept it.
    view.OnCommand(CViewViewer::kROIDelete);
    EXPECT_EQ(set.GetROICount(), 0);
    EXPECT_EQ(ROIModelCount(window), 0);
    // Without the levelling mode the current pane has no ROI set, and the commands do nothing.
    window.SetTopoLevelMode(0);
    Painted(view);
    ASSERT_EQ(window.GetPane(0)->GetAuxiliaryViewKind(), e_ROISET_NONE);
    // There is no set to look at afterwards: the check is that the command returns without one.
    view.OnCommand(CViewViewer::kROIDelete);
}

TEST_F(FrameMirellViewerTest, ROIPropertiesShowWholeNanometresAndTakeBackWhatTheOperatorConfirms) {
    CModelImageViewer& window = Window();
    CViewViewer& view = LaidOutView(window);
    CROIContainer& set = DrawnRectangles(window, view, {{0.2, 0.2, 0.4, 0.3}});
    ASSERT_EQ(set.GetROICount(), 1);
    CROI& roi = *set.GetROIs()->GetHead();
    set.SelectROIs(*set.GetROIs(), false);
    // The sizes and positions have digits below a nanometre on purpose, to show what the dialog
    // does with them.
    roi.SetRealWorldSize(30.1244567e-6, 20.0000004e-6);
    roi.SetRealWorldPosition(12.3456789e-6, 4.35e-6);
    {
        ConfirmingDialogs dialogs(
            [](platform::DialogRecord& record) { record[CDlgEditROI::kItemName] = L"Nucleus"; });
        view.OnCommand(CViewViewer::kROIProperties);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].id, CDlgEditROI::kId);
        // The position fields show the upper-left point: x plus half the width, y less half the height.
        using Item = CDlgEditROI;
        // 12.3456789 + 30.1244567 / 2 = 27.4079 shows as 27.407, so the digits below a nanometre
        // are cut and not rounded up. For y, 4.35 - 20 / 2 gives -5.650.
        EXPECT_EQ(Only(dialogs.asked[0].record,
                       {Item::kItemSizeX, Item::kItemSizeY, Item::kItemPositionX, Item::kItemPositionY}),
                  (platform::DialogRecord{{Item::kItemSizeX, L"30.124"},
                                          {Item::kItemSizeY, L"20.000"},
                                          {Item::kItemPositionX, L"27.407"},
                                          {Item::kItemPositionY, L"-5.650"}}));
        // 30.1244567 by 20.0000004 micrometres, rounded to hundredths.
        EXPECT_EQ(Only(dialogs.asked[0].record, {Item::kItemPerimeter, Item::kItemArea}),
                  (platform::DialogRecord{{Item::kItemPerimeter, L"Perimeter  p= 100.250 \u00b5m"},
                                          {Item::kItemArea, L"Area  A= 602.49 \u00b5m\u00b2"}}));
    }
    EXPECT_EQ(roi.GetName(), CString(L"Nucleus"));
    // The confirmed fields are turned back to the centre: 27.407 - 30.124 / 2 = 12.345. Confirming
    // thus shortens the stored value to whole nanometres even if the operator typed only a name.
    EXPECT_NEAR(roi.GetRealWorldPosition().x, 12.345e-6, 1e-12);
    EXPECT_NEAR(roi.GetRealWorldPosition().y, 4.35e-6, 1e-12);
    EXPECT_NEAR(roi.GetRealWorldSize().x, 30.124e-6, 1e-12);
    EXPECT_NEAR(roi.GetRealWorldSize().y, 20e-6, 1e-12);

    // A region without a second dimension shows no height and keeps its own; a new colour is taken.
    roi.m_yEditable = false;
    {
        // Writes a height although the field is not meant to take one; the value has to be ignored
        // and the stored 20 micrometres kept. The colour travels as the decimal text of its
        // number.
        ConfirmingDialogs dialogs([](platform::DialogRecord& record) {
            record[CDlgEditROI::kItemSizeY] = L"5";
            record[CDlgEditROI::kItemColour] = std::to_wstring(RGB(1, 2, 3));
        });
        view.OnCommand(CViewViewer::kROIProperties);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].record.at(CDlgEditROI::kItemSizeY), L"0.000");
        EXPECT_EQ(dialogs.asked[0].record.at(CDlgEditROI::kItemArea), L"");
    }
    EXPECT_NEAR(roi.GetRealWorldSize().y, 20e-6, 1e-12);
    EXPECT_EQ(roi.GetColour(), RGB(1, 2, 3));

    // Cancelled, nothing changes.
    view.OnCommand(CViewViewer::kROIProperties);
    EXPECT_EQ(roi.GetName(), CString(L"Nucleus"));
}

TEST_F(FrameMirellViewerTest, TheGridDialogProposesLinesByTheMinimumWidthAndAddsTheGridToTheSet) {
    CModelImageViewer& window = Window();
    CViewViewer& view = LaidOutView(window);
    CROIContainer& set = DrawnRectangles(window, view, {{0.1, 0.1, 0.6, 0.4}});
    ASSERT_EQ(set.GetROICount(), 1);
    CROI& source = *set.GetROIs()->GetHead();
    set.SelectROIs(*set.GetROIs(), false);
    // Two pixels of the 100 micrometre wide 32 pixel image: 6.25 micrometres; ten of them wide.
    source.SetRealWorldSize(62.5e-6, 31.25e-6);
    {
        ConfirmingDialogs dialogs;
        view.OnCommand(CViewViewer::kROIInsertGrid);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].id, CDlgROIGrid::kId);
        using Item = CDlgROIGrid;
        EXPECT_EQ(Only(dialogs.asked[0].record, {Item::kItemVerticalCount, Item::kItemVerticalDistance,
                                                 Item::kItemVerticalWidth, Item::kItemHorizontalCount,
                                                 Item::kItemHorizontalDistance, Item::kItemHorizontalWidth}),
                  (platform::DialogRecord{{Item::kItemVerticalCount, L"4"},
                                          {Item::kItemVerticalDistance, L"15.625"},
                                          {Item::kItemVerticalWidth, L"6.250"},
                                          {Item::kItemHorizontalCount, L"2"},
                                          {Item::kItemHorizontalDistance, L"15.625"},
                                          {Item::kItemHorizontalWidth, L"6.250"}}));
    }
    // The grid is added beside the region it was made from; the source stays in the set and the
    // grid takes the next number, with the name and colour that go with it.
    ASSERT_EQ(set.GetROICount(), 2);
    const CROI& grid = **std::next(set.GetROIs()->begin());
    EXPECT_GT(grid.GetContourCount(), 1);
    EXPECT_EQ(grid.GetNumber(), source.GetNumber() + 1);
    EXPECT_EQ(grid.GetName(), grid.GetDefaultName());
    EXPECT_EQ(grid.GetColour(), ROIColourOfNumber(grid.GetNumber()));
    EXPECT_EQ(ROIModelCount(window), 2);
    // The proposed width is accepted without a question, so the box below comes from the thinner
    // line alone.
    EXPECT_TRUE(m_boxes.Shown().empty());

    // A line thinner than the proposed one is asked about; "No" keeps the dialog open, so a run that
    // only confirms ends without a grid, and "Yes" makes it.
    CROIs first;
    // Selects the source alone again, so that the next grids are made from it and not from the
    // grid just added.
    first.AddTail(&source);
    set.SelectROIs(first, false);
    m_boxes.Answer(IDNO);
    m_boxes.Answer(IDYES);
    // The expected counts follow the queued answers: after "No" the set still has 2 regions, after
    // "Yes" it has 3.
    for (const LONG count : {2, 3}) {
        ConfirmingDialogs dialogs(
            [](platform::DialogRecord& record) { record[CDlgROIGrid::kItemVerticalWidth] = L"3"; });
        view.OnCommand(CViewViewer::kROIInsertGrid);
        EXPECT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(set.GetROICount(), count);
    }
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(m_boxes.Shown()[0].text, L"Line width is too small for AOTF.\n Proceed anyway?");
}

TEST_F(FrameMirellViewerTest, TheROIMenuOpensThePropertiesAndGridWindowsOnTheRegion) {
    CModelImageViewer& window = Window();
    CViewViewer& view = LaidOutView(window);
    CROIContainer& set = DrawnRectangles(window, view, {{0.2, 0.2, 0.4, 0.3}});
    ASSERT_EQ(set.GetROICount(), 1);
    CROI& roi = *set.GetROIs()->GetHead();
    set.SelectROIs(*set.GetROIs(), false);
    roi.SetRealWorldSize(30e-6, 20e-6);
    roi.SetRealWorldPosition(10e-6, 4e-6);
    using Driver = platform::testing::DialogDriver;
    Driver driver;
    // The function runs on the real dialog window while the command waits for it, so its checks
    // see the fields change as an operator would.
    driver.Next([](QDialog& dialog) {
        Driver::Screenshot(dialog, SHELL_FRAMES_ARTIFACT_DIR, QStringLiteral("roi-properties.png"));
        // With the upper-left point as reference, x is the centre plus half the width: 10 + 30 / 2
        // = 25. Choosing the centre as reference shows 10 itself.
        EXPECT_EQ(Driver::Text(dialog, CDlgEditROI::kItemPositionX), "25.000");
        SetDialogItemValue(dialog, CDlgEditROI::kItemReference, L"Center");
        EXPECT_EQ(Driver::Text(dialog, CDlgEditROI::kItemPositionX), "10.000");
        Driver::Type(dialog, CDlgEditROI::kItemSizeX, "12");
        Driver::Click(dialog, IDOK);
    });
    view.OnCommand(CViewViewer::kROIProperties);
    // The centre was the reference when the width was changed to 12, so the position stays at 10.
    EXPECT_NEAR(roi.GetRealWorldPosition().x, 10e-6, 1e-12);
    EXPECT_NEAR(roi.GetRealWorldSize().x, 12e-6, 1e-12);

    driver.Next([](QDialog& dialog) {
        Driver::Screenshot(dialog, SHELL_FRAMES_ARTIFACT_DIR, QStringLiteral("roi-grid.png"));
        EXPECT_EQ(dialog.windowTitle(), "ROI Grid");
        Driver::Click(dialog, IDCANCEL);
    });
    view.OnCommand(CViewViewer::kROIInsertGrid);
    EXPECT_EQ(set.GetROICount(), 1);
}

TEST_F(FrameMirellViewerTest, TheClipboardAndFileCommandsOfTheROIMenuCopyPasteSaveAndOpen) {
    CModelImageViewer& window = Window();
    CViewViewer& view = LaidOutView(window);
    CROIContainer& set = DrawnRectangles(window, view, {{0.1, 0.1, 0.3, 0.3}, {0.6, 0.6, 0.3, 0.3}});
    ASSERT_EQ(set.GetROICount(), 2);
    CROIs first;
    // Selects the first region alone, so that copy and paste add one region to the two and not
    // two.
    first.AddTail(set.GetROIs()->GetHead());
    set.SelectROIs(first, false);

    view.OnCommand(CViewViewer::kROICopy);
    view.OnCommand(CViewViewer::kROIPaste);
    EXPECT_EQ(set.GetROICount(), 3);

    const std::wstring path = (platform::testing::HermeticTest::Root() / "cells.roi").wstring();
    m_dialogs.AnswerPath(path);
    view.OnCommand(CViewViewer::kROISaveAll);
    const auto asked = m_dialogs.Asked();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().kind, platform::DialogRequest::Kind::SaveFile);
    EXPECT_EQ(asked.back().defaultExtension, L"ROI");
    EXPECT_TRUE(asked.back().overwritePrompt);
    ASSERT_TRUE(std::filesystem::exists(path));

    // Empties the set before opening, so that the 3 regions counted afterwards come from the file,
    // the pasted one among them.
    window.RemoveActiveROIs();
    ASSERT_EQ(set.GetROICount(), 0);
    // One queued path serves one dialog. The open command further down has none left and is
    // therefore cancelled.
    m_dialogs.AnswerPath(path);
    view.OnCommand(CViewViewer::kROIOpen);
    EXPECT_EQ(m_dialogs.Asked().back().kind, platform::DialogRequest::Kind::OpenFile);
    EXPECT_EQ(set.GetROICount(), 3);
    // A cancelled dialog opens nothing.
    view.OnCommand(CViewViewer::kROIOpen);
    EXPECT_EQ(set.GetROICount(), 3);
}

TEST_F(FrameMirellViewerTest, TheSendToMenuKeepsThePaneImagesOrAPictureInTheExperiment) {
    CModelImageViewer& window = Window();
    CViewViewer& view = LaidOutView(window);
    // The image window is made the active view before its menu is used.
    window.ActivateView();
    auto* experiment = dynamic_cast<CModelExperiment*>(window.GetDocument());
    ASSERT_NE(experiment, nullptr);
    const auto imageNames = [&] {
        std::vector<std::wstring> names;
        CNDImageCollection& images = *experiment->GetImageCollection();
        for (int32_t i = 0; i < images.GetCount(); ++i)
            names.push_back(images.GetAt(i)->GetName().Str());
        return names;
    };
    struct Case {
        UINT command;
        std::wstring added;
    };
    // Numbers are counted for each base name: the raw image takes the source image's name and _00,
    // and the two pictures share a base and get _00 and _01. The order of the cases matters for
    // that.
    for (const Case& c :
         {Case{36131, L"Cells_00"}, Case{36133, L"Snapshot_00"}, Case{36132, L"Snapshot_01"}}) {
        const size_t before = imageNames().size();
        m_dialogs.AnswerCommand(c.command);
        QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(20, 20));
        const auto names = imageNames();
        // Exactly one image more, whichever entry was chosen; the new one is last in the
        // collection.
        ASSERT_EQ(names.size(), before + 1) << c.command;
        EXPECT_EQ(names.back(), c.added);
    }
    EXPECT_TRUE(m_boxes.Shown().empty());

    // The printer entries go to the application's printer, which first asks for the printer to use;
    // a system without printers says so instead.
    int printDialogs = 0;
    // The default answer chooses no printer, so nothing is printed. The handler counts in a local
    // variable and is put back before the checks.
    const auto previous = platform::SetPrintDialogHandler([&](const platform::PrintDialogRequest&) {
        ++printDialogs;
        return platform::PrintDialogAnswer{};
    });
    for (const UINT command : {36134u, 36135u}) {
        m_dialogs.AnswerCommand(command);
        QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(20, 20));
    }
    platform::SetPrintDialogHandler(previous);
    // Both outcomes are accepted, since it depends on the machine: with a printer two dialogs come
    // and no box, without one two boxes and no dialog.
    if (IsPrinterInstalled()) {
        EXPECT_EQ(printDialogs, 2);
    } else {
        EXPECT_EQ(printDialogs, 0);
        ASSERT_EQ(m_boxes.Shown().size(), 2u);
        EXPECT_EQ(m_boxes.Shown()[0].text, L"No default printer available.\nPlease install a printer !");
    }
}

TEST_F(FrameMirellViewerTest, ImagePropertiesRenameTheImageOnlyToAFreeUsableNameAndTakeTheDescription) {
    CModelImageViewer& window = Window();
    auto* experiment = dynamic_cast<CModelExperiment*>(window.GetDocument());
    ASSERT_NE(experiment, nullptr);
    // A second image in the same experiment, so that its name is taken when the rename is tried.
    AddImage(*experiment, L"Other", {{NDKind::X, 4}, {NDKind::Y, 4}});
    CFrameMirellViewer& frame = Frame(window);
    CNDAImage& image = *window.GetImage();
    struct Case {
        std::wstring edited, kept, notice;
    };
    const std::wstring notUnique = L"The name is not unique....skipped !";
    // The cases build on each other: the first one renames the image to Nuclei, and the three
    // refused ones have to leave that name. The last has 25 characters and is cut to the first 20,
    // "Stained nuclei in la", not refused.
    for (const Case& c :
         {Case{L"Nuclei", L"Nuclei", L""}, Case{L"Other", L"Nuclei", notUnique},
          Case{L"", L"Nuclei", notUnique}, Case{L"a?b", L"Nuclei", L"A file name cannot"},
          Case{L"Stained nuclei in layer 4", L"Stained nuclei in la", L"The length of a file name"}}) {
        const size_t boxes = m_boxes.Shown().size();
        {
            // Confirms the dialog without typing into its fields, so it is the check after OK that
            // has to catch the bad names. The next test covers the check during typing.
            ConfirmingDialogs dialogs([&](platform::DialogRecord& record) {
                record[CDlgImageProperties::kItemName] = c.edited;
                record[CDlgImageProperties::kItemDescription] = L"about " + c.edited;
            });
            frame.WindowProc(WM_SYSCOMMAND, CFrameMirellViewer::kImageProperties, 0);
            ASSERT_EQ(dialogs.asked.size(), 1u);
            EXPECT_EQ(dialogs.asked[0].id, CDlgImageProperties::kId);
        }
        EXPECT_EQ(image.GetName(), CString(c.kept)) << c.edited;
        EXPECT_EQ(image.GetComment(), CString(L"about " + c.edited))
            << "the description is taken in any case";
        const auto shown = m_boxes.Shown();
        ASSERT_EQ(shown.size(), boxes + (c.notice.empty() ? 0 : 1)) << c.edited;
        if (!c.notice.empty()) {
            // Searching from position 0 backwards finds the text only at the very start, so the
            // notice has to begin with it while its end is left open.
            EXPECT_EQ(shown.back().text.rfind(c.notice, 0), 0u) << c.edited;
        }
    }
    EXPECT_TRUE(frame.windowTitle().endsWith(QStringLiteral("(Stained nuclei in la)")));
}

TEST_F(FrameMirellViewerTest, ImagePropertiesCheckTheNameWhileItIsTyped) {
    CModelImageViewer& window = Window();
    CFrameMirellViewer& frame = Frame(window);
    CNDAImage& image = *window.GetImage();
    platform::testing::DialogDriver driver;
    using Driver = platform::testing::DialogDriver;
    driver.Next([&](QDialog& dialog) {
        // Typing 25 characters raises the length notice and leaves the first 20 in the field.
        Driver::Type(dialog, CDlgImageProperties::kItemName, QStringLiteral("Stained nuclei in layer 4"));
        EXPECT_EQ(Driver::Text(dialog, CDlgImageProperties::kItemName),
                  QStringLiteral("Stained nuclei in la"));
        ASSERT_FALSE(m_boxes.Shown().empty());
        EXPECT_EQ(m_boxes.Shown().back().text,
                  L"The length of a file name is restricted to 20 characters.\n");
        Driver::Type(dialog, CDlgImageProperties::kItemName, QStringLiteral("a?b"));
        EXPECT_EQ(m_boxes.Shown().back().text.rfind(L"A file name cannot contain", 0), 0u);
        // A forbidden character blocks OK, and correcting the name opens it again, so the dialog
        // cannot be confirmed with such a name.
        EXPECT_FALSE(GetDlgItem(dialog, IDOK)->isEnabled());
        Driver::Type(dialog, CDlgImageProperties::kItemName, QStringLiteral("ab"));
        EXPECT_TRUE(GetDlgItem(dialog, IDOK)->isEnabled());
        Driver::Click(dialog, IDOK);
    });
    frame.WindowProc(WM_SYSCOMMAND, CFrameMirellViewer::kImageProperties, 0);
    // Without this check the test could pass when no dialog opened, as the checks inside the
    // function would then not run at all.
    ASSERT_EQ(driver.Asked().size(), 1u);
    EXPECT_EQ(image.GetName(), CString(L"ab"));
}

TEST_F(FrameMirellViewerTest, ImagePropertiesSaveTheReportElsewhereAndRemoveOnlyTheirOwnFilesOnClosing) {
    CFrameMirellViewer& frame = Frame(Window());
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("image-properties-save-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    platform::testing::DialogDriver driver;
    std::wstring chosen = (folder / "Report.xml").wstring();
    // Answers the file dialog that opens from within the properties dialog. It reads the chosen
    // path at the moment of asking, so the test can change it between two saves.
    driver.SetFallback([&](const platform::DialogRequest& request) {
        platform::DialogAnswer answer;
        if (request.kind == platform::DialogRequest::Kind::SaveFile) {
            EXPECT_TRUE(request.overwritePrompt);
            answer.result = IDOK;
            answer.path = chosen;
        }
        return answer;
    });
    std::filesystem::path report;
    driver.Next([&](QDialog& dialog) {
        report = dynamic_cast<CDlgImageProperties&>(dialog).GetReportPath();
        ASSERT_TRUE(std::filesystem::exists(report));
        platform::testing::DialogDriver::Click(dialog, CDlgImageProperties::kItemSaveAs);
        // A new name gets a folder of its own: choosing Report.xml writes Report/Report.xml with
        // its stylesheet and picture beside it.
        const std::filesystem::path saved = folder / "Report" / "Report.xml";
        EXPECT_TRUE(std::filesystem::exists(saved));
        EXPECT_TRUE(std::filesystem::exists(folder / "Report" / "Quorvel_ImageProperties.xsl"));
        EXPECT_TRUE(std::filesystem::exists(folder / "Report" / "Logo.jpg"));
        // An existing file, confirmed by the overwrite question, is written in place.
        chosen = saved.wstring();
        // Emptied first, so that a size above 0 proves the second save wrote into this very file.
        // No further Report folder may appear inside the first.
        std::filesystem::resize_file(saved, 0);
        platform::testing::DialogDriver::Click(dialog, CDlgImageProperties::kItemSaveAs);
        EXPECT_GT(std::filesystem::file_size(saved), 0u);
        EXPECT_FALSE(std::filesystem::exists(folder / "Report" / "Report" / "Report.xml"));
        platform::testing::DialogDriver::Click(dialog, IDOK);
    });
    frame.WindowProc(WM_SYSCOMMAND, CFrameMirellViewer::kImageProperties, 0);
    // Guards the next check: had the function not run, the path would be empty and its parent
    // would tell nothing.
    ASSERT_FALSE(report.empty());
    // The dialog's own report folder goes with the dialog, while the copies saved elsewhere stay.
    EXPECT_FALSE(std::filesystem::exists(report.parent_path()));
    EXPECT_TRUE(std::filesystem::exists(folder / "Report" / "Report.xml")) << "saved copies stay";
    EXPECT_TRUE(std::filesystem::exists(folder / "Report" / "Logo.jpg"));
    std::filesystem::remove_all(folder);
}

TEST_F(FrameMirellViewerTest, ImagePropertiesConvertTheImageOnceIntoANewImageShownInItsOwnWindow) {
    CModelImageViewer& window = Window();
    const CNDMultiDimImage& original = *window.GetImage()->AsMultiDimImage();
    auto* experiment = dynamic_cast<CModelExperiment*>(window.GetDocument());
    ASSERT_NE(experiment, nullptr);
    auto& views = *dynamic_cast<CModelViews*>(experiment->GetWindows());
    using Driver = platform::testing::DialogDriver;
    struct Step {
        const char* button;
        const wchar_t* made;
        int32_t bits;
    };
    // 8 bits to 12 on the scanned image, then back to 8 on the converted one in its new window.
    for (const Step& step :
         {Step{"Convert to 12 Bit", L"Converted_00", 12}, Step{"Convert to 8 Bit", L"Converted_01", 8}}) {
        // Opens the newest window, so the second step starts from the image that the first step
        // made.
        CFrameMirellViewer& frame = Frame(*views.GetWindow(views.GetChildCount() - 1));
        Driver driver;
        driver.Next([&](QDialog& dialog) {
            auto* convert = qobject_cast<QPushButton*>(GetDlgItem(dialog, CDlgImageProperties::kItemConvert));
            ASSERT_NE(convert, nullptr);
            EXPECT_EQ(convert->text(), QString::fromLatin1(step.button));
            ASSERT_TRUE(convert->isEnabled());
            Driver::Click(dialog, CDlgImageProperties::kItemConvert);
            EXPECT_FALSE(convert->isEnabled()) << "once per opening";
            Driver::Click(dialog, IDOK);
        });
        frame.WindowProc(WM_SYSCOMMAND, CFrameMirellViewer::kImageProperties, 0);
        ASSERT_EQ(driver.Asked().size(), 1u);
        CModelImageViewer* shown = views.GetWindow(views.GetChildCount() - 1);
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(shown->GetImage(), nullptr);
        EXPECT_EQ(shown->GetImage()->GetName(), CString(step.made));
        const CNDMultiDimImage& converted = *shown->GetImage()->AsMultiDimImage();
        EXPECT_EQ(converted.GetDescription()->GetBitsPerSample(), step.bits);
        const std::vector<BYTE> before = Samples(original), after = Samples(converted);
        // A 12 bit sample takes two bytes, an 8 bit one takes one; the buffer has to grow by that
        // factor.
        const size_t width = step.bits == 12 ? 2 : 1;
        ASSERT_EQ(after.size(), before.size() * width);
        // Every 97th sample is compared, which spreads the check over the image without a message
        // for each sample.
        for (size_t i = 0; i < before.size(); i += 97) {
            // The low byte comes first. An 8 bit 200 becomes 200 << 4 = 3200, stored as 0x80 and
            // 0x0C; converted back to 8 bits it has to be 200 again, so both steps are compared
            // with the scanned image.
            const int value = width == 2 ? after[2 * i] | (after[2 * i + 1] << 8) : after[i];
            EXPECT_EQ(value, step.bits == 12 ? before[i] << 4 : before[i]) << "sample " << i;
        }
    }
    // The first window and one for each conversion; the scanned image keeps its name.
    EXPECT_EQ(views.GetChildCount(), 3);
    EXPECT_EQ(window.GetImage()->GetName(), CString(L"Cells"));
}

TEST_F(FrameMirellViewerTest, SendToPastesThePaneIntoTheAnnotationWhenThereIsOne) {
    constexpr UINT kSnapAll = 36129;
    constexpr UINT kSnapSelection = 36130;
    CModelImageViewer& window = Window();
    CViewViewer& view = LaidOutView(window);
    // Opens the menu, chooses nothing and returns how many entries the annotation popup has, or 0
    // when the first popup is not the annotation's.
    const auto annotationEntries = [&] {
        m_dialogs.AnswerCommand(0);
        QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(20, 20));
        const platform::MenuItem sendTo = m_dialogs.Asked().back().menu.front();
        return sendTo.subMenu.front().text == L"&Annotation" ? sendTo.subMenu.front().subMenu.size()
                                                             : size_t(0);
    };
    EXPECT_EQ(annotationEntries(), 0u);

    CModelAnnotation* annotation = Root().GetAnnotations()->CreateAnnotation(CString());
    ASSERT_NE(annotation, nullptr);
    window.ActivateView();
    EXPECT_EQ(annotationEntries(), 2u);

    // Painted before the menu is used, so the pasted picture can be compared with what was on the
    // screen.
    const QImage screen = Painted(view);
    const RECT inner = window.GetCurrentPane()->GetInnerRect();
    m_dialogs.AnswerCommand(kSnapSelection);
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(20, 20));
    // A new annotation already holds one object, so the first picture makes 2 and is found at
    // index 1, the next one at index 2.
    ASSERT_EQ(annotation->GetDrawList().GetCount(), 2u);
    const auto* picture = dynamic_cast<const CBitmapObject*>(&annotation->GetDrawList().GetObject(1));
    ASSERT_NE(picture, nullptr);
    const QImage pasted = picture->ToImage();
    // The width is rounded up to a multiple of 8: 193 to 200 pixels all give 200. The height is
    // taken as it is.
    EXPECT_EQ(pasted.width(), (inner.right - inner.left + 7) / 8 * 8);
    EXPECT_EQ(pasted.height(), inner.bottom - inner.top);
    EXPECT_EQ(pasted.pixel(0, 0), screen.pixel(inner.left, inner.top));
    EXPECT_TRUE(annotation->NeedsSaving());

    // All panes: the picture of the whole pane set.
    const RECT set = window.GetContext().GetPaneSetInnerRect();
    m_dialogs.AnswerCommand(kSnapAll);
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(20, 20));
    ASSERT_EQ(annotation->GetDrawList().GetCount(), 3u);
    const auto* all = dynamic_cast<const CBitmapObject*>(&annotation->GetDrawList().GetObject(2));
    ASSERT_NE(all, nullptr);
    // The picture of all panes is checked by its height alone, which has to be that of the whole
    // pane set and not of one pane.
    EXPECT_EQ(all->GetHeader().height, set.bottom - set.top);
}

} // namespace
