/*
 * Checks the main frame's background at three levels: the painted picture by single pixels, the
 * layout of scroll bars and hosted window as plain arithmetic, and the widget that joins both. The
 * widget tests host a child, change its extent, scroll it or delete it, and then read its
 * geometry, the bars or the number of handler calls.
 */
#include "shell/views/WndBackground.h"

#include "platform/testing/QtTestApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <utility>

namespace {

constexpr COLORREF kPanel = RGB(230, 227, 223);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// A negative height asks for the character height, not the cell height; 700 is bold.
const LogFont kTitle{L"ARIAL", -36, 700};

class WndBackgroundTest : public platform::testing::WidgetsTest {};

QImage Painted(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // Black is neither of the expected colours, so a pixel left unpainted fails the comparison.
    image.fill(Qt::black);
    CDC dc(image);
    PaintBackground(dc, {0, 0, width, height}, kTitle, L"Quorvel");
    return image;
}

TEST_F(WndBackgroundTest, DecorationNeedsRoomElseTheBoxIsWhite) {
    // 220 by 140 is the smallest decorated size: one pixel less in either direction paints
    // everything white. At (10, 10) the decorated picture shows the white margin around the panel.
    const QImage decorated = Painted(220, 140);
    EXPECT_EQ(FromQColor(decorated.pixelColor(40, 40)), kPanel);
    EXPECT_EQ(FromQColor(decorated.pixelColor(10, 10)), kWhite);

    const QImage plain = Painted(219, 140);
    for (const QPoint at : {QPoint(40, 40), QPoint(10, 10), QPoint(218, 139), QPoint(110, 70)})
        EXPECT_EQ(FromQColor(plain.pixelColor(at)), kWhite);
    EXPECT_EQ(FromQColor(Painted(220, 139).pixelColor(40, 40)), kWhite);
}

TEST_F(WndBackgroundTest, NotchAtTheLowerRightIsWhite) {
    const QImage image = Painted(600, 400);
    // Both lie 30 pixels in from the lower right corner of the image.
    const int cx = 570, cy = 370;
    // Inside the quarter ellipse, left of the logo, the corner piece lies over the panel's notch.
    EXPECT_EQ(FromQColor(image.pixelColor(cx - 120, cy - 5)), kWhite);
    // 200 to the left and, below, 100 upwards are past the notch, so the panel's colour returns.
    EXPECT_EQ(FromQColor(image.pixelColor(cx - 200, cy - 5)), kPanel);
    EXPECT_EQ(FromQColor(image.pixelColor(cx - 5, cy - 100)), kPanel);
}

TEST_F(WndBackgroundTest, ScrollBarsFollowTheExtent) {
    const SIZE bars{16, 16};
    struct Case {
        const char* what;
        SIZE extent;
        bool vertical, horizontal;
    };
    const Case cases[] = {
        {"no extent", {0, 0}, false, false},
        {"fits", {400, 300}, false, false},
        {"too high", {380, 500}, true, false},
        // A little too wide: the horizontal bar takes height, so the vertical one follows.
        {"too wide by a little", {410, 295}, true, true},
    };
    // In the last case 410 exceeds 400, the horizontal bar leaves 300 - 16 = 284 of the height,
    // and 295 no longer fits in that.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SHostedLayout layout = LayOutHostedWindow({400, 300}, false, false, c.extent, {0, 0}, bars);
        EXPECT_EQ(layout.vertical, c.vertical);
        EXPECT_EQ(layout.horizontal, c.horizontal);
        // Without bars the window fills the whole area, even where its extent is smaller, as 380
        // by 290 would be.
        if (!c.vertical && !c.horizontal) {
            EXPECT_EQ(layout.hosted.right, 400);
            EXPECT_EQ(layout.hosted.bottom, 300);
        }
    }
    // The window reaches up to a bar, not under it, where it does not scroll that way: what it lays out
    // at its edge stays in sight.
    const SHostedLayout high = LayOutHostedWindow({400, 300}, false, false, {380, 500}, {0, 0}, bars);
    // 400 - 16 = 384 still holds the extent of 380, so no horizontal bar follows, and the window
    // is widened to 384.
    EXPECT_EQ(high.hosted.right, 400 - bars.cx);
    const SHostedLayout wide = LayOutHostedWindow({400, 300}, false, false, {500, 200}, {0, 0}, bars);
    EXPECT_EQ(wide.hosted.bottom, 300 - bars.cy);
    // The scroll position moves the window the other way: left is -50, and right is -50 + 800 =
    // 750. With both flags set, the given width of 400 is not reduced for the bar.
    const SHostedLayout scrolled = LayOutHostedWindow({400, 300}, true, true, {800, 600}, {50, 20}, bars);
    EXPECT_EQ(scrolled.available.cx, 400);
    EXPECT_EQ(scrolled.hosted.left, -50);
    EXPECT_EQ(scrolled.hosted.right, 750);
    EXPECT_EQ(scrolled.hosted.top, -20);
}

TEST_F(WndBackgroundTest, HostedWindowFillsTheAreaAndScrolls) {
    CWndBackground background;
    background.resize(400, 300);
    background.show();
    auto* hosted = new QWidget(&background);
    background.SetHostedWindow(hosted);
    EXPECT_EQ(hosted->geometry(), QRect(0, 0, 400, 300));
    // isVisibleTo asks about the bar's own state relative to the background, whether or not the
    // window is on screen.
    EXPECT_FALSE(background.VerticalBar()->isVisibleTo(&background));

    background.SetHostedExtent({410, 295});
    EXPECT_TRUE(background.VerticalBar()->isVisibleTo(&background));
    EXPECT_TRUE(background.HorizontalBar()->isVisibleTo(&background));
    background.HorizontalBar()->setValue(background.HorizontalBar()->maximum());
    EXPECT_LT(hosted->x(), 0);

    // Deleted without telling the background, which must drop its pointer by itself. The same
    // extent as before then brings up no bars, since nothing is hosted.
    delete hosted;
    background.SetHostedExtent({410, 295});
    EXPECT_EQ(background.GetHostedWindow(), nullptr);
    EXPECT_FALSE(background.VerticalBar()->isVisibleTo(&background));
    EXPECT_FALSE(background.HorizontalBar()->isVisibleTo(&background));
}

// A page taller than the area scrolls with the wheel turned over it, as over its bar.
TEST_F(WndBackgroundTest, AWheelTurnedOverTheHostedWindowScrollsIt) {
    CWndBackground background;
    background.resize(400, 300);
    background.show();
    auto* hosted = new QWidget(&background);
    background.SetHostedWindow(hosted);
    // Sends a wheel turn at the middle of the area and tells whether the background used it. One
    // notch is 120 units, and a negative count scrolls down, so -2 sends -240.
    const auto turn = [&](int notches) {
        QWheelEvent event(QPointF(200, 150), background.mapToGlobal(QPointF(200, 150)), QPoint(),
                          QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&background, &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(turn(-1)) << "nothing to scroll: the turn goes on to the parent";

    background.SetHostedExtent({390, 900});
    ASSERT_TRUE(background.VerticalBar()->isVisibleTo(&background));
    EXPECT_TRUE(turn(-2));
    EXPECT_GT(background.VerticalBar()->value(), 0);
    EXPECT_LT(hosted->y(), 0) << "the lower part of the page comes into view";
    // Five notches back are more than the two turned down, so the bar must stop at 0.
    turn(5);
    EXPECT_EQ(background.VerticalBar()->value(), 0);
    EXPECT_EQ(hosted->y(), 0);
}

TEST_F(WndBackgroundTest, WritesTheMainFramePicture) {
    CWndBackground background;
    background.resize(800, 600);
    // The grab renders the widget although it was never shown.
    const QImage picture = background.grab().toImage();
    EXPECT_EQ(FromQColor(picture.pixelColor(40, 40)), kPanel);
    QDir().mkpath(QStringLiteral(SHELL_VIEWS_ARTIFACT_DIR));
    EXPECT_TRUE(picture.save(QStringLiteral(SHELL_VIEWS_ARTIFACT_DIR "/main-frame.png")));
}

} // namespace

// The handler hears of every change of the hosted window once the change is done: a window hosted, one
// released, and one that went with its application, which tells no one.
TEST_F(WndBackgroundTest, TheHostedHandlerHearsOfAWindowComingAndGoing) {
    CWndBackground background;
    int told = 0;
    background.SetHostedHandler([&] { ++told; });
    // The handler runs from the event loop, so pending events are processed first. The exchange
    // zeroes the counter, so each step counts only its own calls.
    const auto toldAfterThePass = [&] {
        QCoreApplication::processEvents();
        return std::exchange(told, 0);
    };
    auto* hosted = new QWidget(&background);
    background.SetHostedWindow(hosted);
    EXPECT_EQ(told, 0) << "told before the window came whole";
    EXPECT_EQ(toldAfterThePass(), 1);
    delete hosted;
    EXPECT_EQ(toldAfterThePass(), 1);

    // The background is the parent and so deletes this window if nobody else does.
    background.SetHostedWindow(new QWidget(&background));
    EXPECT_EQ(toldAfterThePass(), 1);
    background.ReleaseHostedWindow(false);
    EXPECT_EQ(toldAfterThePass(), 1);
}
