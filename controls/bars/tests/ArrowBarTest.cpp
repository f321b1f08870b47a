/*
 * Checks the arrow bar's layout, hit test, colours, clicks and repainting. One fixture builds a
 * shown row of six arrows, whose colours are read from the bar's own picture at a point in each
 * arrow's body; the column tests build their own bars with other areas. Mouse and leave events go
 * straight to the bar, and the parent records the notification codes it receives, which are the
 * arrow indices.
 */
#include "controls/bars/ArrowBar.h"

#include "controls/Button.h"
#include "controls/tests/ControlsTest.h"

#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/RectHelpers.h"
#include <memory>

#include <QTest>

namespace {

constexpr COLORREF kSelectedFill = RGB(245, 243, 241);
constexpr COLORREF kPressedFill = RGB(184, 131, 131);
constexpr COLORREF kHoverFill = RGB(211, 180, 180);

class ArrowBarTest : public ControlsTest {
protected:
    // The bar is repainted once the window is exposed, as Qt skips repaint() on a widget that is
    // not visible; the colour checks need a drawn picture.
    void SetUp() override {
        ControlsTest::SetUp();
        m_parent = std::make_unique<RecordingParent>();
        m_parent->setGeometry(100, 100, 620, 60);
        m_bar = new CLArrowBar;
        ASSERT_TRUE(m_bar->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 40}, RECT{0, 0, 600, 40},
                                  m_parent.get(), 1, 77));
        for (const wchar_t* step : {L"Acquire", L"View", L"3 D", L"Process", L"Quantify", L"Annotate"})
            m_bar->InsertArrow(m_bar->GetArrowCount(), step);
        m_bar->SetBackground(RGB(0, 0, 128));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_parent.get()));
        m_bar->repaint();
    }

    // A point of the arrow's body, clear of its caption.
    static QPoint BodyPoint(int index) { return {index * 98 + 30, 6}; }
    // Reads the picture as it stands without asking for a repaint, so a test that calls this right
    // after an event also checks that the event redrew it.
    COLORREF Shown(int index) const {
        return PixelAt(m_bar->Picture(), BodyPoint(index).x(), BodyPoint(index).y());
    }
    void Click(int index) {
        Press(*m_bar, BodyPoint(index));
        Release(*m_bar, BodyPoint(index));
    }

    std::unique_ptr<RecordingParent> m_parent;
    CLArrowBar* m_bar = nullptr;
};

// The area is 600 by 40, so neighbours overlap by 10: each arrow is (600 + 5 x 10) / 6 = 108 wide
// and one starts every 98 pixels. The last ends at 5 x 98 + 108 = 598.
TEST_F(ArrowBarTest, SixArrowsFillTheAreaOverlappingByAQuarterOfTheHeight) {
    const CLArrowBarX& painter = *m_bar->Painter();
    for (int i = 0; i < 6; ++i) {
        const RECT rect = painter.Arrow(i)->GetRect();
        EXPECT_EQ(rect.left, i * 98);
        EXPECT_EQ(rect.right - rect.left, 108);
    }
    EXPECT_EQ(painter.Arrow(5)->GetRect().right, 598);
    // Only the body between notch and tip is hit.
    EXPECT_EQ(painter.HitTest(100, 20), -1);
    // Arrow 1 spans 98 to 206: x 100 lies in its notch and x 120 in its body.
    EXPECT_EQ(painter.HitTest(120, 20), 1);
    // The division leaves two pixels over at the right, which belong to no arrow.
    EXPECT_EQ(painter.HitTest(599, 20), -1);
}

// A separate fixture without a bar, because ArrowBarTest would already have built a row.
class ArrowBarColumnTest : public ControlsTest {};

TEST_F(ArrowBarColumnTest, ArrowsInAColumnFillTheAreaDownwardsAndPointDown) {
    RecordingParent parent;
    parent.setGeometry(100, 100, 60, 320);
    auto* bar = new CLArrowBar;
    // The 0 after the parent goes with a column; the row fixture passes 1 there.
    ASSERT_TRUE(bar->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 310}, RECT{5, 0, 45, 300}, &parent, 0, 77));
    for (const wchar_t* step : {L"Acquire", L"View", L"3 D", L"Process", L"Quantify", L"Annotate"})
        bar->InsertArrow(bar->GetArrowCount(), step);
    // 40 wide: half 20, each arrow (300 + 5 x 10) / 6 = 58 high, one every 48 pixels.
    const CLArrowBarX& painter = *bar->Painter();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(painter.Arrow(i)->GetRect(), (RECT{5, i * 48, 45, i * 48 + 58})) << i;
    // Arrow 2 spans 96 to 154, so y 125 is in its body and y 100 in its notch. At y 10 the point
    // is in the first arrow's notch, and x 2 is left of the area, which starts at 5.
    EXPECT_EQ(painter.HitTest(25, 125), 2);
    EXPECT_EQ(painter.HitTest(25, 100), -1);
    EXPECT_EQ(painter.HitTest(25, 10), -1);
    EXPECT_EQ(painter.HitTest(2, 100), -1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    bar->repaint();
    // The tip of the first, selected arrow points down into the notch of the second.
    EXPECT_EQ(PixelAt(bar->Picture(), 25, 50), kSelectedFill);
    // Near the side edge the first arrow's tip has already narrowed away, so the unselected second
    // arrow shows.
    EXPECT_EQ(PixelAt(bar->Picture(), 8, 52), GetSysColor(COLOR_BTNFACE));
    // Arrow 4 starts at 192, so y 222 is in its body.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(25, 4 * 48 + 30));
    EXPECT_EQ(parent.codes, std::vector<UINT>{4});
}

TEST_F(ArrowBarColumnTest, TheBackgroundHasItsEdgeColourAndTheCaptionsShowWholeInTheNarrowColumn) {
    RecordingParent parent;
    parent.setGeometry(100, 100, 60, 320);
    auto* bar = new CLArrowBar;
    // The area is 250 high here, which by the same rule gives arrows (250 + 5 x 10) / 6 = 50 high,
    // one every 40 pixels.
    ASSERT_TRUE(
        bar->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 310}, RECT{5, 20, 45, 270}, &parent, 0, 77));
    for (const wchar_t* step : {L"Acquire", L"View", L"3 D", L"Process", L"Quantify", L"Annotate"})
        bar->InsertArrow(bar->GetArrowCount(), step);
    bar->SetBackground(RGB(0, 0, 0), RGB(110, 110, 110));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    bar->repaint();
    const QImage& picture = bar->Picture();
    // The first colour is expected on the bar's outermost pixels, the second between them and the
    // arrows: x 2 is left of the area at 5, y 10 above its top at 20.
    EXPECT_EQ(PixelAt(picture, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(picture, 49, 150), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(picture, 2, 150), RGB(110, 110, 110));
    EXPECT_EQ(PixelAt(picture, 25, 10), RGB(110, 110, 110));
    // A clipped caption leaves dark strokes at the edges of its box; a whole one stays inside them.
    const auto dark = [](COLORREF c) {
        return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
    };
    const CLArrowBarX& painter = *bar->Painter();
    for (int i = 0; i < 6; ++i) {
        const RECT arrow = painter.Arrow(i)->GetRect();
        const int half = (arrow.right - arrow.left) / 2;
        int inside = 0;
        // Leaves out the notch and the tip, each half the width deep: a 50 high arrow has 10 rows
        // to scan.
        for (int y = arrow.top + half; y < arrow.bottom - half; ++y) {
            EXPECT_FALSE(dark(PixelAt(picture, arrow.left + 1, y))) << i << " at " << y;
            EXPECT_FALSE(dark(PixelAt(picture, arrow.right - 1, y))) << i << " at " << y;
            for (int x = arrow.left + 2; x < arrow.right - 1; ++x)
                inside += dark(PixelAt(picture, x, y)) ? 1 : 0;
        }
        // Without this an arrow with no caption at all would pass the edge checks.
        EXPECT_GT(inside, 0) << i;
    }
}

TEST_F(ArrowBarTest, AClickOnAnotherArrowSelectsItAndTellsTheParent) {
    EXPECT_EQ(Shown(0), kSelectedFill);
    Click(3);
    EXPECT_EQ(m_parent->codes, std::vector<UINT>{3});
    EXPECT_EQ(m_bar->GetSelected(), 3);
    // Under the pointer the new selection looks pressed; once the pointer leaves, selected.
    m_bar->repaint();
    EXPECT_EQ(Shown(3), kPressedFill);
    EXPECT_EQ(Shown(0), GetSysColor(COLOR_BTNFACE));
    // The leave event is made by hand, so the result does not depend on where the real pointer is.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(m_bar, &leave);
    EXPECT_EQ(Shown(3), kSelectedFill);
}

// Clicking the selected arrow tells its own notice only.
TEST_F(ArrowBarTest, PressingOneArrowAndReleasingOnAnotherOrClickingTheSelectedSendsNothing) {
    std::vector<int32_t> clickedAgain;
    m_bar->SetSelectedClickedNotice([&clickedAgain](int32_t index) { clickedAgain.push_back(index); });
    // Neither the arrow pressed nor the one released on becomes selected.
    Press(*m_bar, BodyPoint(2));
    Release(*m_bar, BodyPoint(4));
    EXPECT_EQ(m_bar->GetSelected(), 0);
    EXPECT_TRUE(clickedAgain.empty());

    Click(0);
    EXPECT_EQ(m_bar->GetSelected(), 0);
    // The second click reaches the notice with index 0 while the parent still has no code.
    EXPECT_TRUE(m_parent->codes.empty());
    EXPECT_EQ(clickedAgain, std::vector<int32_t>{0});
}

TEST_F(ArrowBarTest, HoverHighlightsAnArrowAndShowsTheSelectedOnePressedUntilTheMouseLeaves) {
    Move(*m_bar, BodyPoint(2));
    EXPECT_EQ(Shown(2), kHoverFill);
    // Moving straight to another arrow, with no leave event between, must also drop the first
    // highlight.
    Move(*m_bar, BodyPoint(0));
    EXPECT_EQ(Shown(0), kPressedFill);
    EXPECT_EQ(Shown(2), GetSysColor(COLOR_BTNFACE));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(m_bar, &leave);
    EXPECT_EQ(Shown(0), kSelectedFill);
}

TEST_F(ArrowBarTest, AFocusChangeOnlyCopiesTheBufferAgain) {
    m_bar->SetSelected(2);
    QFocusEvent focusIn(QEvent::FocusIn);
    QCoreApplication::sendEvent(m_bar, &focusIn);
    // grab() makes the bar paint. The first paint after the focus event still shows arrow 0
    // selected, although the selection is already 2; the second grab shows the new state.
    const QImage afterFocus = m_bar->grab().toImage();
    EXPECT_EQ(PixelAt(afterFocus, BodyPoint(0).x(), BodyPoint(0).y()), kSelectedFill);
    EXPECT_EQ(PixelAt(afterFocus, BodyPoint(2).x(), BodyPoint(2).y()), GetSysColor(COLOR_BTNFACE));

    const QImage full = m_bar->grab().toImage();
    EXPECT_EQ(PixelAt(full, BodyPoint(2).x(), BodyPoint(2).y()), kSelectedFill);
}

} // namespace
