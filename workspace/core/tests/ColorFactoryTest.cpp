/*
 * Checks the colours CColorFactory hands out, which come in three kinds. State colours are looked
 * up statically by part, state and flag; system colours are a snapshot of the application palette
 * taken by Initialize(); fixed colours are there without it. The palette is shared by the whole
 * application, so the tests that change it run in a fixture that puts it back.
 */
#include "workspace/core/ColorFactory.h"

#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

TEST(ColorFactoryTest, StateColoursByPartStateAndFlag) {
    struct Case {
        int part, state;
        bool flag;
        COLORREF color;
    };
    // The flag can change the answer for the same part and state: {1, 0} is dark grey with it and
    // red without. Parts outside the table, here 3 and -1, give 0, which is also the value of
    // black.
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
        EXPECT_EQ(CColorFactory::GetStateColor(c.part, c.state, c.flag), c.color)
            << c.part << " " << c.state << " " << c.flag;
}

class ColorFactoryPaletteTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // Taken after the base set-up and restored before the base tear-down, so a changed palette
        // does not reach the next test.
        m_original = QGuiApplication::palette();
    }
    void TearDown() override {
        QGuiApplication::setPalette(m_original);
        WidgetsTest::TearDown();
    }
    // Gives three palette roles distinct shades of one colour, so a getter reading the wrong role
    // shows. Qt's default lighter() raises the brightness by half and darker() halves it: (10, 20,
    // 30) becomes about (15, 30, 45) and (5, 10, 15).
    static void SetFace(QColor face) {
        QPalette palette = QGuiApplication::palette();
        palette.setColor(QPalette::Button, face);
        palette.setColor(QPalette::ToolTipBase, face.lighter());
        palette.setColor(QPalette::Shadow, face.darker());
        QGuiApplication::setPalette(palette);
    }
    QPalette m_original;
};

TEST_F(ColorFactoryPaletteTest, SystemColoursFollowThePaletteOnlyWhenInitialisedAgain) {
    SetFace(QColor(10, 20, 30));
    CColorFactory colors;
    colors.Initialize();
    const COLORREF face = RGB(10, 20, 30);
    EXPECT_EQ(colors.GetButtonFillColor(), face);
    EXPECT_EQ(colors.GetButtonFaceColor(), face);
    EXPECT_EQ(colors.GetWindowBackgroundColor(), face);
    EXPECT_EQ(colors.GetInfoBackgroundColor(), FromQColor(QColor(10, 20, 30).lighter()));
    EXPECT_EQ(colors.GetDarkShadowColor(), FromQColor(QColor(10, 20, 30).darker()));

    // The palette has changed but the factory still answers with the old colours, until
    // Initialize() reads it again.
    SetFace(QColor(200, 100, 50));
    EXPECT_EQ(colors.GetButtonFaceColor(), face);
    EXPECT_EQ(colors.GetDarkShadowColor(), FromQColor(QColor(10, 20, 30).darker()));
    colors.Initialize();
    EXPECT_EQ(colors.GetButtonFillColor(), RGB(200, 100, 50));
    EXPECT_EQ(colors.GetButtonFaceColor(), RGB(200, 100, 50));
    EXPECT_EQ(colors.GetWindowBackgroundColor(), RGB(200, 100, 50));
}

TEST(ColorFactoryTest, FixedColours) {
    const CColorFactory colors;
    // A COLORREF holds red in its lowest byte, so these literals read blue, green, red: 0xB4B4D3
    // is RGB(211, 180, 180), the state colour of part 0, state 2 above. Likewise 0x09096C is
    // RGB(108, 9, 9).
    EXPECT_EQ(colors.GetFrameLineColor(), 0x778B95u);
    EXPECT_EQ(colors.GetLightRoseColor(), 0xB4B4D3u);
    EXPECT_EQ(colors.GetDarkRedColor(), 0x09096Cu);
    EXPECT_EQ(colors.GetRoseColor(), 0x8383B8u);
    EXPECT_EQ(colors.GetLightBackgroundColor(), 0xDFE3E6u);
    EXPECT_EQ(colors.GetMidGreyColor(), 0xA2A7A6u);
    EXPECT_EQ(colors.GetPaleBackgroundColor(), 0xE7ECEFu);
}

} // namespace
