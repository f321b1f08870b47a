#include "workspace/core/QuorvelMessageBox.h"

#include "platform/testing/QtTestApp.h"
#include "workspace/core/SurfaceData.h"

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class QuorvelMessageBoxTest : public platform::testing::WidgetsTest {
protected:
    void TearDown() override {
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
        for (UINT id : {20u, 22u, 21u})
            if (const QPushButton* button = box.GetButton(id))
                texts.push_back(button->text() + QString::number(id));
        return texts;
    }
    // A text of one line whose width in the box's font lies between the two.
    static std::wstring LineBetween(int shortest, int longest) {
        const QFontMetrics metrics(ToQFont(LogFont{}));
        QString text = "Move";
        while (metrics.horizontalAdvance(text) < shortest)
            text += " on";
        EXPECT_LT(metrics.horizontalAdvance(text), longest);
        return text.toStdWString();
    }
};

TEST_F(QuorvelMessageBoxTest, TheStyleWordChoosesIconButtonsCaptionAndColours) {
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
    const int left = (box->width() - 230) / 2;
    const int top = box->height() - 40;
    EXPECT_EQ(box->GetButton(20)->geometry(), QRect(left, top, 70, 30));
    EXPECT_EQ(box->GetButton(22)->geometry(), QRect(left + 80, top, 70, 30));
    EXPECT_EQ(box->GetButton(21)->geometry(), QRect(left + 160, top, 70, 30));
}

TEST_F(QuorvelMessageBoxTest, AShortLineWidensTheBoxALineFeedKeepsTheWidthAndGrows) {
    const auto shortBox = Opened(L"OK", 0);
    const QSize plain = shortBox->size();
    const RECT area = shortBox->GetMessageArea();
    const int areaWidth = area.right - area.left;

    const std::wstring wide = LineBetween(areaWidth + 20, CQuorvelMessageBox::kWrapWidth);
    const auto widened = Opened(wide, 0);
    const RECT widenedArea = widened->GetMessageArea();
    EXPECT_GT(widened->width(), plain.width());
    EXPECT_EQ(widened->height(), plain.height());
    EXPECT_GE(widenedArea.right - widenedArea.left,
              QFontMetrics(ToQFont(LogFont{})).horizontalAdvance(QString::fromStdWString(wide)));

    const auto grown = Opened(L"First line\nsecond line\nthird line", 0);
    EXPECT_EQ(grown->width(), plain.width());
    EXPECT_GT(grown->height(), plain.height());
}

// A message of several lines that names files widens to the longest path, which then stays on a line of
// its own rather than breaking in the middle of a folder's name; a long sentence still wraps at its spaces.
TEST_F(QuorvelMessageBoxTest, AWrappedMessageWidensToItsLongestPathAndBreaksOnlyAtSpaces) {
    const std::wstring path = L"/work/wt/trial26/data/a/e1/e1_Arithmetics_in_00_ch01.tif";
    const std::wstring text =
        L"The experiment '/work/wt/trial26/data/a/e1/e1.xvk' is opened without the images "
        L"that could not be read:\nImage001: " +
        path + L" is missing.\n\nSaving the experiment keeps them in its file.";
    const auto box = Opened(text, 0);
    const RECT area = box->GetMessageArea();
    const QFontMetrics metrics(ToQFont(LogFont{}));
    EXPECT_GE(area.right - area.left, metrics.horizontalAdvance(QString::fromStdWString(path)));
    EXPECT_LT(area.right - area.left, metrics.horizontalAdvance(QString::fromStdWString(text)));
    const QRect shown =
        metrics.boundingRect(QRect(0, 0, area.right - area.left, 1 << 20),
                             Qt::AlignHCenter | Qt::TextWordWrap, QString::fromStdWString(text));
    EXPECT_LE(shown.height(), area.bottom - area.top);
}

TEST_F(QuorvelMessageBoxTest, OnADoubleDesktopTheBoxLiesInTheChosenHalf) {
    CSurfaceData data;
    data.SetMonitorChoice(CDualMonitorPositioning::kDialogsRight);
    CDualMonitorPositioning::SetMainSurfaceData(&data);
    const auto box = Opened(L"On the right", 0x41, [] { return SIZE{3200, 1200}; });
    const QRect frame = box->frameGeometry();
    EXPECT_GE(frame.left(), 1600);
    EXPECT_LE(frame.right(), 3200);
    EXPECT_EQ(frame.left(), 1600 + (1600 - frame.width()) / 2);

    data.SetMonitorChoice(CDualMonitorPositioning::kDialogsLeft);
    const auto left = Opened(L"On the left", 0x41, [] { return SIZE{3200, 1200}; });
    EXPECT_LT(left->frameGeometry().right(), 1600);
}

} // namespace
