#include "drivers/scanhead/Hadrel2AotfBlanking.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(Hadrel2AotfBlankingTest, PositionsAreShiftedByTheScanHeadKind) {
    const std::array<LONG, 7> words = {100, 200, 300, 400, 99, 5, 7};
    struct Case {
        LONG kind, direction;
        bool shiftOff;
        const wchar_t* command;
    } cases[] = {
        {2, 1, false, L"saotfx 95,200,305,400"}, {4, 2, false, L"saotfx 93,207,293,407"},
        {5, 2, false, L"saotfx 95,205,295,405"}, {5, 1, false, L"saotfx 95,205,-1,-1"},
        {1, 1, false, L"saotfx 100,200,-1,-1"},  {4, 2, true, L"saotfx 100,200,300,400"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hadrel2::AotfBlankingCommand(words, c.kind, c.direction, c.shiftOff), CString(c.command))
            << c.kind << " " << c.direction << " " << c.shiftOff;
}

} // namespace
