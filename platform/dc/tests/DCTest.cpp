/*
 * Checks the drawing context by painting on small images and reading the pixels back, and checks
 * when a widget's repaint is carried out. Several tests close the CDC's scope before they look at
 * the image, so that painting has ended by then; others read through the still open context. The
 * last test uses two small widgets that count their paints and needs a shown window and a running
 * event loop.
 */
#include "platform/dc/DC.h"
#include "platform/dc/RepaintNowOrSoon.h"
#include "platform/dc/tests/Pixels.h"
#include "platform/testing/QtTestApp.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class DCTest : public platform::testing::GuiTest {
protected:
    QImage m_image = BlankImage(60, 40);
};

// The rectangle from 10 to 20 covers pixels 10 to 19. The one-pixel pen takes the outermost ring,
// which leaves 11 to 18 for the brush: 8 by 8 blue pixels.
TEST_F(DCTest, RectangleLeavesRightAndBottomEdgesOut) {
    {
        CDC dc(m_image);
        dc.SelectPen(LogPen{PS_SOLID, 1, kRed});
        dc.SelectBrush(LogBrush{false, kBlue});
        dc.Rectangle(RECT{10, 10, 20, 20});
    }
    EXPECT_EQ(PixelAt(m_image, 10, 10), kRed);
    EXPECT_EQ(PixelAt(m_image, 19, 19), kRed);
    EXPECT_EQ(PixelAt(m_image, 15, 15), kBlue);
    EXPECT_EQ(PixelAt(m_image, 20, 20), kWhite);
    EXPECT_EQ(PixelAt(m_image, 20, 15), kWhite);
    EXPECT_EQ(CountColor(m_image, QRect(0, 0, 60, 40), kBlue), 8 * 8);
}

TEST_F(DCTest, AWidePenDrawsTheGapsOfItsStyleAndASolidOneNone) {
    struct Case {
        int style;
        bool gaps;
    } cases[] = {{PS_SOLID, false}, {PS_DASH, true}, {PS_DOT, true}, {3, true}, {4, true}};
    for (const Case& c : cases) {
        QImage image = BlankImage(60, 10);
        {
            CDC dc(image);
            dc.SelectPen(LogPen{c.style, 3, kRed});
            dc.MoveTo(0, 5);
            dc.LineTo(60, 5);
        }
        // Only the middle row of the three-pixel line is counted. A line without gaps fills all 60
        // pixels of it, so a smaller count means gaps, and the check above zero rules out a line
        // that was not drawn.
        const int red = CountColor(image, QRect(0, 5, 60, 1), kRed);
        EXPECT_GT(red, 0) << c.style;
        EXPECT_EQ(red < 60, c.gaps) << c.style;
    }
}

TEST_F(DCTest, RestoreBringsBackPenAndClippingOfTheSavedLevel) {
    CDC dc(m_image);
    dc.IntersectClipRect(RECT{0, 0, 30, 40});
    dc.SelectPen(LogPen{PS_SOLID, 0, kRed});
    const int level = dc.SaveDC();
    EXPECT_EQ(level, 1);
    dc.SelectPen(LogPen{PS_SOLID, 0, kBlue});
    dc.IntersectClipRect(RECT{0, 0, 10, 40});
    EXPECT_FALSE(dc.RectVisible(RECT{12, 0, 20, 5}));
    // A second level goes on top so that restoring level 1 has to drop it as well; the relative
    // restore after it then finds nothing saved and fails.
    dc.SaveDC();
    EXPECT_TRUE(dc.RestoreDC(level));
    EXPECT_FALSE(dc.RestoreDC(-1));
    // The narrower clip ended at 10 and hid this rectangle; the restored one ends at 30, so 12 to
    // 20 shows again while 35 to 40 does not.
    EXPECT_TRUE(dc.RectVisible(RECT{12, 0, 20, 5}));
    EXPECT_FALSE(dc.RectVisible(RECT{35, 0, 40, 5}));
    dc.MoveTo(0, 5);
    dc.LineTo(59, 5);
    EXPECT_EQ(PixelAt(m_image, 25, 5), kRed);
    EXPECT_EQ(PixelAt(m_image, 35, 5), kWhite); // clipped away
    const RECT box = dc.GetClipBox();
    EXPECT_EQ(box.right, 30);
    EXPECT_EQ(box.bottom, 40);
}

TEST_F(DCTest, XorAndFocusFramesRemoveThemselvesWhenDrawnTwice) {
    const QImage before = m_image;
    CDC dc(m_image);
    dc.SetROP2(R2_XORPEN);
    dc.SelectPen(LogPen{PS_SOLID, 0, RGB(255, 255, 0)});
    dc.MoveTo(5, 5);
    dc.LineTo(50, 5);
    EXPECT_EQ(dc.GetPixel(20, 5), RGB(0, 0, 255)); // white XOR yellow
    // The same line again: XOR with the same colour twice gives back the first value, so the row
    // is white once more.
    dc.MoveTo(5, 5);
    dc.LineTo(50, 5);
    // The focus frame is drawn in copy mode, which shows that it inverts by itself and does not
    // need the XOR mode set before.
    dc.SetROP2(R2_COPYPEN);
    dc.DrawFocusRect(RECT{10, 10, 30, 30});
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(11, 10), kWhite); // dotted
    dc.DrawFocusRect(RECT{10, 10, 30, 30});
    EXPECT_EQ(dc.Capture(RECT{0, 0, 60, 40}), before);
}

TEST_F(DCTest, PixelsAreReadAndWrittenOnlyOnTheImage) {
    CDC dc(m_image);
    dc.SetPixel(3, 4, RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(3, 4), RGB(1, 2, 3));
    // Valid columns are 0 to 59, so 60 is the first one past the right edge.
    EXPECT_EQ(dc.GetPixel(60, 0), CDC::CLR_INVALID);
    EXPECT_EQ(dc.GetPixel(-1, 0), CDC::CLR_INVALID);
    QImage other = BlankImage(4, 4);
    // The reference to the base class picks the constructor for any paint device, so the context
    // knows no image to read from, although the device is one.
    QPaintDevice& device = other;
    CDC plain(device);
    EXPECT_EQ(plain.Image(), nullptr);
    EXPECT_EQ(plain.GetPixel(0, 0), CDC::CLR_INVALID);
}

TEST_F(DCTest, BlockTransfersCombineBitsByTheirRasterOperation) {
    const struct {
        DWORD rop;
        COLORREF expected;
    } cases[] = {
        {SRCCOPY, RGB(0x0F, 0xF0, 0x33)},      {SRCPAINT, RGB(0x5F, 0xF5, 0x77)},
        {SRCAND, RGB(0x05, 0x50, 0x11)},       {SRCINVERT, RGB(0x5A, 0xA5, 0x66)},
        {SRCERASE_NOT, RGB(0x50, 0x05, 0x44)},
    };
    const QImage source = BlankImage(4, 4, RGB(0x0F, 0xF0, 0x33));
    for (const auto& c : cases) {
        QImage target = BlankImage(8, 8, RGB(0x55, 0x55, 0x55));
        {
            CDC dc(target);
            dc.BitBlt(2, 2, 4, 4, source, 0, 0, c.rop);
        }
        // The block covers 2 to 5 in both directions, so (3, 3) lies inside it and (1, 1) and (6,
        // 6) lie just outside opposite corners.
        EXPECT_EQ(PixelAt(target, 3, 3), c.expected) << std::hex << c.rop;
        EXPECT_EQ(PixelAt(target, 1, 1), RGB(0x55, 0x55, 0x55));
        EXPECT_EQ(PixelAt(target, 6, 6), RGB(0x55, 0x55, 0x55));
    }
}

TEST_F(DCTest, TextLandsInsideItsExtentWithOpaqueOrTransparentBackground) {
    QImage image = BlankImage(200, 60);
    CDC dc(image);
    dc.SelectFont(LogFont{L"DejaVu Sans", -14, 400, 0, false});
    dc.SetTextColor(kRed);
    dc.SetBkColor(kBlue);
    const SIZE extent = dc.GetTextExtent(L"Chart 42");
    EXPECT_GT(extent.cx, 20);
    EXPECT_GT(extent.cy, 8);
    dc.TextOut(10, 5, L"Chart 42");
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(10, 35, L"Chart 42");
    const QRect opaque(10, 5, extent.cx, extent.cy);
    const QRect transparent(10, 35, extent.cx, extent.cy);
    // Glyphs cover part of the blue box, so only a good share of it is asked for, not an exact
    // count that would hang on the font.
    EXPECT_GT(CountColor(image, opaque, kBlue), extent.cx * extent.cy / 3);
    EXPECT_EQ(CountColor(image, transparent, kBlue), 0);
    EXPECT_LT(CountColor(image, transparent, kWhite), extent.cx * extent.cy);
    // Nothing outside the text's boxes.
    EXPECT_EQ(CountColor(image, QRect(10 + extent.cx + 2, 0, 60, 60), kWhite), 60 * 60);
}

TEST_F(DCTest, PrintingFlagIsOffUntilSet) {
    CDC dc(m_image);
    EXPECT_FALSE(dc.IsPrinting());
    dc.SetPrinting(true);
    EXPECT_TRUE(dc.IsPrinting());
}

} // namespace

// A widget whose paint asks another of its window to be shown at once, as a chart pane does when the
// measuring its paint starts tells every pane of the chart to show the new figures.
class AskingPane : public QWidget {
public:
    AskingPane(QWidget& parent, QWidget& other) : QWidget(&parent), m_other(other) {}
    int painted = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        CDC dc(static_cast<QPaintDevice&>(*this));
        // Asked while this pane's CDC is open, which is the case under test; the fill that follows
        // needs the painter to be still alive.
        RepaintNowOrSoon(m_other);
        dc.FillSolidRect(RECT{0, 0, width(), height()}, kRed);
        ++painted;
    }

private:
    QWidget& m_other;
};

// Counts its paints, which lets the test tell a repaint done at once from one that is still
// waiting.
class CountingPane : public QWidget {
public:
    using QWidget::QWidget;
    int painted = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        CDC dc(static_cast<QPaintDevice&>(*this));
        dc.FillSolidRect(RECT{0, 0, width(), height()}, kBlue);
        ++painted;
    }
};

// A repaint asked during another widget's paint waits for the loop's next turn: done at once it flushed the
// window under the painting widget's painter, whose next stroke then crashed. Asked outside a paint it is
// done at once.
TEST_F(DCTest, ARepaintAskedDuringAnotherWidgetsPaintWaitsAndOneAskedOutsideIsDoneAtOnce) {
    QWidget window;
    window.resize(200, 100);
    CountingPane other(&window);
    // The panes lie side by side without overlapping, so painting one gives no reason of its own
    // to paint the other.
    other.setGeometry(100, 0, 100, 100);
    AskingPane asking(window, other);
    asking.setGeometry(0, 0, 100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Works off the paints that showing the window has queued, so that they don't disturb the
    // counts taken from here on.
    QCoreApplication::processEvents();
    const int before = other.painted;

    RepaintNowOrSoon(other);
    EXPECT_EQ(other.painted, before + 1) << "not repainted at once outside a paint";

    const int askingBefore = asking.painted;
    asking.repaint();
    EXPECT_EQ(asking.painted, askingBefore + 1);
    EXPECT_EQ(other.painted, before + 1) << "repainted inside the other's paint";
    // Runs the event loop until the waiting update arrives; before + 1 came from the direct
    // repaint and this is the second.
    QTRY_COMPARE(other.painted, before + 2);
    // Grabbing renders the widgets again and may raise their counters, so it comes after the
    // counts are checked.
    EXPECT_EQ(QColor(window.grab().toImage().pixel(150, 50)), QColor(Qt::blue));
}
