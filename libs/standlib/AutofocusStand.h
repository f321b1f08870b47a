#pragma once
// How the autofocus sees a stand model: its type from the stand's description, and the conversion of
// focus positions (0.1 um) and speeds to the focus drive's control units for that type.

#include <cmath>
#include <cstdint>
#include <string_view>

namespace pelmora::autofocus {

// 0 is a stand the autofocus does not know.
inline int32_t StandTypeOf(std::string_view description, int32_t turretUpperLimit) {
    const auto has = [&](std::string_view word) { return description.find(word) != std::string_view::npos; };
    if (has("Gavrix2"))
        return 5;
    if (has("Bostra2"))
        return 7;
    if (has("Gavrix"))
        return 1;
    if (has("Marsk"))
        return turretUpperLimit == 5 ? 8 : 4;
    if (has("Kolmi2"))
        return 6;
    if (has("Jastrovel"))
        return 2;
    if (has("Nuvelo"))
        return 3;
    return 0;
}

struct StandConstants {
    double tenthMicronsPerControl; // 0: positions pass unconverted
    double controlPerTenthMicron;
    double speedFactor;
    int32_t maximumSpeed;
};

inline StandConstants ConstantsOf(int32_t standType) {
    switch (standType) {
    case 1:
        return {0, 0, 0.05434782608695653, 255};
    case 2:
        return {0, 0, 0.2173913043478261, 255};
    case 3:
        return {0.0912109375, 10.963597430406853, 735.8119080809969, 16777216};
    case 4:
    case 8:
        return {0.1521484375, 6.572528883183568, 441.1093210190315, 16777216};
    case 5:
    case 7:
        return {0.1533203125, 6.522292993630573, 437.73778480742106, 16777216};
    case 6:
        return {0.07666015625, 13.044585987261145, 875.4755696148421, 16777216};
    default:
        return {0, 0, 0, 0};
    }
}

// Stand types 1 and 2 take positions in 0.1 um as they are.
inline bool ConvertsPositions(int32_t standType) {
    return standType >= 3 && standType <= 8;
}

// Nearest, halves toward zero as the raw value's sign decides.
inline int32_t RoundedPosition(double x, int32_t raw) {
    const double whole = std::floor(x);
    const double fraction = x - whole;
    const bool up = raw > 0 ? fraction > 0.5 : fraction >= 0.5;
    return int32_t(whole) + (up ? 1 : 0);
}

// The drive speed of a search speed: rounded half up, within 1 and the type's top.
inline int32_t DriveSpeed(int32_t speed, int32_t standType) {
    const StandConstants constants = ConstantsOf(standType);
    const double x = speed * constants.speedFactor;
    double s = std::trunc(x) + (std::fmod(x, 1.0) >= 0.5 ? 1 : 0);
    if (s < 1)
        s = 1;
    if (s > constants.maximumSpeed)
        s = constants.maximumSpeed;
    return int32_t(s);
}

} // namespace pelmora::autofocus
