/*
 * Tests the window that reports the hardware start-up, from one published device message up to a
 * whole initialisation run. The first fixture creates the frame by its class name with a queue and
 * a router of its own; its tests publish device messages by hand and then look at the layout, the
 * list and the animation. The second fixture uses the simulated instrument: it shuts the hardware
 * down, adds a unit that cannot start and runs the initialisation again inside ShowWhile. The list
 * has to be copied there before the frame goes, so its contents are checked afterwards.
 */
#include "panels/scan/ViewHWInit.h"

#include "controls/AnimateCtrl.h"

#include "devices/framework/DeviceMessages.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriptionRouter.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/QtTestApp.h"
#include "shell/frames/MiniFrames.h"

#include "automation/ModelApplication.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/LErrorPtr.h"
#include "panels/testing/PanelsOnInstrument.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ViewHWInitTest : public platform::testing::WidgetsTest {
protected:
    // The router and the main queue are set up first, so both exist while the frame builds its
    // view. A failed ASSERT leaves this method early and skips the test body, but TearDown still
    // runs, so it must cope with an empty m_frame.
    void SetUp() override {
        WidgetsTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
        platform::GuiQueue::SetMain(m_queue);
        m_frame.reset(CMiniFrameWnd::CreateByClassName("CMiniFrameHWInit"));
        ASSERT_NE(m_frame, nullptr);
        ASSERT_TRUE(m_frame->Create(QStringLiteral("Hardware"), RECT{100, 100, 400, 420}, nullptr));
        // The two casts fail differently: a frame of another class throws std::bad_cast, while a
        // view of another class gives null, which the next line catches.
        m_view = dynamic_cast<CViewHWInit*>(dynamic_cast<CMiniFrameHWInit&>(*m_frame).GetView());
        ASSERT_NE(m_view, nullptr);
        m_frame->show();
    }
    // Undoes SetUp from the back: the frame goes while the queue and the router still exist, and
    // the base fixture comes last.
    void TearDown() override {
        m_frame.reset();
        m_queue->Close();
        platform::GuiQueue::SetMain(nullptr);
        CLSubscriptionRouter::DestroyInstance();
        WidgetsTest::TearDown();
    }
    // The list must exist in the view; the result of the cast is dereferenced without a check.
    QListWidget& List() const {
        return *dynamic_cast<QListWidget*>(GetDlgItem(*m_view, CViewHWInit::kListId));
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    std::unique_ptr<CMiniFrameWnd> m_frame;
    // Not owned. It is taken from m_frame and must not be used once that frame is reset.
    CViewHWInit* m_view = nullptr;
};

TEST_F(ViewHWInitTest, TheFrameCentresItselfWithItsViewOverTheWholeClientArea) {
    // The rectangle's corners give the size: 400 - 100 = 300 wide and 420 - 100 = 320 high. Its
    // position is not kept, as the next check expects the frame in the middle of the available
    // screen.
    EXPECT_EQ(m_frame->size(), QSize(300, 320));
    EXPECT_EQ(m_frame->geometry().center(), QApplication::primaryScreen()->availableGeometry().center());
    EXPECT_EQ(m_view->geometry(), m_frame->rect());
    EXPECT_TRUE(m_view->isVisible());
    // A second creation message makes nothing twice.
    SendMessage(m_view, WM_CREATE, 0, 0);
    EXPECT_EQ(m_view->findChildren<QListWidget*>().size(), 1);
}

TEST_F(ViewHWInitTest, TheListScrollsSidewaysAsFarAsItsExtent) {
    CLPublisher::PublishNew(new TM_HW_InitDevice(CString(L"Scanner")));
    QListWidget& list = List();
    // Item views put off their layout until the event loop runs, which it does not do here;
    // without this call the scroll bar could still hold its old range.
    list.doItemsLayout();
    const int visible = list.viewport()->width();
    // The scroll range is the extent less the visible width: an extent of 1000 in a viewport of
    // 280 would give 720. A viewport as wide as the extent would leave nothing to scroll, so the
    // test stops here.
    ASSERT_LT(visible, CViewHWInit::kListExtent);
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), CViewHWInit::kListExtent - visible);
}

TEST_F(ViewHWInitTest, EveryReportingDeviceAddsALineAndTheNewestStaysSelectedAndInView) {
    QStringList texts;
    for (QLabel* label : m_view->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Initializing Hardware ...")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Please Wait !")));
    ASSERT_EQ(List().count(), 1);
    EXPECT_EQ(List().item(0)->text(), QStringLiteral("Start initialization"));

    for (int device = 1; device <= 40; ++device)
        CLPublisher::PublishNew(new TM_HW_InitDevice(CString(L"Device ") + CString(std::to_wstring(device))));
    // One line from the start plus 40 devices makes 41, so the newest is row 40. The count is read
    // straight after publishing, so a line must be there once PublishNew has returned.
    ASSERT_EQ(List().count(), 41);
    EXPECT_EQ(List().currentRow(), 40);
    EXPECT_EQ(List().currentItem()->text(), QStringLiteral("Device 40"));
    EXPECT_TRUE(List().currentItem()->isSelected());
    // The rectangle is in viewport coordinates, so a top of 0 or more and a bottom within the
    // viewport mean the whole line shows. Only the vertical position is checked.
    const QRect newest = List().visualItemRect(List().currentItem());
    // In view from top to bottom; the line is as wide as the extent.
    EXPECT_GE(newest.top(), 0);
    EXPECT_LE(newest.bottom(), List().viewport()->rect().bottom()) << newest.y();

    std::filesystem::create_directories(PANELS_SCAN_ARTIFACT_DIR);
    m_frame->grab().save(QStringLiteral(PANELS_SCAN_ARTIFACT_DIR "/CViewHWInit.png"));
}

TEST_F(ViewHWInitTest, TheFilterWheelTurnsWithoutEndAndWithoutItsClipTheAreaStaysEmpty) {
    CAnimateCtrl* wheel = m_view->GetAnimation();
    ASSERT_NE(wheel, nullptr);
    ASSERT_TRUE(wheel->IsOpen()) << "the shipped Filterwheel.avi";
    EXPECT_TRUE(wheel->IsPlaying());
    // As many steps as there are frames lead once round: a clip of 4 frames goes 1, 2, 3, 0. This
    // counts on the wheel standing at frame 0 when the loop starts.
    for (int step = 0; step < wheel->GetFrameCount(); ++step)
        wheel->Step();
    EXPECT_EQ(wheel->GetCurrentFrame(), 0) << "back at the first frame after the last";
    EXPECT_TRUE(wheel->IsPlaying());
    // Moves off the first frame so that the saved picture shows the wheel after a turn.
    wheel->Step();
    std::filesystem::create_directories(PANELS_SCAN_ARTIFACT_DIR);
    m_frame->grab().save(QStringLiteral(PANELS_SCAN_ARTIFACT_DIR "/CViewHWInit-filterwheel.png"));

    // A share folder without the clip: the area is empty, the texts and the list work as ever.
    SetFolder("VARNOK_SHARE_DIR", Root() / "empty-share");
    // The folder is switched before this second frame is created, because the frame of the fixture
    // has already opened its clip.
    std::unique_ptr<CMiniFrameWnd> bare(CMiniFrameWnd::CreateByClassName("CMiniFrameHWInit"));
    ASSERT_TRUE(bare->Create(QStringLiteral("Hardware"), RECT{100, 100, 400, 420}, nullptr));
    auto* view = dynamic_cast<CViewHWInit*>(dynamic_cast<CMiniFrameHWInit&>(*bare).GetView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetAnimation(), nullptr);
    EXPECT_FALSE(view->GetAnimation()->IsOpen());
    EXPECT_FALSE(view->GetAnimation()->IsPlaying());
    CLPublisher::PublishNew(new TM_HW_InitDevice(CString(L"Scanner")));
    // The start line and the one published device.
    EXPECT_EQ(dynamic_cast<QListWidget*>(GetDlgItem(*view, CViewHWInit::kListId))->count(), 2);
}

// The start-up's hardware initialisation on the simulated instrument, as the program runs it: the frame
// stands while the devices come up and lists each one; one device links to a driver that is missing.
class HardwareInitialisationTest : public PanelsOnInstrumentTest {
protected:
    // Added once the fixture's hardware is up, which it would otherwise fail.
    void AddOrphan() {
        auto* orphan = Add<CDetectionUnit>(scanCtrl);
        orphan->SetPhysicalDeviceName(L"No Such Detector");
        // Kept so that the test can build the exact lines it expects for this unit.
        orphanName = orphan->GetName();
    }
    // Looks among the application's top-level widgets, which include hidden ones, hence the
    // visibility test. Null means no such frame is on screen; the test uses that both during the
    // run and after it.
    static CMiniFrameHWInit* OpenFrame() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* frame = dynamic_cast<CMiniFrameHWInit*>(widget); frame && frame->isVisible())
                return frame;
        return nullptr;
    }
    CString orphanName;
};

TEST_F(HardwareInitialisationTest, TheFrameListsEveryDeviceWhileTheHardwareComesUpAndThenGoes) {
    // The fixture has already brought the hardware up. It is taken down first so that the unit
    // added next takes part in a complete new initialisation.
    app->DeInitialize();
    AddOrphan();
    QStringList lines;
    bool failed = false;
    QRect frameRect;
    try {
        CMiniFrameHWInit::ShowWhile([&] {
            CMiniFrameHWInit* frame = OpenFrame();
            // Inside the lambda a failed ASSERT returns from the lambda only; the test goes on and
            // then fails at the check of the failed flag.
            ASSERT_NE(frame, nullptr);
            frameRect = frame->geometry();
            // What the operator sees as the devices report.
            struct SAtEnd {
                CMiniFrameHWInit* frame;
                // Refers to the list of the test itself, which outlives both this object and the
                // frame.
                QStringList& lines;
                // The orphan makes Initialize throw, so a statement after that call would not be
                // reached. The destructor runs during unwinding, still inside the lambda, and so
                // reads the list before ShowWhile gets control back and the frame goes.
                ~SAtEnd() {
                    auto* list =
                        dynamic_cast<QListWidget*>(GetDlgItem(*frame->GetView(), CViewHWInit::kListId));
                    for (int row = 0; row < list->count(); ++row)
                        lines << list->item(row)->text();
                    EXPECT_EQ(list->currentRow(), list->count() - 1);
                    std::filesystem::create_directories(PANELS_SCAN_ARTIFACT_DIR);
                    frame->grab().save(QStringLiteral(PANELS_SCAN_ARTIFACT_DIR "/CViewHWInit-startup.png"));
                }
            } atEnd{frame, lines};
            app->Initialize();
        });
    } catch (const CLErrorPtr&) {
        // The device that failed is named by the application's error, as the start-up shows it.
        failed = true;
    }
    EXPECT_TRUE(failed);
    // The frame has to go even though the initialisation left ShowWhile by an exception.
    EXPECT_EQ(OpenFrame(), nullptr);
    EXPECT_EQ(frameRect.size(), QSize(CMiniFrameHWInit::kWidth, CMiniFrameHWInit::kHeight));
    // The start line, the scan unit's line and the orphan's two lines make at least four. As an
    // ASSERT it also keeps front() from being called on an empty list.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.front(), QStringLiteral("Start initialization"));
    const QString orphan = QString::fromStdWString(orphanName.Str());
    EXPECT_TRUE(lines.contains(QStringLiteral("Initializing ") + orphan + QStringLiteral("...")));
    EXPECT_TRUE(lines.contains(QStringLiteral("   ...Error reported by ") + orphan + QStringLiteral(" !")));
    const QString unit = QString::fromStdWString(scanCtrl->GetName().Str());
    EXPECT_TRUE(lines.contains(QStringLiteral("Initializing ") + unit + QStringLiteral("...")));
    // Folders report nothing of their own.
    const QString tree = QString::fromStdWString(root->GetName().Str());
    EXPECT_FALSE(lines.contains(QStringLiteral("Initializing ") + tree + QStringLiteral("...")));
}

} // namespace
