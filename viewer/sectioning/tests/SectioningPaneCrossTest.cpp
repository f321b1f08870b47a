/*
 * Checks, pixel by pixel, the dashed cursor line and the intensity profile that the section panes
 * draw. The cross is tested as a cycle of SetRect, Draw and Restore, where Restore depends on the
 * pixels kept by the Draw before it. The graph is fed a small sample array with hand-set strides
 * and counts, so no image or window is needed.
 */
#include "viewer/sectioning/SectioningPaneCross.h"
#include "viewer/sectioning/Sectioning_Graph.h"

#include "platform/dc/tests/Pixels.h"
#include "platform/testing/QtTestApp.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class SectioningCursorTest : public platform::testing::WidgetsTest {};

TEST_F(SectioningCursorTest, TheLineIsDashedAgainstThePictureAndRestoresIt) {
    for (const COLORREF ground : {kBlack, kWhite}) {
        QImage image = BlankImage(40, 20, ground);
        const QImage before = image;
        CDC dc(image);
        CSectioningPaneCross cross;
        cross.Show(true, false);
        cross.SetRect(RECT{0, 0, 40, 20});
        cross.Draw(dc, 5, 10);
        const COLORREF dash = ground == kBlack ? kWhite : kBlack;
        // On either ground the line reads four white pixels, then four black ones. On black, x = 0
        // to 3 change; on white, x = 4 to 7 change.
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(PixelAt(image, x, 10), (x % 8 < 4) == (ground == kBlack) ? dash : ground) << x;
        // This pixel lies on the hidden vertical line through x = 5, so it must keep the ground
        // colour.
        EXPECT_EQ(PixelAt(image, 5, 9), ground);
        cross.Restore(dc);
        EXPECT_EQ(image, before);
    }
}

TEST_F(SectioningCursorTest, AfterAResizeNothingIsRestored) {
    QImage image = BlankImage(40, 20, kBlack);
    CDC dc(image);
    CSectioningPaneCross cross;
    cross.SetRect(RECT{0, 0, 40, 20});
    cross.Draw(dc, 8, 10);
    dc.FillSolidRect(RECT{0, 0, 40, 20}, RGB(10, 20, 30));
    // The new size makes the kept pixels stale; putting them back would leave black dashes in the
    // freshly filled picture.
    cross.SetRect(RECT{0, 0, 30, 15});
    cross.Restore(dc);
    EXPECT_EQ(CountColor(image, QRect(0, 0, 40, 20), RGB(10, 20, 30)), 40 * 20);
}

// A 12-bit row reaches the chart's full height at 4095; a cursor off the plane draws nothing.
TEST_F(SectioningCursorTest, AProfileScalesTheBitDepthToTheChart) {
    const std::vector<uint16_t> samples{0, 4095, 2048, 4095, // row 0
                                        0, 0,    0,    0};   // row 1
    TCSectioning_Graph<uint16_t> graph(12);
    // Each pair is stride and count: samples in a row lie 1 apart, rows lie 4 apart.
    graph.m_x = {1, 4};
    graph.m_y = {4, 2};
    graph.m_chart = RECT{0, 0, 80, 50};
    graph.m_cursorY = 0;
    // One row more than the chart, so that row 50, where a full-scale sample lands, can be read.
    QImage image = BlankImage(80, 51, kBlack);
    {
        CDC dc(image);
        dc.SelectPen(LogPen{PS_SOLID, 1, kWhite});
        EXPECT_TRUE(graph.DrawProfile(samples.data(), dc, true));
    }
    // Four samples over 80 pixels put sample 1 at x = 20, and its 4095 reaches row 50; sample 0
    // has the value 0 and stays on row 0.
    EXPECT_EQ(PixelAt(image, 20, 50), kWhite);
    EXPECT_EQ(PixelAt(image, 0, 0), kWhite);
    // Rows 0 and 1 exist, so 2 is the first row off the plane.
    graph.m_cursorY = 2;
    QImage untouched = BlankImage(80, 51, kBlack);
    CDC dc(untouched);
    EXPECT_FALSE(graph.DrawProfile(samples.data(), dc, true));
    EXPECT_FALSE(TCSectioning_Graph<uint8_t>(0).DrawProfile(samples.data(), dc, true));
}

} // namespace
