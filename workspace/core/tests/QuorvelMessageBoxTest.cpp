/*
 * Opens real message boxes with a chosen text, style word and desktop size, and checks icon,
 * buttons, caption, colours, size, line breaks and position. Opened shows the box and runs the
 * pending events first, so that geometry is measured on a visible, laid-out window. PaintedLines
 * renders the box and reads back the texts recorded in a widget property. Expected widths are
 * computed from font metrics at run time, so the checks depend on relations between sizes more
 * than on fixed pixel counts.
 */
#include "workspace/core/QuorvelMessageBox.h"

#include "platform/testing/QtTestApp.h"
#include "platform/texts/PaintedTexts.h"
#include "workspace/core/SurfaceData.h"

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class QuorvelMessageBoxTest : public platform::testing::WidgetsTest {
protected:
    void TearDown() override {
        // The main surface data is static state, and one test points it at a local variable.
        // Clearing it here keeps later tests from reaching an object that no longer exists.
        CDualMonitorPositioning::SetMainSurfaceData(nullptr);
        WidgetsTest::TearDown();
    }
    static std::unique_ptr<CQuorvelMessageBox> Opened(const std::wstring& text, UINT style,
                                                      CDualMonitorPositioning::DesktopSize desktop = {}) {
        auto box = std::make_unique<CQuorvelMessageBox>(text, L"", style, std::move(desktop));
        box->show();
        QApplication::processEvents();
        return box;
    }
    static std::vector<QString> ButtonTexts(const CQuorvelMessageBox& box) {
        std::vector<QString> texts;
        // The ids are asked for in their order from left to right, not in numeric order: 22 sits
        // between 20 and 21. An id the box lacks gives null and is skipped, so the result also
        // shows which buttons exist.
        for (UINT id : {20u, 22u, 21u})
            if (const QPushButton* button = box.GetButton(id))
                texts.push_back(button->text() + QString::number(id));
        return texts;
    }
    // Each line the box painted and where, the box painted first.
    static std::vector<std::pair<QString, QRect>> PaintedLines(CQuorvelMessageBox& box) {
        // Grabbing forces a paint, and painting is what fills the property read below. Each record
        // is a list with the text at 0 and its rectangle at 1.
        box.grab();
        std::vector<std::pair<QString, QRect>> lines;
        for (const QVariant& record : box.property(platform::kPaintedTextsProperty).toList())
            lines.emplace_back(record.toList().value(0).toString(), record.toList().value(1).toRect());
        return lines;
    }
    static std::string Joined(const std::vector<std::pair<QString, QRect>>& lines) {
        std::string joined;
        for (const auto& line : lines)
            joined += line.first.toStdString() + "\n";
        return joined;
    }
    // A text of one line whose width in the box's font lies between the two.
    static std::wstring LineBetween(int shortest, int longest) {
        const QFontMetrics metrics(ToQFont(LogFont{}));
        QString text = "Move";
        // The text grows by one short word at a time, so it overshoots the lower bound by less
        // than one " on". The check after the loop catches a font whose step is too wide to land
        // between the bounds.
        while (metrics.horizontalAdvance(text) < shortest)
            text += " on";
        EXPECT_LT(metrics.horizontalAdvance(text), longest);
        return text.toStdWString();
    }
};

TEST_F(QuorvelMessageBoxTest, TheStyleWordChoosesIconButtonsCaptionAndColours) {
    // A style without an icon bit falls back to 32, the warning. Rows containing 0x800 take a
    // background that depends on the icon, the others the plain 0xDFE3E6 with black text. A
    // COLORREF holds red in its lowest byte, so 0x00FFFF is yellow and 0x0000FF is red. Id 21 is
    // "No" in a box of two buttons but "Cancel" in a box of three, where "No" is 22; an id means
    // nothing without the style.
    const struct {
        UINT style;
        UINT icon;
        std::vector<QString> buttons; // text and id, left to right
        const char* caption;
        COLORREF background, text;
    } cases[] = {
        {0, 32, {"OK20"}, "Quorvel - Warning", 0xDFE3E6, 0},
        {0x800, 32, {"OK20"}, "Quorvel - Warning", 0x00FFFF, 0},
        {0x41, 64, {"OK20"}, "Quorvel - Information", 0xDFE3E6, 0},
        {0x884, 128, {"Yes20", "No21"}, "Quorvel - Question", 0xFFFFFF, 0xFF0000},
        {0x888, 128, {"Yes20", "No22", "Cancel21"}, "Quorvel - Question", 0xFFFFFF, 0xFF0000},
        {0x900, 256, {"OK20"}, "Quorvel - Error", 0x0000FF, 0xFFFFFF},
        {0x300, 256, {"OK20"}, "Quorvel - Error", 0xDFE3E6, 0},
        {0x822, 32, {"OK20", "Cancel21"}, "Quorvel - Warning", 0x00FFFF, 0},
    };
    for (const auto& c : cases) {
        auto box = Opened(L"Text", c.style);
        // The style is printed in decimal on failure, so 0x884 appears as 2180.
        EXPECT_EQ(box->GetStyle().icon, c.icon) << c.style;
        EXPECT_EQ(ButtonTexts(*box), c.buttons) << c.style;
        EXPECT_EQ(box->windowTitle(), c.caption) << c.style;
        EXPECT_EQ(box->GetBackgroundColor(), c.background) << c.style;
        EXPECT_EQ(box->GetTextColor(), c.text) << c.style;
        EXPECT_TRUE(box->GetButton(20)->isDefault()) << c.style;
        EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint) << c.style;
    }
}

TEST_F(QuorvelMessageBoxTest, ButtonsAre70By30CentredInARow40AboveTheBottom) {
    auto box = Opened(L"Text", 0x888);
    // Three buttons of 70 with two gaps of 10 make 230, and each button starts 80 after the one
    // before. The row starts 40 above the bottom and is 30 high, which leaves 10 below it.
    const int left = (box->width() - 230) / 2;
    const int top = box->height() - 40;
    EXPECT_EQ(box->GetButton(20)->geometry(), QRect(left, top, 70, 30));
    EXPECT_EQ(box->GetButton(22)->geometry(), QRect(left + 80, top, 70, 30));
    EXPECT_EQ(box->GetButton(21)->geometry(), QRect(left + 160, top, 70, 30));
}

TEST_F(QuorvelMessageBoxTest, AShortLineWidensTheBoxALineFeedKeepsTheWidthAndGrows) {
    // The box with the shortest text supplies the reference size that the widened and the grown
    // box are compared with.
    const auto shortBox = Opened(L"OK", 0);
    const QSize plain = shortBox->size();
    const RECT area = shortBox->GetMessageArea();
    const int areaWidth = area.right - area.left;

    // Twenty pixels more than the plain area force the box to widen, while staying under
    // kWrapWidth keeps the text on one line. The equal height below confirms that it did not wrap.
    const std::wstring wide = LineBetween(areaWidth + 20, CQuorvelMessageBox::kWrapWidth);
    const auto widened = Opened(wide, 0);
    const RECT widenedArea = widened->GetMessageArea();
    EXPECT_GT(widened->width(), plain.width());
    EXPECT_EQ(widened->height(), plain.height());
    EXPECT_GE(widenedArea.right - widenedArea.left,
              QFontMetrics(ToQFont(LogFont{})).horizontalAdvance(QString::fromStdWString(wide)));

    // Each of these lines is short enough for the plain width, so the line feeds may add height
    // only.
    const auto grown = Opened(L"First line\nsecond line\nthird line", 0);
    EXPECT_EQ(grown->width(), plain.width());
    EXPECT_GT(grown->height(), plain.height());
}

// A message that names files widens to its longest path, which then stays whole on one line rather than
// breaking after a slash or a hyphen; its sentences still wrap at their spaces, nothing of the text lost,
// and only a path wider than the desktop breaks, within the box.
TEST_F(QuorvelMessageBoxTest, AWrappedMessageWidensToItsLongestPathAndBreaksOnlyAtSpaces) {
    const std::wstring path = L"/work/wt/trial-26/data/a/e1/e1_Arithmetics_in_00_ch01.tif";
    const std::wstring opened = L"The experiment '/work/wt/trial-26/data/a/e1/e1.xvk' is opened without the "
                                L"images that could not be read:";
    const std::wstring missing = L"Image001: " + path + L", " + path + L" are missing.";
    // The first two cases have room for the longest path on a desktop of 1680. The third has only
    // 360, so there the path has to break and just the general checks apply.
    const struct {
        const char* name;
        std::wstring text;
        LONG desktopWidth;
        bool pathsWhole;
    } cases[] = {
        {"lines", opened + L"\n" + missing + L"\n\nSaving the experiment keeps them in its file.", 1680,
         true},
        {"one line", opened + L" " + missing, 1680, true},
        {"narrow desktop", opened + L"\n" + missing, 360, false},
    };
    const QFontMetrics metrics(ToQFont(LogFont{}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto box = Opened(c.text, 0, [&c] { return SIZE{c.desktopWidth, 1050}; });
        const QRect area = ToQRect(box->GetMessageArea());
        EXPECT_LE(box->frameGeometry().width(), c.desktopWidth);
        // The area is narrower than the whole text on one line, which proves that the box wrapped
        // the message instead of simply stretching to fit it.
        EXPECT_LT(area.width(), metrics.horizontalAdvance(QString::fromStdWString(c.text)));
        const std::vector<std::pair<QString, QRect>> lines = PaintedLines(*box);
        const QRegularExpression spaces(QStringLiteral("\\s+"));
        QString painted;
        for (const auto& [line, place] : lines) {
            EXPECT_TRUE(area.contains(place)) << line.toStdString();
            painted += line;
        }
        // A wrap consumes the space or line feed where it breaks, so both sides are compared with
        // all white space removed. A lost, doubled or reordered piece of text still shows up.
        EXPECT_EQ(painted.remove(spaces).toStdString(),
                  QString::fromStdWString(c.text).remove(spaces).toStdString());
        if (!c.pathsWhole)
            continue;
        // Splitting at white space leaves quotes and commas attached to a path, so a break between
        // a path and its punctuation fails as well.
        for (const QString& word : QString::fromStdWString(c.text).split(spaces))
            if (word.contains(u'/')) {
                EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                        [&](const auto& line) { return line.first.contains(word); }))
                    << word.toStdString() << " is broken:\n"
                    << Joined(lines);
            }
    }
}

TEST_F(QuorvelMessageBoxTest, OnADoubleDesktopTheBoxLiesInTheChosenHalf) {
    CSurfaceData data;
    data.SetMonitorChoice(CDualMonitorPositioning::kDialogsRight);
    CDualMonitorPositioning::SetMainSurfaceData(&data);
    // A desktop of 3200 counts as two halves of 1600, and the box is centred in the right one. A
    // frame 400 wide, for example, starts at 1600 + (1600 - 400) / 2 = 2200.
    const auto box = Opened(L"On the right", 0x41, [] { return SIZE{3200, 1200}; });
    const QRect frame = box->frameGeometry();
    EXPECT_GE(frame.left(), 1600);
    EXPECT_LE(frame.right(), 3200);
    EXPECT_EQ(frame.left(), 1600 + (1600 - frame.width()) / 2);

    // The data object is changed after it was registered, so the second box must read the choice
    // when it opens and not rely on one remembered earlier.
    data.SetMonitorChoice(CDualMonitorPositioning::kDialogsLeft);
    const auto left = Opened(L"On the left", 0x41, [] { return SIZE{3200, 1200}; });
    EXPECT_LT(left->frameGeometry().right(), 1600);
}

} // namespace
