#include "workspace/core/ColorFactory.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorFactoryTest, StateColoursByKindStateAndEnabling) {
    struct Case {
        int kind, state;
        bool enabled;
        COLORREF color;
    };
    const Case cases[] = {
        {0, 0, true, RGB(247, 247, 247)},
        {0, 1, true, RGB(184, 131, 131)},
        {0, 2, true, RGB(211, 180, 180)},
        {0, 3, true, 0},
        {0, 1, false, RGB(30, 30, 30)},
        {1, 0, true, RGB(30, 30, 30)},
        {1, 1, true, 0},
        {1, 0, false, RGB(255, 0, 0)},
        {2, 0, true, RGB(184, 131, 131)},
        {2, 1, true, RGB(108, 9, 9)},
        {2, 2, true, RGB(184, 131, 131)},
        {2, 2, false, RGB(247, 247, 247)},
        {3, 0, true, 0},
        {-1, 0, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CColorFactory::GetStateColor(c.kind, c.state, c.enabled), c.color)
            << c.kind << " " << c.state << " " << c.enabled;
}

TEST(ColorFactoryTest, ButtonFaceIsWhatInitializationRead) {
    CColorFactory colors;
    colors.Initialize(RGB(1, 2, 3));
    EXPECT_EQ(colors.GetButtonFaceColor(), RGB(1, 2, 3));
    EXPECT_EQ(colors.GetLightBackgroundColor(), RGB(230, 227, 223));
    EXPECT_EQ(colors.GetFrameColor(), RGB(149, 139, 119));
}

} // namespace
