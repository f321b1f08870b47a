/*
 * Exercises a pane of nine direction zones, first through its painter's geometry and then through
 * mouse and timer events. A press sends the zone's direction code to the parent at once, and each
 * timer tick while it is held sends the code of the zone then active. Ticks are sent by hand, so
 * no test waits for the clock.
 */
#include "controls/PaneCtrl.h"
#include "controls/tests/ControlsTest.h"

#include <memory>

namespace {

constexpr UINT kId = 4400;
constexpr DWORD kStyle = 0x5000000B;

class PaneCtrlTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        m_parent = std::make_unique<RecordingParent>();
        m_pane = std::make_unique<CLPaneCtrl>();
        ASSERT_TRUE(m_pane->CreatePane(kStyle, 10, 10, m_parent.get(), kId));
    }

    // Sends the tick whether or not the pane is repeating, which lets tests show that a released
    // or disabled pane ignores it.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i)
            SendMessage(m_pane.get(), WM_TIMER, CLPaneCtrl::kRepeatTimerId, 0);
    }

    std::unique_ptr<RecordingParent> m_parent;
    std::unique_ptr<CLPaneCtrl> m_pane;
};

TEST_F(PaneCtrlTest, ZonesAreThirtyPixelsTwoApartAndGapsHitNothing) {
    const CLPaneCtrlDrawStrategy& painter = *m_pane->PanePainter();
    // Zones start at 2, 34 and 66 on both axes, and the bit doubles from left to right and row by
    // row. The codes add up from a row part, 8, 0 or 4, and a column part, 2, 0 or 1: the top left
    // zone gives 8 + 2 = 10.
    const struct {
        WORD bit;
        RECT rect;
        int32_t code;
    } zones[] = {
        {1, {2, 2, 32, 32}, 10},  {2, {34, 2, 64, 32}, 8},    {4, {66, 2, 96, 32}, 9},
        {8, {2, 34, 32, 64}, 2},  {16, {34, 34, 64, 64}, 0},  {32, {66, 34, 96, 64}, 1},
        {64, {2, 66, 32, 96}, 6}, {128, {34, 66, 64, 96}, 4}, {256, {66, 66, 96, 96}, 5},
    };
    for (const auto& z : zones) {
        const RECT r = painter.ZoneRect(z.bit);
        EXPECT_EQ(r.left, z.rect.left) << z.bit;
        EXPECT_EQ(r.top, z.rect.top) << z.bit;
        EXPECT_EQ(r.right, z.rect.right) << z.bit;
        EXPECT_EQ(r.bottom, z.rect.bottom) << z.bit;
        // Probes the first column and the last row of the zone, such as (2, 31). Left is inclusive
        // and bottom exclusive.
        EXPECT_EQ(painter.HitTest(POINT{z.rect.left, z.rect.bottom - 1}), z.bit);
        EXPECT_EQ(CLPaneCtrl::DirectionCode(z.bit), z.code);
    }
    // 3 joins two zone bits, and a combination has no direction.
    EXPECT_EQ(CLPaneCtrl::DirectionCode(3), -1);
    // 32 and 96 are the exclusive right edges of zones, so they already count as gap.
    for (const POINT gap : {POINT{32, 10}, POINT{33, 10}, POINT{10, 33}, POINT{1, 1}, POINT{96, 50}})
        EXPECT_EQ(painter.HitTest(gap), 0) << gap.x << "," << gap.y;
}

TEST_F(PaneCtrlTest, AHeldZoneRepeatsItsDirectionAndFollowsTheMouse) {
    Press(*m_pane, QPoint(10, 10));
    EXPECT_EQ(m_parent->codes, (std::vector<UINT>{10}));
    EXPECT_TRUE(m_pane->IsRepeating());
    Tick(2);
    EXPECT_EQ(m_parent->codes, (std::vector<UINT>{10, 10, 10}));
    Release(*m_pane, QPoint(10, 10));
    EXPECT_FALSE(m_pane->IsRepeating());
    Tick();
    EXPECT_EQ(m_parent->codes.size(), 3u);

    m_parent->codes.clear();
    Press(*m_pane, QPoint(50, 10));
    // Moving to the right-hand zone sends nothing by itself; the next tick reports its code 1.
    // Hence 8 from the press, then 1 from each of the two ticks.
    Move(*m_pane, QPoint(80, 50), Qt::LeftButton);
    Tick();
    Move(*m_pane, QPoint(64, 50), Qt::LeftButton); // a gap keeps the zone
    Tick();
    EXPECT_EQ(m_parent->codes, (std::vector<UINT>{8, 1, 1}));
    Release(*m_pane, QPoint(80, 50));
    EXPECT_EQ(m_pane->GetActiveZone(), 0);
}

TEST_F(PaneCtrlTest, APressInAGapOrOnADisabledPaneSendsNothing) {
    Press(*m_pane, QPoint(33, 10));
    EXPECT_FALSE(m_pane->IsRepeating());
    Release(*m_pane, QPoint(33, 10));
    // The point pressed next lies in a real zone, so only the disabling can account for the
    // silence.
    m_pane->SetEnabled(false);
    Press(*m_pane, QPoint(10, 10));
    Tick();
    Release(*m_pane, QPoint(10, 10));
    EXPECT_TRUE(m_parent->codes.empty());
    EXPECT_FALSE(m_pane->IsPressed());
}

TEST_F(PaneCtrlTest, GlyphsAreBlackRedWhileHeldAndGreyWhenDisabled) {
    m_pane->SetZoneColor(RGB(200, 200, 200));
    m_pane->SetHotZoneColor(RGB(0, 200, 0));
    m_pane->SetPressedZoneColor(RGB(0, 0, 200));
    m_pane->SetBackColor(RGB(50, 50, 50));
    // The top zone's arrow covers (49, 18); its face shows at (40, 28).
    const QImage idle = m_pane->grab().toImage();
    EXPECT_EQ(PixelAt(idle, 49, 18), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(idle, 38, 28), RGB(200, 200, 200));
    EXPECT_EQ(PixelAt(idle, 33, 10), RGB(50, 50, 50));
    Move(*m_pane, QPoint(50, 10));
    EXPECT_EQ(PixelAt(m_pane->grab().toImage(), 38, 28), RGB(0, 200, 0));
    Press(*m_pane, QPoint(50, 10));
    const QImage held = m_pane->grab().toImage();
    EXPECT_EQ(PixelAt(held, 49, 18), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(held, 38, 28), RGB(0, 0, 200));
    Release(*m_pane, QPoint(50, 10));
    // Disabling greys the arrow and returns the face to the idle colour, even though the mouse was
    // last moved over this zone.
    m_pane->SetEnabled(false);
    const QImage disabled = m_pane->grab().toImage();
    EXPECT_EQ(PixelAt(disabled, 49, 18), RGB(160, 160, 160));
    EXPECT_EQ(PixelAt(disabled, 38, 28), RGB(200, 200, 200));
}

TEST_F(PaneCtrlTest, InDragModeThePaneActsAsAHandle) {
    m_pane->SetDragMode(true);
    // This is the middle zone, which would otherwise report direction 0. In drag mode the ordinary
    // button notices go out instead.
    Press(*m_pane, QPoint(50, 50));
    Release(*m_pane, QPoint(50, 50));
    EXPECT_EQ(m_parent->codes, (std::vector<UINT>{CLButton::CLBN_PRESSED, CLButton::CLBN_RELEASED}));
}

} // namespace
