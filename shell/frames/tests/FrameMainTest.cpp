#include "shell/frames/FrameMain.h"

#include "commands/core/CommandDispatcher.h"
#include "commands/core/ProgressView.h"
#include "foundation/LMessageManager.h"
#include "platform/dc/DC.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "shell/core/MyAppClass.h"
#include "shell/frames/tests/ProfileFolder.h"
#include "shell/views/WndBackground.h"
#include "workspace/core/DescriptorBaseClass.h"
#include "workspace/core/SurfaceData.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

class FrameMainTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        m_paths = ProfilePathsUnder(Root());
    }
    void TearDown() override {
        CLMessageManager::DestroyInstance();
        WidgetsTest::TearDown();
    }

    // The personal profile, saved by a frame whose user is the given name.
    void WritePersonalProfile(const wchar_t* user) {
        CFrameMain writer(m_paths);
        writer.GetSurfaceData()->SetUserName(user);
        writer.GetLoadSaveHandling()->SaveProfile(m_paths.personal);
    }

    std::unique_ptr<CFrameMain> CreatedFrame() {
        WritePersonalProfile(L"Operator");
        auto frame = std::make_unique<CFrameMain>(m_paths);
        EXPECT_TRUE(frame->Create());
        frame->resize(800, 600);
        frame->show();
        return frame;
    }

    static void SendMouse(QWidget* target, QEvent::Type type) {
        QMouseEvent event(type, QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    SProfilePaths m_paths;
    platform::testing::MessageBoxRecorder m_boxes;
};

TEST_F(FrameMainTest, CreationLoadsThePersonalProfileAndRegistersTheDispatcher) {
    auto frame = CreatedFrame();
    EXPECT_EQ(CFrameMain::GetMainFrame(), frame.get());
    EXPECT_EQ(frame->GetSurfaceData()->GetUserName(), CString(L"Operator"));
    EXPECT_TRUE(frame->IsDockingLayout());
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_EQ(CCommandDispatcher::GetRegistered(), frame->GetCommandDispatcher());
    EXPECT_EQ(frame->GetBackground()->parentWidget(), frame->GetMdiArea()->viewport());

    EXPECT_TRUE(frame->OnClose());
    EXPECT_EQ(CFrameMain::GetMainCommandDispatcher(), nullptr);
    EXPECT_EQ(CCommandDispatcher::GetRegistered(), nullptr);
    EXPECT_FALSE(frame->isVisible());

    frame.reset();
    EXPECT_EQ(CFrameMain::GetMainFrame(), nullptr);
    EXPECT_EQ(CFrameMain::GetMainCommandDispatcher(), nullptr);
}

TEST_F(FrameMainTest, WithoutAnyProfileTheCreationFailsAndTheFrameCloses) {
    CFrameMain frame(m_paths);
    EXPECT_FALSE(frame.Create());
    EXPECT_FALSE(m_boxes.Shown().empty());
    EXPECT_EQ(frame.GetCommandDispatcher(), nullptr);
}

TEST_F(FrameMainTest, AfterThePopupMessageOnlyTheNextDeactivationIsIgnored) {
    auto frame = CreatedFrame();
    auto* child = new QWidget(frame->GetBackground());
    EXPECT_EQ(SendWindowMessage(child, kMessageBeforePopup), 0);

    EXPECT_EQ(frame->WindowProc(kMessageNcActivate, FALSE, 0), 0);
    EXPECT_EQ(frame->WindowProc(kMessageNcActivate, FALSE, 0), TRUE);

    // The same through the window's own deactivation events.
    SendWindowMessage(frame.get(), kMessageBeforePopup);
    QEvent first(QEvent::WindowDeactivate);
    EXPECT_TRUE(QApplication::sendEvent(frame.get(), &first));
    EXPECT_EQ(frame->WindowProc(kMessageNcActivate, FALSE, 0), TRUE);
}

TEST_F(FrameMainTest, BlockedMousePressesAreSwallowedUntilTheNextEventAfterUnblocking) {
    auto frame = CreatedFrame();
    QWidget* target = frame->GetBackground();
    int presses = 0;
    struct PressCounter : QObject {
        int& count;
        explicit PressCounter(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonPress)
                ++count;
            return false;
        }
    } counter(presses);
    target->installEventFilter(&counter);

    CFrameMain::BlockMouseInput();
    SendMouse(target, QEvent::MouseButtonPress);
    SendMouse(target, QEvent::MouseMove);
    EXPECT_EQ(presses, 0);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    CFrameMain::UnblockMouseInput();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    SendMouse(target, QEvent::MouseButtonPress);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    target->removeEventFilter(&counter);
}

TEST_F(FrameMainTest, UnblockingEndsTheBlockOnTheTimerWithoutFurtherInput) {
    auto frame = CreatedFrame();
    CFrameMain::BlockMouseInput();
    CFrameMain::UnblockMouseInput();
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(5000);
    while (QApplication::overrideCursor() != nullptr && limit.isActive())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FrameMainTest, ClosingIsRefusedWhileTheApplicationKeepsItsDocuments) {
    struct KeepingApp : CMyAppClass {
        bool SaveAllModified() override { return false; }
    } app;
    auto frame = CreatedFrame();
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_NE(CFrameMain::GetMainCommandDispatcher(), nullptr);
}

TEST_F(FrameMainTest, TheCommandLayerOpensTheFramesOneProgressView) {
    ShowProgressView(kProgressSaving); // no frame yet: nothing
    {
        auto frame = CreatedFrame();
        ShowProgressView(kProgressSaving);
        ShowProgressView(kProgressLoading);
        const CDescriptorProgressView* view = frame->GetProgressView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetKind(), kProgressSaving);
        ASSERT_NE(view->GetFrame(), nullptr);
        EXPECT_TRUE(view->GetFrame()->isVisible());
        EXPECT_EQ(view->GetFrame()->pos(), QPoint(0, 0));
    }
    ShowProgressView(kProgressSaving); // the hook went with the frame
}

TEST_F(FrameMainTest, ScreenshotOfTheEmptyFrame) {
    auto frame = CreatedFrame();
    frame->setWindowTitle("Quorvel");
    const QImage image = frame->grab().toImage();
    EXPECT_EQ(image.size(), QSize(800, 600));
    // The background's light panel shows in the document area.
    const QPoint inPanel = frame->GetBackground()->mapTo(frame.get(), QPoint(60, 60));
    EXPECT_EQ(FromQColor(image.pixelColor(inPanel)), RGB(230, 227, 223));
    QDir().mkpath(SHELL_FRAMES_ARTIFACT_DIR);
    EXPECT_TRUE(image.save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/main-frame.png"));
}

} // namespace
