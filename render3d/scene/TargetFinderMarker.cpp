/*
 * Centres the marker in the area. The caller's DC state is saved first and restored last, so the
 * clipping, pen and brush set here do not outlast the call.
 */
#include "render3d/scene/TargetFinderMarker.h"

#include <algorithm>

void DrawTargetFinderMarker(CDC& dc, const RECT& area) {
    const int32_t width = area.right - area.left;
    const int32_t height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return;
    const int32_t x = area.left + width / 2;
    const int32_t y = area.top + height / 2;
    // The ring's radius and the open middle of the cross grow with the picture.
    const int32_t radius = std::max(4, std::min(width, height) / 12);
    const int32_t gap = radius / 2;
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(area);
    dc.SelectPen(LogPen{PS_SOLID, 1, kTargetFinderColour});
    dc.SelectBrush(LogBrush{true});
    dc.MoveTo(area.left, y);
    dc.LineTo(x - gap, y);
    // LineTo leaves out its end pixel, hence the + 1: with x 100 and gap 5 the arms stop at 94 and
    // resume at 106.
    dc.MoveTo(x + gap + 1, y);
    dc.LineTo(area.right, y);
    dc.MoveTo(x, area.top);
    dc.LineTo(x, y - gap);
    dc.MoveTo(x, y + gap + 1);
    dc.LineTo(x, area.bottom);
    dc.Ellipse(RECT{x - radius, y - radius, x + radius + 1, y + radius + 1});
    dc.RestoreDC(saved);
}
