/*
 * Draws each line by reading a pixel, keeping its colour and writing a dashed one in its place;
 * restoring writes the kept colours back. Both lines share the pixel where they cross, so the
 * order of saving and restoring matters.
 */
#include "viewer/sectioning/SectioningPaneCross.h"

#include "platform/dc/DC.h"

#include <algorithm>

namespace {

constexpr int kDash = 4;
constexpr int kBrightness = 128;

// Brightness is the largest of the three channels, and the pattern repeats after eight pixels.
// RGB(200, 10, 10) stays at index 1 but turns black at index 5; RGB(20, 30, 40) turns white at
// index 1 and stays at index 5.
COLORREF Dashed(COLORREF colour, int32_t index) {
    const int brightness = std::max({GetRValue(colour), GetGValue(colour), GetBValue(colour)});
    const bool light = index % (2 * kDash) < kDash;
    if (light && brightness < kBrightness)
        return RGB(255, 255, 255);
    if (!light && brightness >= kBrightness)
        return RGB(0, 0, 0);
    return colour;
}

} // namespace

int32_t CSectioningPaneLine::Length() const {
    return m_horizontal ? m_rect.right - m_rect.left : m_rect.bottom - m_rect.top;
}

void CSectioningPaneLine::Draw(CDC& dc, int32_t position) {
    const int32_t length = std::max(Length(), 0);
    // The buffer only grows.
    if (m_saved.size() < size_t(length))
        m_saved.resize(size_t(length));
    for (int32_t i = 0; i < length; ++i) {
        const int32_t x = m_horizontal ? m_rect.left + i : position;
        const int32_t y = m_horizontal ? position : m_rect.top + i;
        const COLORREF colour = dc.GetPixel(x, y);
        m_saved[size_t(i)] = colour;
        dc.SetPixel(x, y, Dashed(colour, i));
    }
    m_length = length;
    m_position = position;
    m_drawn = true;
}

void CSectioningPaneLine::Restore(CDC& dc) {
    if (!m_drawn)
        return;
    // Cleared before the length check, so outdated pixels are dropped for good.
    m_drawn = false;
    // After a resize the saved pixels belong to another picture.
    if (m_length != Length())
        return;
    for (int32_t i = 0; i < m_length; ++i)
        dc.SetPixel(m_horizontal ? m_rect.left + i : m_position, m_horizontal ? m_position : m_rect.top + i,
                    m_saved[size_t(i)]);
}

void CSectioningPaneCross::SetRect(const RECT& rect) {
    m_horizontal.SetRect(rect);
    m_vertical.SetRect(rect);
}

void CSectioningPaneCross::Draw(CDC& dc, int32_t x, int32_t y) {
    if (m_showHorizontal)
        m_horizontal.Draw(dc, y);
    if (m_showVertical)
        m_vertical.Draw(dc, x);
}

void CSectioningPaneCross::Restore(CDC& dc) {
    // The reverse of the drawing order: the vertical line saved the crossing pixel after the
    // horizontal one had changed it, so the horizontal line must write last.
    if (m_showVertical)
        m_vertical.Restore(dc);
    if (m_showHorizontal)
        m_horizontal.Restore(dc);
}

void CSectioningPaneCross::Move(CDC& dc, int32_t x, int32_t y) {
    Restore(dc);
    Draw(dc, x, y);
}
