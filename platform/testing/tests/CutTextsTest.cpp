// A text of several lines is cut only when its widest line is wider than its item.

#include "platform/testing/CutTexts.h"
#include "platform/testing/QtTestApp.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using CutTextsTest = platform::testing::WidgetsTest;

TEST_F(CutTextsTest, ATextOfTwoLinesIsMeasuredByItsWidestLine) {
    QWidget window;
    auto* box = new QCheckBox(QStringLiteral("True Color\nwith dynamic adjustment"), &window);
    const int widestLine = box->fontMetrics().horizontalAdvance(QStringLiteral("with dynamic adjustment"));
    box->resize(box->sizeHint());
    EXPECT_TRUE(platform::testing::CutTexts(window).isEmpty()) << "fits its widest line";
    box->resize(box->width() - widestLine / 2, box->height());
    EXPECT_EQ(platform::testing::CutTexts(window).size(), 1);
}

} // namespace
