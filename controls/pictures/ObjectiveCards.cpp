/*
 * Paints the nosepiece body and its objective cards from fixed pixel offsets, and turns mouse and
 * focus events on a card into notifications for its parent. Selection follows the keyboard focus:
 * Select takes the focus, and losing it clears the selection and reports that. On a left press the
 * parent hears of the click first and of the selection second. Create stores what painting and
 * notifying need before Place shows the window, and Draw then layers outline, shading, colour ring
 * and texts.
 */
#include "controls/pictures/ObjectiveCards.h"

#include "foundation/gui/DrawHelpers.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <fmt/xchar.h>

namespace {

constexpr COLORREF kBlack = 0;
constexpr COLORREF kWhite = RGB(255, 255, 255);

LogFont BoldArial(int32_t height) {
    LogFont font;
    font.face = L"Arial";
    font.height = height;
    font.weight = 700;
    return font;
}

COLORREF Grey(int32_t level) {
    // Without the clamp the conversion to a byte would wrap, so 256 would turn black.
    // DrawShading's levels can also fall below zero on a very wide card.
    const auto g = BYTE(std::clamp(level, 0, 255));
    return RGB(g, g, g);
}

// In single precision, as the values are kept: 1.4f times ten is whole there.
bool IsWhole(float value) {
    return value == std::floor(value);
}

} // namespace

CLObjectiveTable::CLObjectiveTable(QWidget* parent)
    : CLBufferedPicture(parent), m_colour(FromQColor(palette().color(QPalette::Button))) {}

bool CLObjectiveTable::Create(int32_t left, int32_t top, int32_t right, int32_t bottom, QWidget* parent,
                              UINT id, COLORREF colour) {
    m_colour = colour;
    Place(RECT{left, top, right, bottom}, parent, id);
    return true;
}

void CLObjectiveTable::Draw(CDC& dc) {
    const RECT c = ClientRect();
    const int32_t L = c.left, T = c.top, R = c.right, B = c.bottom;
    const int32_t m = (R - L) / 2;
    const auto line = [&dc](COLORREF colour, int32_t y, int32_t x1, int32_t x2) {
        DrawLine(dc, colour, x1, y, x2, y);
    };
    dc.SaveDC();
    FillAndFrame(dc, c, m_colour);
    FillAndFrame(dc, RECT{L, T + 8, R - 8, B}, kBlack);
    FillAndFrame(dc, RECT{L + 20, T + 6, R - 20, T + 8}, RGB(100, 100, 100));
    line(RGB(170, 170, 0), T, m - 15, m + 15);

    const COLORREF green = RGB(0, 255, 0), red = RGB(255, 0, 0);
    // The green and red spans meet without overlapping, because a line leaves out its end pixel.
    // On row T + 3 green covers m - 6 and m - 5, red m - 4 to m + 3, and green again m + 4 and m +
    // 5.
    line(green, T + 5, m - 12, m + 12);
    line(green, T + 4, m - 11, m - 3);
    line(green, T + 4, m + 3, m + 11);
    line(green, T + 3, m - 6, m - 4);
    line(green, T + 3, m + 4, m + 6);
    line(green, T + 2, m - 5, m - 3);
    line(green, T + 2, m + 3, m + 5);
    line(green, T + 1, m - 4, m + 4);
    line(red, T + 4, m - 3, m + 3);
    line(red, T + 3, m - 4, m + 4);
    line(red, T + 2, m - 3, m + 3);

    // Builds a white disc around (L + 10, T + 10) from rows 1, 5, 9 and 11 pixels wide, mirrored
    // above and below the centre row.
    for (int32_t y : {T + 5, T + 15})
        line(kWhite, y, L + 10, L + 11);
    for (int32_t y : {T + 6, T + 7, T + 13, T + 14})
        line(kWhite, y, L + 8, L + 13);
    for (int32_t y : {T + 8, T + 9, T + 11, T + 12})
        line(kWhite, y, L + 6, L + 15);
    line(kWhite, T + 10, L + 5, L + 16);
    const COLORREF cross = RGB(50, 50, 50);
    line(cross, T + 10, L + 9, L + 12);
    DrawLine(dc, cross, L + 10, T + 9, L + 10, T + 12);

    const COLORREF rib = RGB(10, 10, 10);
    // Odd offsets are dark and even ones white, which gives a ribbed edge in the strip that the
    // black body leaves free on the right.
    for (int32_t y = T + 7; y <= T + 15; ++y)
        line((y - T) % 2 ? rib : kWhite, y, R - 4, R);
    line(rib, T + 10, R - 8, R - 4);
    line(kWhite, T + 11, R - 8, R - 4);
    line(rib, T + 12, R - 8, R - 4);
    dc.RestoreDC(-1);
}

CLObjectiv::CLObjectiv(QWidget* parent) : CLBufferedPicture(parent) {
    // The card takes the focus itself when it is selected, after its click notification.
    setFocusPolicy(Qt::NoFocus);
}

bool CLObjectiv::Create(int32_t left, int32_t top, int32_t right, int32_t bottom, QWidget* parent,
                        UINT positionId, COLORREF background) {
    m_background = background;
    m_positionId = positionId;
    m_smallFont = BoldArial(-10);
    m_largeFont = BoldArial(-18);
    m_mediumFont = BoldArial(-14);
    Place(RECT{left, top, right, bottom}, parent, positionId);
    return true;
}

std::wstring CLObjectiv::FormatAperture(float value) {
    // 1.4 times ten is whole and gives "1.4", while 1.25 gives 12.5 and keeps both digits as
    // "1.25".
    return IsWhole(value * 10.0f) ? fmt::format(L"{:.1f}", value) : fmt::format(L"{:.2f}", value);
}

std::wstring CLObjectiv::FormatMagnification(float value) {
    // 40 becomes "40 x" and 2.5 becomes "2.5 x".
    return (IsWhole(value) ? fmt::format(L"{:.0f}", value) : fmt::format(L"{:.1f}", value)) + L" x";
}

std::wstring CLObjectiv::FitText(const CDC& dc, std::wstring text, int32_t width) {
    bool cut = false;
    while (!text.empty() && dc.GetTextExtent(text).cx > width) {
        text.pop_back();
        cut = true;
    }
    // One more character makes room for the dots: if the first six letters of "ABCDEFGH" fit, the
    // result is "ABCDE..". A text of which nothing fits becomes just "..".
    if (cut) {
        if (!text.empty())
            text.pop_back();
        text += L"..";
    }
    return text;
}

void CLObjectiv::Notify(UINT code, WPARAM wParam) {
    SendNotify(parentWidget(), this, m_positionId, code, wParam);
}

void CLObjectiv::Select(bool notify) {
    // A card that is already selected neither repaints nor reports again.
    if (m_selected)
        return;
    m_selected = true;
    update();
    // In an active window this sends the focus-out to the previously focused card at once, so the
    // parent receives that card's kDeselected before this card's kSelected.
    setFocus(Qt::MouseFocusReason);
    if (notify)
        Notify(kSelected, m_positionId);
}

void CLObjectiv::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        const QPoint screen = event->globalPosition().toPoint();
        // Screen x goes in the low word and y in the high word. A negative coordinate, as on a
        // monitor left of the main one, survives only if the receiver reads the word as signed.
        Notify(kRightClicked, WPARAM(MAKELONG(WORD(screen.x()), WORD(screen.y()))));
    } else if (event->button() == Qt::LeftButton) {
        Notify(kClicked, m_positionId);
        Select(true);
    }
    // QWidget's handler ignores the press, so it also travels on to the parent.
    CLBufferedPicture::mousePressEvent(event);
}

// Qt delivers the second press of a double click here and not to mousePressEvent, so a double
// click sends kClicked once.
void CLObjectiv::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Notify(kDoubleClicked, m_positionId);
}

void CLObjectiv::focusOutEvent(QFocusEvent* event) {
    CLBufferedPicture::focusOutEvent(event);
    // Any loss of focus counts, including the window being deactivated, but a card that was not
    // selected stays silent.
    if (!m_selected)
        return;
    m_selected = false;
    update();
    Notify(kDeselected, m_positionId);
}

void CLObjectiv::DrawOutline(CDC& dc, const RECT& c) const {
    const int32_t L = c.left, T = c.top, R = c.right, B = c.bottom;
    DrawLine(dc, kBlack, L + 10, T + 10, R - 10, T + 10);
    DrawLine(dc, kBlack, L + 10, T + 10, L + 10, B - 35);
    DrawLine(dc, kBlack, R - 10, T + 10, R - 10, B - 35);
    // Runs to R - 9 because the end pixel is left out; the last pixel drawn is the corner at R -
    // 10.
    DrawLine(dc, kBlack, L + 10, B - 35, R - 9, B - 35);
    DrawLine(dc, kBlack, L + 20, B - 34, R - 19, B - 34);
    // The slants move two pixels down for each one inward, from B - 33 at x = 20 to B - 11 at x =
    // 31. Two pixels are set per column so that no gaps appear.
    for (int32_t x = 20; x <= 31; ++x) {
        const int32_t d = 33 - 2 * (x - 20);
        for (int32_t px : {L + x, R - x}) {
            dc.SetPixel(px, B - d, kBlack);
            dc.SetPixel(px, B - d + 1, kBlack);
        }
    }
    DrawLine(dc, kBlack, L + 32, B - 10, R - 31, B - 10);
}

void CLObjectiv::DrawShading(CDC& dc, const RECT& c) const {
    const int32_t L = c.left, T = c.top, R = c.right, B = c.bottom;
    // Lets the columns from both sides meet in the middle. On a card 100 wide h is 51, the last x
    // is 50, and the grey climbs from 179 at the rim to the cap of 255.
    const int32_t h = (R - L) / 2 + 1;
    const auto pair = [&](int32_t x, int32_t top, int32_t bottom, int32_t level) {
        DrawLine(dc, Grey(level), L + x, top, L + x, bottom);
        DrawLine(dc, Grey(level), R - x, top, R - x, bottom);
    };
    for (int32_t x = 11; x < h; ++x)
        pair(x, T + 11, B - 35, std::min(255, 230 - h + 2 * (x - 11)));
    // Each column stops just above the slant's pixel. With h = 51 the level reaches 215 at x = 31,
    // and the next loop carries on from 219.
    for (int32_t x = 20; x <= 31; ++x)
        pair(x, B - 33, B - 33 + 2 * (x - 20), 222 - h + 4 * (x - 20));
    for (int32_t x = 32, level = 270 - h; x < h; ++x, level += 2)
        pair(x, B - 33, B - 10, std::min(255, level));
}

void CLObjectiv::DrawTexts(CDC& dc, const RECT& c) const {
    const int32_t L = c.left, T = c.top, R = c.right;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    const auto text = [&](const LogFont& font, const std::wstring& value, int32_t top, int32_t bottom) {
        // Selected before FitText, which measures with the context's current font.
        dc.SelectFont(font);
        const RECT box{L + 11, T + top, R - 11, T + bottom};
        dc.DrawText(FitText(dc, value, box.right - box.left), box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    };
    text(m_smallFont, m_typeText, 20, 35);
    text(m_mediumFont, FormatAperture(m_aperture), 35, 50);
    text(m_smallFont, m_immersionText, 50, 65);
    text(m_largeFont, FormatMagnification(m_magnification), 75, 95);
}

void CLObjectiv::Draw(CDC& dc) {
    const RECT c = ClientRect();
    dc.SaveDC();
    FillAndFrame(dc, c, GetSysColor(COLOR_3DFACE));
    DrawOutline(dc, c);
    if (m_selected) {
        dc.SelectPen(LogPen{PS_DOT, 1, kBlack});
        dc.SelectBrush(LogBrush{true});
        dc.Rectangle(RECT{c.left + 5, c.top + 5, c.right - 5, c.bottom - 5});
    }
    DrawShading(dc, c);
    // Comes after the shading, whose columns run through this band and would paint over it.
    FillAndFrame(dc, RECT{c.left + 10, c.bottom - 48, c.right - 10, c.bottom - 44}, m_colorCode);
    DrawTexts(dc, c);
    dc.RestoreDC(-1);
}
