#pragma once
// Which image of a pane's stage supplies each of the ten axes of the pane's view, with one flag per
// axis; the viewer strategies fill it for a pane.

#include <array>
#include <cstdint>

struct CMIVAxisAssignment {
    static constexpr int kAxes = 10;
    std::array<int32_t, kAxes> imageIndex{};
    std::array<uint8_t, kAxes> flags{};
};
