/*
 * Checks a page window placed in a panel: its geometry, its painted frame and the way it passes a
 * notice to its parent. The page is made by class name, and Create then gives it the parent and
 * the rectangle. A notice sent to the page arrives at the panel as a Qt event, where it is
 * recorded for the test to inspect.
 */
#include "shell/views/ViewAbstractMenue.h"

#include "foundation/gui/WindowMessage.h"
#include "platform/NotifyHeader.h"
#include "platform/classlib/RuntimeClass.h"
#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/ColorFactory.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The panel that holds the page: it notes the notices that reach it.
class Panel : public QWidget {
public:
    struct Notice {
        WPARAM id;
        // Held as a copy, because the message carries only a pointer to the sender's struct.
        NMHDR header;
    };
    std::vector<Notice> notices;

protected:
    bool event(QEvent* event) override {
        if (event->type() != CWindowMessageEvent::EventType())
            return QWidget::event(event);
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_NOTIFY)
            notices.push_back({message.WParam(), *reinterpret_cast<const NMHDR*>(message.LParam())});
        // The nonzero answer matters: the test expects 0 from the page, so a page that returned
        // its parent's answer would be noticed.
        message.SetResult(1);
        return true;
    }
};

class ViewAbstractMenueTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        panel = std::make_unique<Panel>();
        panel->resize(200, 100);
        std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CViewAbstractMenue"));
        view = dynamic_cast<CViewAbstractMenue*>(made.get());
        ASSERT_NE(view, nullptr);
        // The page belongs to the panel as its child and goes with it in TearDown, so the smart
        // pointer must not delete it too.
        made.release();
        ASSERT_TRUE(view->Create(panel.get(), RECT{10, 20, 110, 80}));
    }
    void TearDown() override {
        panel.reset();
        WidgetsTest::TearDown();
    }

    std::unique_ptr<Panel> panel;
    CViewAbstractMenue* view = nullptr;
};

TEST_F(ViewAbstractMenueTest, APageIsAButtonFaceGroundFramedOnlyAtItsTopAndLeft) {
    // RECT holds edges and QRect a position with a size: 10 to 110 is 100 wide, 20 to 80 is 60
    // high.
    EXPECT_EQ(view->geometry(), QRect(10, 20, 100, 60));
    const RECT client = view->GetClientRectangle();
    EXPECT_EQ(QRect(client.left, client.top, client.right, client.bottom), QRect(0, 0, 100, 60));
    CColorFactory colors;
    colors.Initialize();
    const QImage picture = view->grab().toImage();
    const QColor frame = ToQColor(colors.GetFrameLineColor());
    const QColor face = ToQColor(colors.GetButtonFaceColor());
    // With equal colours the pixel checks below could not tell the frame from the ground.
    ASSERT_NE(frame, face);
    EXPECT_EQ(picture.pixelColor(0, 30), frame);
    EXPECT_EQ(picture.pixelColor(50, 0), frame);
    EXPECT_EQ(picture.pixelColor(50, 30), face);
    // The right and bottom edges of the frame lie outside the window.
    EXPECT_EQ(picture.pixelColor(99, 30), face);
    EXPECT_EQ(picture.pixelColor(50, 59), face);
}

TEST_F(ViewAbstractMenueTest, ANoticeOfItsButtonsReachesTheParentUnchangedAndIsAnsweredWithZero) {
    const NMHDR header{nullptr, 35014, 1083};
    // SendMessage returns after the panel has handled the notice, so a local header suffices and
    // the record can be read at once.
    EXPECT_EQ(SendMessage(view, WM_NOTIFY, 35014, reinterpret_cast<LPARAM>(&header)), 0);
    ASSERT_EQ(panel->notices.size(), 1u);
    EXPECT_EQ(panel->notices[0].id, 35014u);
    EXPECT_EQ(panel->notices[0].header.idFrom, 35014u);
    EXPECT_EQ(panel->notices[0].header.code, 1083u);
}

TEST_F(ViewAbstractMenueTest, WithoutAParentNoPageIsMade) {
    CViewAbstractMenue orphan;
    EXPECT_FALSE(orphan.Create(nullptr, RECT{0, 0, 10, 10}));
}

} // namespace
