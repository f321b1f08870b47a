/*
 * Checks that a CFontFactory hands out its CFont objects from the start but gives them handles
 * only in CreateFonts. The tests then read created fonts back through GetLogFont and GetQFont to
 * compare face, size, weight and style. The last two compare fonts within one factory and between
 * two, where deleting one font or ending one factory must leave the others usable.
 */
#include "Applications/core/FontFactory.h"

#include "platform/testing/QtTestApp.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Widgets: the status bar tests of this program need a QApplication, and there is one application.
class FontFactoryTest : public platform::testing::WidgetsTest {};

TEST_F(FontFactoryTest, FontsHaveNoHandleUntilCreated) {
    CFontFactory factory;
    EXPECT_FALSE(factory.GetFontArial12()->HasHandle());
    factory.CreateFonts();
    EXPECT_TRUE(factory.GetFontArial12()->HasHandle());
    EXPECT_TRUE(factory.GetFontMSSansSerif8()->HasHandle());
}

TEST_F(FontFactoryTest, FontsTakeTheirSizesWeightsAndStyles) {
    CFontFactory factory;
    factory.CreateFonts();
    struct Case {
        CFont* font;
        const wchar_t* face;
        int pixelSize;
        int weight;
        bool underline;
        bool italic = false;
    };
    const Case cases[] = {
        {factory.GetFontTahoma10Bold(), L"TAHOMA", 10, 700, false},
        {factory.GetFontTahoma12Heavy(), L"TAHOMA", 12, 800, false},
        {factory.GetFontTahoma18BoldUnderline(), L"TAHOMA", 18, 700, true},
        {factory.GetFontArial11Thin(), L"ARIAL", 11, 100, false},
        {factory.GetFontArial13SemiBoldUnderline(), L"ARIAL", 13, 600, true},
        {factory.GetFontArial22(), L"ARIAL", 22, 400, false},
        {factory.GetFontMSSansSerif8(), L"MS Sans Serif", 8, 400, false},
        {factory.GetFontMSSansSerif12Bold(), L"MS Sans Serif", 12, 700, false},
        {factory.GetFontArial13ExtraLight(), L"ARIAL", 13, 200, false},
        {factory.GetFontTahoma11Italic(), L"Tahoma", 11, 400, false, true},
        {factory.GetFontTahoma11(), L"TAHOMA", 11, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.face).toStdString() + " " + std::to_string(c.pixelSize));
        EXPECT_EQ(c.font->GetLogFont().face, c.face);
        const QFont font = c.font->GetQFont();
        EXPECT_EQ(font.pixelSize(), c.pixelSize);
        // QFont weights are on the same scale as the table here, 400 for normal and 700 for bold,
        // so they compare without conversion.
        EXPECT_EQ(font.weight(), c.weight);
        EXPECT_EQ(font.underline(), c.underline);
        EXPECT_EQ(font.italic(), c.italic);
        EXPECT_FALSE(font.family().isEmpty());
    }
}

TEST_F(FontFactoryTest, PositiveHeightIsFittedToTheCell) {
    CFontFactory factory;
    factory.CreateFonts();
    // In a Windows LOGFONT a positive height means the whole cell, ascent plus descent, so 14 is
    // compared with that sum and not with pixelSize(). A pixel size is a whole number and may miss
    // the cell height slightly, hence the tolerance of 1.
    const QFontMetricsF metrics(factory.GetFontTahoma14BoldCell()->GetQFont());
    EXPECT_NEAR(metrics.ascent() + metrics.descent(), 14.0, 1.0);
}

TEST_F(FontFactoryTest, SecondFontsAreSeparateTwins) {
    CFontFactory factory;
    factory.CreateFonts();
    // Different objects with equal QFonts: a twin looks the same but can be deleted on its own.
    EXPECT_NE(factory.GetFontArial12Second(), factory.GetFontArial12());
    EXPECT_EQ(factory.GetFontArial12Second()->GetQFont(), factory.GetFontArial12()->GetQFont());
    EXPECT_EQ(factory.GetFontTahoma20BoldSecond()->GetQFont(), factory.GetFontTahoma20Bold()->GetQFont());
    factory.GetFontArial12Second()->DeleteObject();
    EXPECT_TRUE(factory.GetFontArial12()->HasHandle());
}

TEST_F(FontFactoryTest, EachFactoryOwnsItsFonts) {
    auto first = std::make_unique<CFontFactory>();
    CFontFactory second;
    first->CreateFonts();
    second.CreateFonts();
    EXPECT_NE(first->GetFontTahoma12Bold(), second.GetFontTahoma12Bold());
    // Both factories were filled while first was alive, so fonts shared between them would be lost
    // here.
    first.reset();
    EXPECT_TRUE(second.GetFontTahoma12Bold()->HasHandle());
    EXPECT_EQ(second.GetFontTahoma12Bold()->GetQFont().weight(), 700);
}

} // namespace
