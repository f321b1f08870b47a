// The viewer frame and its image view on real image-window models of an experiment in the store.

#include "shell/frames/FrameMirellViewer.h"

#include "automation/core/Interactor.h"
#include "automation/core/UserEnvironment.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "shell/core/MyAppClass.h"
#include "shell/frames/FrameMain.h"
#include "shell/frames/FullScreenWnd.h"
#include "shell/frames/tests/ProfileFolder.h"
#include "shell/views/ViewViewer.h"
#include "shell/views/ViewViewerLUT.h"
#include "viewer/miv/MIVInteractor.h"
#include "viewer/miv/PaneImage.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/SurfaceData.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using documents_testing::DocumentsTest;

constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;

class ScanningApp : public CMyAppClass {
public:
    bool IsScanRunning() const override { return true; }
};

// Stands in for the viewer's interactor: takes right clicks when told to, counts the releases and can
// lose the capture while it handles one.
class CountingInteractor : public CInteractor {
public:
    explicit CountingInteractor(CModelImageViewer& model) : CInteractor(L"counting"), m_model(model) {}
    bool OnLButtonDown(QWidget*, const RECT&, UINT, POINT) override {
        m_model.SetTracking(true);
        return true;
    }
    bool OnLButtonUp(QWidget* view, const RECT&, UINT, POINT) override {
        ++releases;
        if (loseCaptureOnRelease)
            static_cast<CViewViewer*>(view)->OnCaptureChanged(nullptr);
        m_model.EndTracking();
        return true;
    }
    bool OnRButtonDown(QWidget*, const RECT&, UINT, POINT) override { return takesRightClick; }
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

class FrameMirellViewerTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        platform::GuiQueue::SetMain(m_queue);
        CUserEnvironment::GetInstance().Initialize(true);
        CCommandDispatcher::Register(&m_dispatcher);
    }
    void TearDown() override {
        m_frames.clear();
        CUserEnvironment::ReleaseInstance();
        DocumentsTest::TearDown();
        platform::GuiQueue::SetMain(nullptr);
    }

    // The first window of a new experiment showing an image of the size and channels.
    CModelImageViewer& Window(uint32_t channels = 2) {
        CModelExperiment& experiment = AddExperiment();
        AddImage(experiment, L"Cells", {{NDKind::X, 32}, {NDKind::Y, 32}, {NDKind::Channel, channels}}, 1,
                 [](uint64_t index) { return BYTE(index % 251); });
        CModelImageViewer& window = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
        window.SelectImage(L"Cells");
        return window;
    }
    CFrameMirellViewer& Frame(CModelImageViewer& window, SStripChoice strips = {}) {
        m_frames.push_back(std::make_unique<CFrameMirellViewer>(&window));
        CFrameMirellViewer& frame = *m_frames.back();
        EXPECT_TRUE(frame.CreateInWorkspace(nullptr, CFrameMirellViewer::kCreationId, 400, 300, strips));
        m_queue->Drain();
        return frame;
    }
    // The image view of a new frame over the window, once sized and painted, so that its panes are laid out.
    CViewViewer& LaidOutView(CModelImageViewer& window) {
        CFrameMirellViewer& frame = Frame(window);
        frame.WindowProc(WM_EXITSIZEMOVE, 0, 0);
        CViewViewer& view = *frame.GetImageView();
        Painted(view);
        return view;
    }
    static QImage Painted(CViewViewer& view) {
        view.Invalidate();
        view.Redraw();
        return view.GetOffScreenImage();
    }
    // Whether some pixel of the image's top-left corner has the colour.
    static bool CornerHas(const QImage& image, QRgb colour) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 60; ++x)
                if (image.pixel(x, y) == colour)
                    return true;
        return false;
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    platform::testing::MessageBoxRecorder m_boxes;
    platform::testing::DialogRecorder m_dialogs;
    CCommandDispatcher m_dispatcher;
    std::vector<std::unique_ptr<CFrameMirellViewer>> m_frames;
};

TEST_F(FrameMirellViewerTest, AnotherCreationIdMakesNoWindowAndBuildsNothing) {
    CModelImageViewer& window = Window();
    CFrameMirellViewer frame(&window);
    EXPECT_FALSE(frame.CreateInWorkspace(nullptr, 36141, 400, 300, SStripChoice{true, true, true}));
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
    window.SetWindowNumber(0);
    CFrameMirellViewer& frame = Frame(window);
    const QString name = QString::fromStdWString(experiment.GetName().Str());
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Experiment: ") + name + QStringLiteral("  (Empty)"));

    AddImage(experiment, L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}});
    window.SelectImage(L"Cells");
    window.SetWindowNumber(2);
    frame.UpdateFromModel();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Experiment: ") + name + QStringLiteral(":2  (Cells)"));
}

TEST_F(FrameMirellViewerTest, TheStripsTakeTheirEdgesAndTheViewTheRest) {
    CModelImageViewer& window = Window();
    CFrameMirellViewer& bottomOnly = Frame(window, SStripChoice{false, false, true});
    const QRect client = bottomOnly.rect();
    EXPECT_EQ(bottomOnly.GetImageView()->geometry(),
              QRect(0, 0, client.width(), client.height() - CFrameMirellViewer::kBottomStripHeight));
    EXPECT_EQ(bottomOnly.GetBottomButtons()->geometry(), QRect(0, client.height() - 68, client.width(), 68));

    CFrameMirellViewer& all = Frame(window, SStripChoice{true, true, true});
    const QRect full = all.rect();
    const int lut = all.GetLUTWidth();
    EXPECT_EQ(lut, 60); // two channels and the axis
    EXPECT_EQ(all.GetImageView()->geometry(), QRect(125, 0, full.width() - 125 - lut, full.height() - 68));
    EXPECT_EQ(all.GetLUTView()->geometry(), QRect(full.width() - lut, 0, lut, full.height()));
    EXPECT_EQ(all.GetBottomButtons()->geometry(),
              QRect(125, full.height() - 68, full.width() - 125 - lut, 68));

    // Switching the left strip off narrows the window by its width and gives the view the edge.
    const int outerWidth = all.width();
    all.WindowProc(WM_SYSCOMMAND, CFrameMirellViewer::kToggleLeftStrip, 0);
    EXPECT_EQ(all.width(), outerWidth - 125);
    EXPECT_EQ(all.GetImageView()->geometry().left(), 0);
    EXPECT_FALSE(all.GetLeftButtons()->isVisible());
    all.WindowProc(WM_SYSCOMMAND, CFrameMirellViewer::kToggleLeftStrip, 0);
    EXPECT_EQ(all.width(), outerWidth);
    EXPECT_EQ(all.GetImageView()->geometry().left(), 125);

    // The view's own command for the LUT strip reaches the frame as its system command.
    all.GetImageView()->OnCommand(36122);
    EXPECT_FALSE(all.GetLUTView()->isVisible());
    EXPECT_EQ(all.width(), outerWidth - lut);
    EXPECT_EQ(all.GetImageView()->geometry().right(), all.width() - 1);
}

TEST_F(FrameMirellViewerTest, FullScreenTwiceReturnsToTheFrameWithStripsAndView) {
    CModelImageViewer& window = Window();
    CFrameMirellViewer& frame = Frame(window, SStripChoice{true, true, false});
    frame.WindowProc(WM_SYSCOMMAND, CFrameMirellViewer::kFullScreenDesktop, 0);
    ASSERT_NE(frame.GetFullScreenWnd(), nullptr);
    EXPECT_EQ(frame.GetFullScreenMode(), 3);
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(frame.GetImageView()->parentWidget(), frame.GetFullScreenWnd());
    EXPECT_EQ(frame.GetLUTView()->parentWidget(), frame.GetFullScreenWnd());
    const QRect screen = frame.GetFullScreenWnd()->rect();
    EXPECT_EQ(frame.GetImageView()->geometry(),
              QRect(125, 0, screen.width() - 125 - frame.GetLUTWidth(), screen.height()));

    // Another half moves the same window.
    CFullScreenWnd* shown = frame.GetFullScreenWnd();
    frame.WindowProc(WM_SYSCOMMAND, CFrameMirellViewer::kFullScreenLeftHalf, 0);
    EXPECT_EQ(frame.GetFullScreenWnd(), shown);
    EXPECT_EQ(frame.GetFullScreenMode(), 1);
    EXPECT_EQ(shown->width(), screen.width() / 2);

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
    m_frames.clear();
}

TEST_F(FrameMirellViewerTest, TheFullScreenWindowStaysOnTopWhenTheUserSettingsAskForIt) {
    CFrameMain main(ProfilePathsUnder(platform::testing::HermeticTest::Root()));
    CFrameMirellViewer& frame = Frame(Window());
    for (const int32_t onTop : {0, 1}) {
        SCOPED_TRACE(onTop);
        main.GetSurfaceData()->SetFullScreenOnTop(onTop);
        frame.WindowProc(WM_SYSCOMMAND, CFrameMirellViewer::kFullScreenLeftHalf, 0);
        ASSERT_NE(frame.GetFullScreenWnd(), nullptr);
        EXPECT_EQ(frame.GetFullScreenWnd()->windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop == 1);
        EXPECT_TRUE(frame.GetFullScreenWnd()->windowFlags().testFlag(Qt::FramelessWindowHint));
        frame.WindowProc(WM_SYSCOMMAND, CFrameMirellViewer::kFullScreenLeftHalf, 0);
    }
    m_frames.clear();
}

TEST_F(FrameMirellViewerTest, ClosingWhileAScanRunsIsRefusedWithANotice) {
    CModelImageViewer& window = Window();
    CFrameMirellViewer& frame = Frame(window);
    {
        ScanningApp app;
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

    frame.resize(frame.width() + 40, frame.height());
    EXPECT_EQ(view.GetDrawingEnabled(), 0);
    EXPECT_FALSE(window.IsDrawingEnabled());
    QImage painted = Painted(view);
    EXPECT_EQ(painted.pixel(view.width() - 1, view.height() - 1), qRgb(0, 0, 0));
    EXPECT_TRUE(CornerHas(painted, text));

    frame.WindowProc(WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(view.GetDrawingEnabled(), 1);
    EXPECT_TRUE(window.IsDrawingEnabled());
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
    window.GetState().SetCurrentPane(-1);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_NE(dynamic_cast<CMIVInteractor*>(window.GetInteractor()), nullptr);
    EXPECT_EQ(window.GetState().GetCurrentPane(), 0);
}

TEST_F(FrameMirellViewerTest, ARectangleROIIsDrawnAndMovedByDraggingInTheImageView) {
    CModelImageViewer& window = Window();
    CViewViewer& view = LaidOutView(window);
    // The refresh of a new interaction mode recomputes the panes: they are laid out by a painting, and
    // the pane showing the 2-D selection set is marked after it.
    const auto enterMode = [&](int32_t mode) {
        window.SetInteractionMode(mode);
        Painted(view);
        window.GetPane(0)->SetAuxiliaryViewKind(e_ROISET_IMAGESELECTION2D);
        window.GetState().SetCurrentPane(0);
    };
    CROIContainer& set = *window.GetROISet(e_ROISET_IMAGESELECTION2D)->GetContainer();
    enterMode(3);
    CROIContext context;
    ASSERT_TRUE(MakePaneROIContext(window.GetContext(), *window.GetPane(0), context));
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

    const QPoint from(context.displayRect.left + 20, context.displayRect.top + 20);
    const QPoint to = from + QPoint(80, 60);
    drag(from, to);
    ASSERT_EQ(set.GetROICount(), 1);
    const SROIRect drawn = box();
    EXPECT_NEAR(drawn.left, image(from).x, 1.0);
    EXPECT_NEAR(drawn.top, image(from).y, 1.0);
    EXPECT_NEAR(drawn.right, image(to).x, 1.0);
    EXPECT_NEAR(drawn.bottom, image(to).y, 1.0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "the release ended the drag";

    // Grabbed by its left edge, the rectangle moves along.
    enterMode(0);
    const QPoint edge(from.x(), (from.y() + to.y()) / 2), by(40, 20);
    drag(edge, edge + by);
    ASSERT_EQ(set.GetROICount(), 1);
    const SROIPoint moved{image(edge + by).x - image(edge).x, image(edge + by).y - image(edge).y};
    EXPECT_NEAR(box().left - drawn.left, moved.x, 1.0);
    EXPECT_NEAR(box().top - drawn.top, moved.y, 1.0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(FrameMirellViewerTest, TheSendToMenuComesOnlyForRightClicksTheInteractorLeaves) {
    CModelImageViewer& window = Window();
    auto owned = std::make_unique<CountingInteractor>(window);
    CountingInteractor& interactor = *owned;
    window.SetInteractor(std::move(owned));
    CViewViewer& view = LaidOutView(window);
    ASSERT_GT(window.GetPaneCount(), 0);

    interactor.takesRightClick = true;
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_TRUE(m_dialogs.Asked().empty());

    interactor.takesRightClick = false;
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
    EXPECT_EQ(menuTexts(), (std::vector<std::wstring>{L"Selection (&raw )", L"Selection (s&napshot)",
                                                      L"All (&snapshot)"}));
    ASSERT_EQ(m_dialogs.Asked().back().kind, platform::DialogRequest::Kind::PopupMenu);

    // A cytofluorogram's pane shows no raw image to remember.
    CMIVContext& context = window.GetContext();
    CMIVPaneDescr kind8 = context.GetPane(window.GetCurrentPaneIndex()).GetDescr();
    kind8.displayFlag = 8;
    std::vector<CMIVPane> panes(size_t(window.GetPaneCount()), CMIVPane(kind8));
    context.SetPanes(panes);
    EXPECT_EQ(menuTexts(), (std::vector<std::wstring>{L"Selection (s&napshot)", L"All (&snapshot)"}));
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
    view.OnCaptureChanged(&other);
    EXPECT_EQ(interactor.releases, 1);
    EXPECT_FALSE(window.IsTracking());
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
    EXPECT_EQ(interactor.releases, 2);
}

TEST_F(FrameMirellViewerTest, ANewImageWindowGetsAViewerFrameInTheDocumentAreaAndLosesItWithTheModel) {
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    CSurfaceData data;
    CDescriptorSurface surface(&data);
    ASSERT_TRUE(surface.Initialize());
    const auto previous =
        CDescriptorMirellViewer::SetFrameCreator([&area](CDescriptorMirellViewer& descriptor) {
            auto* frame = new CFrameMirellViewer(descriptor.GetModel());
            frame->SetCascadeOffset(descriptor.GetCascadeOffset());
            frame->CreateInWorkspace(&area, CFrameMirellViewer::kCreationId, 300, 200, SStripChoice{});
            return frame;
        });
    CModelImageViewer& window = Window();
    m_queue->Drain();
    CDescriptorMirellViewer* viewer = surface.FindViewer(&window);
    ASSERT_NE(viewer, nullptr);
    auto* frame = dynamic_cast<CFrameMirellViewer*>(viewer->GetFrame());
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(area.subWindowList().front()->widget(), frame);
    // At the area's top right, 30 pixels from its edges.
    EXPECT_EQ(area.subWindowList().front()->geometry(),
              QRect(area.viewport()->width() - 30 - 300, 30, 300, 200));
    EXPECT_EQ(surface.GetActiveViewFrame(), frame);
    ASSERT_NE(frame->GetLUTView(), nullptr);

    window.CloseModel();
    m_queue->Drain();
    EXPECT_EQ(surface.FindViewer(&window), nullptr);
    EXPECT_TRUE(area.subWindowList().empty());
    CDescriptorMirellViewer::SetFrameCreator(previous);
}

} // namespace
