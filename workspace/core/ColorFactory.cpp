/*
 * Supplies interface colours in two ways: Initialize copies colours of the Qt application palette
 * into members, while GetStateColor looks up list item colours in a constant table and needs no
 * initialised object.
 */
#include "workspace/core/ColorFactory.h"

#include "platform/dc/DC.h"

#include <QGuiApplication>
#include <QPalette>
#include <iterator>

namespace {

constexpr COLORREF kPale = 0xF7F7F7;
constexpr COLORREF kRose = CColorFactory::kRose;
constexpr COLORREF kLightRose = CColorFactory::kLightRose;
constexpr COLORREF kDarkRed = CColorFactory::kDarkRed;
constexpr COLORREF kDark = 0x1E1E1E;
// COLORREF keeps red in its low byte.
constexpr COLORREF kRed = 0x0000FF;

struct PartColors {
    COLORREF states[3];
    COLORREF flagClear;
};

constexpr PartColors kParts[] = {
    {{kPale, kRose, kLightRose}, kDark},
    {{kDark, 0, 0}, kRed},
    {{kRose, kDarkRed, kRose}, kPale},
};

} // namespace

void CColorFactory::Initialize() {
    const QPalette palette = QGuiApplication::palette();
    const COLORREF face = FromQColor(palette.color(QPalette::Button));
    m_buttonFill = face;
    m_buttonFace = face;
    m_windowBackground = face;
    m_infoBackground = FromQColor(palette.color(QPalette::ToolTipBase));
    m_darkShadow = FromQColor(palette.color(QPalette::Shadow));
}

COLORREF CColorFactory::GetStateColor(int part, int state, bool flag) {
    if (part < 0 || part >= int(std::size(kParts)))
        return 0;
    // Tested before the state, so a clear flag gives a colour even for an unknown state: part 1,
    // state 7 gives kRed, but 0 with the flag set.
    if (!flag)
        return kParts[part].flagClear;
    return state >= 0 && state < 3 ? kParts[part].states[state] : 0;
}
