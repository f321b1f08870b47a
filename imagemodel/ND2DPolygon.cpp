/*
 * Sets up the default frame, measures a polygon's bounds and moves the polygon either as a whole
 * or not at all.
 */
#include "imagemodel/ND2DPolygon.h"

#include <algorithm>
#include <utility>

SND2DFrame::SND2DFrame() : width(50), height(50) {
    xRange.Set(0, 50, L"");
    yRange.Set(0, 50, L"");
}

RECT CND2DPolygon::GetBoundingRect() const {
    // The limits start reversed; an empty polygon leaves them so, and the swaps below yield a
    // rectangle from -32768 to 32768.
    LONG left = 32767;
    LONG right = -32768;
    LONG largestY = -32768;
    LONG smallestY = 32767;
    for (const SNDVertex& vertex : *this) {
        left = std::min(left, vertex.x);
        right = std::max(right, vertex.x);
        largestY = std::max(largestY, vertex.y);
        smallestY = std::min(smallestY, vertex.y);
    }
    if (left > right)
        std::swap(left, right);
    return RECT{left, std::min(smallestY, largestY), right + 1, std::max(smallestY, largestY) + 1};
}

void CND2DPolygon::Offset(LONG dx, LONG dy) {
    if (empty())
        return;
    const RECT bounds = GetBoundingRect();
    // Summed in 64 bits against overflow. Vertices from x 10 to 20 have bounds 10 and 21, so the
    // centre is 15 before dx.
    const int64_t centreX = (int64_t(bounds.left) + bounds.right) / 2 + dx;
    const int64_t centreY = (int64_t(bounds.top) + bounds.bottom) / 2 + dy;
    if (centreX < 0 || centreX >= m_frame.width || centreY < 0 || centreY > m_frame.height)
        return;
    for (SNDVertex& vertex : *this) {
        vertex.x += dx;
        vertex.y += dy;
    }
}
