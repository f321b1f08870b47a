// The main frame's side of the workspace: the bus messages that workers publish and the GUI thread
// answers (the progress window, the main window, the hardware tree), and the Window menu of the open
// viewer frames.

#include "shell/frames/FrameMain.h"

#include "automation/core/Model.h"
#include "automation/core/ModelDependend.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/core/ModelMessages.h"
#include "automation/core/QuantificationViewerFace.h"
#include "controls/bars/ArrowBar.h"
#include "foundation/LMessageManager.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriptionRouter.h"
#include "platform/classlib/CObject.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/QtTestApp.h"
#include "shell/core/MyAppClass.h"
#include "shell/frames/tests/ProfileFolder.h"
#include "shell/views/WndBackground.h"
#include "workspace/core/DescriptorBaseClass.h"
#include "workspace/core/DescriptorMirellQuantification.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DockingBars.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

// The hardware-tree window as the frame finds it by its class name.
class CWndHWTree : public QWidget, public CObject {
    DECLARE_DYNCREATE(CWndHWTree)
};
IMPLEMENT_DYNCREATE(CWndHWTree, CObject)

namespace {

using namespace std::chrono_literals;

// The test only constructs one and hands it to nobody; while it lives, the request to show the
// hardware tree is expected to be refused.
class RefusingApp : public CMyAppClass {
public:
    bool MayShowHardwareTree() const override { return false; }
};

// Gives every test a visible frame whose bus messages arrive through a queue that the test itself
// drains, so a message is handled at a known point and not at some later turn of the event loop.
class FrameMainWorkspaceTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // The queue and the subscription router are in place before the first frame is
        // constructed, and TearDown removes them only after the last one is gone.
        platform::GuiQueue::SetMain(m_queue);
        CLSubscriptionRouter::CreateInstance();
        const SProfilePaths paths = ProfilePathsUnder(Root());
        {
            // A short-lived frame writes the personal profile. Its scope ends before the frame
            // under test is built on the same paths, so the two never exist together.
            CFrameMain writer(paths);
            writer.GetLoadSaveHandling()->SaveProfile(paths.personal);
        }
        frame = std::make_unique<CFrameMain>(paths);
        ASSERT_TRUE(frame->Create());
        // The hardware tree's title is later expected to end in this text.
        frame->setWindowTitle(QStringLiteral("Quorvel"));
        frame->resize(800, 600);
        frame->show();
    }
    // GoogleTest calls TearDown even when SetUp failed, hence the check for a null frame. The
    // frame is closed and destroyed first, while the router, the queue and the message manager it
    // works with still exist.
    void TearDown() override {
        if (frame)
            frame->OnClose();
        frame.reset();
        CLSubscriptionRouter::DestroyInstance();
        platform::GuiQueue::SetMain(nullptr);
        CLMessageManager::DestroyInstance();
        WidgetsTest::TearDown();
    }

    // Published on a thread of its own, as a job's thread does; handled here once it arrived.
    template <class Message> void PublishFromWorker(Message* message) {
        std::thread worker([message] { CLPublisher::PublishNew(message); });
        // An EXPECT and not an ASSERT: returning early here would destroy a thread that is still
        // joinable, which ends the whole program. After a timeout the drain and the join still
        // run.
        EXPECT_TRUE(m_queue->WaitForMessage(10s));
        // Drained on the test's thread, which plays the GUI thread, and before the join, so that a
        // publisher waiting for its message to be handled could not block the test.
        m_queue->Drain();
        worker.join();
    }
    // Runs what was posted, closes and deferred deletions included.
    static void RunPosted() {
        // One round can post work for the next, as when a handled close asks for a deferred
        // deletion, so a single pass might stop too early.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            // Needed besides processEvents, which does not deliver deferred deletions when called
            // outside a running event loop.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    std::unique_ptr<CFrameMain> frame;

private:
    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
};

TEST_F(FrameMainWorkspaceTest, TheEndOfTheProgressClosesItsWindowAndItsStartLeavesIt) {
    frame->ShowProgressView(1);
    ASSERT_NE(frame->GetProgressView(), nullptr);
    // A QPointer turns null when its widget is destroyed, so the window can still be asked about
    // after the close, where a raw pointer would dangle.
    QPointer<QWidget> window = frame->GetProgressView()->GetFrame();
    ASSERT_FALSE(window.isNull());
    ASSERT_TRUE(window->isVisible());

    PublishFromWorker(new TM_GLO_Progress_Dialog(true));
    EXPECT_NE(frame->GetProgressView(), nullptr);
    EXPECT_TRUE(window->isVisible());

    PublishFromWorker(new TM_GLO_Progress_Dialog(false));
    // The frame has let go of the view as soon as the message is handled; the window widget is
    // only expected to be gone after RunPosted.
    EXPECT_EQ(frame->GetProgressView(), nullptr);
    RunPosted();
    EXPECT_TRUE(window.isNull());
}

TEST_F(FrameMainWorkspaceTest, TheApplicationsShowRequestHidesAndShowsTheMainWindow) {
    PublishFromWorker(new TM_APPLOGIC_ShowApplication(false));
    EXPECT_FALSE(frame->isVisible());
    PublishFromWorker(new TM_APPLOGIC_ShowApplication(true));
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(FrameMainWorkspaceTest, TheHardwareTreeOpensWhenTheApplicationAllowsItAndClosesOnRequest) {
    // Closing without a window does nothing.
    PublishFromWorker(new TM_APPLOGIC_ShowHWTree(false));
    RunPosted();
    EXPECT_EQ(frame->GetHardwareTreeWindow(), nullptr);
    {
        // The refusal lasts as long as this scope: the same message sent after it opens the tree.
        RefusingApp refusing;
        PublishFromWorker(new TM_APPLOGIC_ShowHWTree(true));
        EXPECT_EQ(frame->GetHardwareTreeWindow(), nullptr);
    }

    PublishFromWorker(new TM_APPLOGIC_ShowHWTree(true));
    QPointer<QWidget> tree = frame->GetHardwareTreeWindow();
    ASSERT_FALSE(tree.isNull());
    EXPECT_NE(dynamic_cast<CWndHWTree*>(tree.data()), nullptr);
    EXPECT_EQ(tree->windowTitle(), QStringLiteral("Hardware Tree --- Quorvel"));
    // QMdiArea wraps an added widget in a QMdiSubWindow, which becomes its parent, so the area and
    // the maximized state are read there and not from the tree.
    auto* sub = qobject_cast<QMdiSubWindow*>(tree->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->mdiArea(), frame->GetMdiArea());
    EXPECT_TRUE(sub->isMaximized());
    // A second request shows the same window.
    PublishFromWorker(new TM_APPLOGIC_ShowHWTree(true));
    EXPECT_EQ(frame->GetHardwareTreeWindow(), tree.data());

    PublishFromWorker(new TM_APPLOGIC_ShowHWTree(false));
    RunPosted();
    EXPECT_TRUE(tree.isNull());
    EXPECT_EQ(frame->GetHardwareTreeWindow(), nullptr);
}

TEST_F(FrameMainWorkspaceTest, ChoosingAnApplicationModeOnTheMenuClosesTheHardwareTree) {
    PublishFromWorker(new TM_APPLOGIC_ShowHWTree(true));
    QPointer<QWidget> tree = frame->GetHardwareTreeWindow();
    ASSERT_FALSE(tree.isNull());
    CDescriptorMirellMenuView* menu = frame->GetDescriptorSurface()->FindMenuViewDescriptor();
    ASSERT_TRUE(menu != nullptr && menu->GetBar() != nullptr);
    RunPosted();
    // The mode bar is made anew with its layout: the one shown now is clicked.
    const auto choose = [menu](int arrow) {
        CLArrowBar* modes = menu->GetBar()->GetView()->GetBar();
        // Leaves only the lambda on failure; the page check that follows each call is what can end
        // the test.
        ASSERT_NE(modes, nullptr);
        const RECT rect = modes->Painter()->Arrow(arrow)->GetRect();
        // Clicks the middle of the arrow: a left edge of 10 and a right edge of 50 give x = 30.
        QTest::mouseClick(modes, Qt::LeftButton, {},
                          QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
        RunPosted();
    };
    // "View" offers no applications: the tree stays.
    choose(0);
    ASSERT_EQ(menu->GetCurrentPage(), CViewMenue::kViewPage);
    EXPECT_FALSE(tree.isNull());
    // "Process" shows the processing applications where the tree was.
    choose(1);
    ASSERT_EQ(menu->GetCurrentPage(), CViewMenue::kProcessPage);
    EXPECT_TRUE(tree.isNull());
    EXPECT_EQ(frame->GetHardwareTreeWindow(), nullptr);
}

// A viewer model without image or document, which is enough for the menu to list its frame. It
// counts its activations so that the test can see the menu's choice arrive.
class Viewer : public CModel, public CModelImageViewerFace {
public:
    CNDAImage* GetImage() override { return nullptr; }
    CModel* GetDocument() override { return nullptr; }
    void ActivateView() override { ++activations; }
    int activations = 0;
};

class Quantification : public CModel, public CQuantificationViewerFace {};

// The frame's document window reduced to what the test needs: a widget tied to its model that
// agrees to close without asking, so removing a model never waits for a user.
class Window : public QWidget, public CModelDependend, public CDocumentFrameFace {
public:
    explicit Window(CModel* model) { SetModel(model); }
    bool CloseWithConfirmation() override { return true; }
    void UpdateFromModel() override {}
};

// Image and quantification frames in the frame's document area, titled in the order they are made.
class Frames {
public:
    // Installs one creator for both kinds of descriptor. They share the counter, so three viewers
    // followed by a quantification are titled "Window 1" to "Window 4". The creators hold a
    // pointer to this object and a reference to the main frame, so both must outlive their use.
    explicit Frames(CFrameMain& main) {
        const auto make = [&main, this](CModel* model) -> QWidget* {
            auto* window = new Window(model);
            window->setWindowTitle(QStringLiteral("Window %1").arg(++m_made));
            // The sub-window takes ownership of the widget, so nothing here deletes it.
            main.GetMdiArea()->addSubWindow(window)->show();
            made[model] = window;
            return window;
        };
        // SetFrameCreator hands back the creator it replaces, which is kept for the destructor.
        m_viewers = CDescriptorMirellViewer::SetFrameCreator(
            [make](CDescriptorMirellViewer& descriptor) { return make(descriptor.GetModel()); });
        m_quantifications = CDescriptorMirellQuantification::SetFrameCreator(
            [make](CDescriptorMirellQuantification& descriptor) { return make(descriptor.GetModel()); });
    }
    // The creators are set on the classes and not on one object, so they would outlast the test
    // and call into a destroyed Frames if they were not put back.
    ~Frames() {
        CDescriptorMirellViewer::SetFrameCreator(m_viewers);
        CDescriptorMirellQuantification::SetFrameCreator(m_quantifications);
    }
    // Entries stay after a window closes, so a pointer found here may be used only while its
    // model's frame is open.
    std::map<CModel*, QWidget*> made;

private:
    CDescriptorMirellViewer::FrameCreator m_viewers;
    CDescriptorMirellQuantification::FrameCreator m_quantifications;
    int m_made = 0;
};

// The entries' texts after New Window, without the separator.
std::vector<QString> WindowEntries(QMenu& menu) {
    // Raises the signal that Qt sends just before a menu opens, so the entries are brought up to
    // date without a popup on the screen.
    QMetaObject::invokeMethod(&menu, "aboutToShow");
    std::vector<QString> texts;
    for (QAction* action : menu.actions())
        if (!action->isSeparator())
            texts.push_back(action->text());
    return texts;
}

TEST_F(FrameMainWorkspaceTest, TheWindowMenuListsEveryViewerFrameInCreationOrderAndActivatesTheChosenOne) {
    QMenu* menu = frame->GetWindowMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("&Window"));
    EXPECT_EQ(WindowEntries(*menu), std::vector<QString>{"New Window"});

    Frames frames(*frame);
    Viewer first, second, third;
    Quantification quantification;
    // Each message is handled before the next is published, so the order of this list fixes the
    // titles: first gets 1, quantification gets 4.
    for (CModel* model : std::initializer_list<CModel*>{&first, &second, &third, &quantification})
        PublishFromWorker(new TM_APPLOGIC_NewModel(model));
    EXPECT_EQ(WindowEntries(*menu),
              (std::vector<QString>{"New Window", "Window 1", "Window 2", "Window 3", "Window 4"}));
    // Without an active document New Window has nothing to open a window of.
    EXPECT_FALSE(menu->actions().front()->isEnabled());

    // These are the actions left by the last WindowEntries call. They are used before the next
    // call, which may replace them.
    std::vector<QAction*> entries;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            entries.push_back(action);
    // Opening the frames may already have activated this viewer, so the difference is tested and
    // not the total.
    const int before = second.activations;
    // Index 0 is New Window, so index 2 is "Window 2", the frame of second.
    entries[2]->trigger();
    EXPECT_EQ(second.activations, before + 1);
    CDescriptorSurface& surface = *frame->GetDescriptorSurface();
    EXPECT_EQ(surface.GetActiveViewFrame(), frames.made[&second]);
    // currentSubWindow answers even when the application does not have the focus, where
    // activeSubWindow may be null.
    EXPECT_EQ(frame->GetMdiArea()->currentSubWindow()->widget(), frames.made[&second]);

    PublishFromWorker(new TM_APPLOGIC_RemoveModel(&second));
    // Titles are given once, at creation, so the gap at 2 stays and the later windows are not
    // renumbered.
    EXPECT_EQ(WindowEntries(*menu), (std::vector<QString>{"New Window", "Window 1", "Window 3", "Window 4"}));
    // The models are locals, while the frame lives on until TearDown, so every one is withdrawn
    // before it goes out of scope.
    for (CModel* model : std::initializer_list<CModel*>{&first, &third, &quantification})
        PublishFromWorker(new TM_APPLOGIC_RemoveModel(model));
    EXPECT_EQ(WindowEntries(*menu), std::vector<QString>{"New Window"});
}

} // namespace

namespace {

// A page hosted in the document area, higher than the area, brings its scroll bar while the area keeps its
// size: the document window that lay whole in the area gives way to the bar, so that its title buttons
// and right edge stay in reach, and takes its width back once the page has gone.
TEST_F(FrameMainWorkspaceTest, AWindowWholeInTheAreaGivesWayToTheScrollBarOfAHighPage) {
    QMdiArea& area = *frame->GetMdiArea();
    CWndBackground& background = *frame->GetBackground();
    // Lets the pending layout finish, since every later comparison rests on the size measured
    // next.
    QCoreApplication::processEvents();
    const QSize areaSize = area.viewport()->size();
    QMdiSubWindow* window = area.addSubWindow(new QWidget);
    const QRect whole(QPoint(0, 0), areaSize);
    window->setGeometry(whole);
    window->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(window->geometry(), whole);

    auto* page = new QWidget(&background);
    page->show();
    background.SetHostedWindow(page);
    // Half as wide and three times as high as the area: for 600 by 400 that is 300 by 1200, so
    // only the height calls for scrolling.
    background.SetHostedExtent({areaSize.width() / 2, 3 * areaSize.height()});
    const QScrollBar& bar = *background.VerticalBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.isVisible(); }));
    // QRect::right() is the last column inside the rectangle, so strictly less means no shared
    // column: a bar starting at 586 allows a right edge of 585 at most. The wait gives the layout
    // time to follow the bar.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->geometry().right() < bar.geometry().left(); }))
        << window->geometry().right() << " over the bar from " << bar.geometry().left();
    // The window must give way by becoming narrower, not by moving to the left.
    EXPECT_EQ(window->geometry().left(), 0);

    background.ReleaseHostedWindow(true);
    // Compares the full rectangle, so position and height must be restored along with the width.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->geometry() == whole; }))
        << window->geometry().width() << " wide, not " << whole.width();
}

} // namespace
