#include "panels/scan/ViewHWInit.h"

#include "devices/framework/DeviceMessages.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriptionRouter.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/QtTestApp.h"
#include "shell/frames/MiniFrames.h"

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
    void SetUp() override {
        WidgetsTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
        platform::GuiQueue::SetMain(m_queue);
        m_frame.reset(CMiniFrameWnd::CreateByClassName("CMiniFrameHWInit"));
        ASSERT_NE(m_frame, nullptr);
        ASSERT_TRUE(m_frame->Create(QStringLiteral("Hardware"), RECT{100, 100, 400, 420}, nullptr));
        m_view = dynamic_cast<CViewHWInit*>(dynamic_cast<CMiniFrameHWInit&>(*m_frame).GetView());
        ASSERT_NE(m_view, nullptr);
        m_frame->show();
    }
    void TearDown() override {
        m_frame.reset();
        m_queue->Close();
        platform::GuiQueue::SetMain(nullptr);
        CLSubscriptionRouter::DestroyInstance();
        WidgetsTest::TearDown();
    }
    QListWidget& List() const {
        return *dynamic_cast<QListWidget*>(GetDlgItem(*m_view, CViewHWInit::kListId));
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    std::unique_ptr<CMiniFrameWnd> m_frame;
    CViewHWInit* m_view = nullptr;
};

TEST_F(ViewHWInitTest, TheFrameCentresItselfWithItsViewOverTheWholeClientArea) {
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
    list.doItemsLayout();
    const int visible = list.viewport()->width();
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
    ASSERT_EQ(List().count(), 41);
    EXPECT_EQ(List().currentRow(), 40);
    EXPECT_EQ(List().currentItem()->text(), QStringLiteral("Device 40"));
    EXPECT_TRUE(List().currentItem()->isSelected());
    const QRect newest = List().visualItemRect(List().currentItem());
    // In view from top to bottom; the line is as wide as the extent.
    EXPECT_GE(newest.top(), 0);
    EXPECT_LE(newest.bottom(), List().viewport()->rect().bottom()) << newest.y();

    std::filesystem::create_directories(PANELS_SCAN_ARTIFACT_DIR);
    m_frame->grab().save(QStringLiteral(PANELS_SCAN_ARTIFACT_DIR "/CViewHWInit.png"));
}

} // namespace
