#pragma once
// The values that the panels offer for sections, averages and accumulations.

#include <array>

namespace scan_value_lists {

constexpr std::array kSections{1, 2, 3, 4, 6, 8, 10, 14, 16, 18, 20, 25, 30, 40, 50};
constexpr std::array kFrameAverages{1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 20, 25, 30, 40, 50, 64};
constexpr std::array kAccumulations{1, 2, 3, 4, 6, 8, 9, 10, 12, 14, 15, 16};
constexpr std::array kLambdaSections{1, 2, 3, 4, 6, 8, 10, 14, 16, 18, 20, 25, 30, 40, 50, 100, 200};

} // namespace scan_value_lists
