/*
 * Checks the translation of Qt keys into virtual keys over a table: the named keys, the first and
 * last letter and digit, where a range check would slip, and keys that must give 0.
 */
#include "platform/dc/MouseKeys.h"

#include <Qt>
#include <gtest/gtest.h>

namespace {

TEST(MouseKeysTest, AQtKeyGivesTheVirtualKeyOfTheSameKeyOrNone) {
    const struct {
        int qtKey;
        UINT virtualKey;
    } cases[] = {{Qt::Key_Delete, VK_DELETE}, {Qt::Key_Shift, VK_SHIFT}, {Qt::Key_Control, VK_CONTROL},
                 {Qt::Key_A, 0x41},           {Qt::Key_Z, 0x5A},         {Qt::Key_0, 0x30},
                 {Qt::Key_9, 0x39},           {Qt::Key_Period, 0},       {Qt::Key_Space, 0},
                 {Qt::Key_Backspace, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyOf(c.qtKey), c.virtualKey) << std::hex << c.qtKey;
}

} // namespace
