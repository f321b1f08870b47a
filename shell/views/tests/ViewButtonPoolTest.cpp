#include "shell/views/ViewButtonPool.h"

#include "controls/Button.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/ButtonPool.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

class ViewButtonPoolTest : public platform::testing::WidgetsTest {};

std::vector<std::pair<LONG, LONG>> Corners(const std::vector<int>& sizeClasses, int right) {
    std::vector<std::pair<LONG, LONG>> corners;
    for (const POINT corner : CViewButtonPool::LayOutButtons(sizeClasses, right))
        corners.emplace_back(corner.x, corner.y);
    return corners;
}

TEST_F(ViewButtonPoolTest, ButtonsFillRowsInsideTheMargins) {
    using Row = std::vector<std::pair<LONG, LONG>>;
    // The second large button would end at 208, beyond 190: it starts the next row.
    EXPECT_EQ(Corners({0, 0}, 200), (Row{{10, 10}, {10, 113}}));
    // The fourth small one ends at 208, inside 210.
    EXPECT_EQ(Corners({1, 1, 1, 1}, 220), (Row{{10, 10}, {60, 10}, {110, 10}, {160, 10}}));
    // An unknown size class keeps the large side before it: it goes below the large one, and the next
    // small button beside it.
    EXPECT_EQ(Corners({1, 0, 7, 1}, 260), (Row{{10, 10}, {60, 10}, {10, 113}, {110, 113}}));
}

TEST_F(ViewButtonPoolTest, TheFileCategorysButtonsStartNoDrag) {
    CButtonPool pool;
    pool.Build();
    QWidget parent;
    parent.resize(400, 300);
    CViewButtonPool view;
    view.SetCategory(CViewButtonPool::kFileCategory);
    ASSERT_TRUE(view.Create(&parent, RECT{0, 0, 400, 300}, &pool));
    const auto entries = pool.GetGroup(CViewButtonPool::kFileCategory);
    ASSERT_EQ(entries.size(), 7u);
    for (const CDescriptorControl* entry : entries) {
        CLButton* button = entry->GetButtonWindow();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parentWidget(), &view);
        EXPECT_FALSE(button->IsEnabled());
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), button->mapToGlobal(QPointF(10, 10)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        EXPECT_FALSE(view.IsDragging()) << entry->GetCommandId();
    }
    EXPECT_EQ(view.GetCommandList(), nullptr);
}

} // namespace
