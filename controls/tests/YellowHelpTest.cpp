/*
 * Checks how a help box is placed, sized, painted and closed through its holder,
 * CLDescriptorYellowHelp. The placement rule is tested as plain arithmetic on a fixed desktop. The
 * other tests show real windows and read back their geometry, pixels or messages. Expected sizes
 * come from measuring the text with the same font that is passed to Show, so they hold whatever
 * the font's metrics are.
 */
#include "controls/YellowHelp.h"
#include "controls/tests/ControlsTest.h"

namespace {

// Used just for the Placement table, so its numbers do not depend on the screen; tests that show a
// window near the right edge ask Desktop() instead.
constexpr RECT kDesktop{0, 0, 800, 600};
const LogFont kFont{L"TAHOMA", -14, 700};

SIZE TextExtent(const std::wstring& text) {
    QImage probe(1, 1, QImage::Format_RGB32);
    CDC dc(probe);
    dc.SelectFont(kFont);
    return dc.GetTextExtent(text);
}

RECT WindowRect(const QWidget& window) {
    // QRect::right() is left + width - 1, so the exclusive right and bottom edges of a RECT are
    // built from width and height.
    const QRect g = window.geometry();
    return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

class YellowHelpTest : public ControlsTest {
protected:
    RECT Desktop() const { return DesktopRectAt(POINT{0, 0}); }
};

TEST_F(YellowHelpTest, TheSlotLiesBelowAboveOrOverTheAnchorAndInsideTheRightEdge) {
    // The slot is 100 wide and 22 high with a gap of 3. Anchor bottom 590 would need 590 + 3 + 22
    // = 615 > 600, so the slot goes above, ending at 570 - 3 = 567. An anchor from 20 to 580
    // leaves room on neither side, so the slot starts at the anchor's own top with height 50. Left
    // edge 750 would reach 850, so the right edge is held at 800 - 5 = 795.
    const struct {
        RECT anchor;
        RECT slot;
        int side;
    } cases[] = {
        {{100, 100, 150, 150}, {100, 153, 200, 175}, 2},
        {{100, 570, 150, 590}, {100, 545, 200, 567}, 1},
        {{100, 20, 150, 580}, {100, 20, 200, 70}, 2},
        {{750, 100, 790, 140}, {695, 143, 795, 165}, 2},
    };
    for (const auto& c : cases) {
        int side = 0;
        const RECT slot = CLDescriptorYellowHelp::Placement(c.anchor, kDesktop, side);
        EXPECT_EQ(slot.left, c.slot.left);
        EXPECT_EQ(slot.top, c.slot.top);
        EXPECT_EQ(slot.right, c.slot.right);
        EXPECT_EQ(slot.bottom, c.slot.bottom);
        EXPECT_EQ(side, c.side);
    }
}

TEST_F(YellowHelpTest, TheWindowFitsItsTextAndIsRightAlignedWhenTooWide) {
    const RECT desktop = Desktop();
    CLDescriptorYellowHelp holder;
    const std::wstring text = L"Moves the stage";
    const SIZE extent = TextExtent(text);
    ASSERT_TRUE(holder.Show(nullptr, text, RECT{100, 100, 150, 150}, &kFont));
    ASSERT_NE(holder.Window(), nullptr);
    const RECT below = WindowRect(*holder.Window());
    EXPECT_EQ(below.left, 100);
    EXPECT_EQ(below.top, 153);
    EXPECT_EQ(below.right - below.left, extent.cx + 6);
    EXPECT_EQ(below.bottom - below.top, extent.cy + 6);
    EXPECT_TRUE(holder.Window()->isVisible());

    const std::wstring wide = L"A help text far wider than the hundred pixels of its slot";
    // The anchor starts 60 before the desktop's edge, so a slot of 100 is pushed back to end 5
    // before it; the wider text then grows to the left from that edge.
    ASSERT_TRUE(holder.Show(nullptr, wide, RECT{desktop.right - 60, 100, desktop.right - 10, 150}, &kFont));
    const RECT aligned = WindowRect(*holder.Window());
    EXPECT_EQ(aligned.right, desktop.right - 5);
    EXPECT_EQ(aligned.right - aligned.left, TextExtent(wide).cx + 6);
}

TEST_F(YellowHelpTest, TheActiveWindowIsAskedToKeepItsCaptionActive) {
    RecordingParent active;
    QApplication::setActiveWindow(&active);
    CLDescriptorYellowHelp holder;
    ASSERT_TRUE(holder.Show(&active, L"Help", RECT{100, 100, 150, 150}, &kFont));
    EXPECT_EQ(active.messages, (std::vector<UINT>{WM_KEEP_CAPTION_ACTIVE}));
}

TEST_F(YellowHelpTest, TheBoxIsFramedYellowAndPaintedOnce) {
    CLDescriptorYellowHelp holder;
    ASSERT_TRUE(holder.Show(nullptr, L"Help", RECT{100, 100, 150, 150}, &kFont));
    CLWndHelp& window = *holder.Window();
    const QImage first = window.grab().toImage();
    EXPECT_TRUE(window.IsPainted());
    EXPECT_EQ(PixelAt(first, 0, 0), RGB(0, 0, 0));
    // Row height - 2 is the last one inside the one-pixel frame.
    EXPECT_EQ(PixelAt(first, 1, window.height() - 2), RGB(255, 255, 230));
    EXPECT_EQ(window.grab().toImage(), first);
}

TEST_F(YellowHelpTest, DeactivationClosesTheWindowUntilTheHolderShowsOrHidesAgain) {
    CLDescriptorYellowHelp holder;
    EXPECT_FALSE(holder.IsClosed());
    ASSERT_TRUE(holder.Show(nullptr, L"Help", RECT{100, 100, 150, 150}, &kFont));
    SendApplicationState(Qt::ApplicationInactive);
    SendApplicationState(Qt::ApplicationActive);
    EXPECT_TRUE(holder.IsClosed());
    EXPECT_FALSE(holder.Window()->isVisible());
    // Asked twice because reading the state must not reset it; the closed window also stays
    // reachable through Window() until the next holder call.
    EXPECT_TRUE(holder.IsClosed());
    // Even SW_SHOW does not revive a closed window: the holder lets go of it, and a new Show is
    // needed.
    holder.ShowWindow(SW_SHOW);
    EXPECT_EQ(holder.Window(), nullptr);
    EXPECT_FALSE(holder.IsClosed());
    ASSERT_TRUE(holder.Show(nullptr, L"Again", RECT{100, 100, 150, 150}, &kFont));
    EXPECT_FALSE(holder.IsClosed());
    holder.Hide();
    EXPECT_EQ(holder.Window(), nullptr);
}

} // namespace
