#include "Applications/imagetool_forms/core/HelpTip.h"

#include "Applications/core/FontFactory.h"
#include "platform/testing/QtTestApp.h"

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>

namespace {

class HelpTipTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        fonts.CreateFonts();
        tip.Init(SHelpTip::kFramedPanel);
        tip.m_headingFont = fonts.GetFontTahoma20BoldSecond();
        tip.m_textFont = fonts.GetFontArial14Thin();
        tip.m_furtherTextFont = fonts.GetFontArial14SemiBold();
        tip.m_backgroundColor = 0xEFECE7;
        tip.m_lightFrameColor = 0xFFFFFF;
        tip.m_darkFrameColor = 0x808080;
    }

    CFontFactory fonts;
    SHelpTip tip;
};

TEST_F(HelpTipTest, TheLayoutStacksHeadingTextAndFurtherLineInsideTheInsetBox) {
    tip.Set(RECT{5, 5, 395, 100}, L"Gamma", true);
    tip.m_text = L"Corrects the grey values";
    tip.SetFurtherText(L"Gamma:");
    EXPECT_EQ(tip.m_headingBand.left, 15);
    EXPECT_EQ(tip.m_headingBand.bottom - tip.m_headingBand.top, 34);
    EXPECT_EQ(tip.m_headingRect.left, 20);
    EXPECT_EQ(tip.m_headingRect.top, 15);
    EXPECT_EQ(tip.m_textRect.top, tip.m_headingRect.bottom + 5);
    // A pixel apart, so that the text and the further line read apart.
    EXPECT_EQ(tip.m_furtherTextRect.top, tip.m_textRect.bottom + 1);
    EXPECT_EQ(tip.m_secondFurtherTextRect.left, tip.m_furtherTextRect.right + 10);
    // An empty heading keeps its line.
    const int32_t height = tip.m_headingRect.bottom - tip.m_headingRect.top;
    tip.SetHeading(L"");
    EXPECT_EQ(tip.m_headingRect.bottom - tip.m_headingRect.top, height);
}

// With the texts' right edge left of the box's inset, as a page's column sets it, the text wraps within it
// and the drawing tells each text's place, none past that edge.
TEST_F(HelpTipTest, TheTextsWrapWithinTheirRightEdgeAndTheDrawingTellsWhereEachWent) {
    const CString text = L"Fluorescence recovery after bleaching regions of an image.";
    tip.Set(RECT{5, 5, 995, 100}, L"FRAP", true);
    tip.m_text = text;
    tip.SetFurtherText(L"Source Image:");
    tip.m_textsRight = 300;
    QImage target(1000, 105, QImage::Format_RGB32);
    {
        CDC dc(target);
        tip.Draw(dc);
    }
    EXPECT_EQ(tip.m_textRect.right, 300);
    ASSERT_EQ(tip.m_painted.size(), 3);
    EXPECT_EQ(tip.m_painted[1].first, QString::fromStdWString(text.GetString()));
    const int line = QFontMetrics(tip.m_textFont->GetQFont()).height();
    EXPECT_GE(tip.m_painted[1].second.height(), 2 * line);
    for (const auto& [painted, place] : tip.m_painted) {
        SCOPED_TRACE(painted.toStdString());
        EXPECT_LE(place.right(), 300);
        EXPECT_LE(place.bottom(), 100);
    }
    // The further line below the text, apart from it.
    EXPECT_GT(tip.m_painted[2].second.top(), tip.m_painted[1].second.bottom() + 1);
}

// A control's help too long for the line beside its name, in a column as wide as the FRAP page's at the main
// window's first size: the page's text gives its lines to the help, which is drawn whole inside the box; a
// help that fits leaves the text where it was.
TEST_F(HelpTipTest, AHelpLongerThanItsLineTakesTheTextsLinesAndIsDrawnWhole) {
    const CString text = L"Fluorescence recovery after bleaching regions of an image.";
    const CString help = L"Loads a saved FRAP configuration: scan settings, frames and intervals.";
    struct Case {
        const wchar_t* help;
        int painted;
    };
    for (const Case& c : {Case{help.GetString(), 3}, Case{L"Short.", 4}}) {
        SCOPED_TRACE(QString::fromWCharArray(c.help).toStdString());
        tip.Set(RECT{5, 5, 1115, 100}, L"FRAP", true);
        tip.m_text = text;
        tip.m_textsRight = 620;
        tip.SetFurtherText(L"Load Configuration");
        tip.SetSecondFurtherText(c.help);
        QImage target(1120, 105, QImage::Format_RGB32);
        {
            CDC dc(target);
            tip.Draw(dc);
        }
        ASSERT_FALSE(tip.m_painted.empty());
        const auto& [shown, place] = tip.m_painted.back();
        EXPECT_EQ(shown, QString::fromWCharArray(c.help));
        // The place the help's glyphs take whole lies inside its rectangle, and that inside the box.
        EXPECT_TRUE(ToQRect(tip.m_secondFurtherTextRect).contains(place))
            << place.bottom() << " below " << tip.m_secondFurtherTextRect.bottom;
        EXPECT_LE(tip.m_secondFurtherTextRect.bottom, 100);
        EXPECT_LE(tip.m_secondFurtherTextRect.right, 620);
        EXPECT_EQ(tip.m_painted.size(), c.painted);
    }
}

// A tool page's title band: its name and text each centred on its line; a control's help in the text's
// place, centred on its line where it fits, else wrapped over the whole band; each drawn whole inside it.
TEST_F(HelpTipTest, TheTitleBandShowsAHelpInTheTextsPlaceWholeWithinItsLines) {
    const QString help = "Draws lines of several straight parts on the image, along which the intensities "
                         "are measured.";
    struct Case {
        const char* name;
        int32_t width;
        const wchar_t* caption;
        std::vector<QString> painted;
        bool wraps;
    };
    const Case cases[] = {
        {"no help", 900, L"", {"Profile", "Intensities along a line."}, false},
        {"a help on the text's line", 900, L"Polyline", {"Profile", "Polyline", help}, false},
        {"a help longer than the line", 400, L"Polyline", {"Polyline", help}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tip.Init(SHelpTip::kTitleBand);
        tip.m_headingFont = fonts.GetFontTahoma18BoldUnderline();
        tip.m_textFont = fonts.GetFontTahoma12();
        tip.m_furtherTextFont = fonts.GetFontTahoma12();
        const RECT box{5, 5, 5 + c.width, 50};
        tip.Set(box, L"Profile", true);
        tip.m_text = L"Intensities along a line.";
        tip.SetFurtherText(c.caption);
        tip.SetSecondFurtherText(*c.caption ? CString(help.toStdWString().c_str()) : CString());
        QImage target(c.width + 10, 55, QImage::Format_RGB32);
        {
            CDC dc(target);
            tip.DrawMasked(dc);
        }
        std::vector<QString> painted;
        for (const auto& [text, place] : tip.m_painted) {
            painted.push_back(text);
            EXPECT_TRUE(ToQRect(box).contains(place))
                << text.toStdString() << " at " << place.left() << "," << place.top() << " to "
                << place.right() << "," << place.bottom();
        }
        ASSERT_EQ(painted, c.painted);
        const QRect last = tip.m_painted.back().second;
        if (c.wraps) {
            EXPECT_GE(last.height(), 2 * QFontMetrics(tip.m_furtherTextFont->GetQFont()).height());
            continue;
        }
        // The heading and the line below it, the text or the help with its name, each in the band's middle.
        const int middle = ToQRect(box).center().x();
        EXPECT_NEAR(tip.m_painted.front().second.center().x(), middle, 3);
        EXPECT_NEAR((tip.m_painted[1].second.left() + last.right()) / 2, middle, 3);
    }
}

TEST_F(HelpTipTest, APartialRedrawOfTheFramedPanelRepaintsTheWholeBoxAndOfTheRoundedBoxOnlyItsText) {
    const RECT box{0, 0, 300, 90};
    tip.Set(box, L"Head", true);
    const RECT whole = tip.SetFurtherText(L"Caption");
    EXPECT_EQ(whole.right, box.right);
    EXPECT_EQ(whole.bottom, box.bottom);
    tip.m_kind = 0;
    const RECT own = tip.SetSecondFurtherText(L"Text");
    EXPECT_EQ(own.top, tip.m_secondFurtherTextRect.top);
    EXPECT_EQ(own.left, tip.m_secondFurtherTextRect.left);
}

TEST_F(HelpTipTest, ATextSetAgainUnchangedRepaintsNothing) {
    for (const UINT kind : {SHelpTip::kFramedPanel, UINT{0}}) {
        tip.m_kind = kind;
        tip.Set(RECT{0, 0, 300, 90}, L"Head", true);
        tip.SetFurtherText(L"Caption");
        tip.SetSecondFurtherText(L"Text");
        for (const RECT& again :
             {tip.SetHeading(L"Head"), tip.SetFurtherText(L"Caption"), tip.SetSecondFurtherText(L"Text")})
            EXPECT_TRUE(ToQRect(again).isEmpty()) << "kind " << kind;
        EXPECT_FALSE(ToQRect(tip.SetSecondFurtherText(L"Other")).isEmpty()) << "kind " << kind;
    }
}

TEST_F(HelpTipTest, TheMaskedFormLeavesTheTargetOutsideTheRoundedBox) {
    tip.m_kind = 0;
    tip.Set(RECT{10, 10, 210, 110}, L"Heading", false);
    QImage target(220, 120, QImage::Format_RGB32);
    target.fill(QColor(0, 0, 255));
    {
        CDC dc(target);
        tip.DrawMasked(dc);
    }
    // The corner pixel lies outside the rounded box; the centre inside it.
    EXPECT_EQ(target.pixelColor(10, 10), QColor(0, 0, 255));
    EXPECT_EQ(target.pixelColor(5, 60), QColor(0, 0, 255));
    EXPECT_NE(target.pixelColor(110, 100), QColor(0, 0, 255));
}

TEST_F(HelpTipTest, ABoxWithoutAreaDrawsNothing) {
    tip.Set(RECT{10, 10, 10, 50}, L"Heading", false);
    QImage target(50, 50, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        CDC dc(target);
        tip.Draw(dc);
    }
    EXPECT_EQ(target.pixelColor(10, 20), QColor(Qt::white));
}

} // namespace
