#include "workspace/core/ColorFactory.h"

#include <iterator>

namespace {

constexpr COLORREF kPale = RGB(247, 247, 247);
constexpr COLORREF kRose = RGB(184, 131, 131);
constexpr COLORREF kLightRose = RGB(211, 180, 180);
constexpr COLORREF kDarkRed = RGB(108, 9, 9);
constexpr COLORREF kDark = RGB(30, 30, 30);
constexpr COLORREF kRed = RGB(255, 0, 0);

struct KindColors {
    COLORREF states[3];
    COLORREF disabled;
};

constexpr KindColors kKinds[] = {
    {{kPale, kRose, kLightRose}, kDark},
    {{kDark, 0, 0}, kRed},
    {{kRose, kDarkRed, kRose}, kPale},
};

} // namespace

COLORREF CColorFactory::GetStateColor(int kind, int state, bool enabled) {
    if (kind < 0 || kind >= int(std::size(kKinds)))
        return 0;
    if (!enabled)
        return kKinds[kind].disabled;
    return state >= 0 && state < 3 ? kKinds[kind].states[state] : 0;
}
