/*
 * Draws a dial from angles its virtual getters supply, keeping no angle of its own. ScreenAngle
 * turns such a value into a direction and AtRadius turns that into a pixel about Centre, so the
 * handle and the white radius end at the same spot. The dial's radii are fixed pixel counts and do
 * not change with the zoom; the centre and the scan line go through the view context.
 */
#include "roi/interaction/ROIRotationIndicator.h"

#include "platform/dc/DC.h"
#include "roi/core/PSRepParametric.h"

#include <cmath>
#include <string>

namespace {

constexpr double kPi = 3.14159265359;
constexpr double kHalfPi = 1.570796326795;
constexpr COLORREF kGrey = RGB(128, 128, 128);

// Angle 0 points straight down and a quarter turn points right, because sine drives x and y grows
// downwards. The casts cut to whole pixels.
POINT AtRadius(POINT centre, double radius, double angle) {
    return POINT{LONG(centre.x + radius * std::sin(angle)), LONG(centre.y + radius * std::cos(angle))};
}

void Line(CDC& dc, POINT from, POINT to) {
    dc.MoveTo(from.x, from.y);
    dc.LineTo(to.x, to.y);
}

void Radius(CDC& dc, POINT centre, double inner, double outer, double angle) {
    Line(dc, AtRadius(centre, inner, angle), AtRadius(centre, outer, angle));
}

// Expects a screen angle, not a value angle. The text moves out from radius 110 by half its extent
// along the direction: half its width at the right, half its height at the bottom.
void DrawDegreeLabel(CDC& dc, POINT centre, double angle, int degrees) {
    const std::wstring text = std::to_wstring(degrees) + L"\u00B0";
    LogFont font;
    font.height = dc.GetTextHeight();
    const LogFont oldFont = dc.SelectFont(font);
    const COLORREF oldColour = dc.SetTextColor(kGrey);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const POINT anchor = AtRadius(centre, 110, angle);
    const SIZE extent = dc.GetTextExtent(text);
    dc.TextOut(LONG(anchor.x + 0.5 * extent.cx * std::sin(angle)),
               LONG(anchor.y + 0.5 * extent.cy * std::cos(angle)), text);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
    dc.SelectFont(oldFont);
}

} // namespace

CROIRotationIndicator::CROIRotationIndicator() {
    SetPointSet(std::make_unique<CPointSet>(MakeRepresentation<CPSRepSquare>()));
    m_handleMode = kHandlesFrame;
    m_labelFlag = false;
    m_lineWidth = 1;
    SetColour(RGB(255, 255, 255));
    m_xEditable = false;
    m_yEditable = false;
}

// With offset 0 and direction 1, value 0 gives a quarter turn, which is right on the dial; a value
// of 90 degrees gives a half turn, which is up.
double CROIRotationIndicator::ScreenAngle(double value) const {
    return GetRotationDirection() * (value - GetAngleOffset()) + kHalfPi;
}

// Ordered again after the conversion, since an axis may flip on the way to the display.
POINT CROIRotationIndicator::Centre() const {
    SROIRect box;
    GetBoundingBox(box);
    const SROIRect window = GetContext().RectToDisplay(box.Ordered()).Ordered();
    return POINT{LONG((window.left + window.right) / 2), LONG((window.top + window.bottom) / 2)};
}

// Computed in pixels and converted back, so the handle stays 100 pixels from the centre whatever
// the zoom.
void CROIRotationIndicator::GetHandlePosition(int, SROIPoint& position) const {
    const POINT handle = AtRadius(Centre(), 100, ScreenAngle(GetCurrentAngle()));
    position = GetContext().FromDisplay({double(handle.x), double(handle.y)});
}

// The white radius that carries the handle is drawn only with the scale, so the handle goes with
// it.
void CROIRotationIndicator::DrawHandles(CDC& dc, int style, int first, int step) {
    if (IsScaleShown())
        CROI::DrawHandles(dc, style, first, step);
}

void CROIRotationIndicator::Draw(CDC& dc) {
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 1, kGrey});
    const POINT c = Centre();
    const double current = ScreenAngle(GetCurrentAngle());
    if (IsScaleShown()) {
        Radius(dc, c, 0, 100, ScreenAngle(GetMaxAngle()));
        Radius(dc, c, 0, 100, ScreenAngle(GetMinAngle()));
        // Cut towards zero to whole degrees: a range of -47.5 to 47.5 becomes -47 to 47 and shows
        // ticks from -45 to 45.
        const int lo = int(GetMinAngle() * 180 / kPi), hi = int(GetMaxAngle() * 180 / kPi);
        for (int i = -180; i <= 180; i += 5) {
            if (i < lo || i > hi)
                continue;
            const double angle = ScreenAngle(i * kPi / 180);
            Radius(dc, c, i % 10 == 0 ? 90 : 95, 100, angle);
            if (i % 10 == 0)
                DrawDegreeLabel(dc, c, angle, i);
        }
        dc.SelectPen(LogPen{PS_DOT, 1, kGrey});
        Radius(dc, c, 0, 10000, current);
        Radius(dc, c, 0, 10000, current + kPi);
        dc.SelectPen(LogPen{PS_SOLID, 2, RGB(255, 255, 255)});
        Radius(dc, c, 0, 100, current);
    }
    if (IsScanLineShown()) {
        const CROIContext& context = GetContext();
        const SROIRect image = context.imageRect;
        const SROIPoint middle = context.ToDisplay(
            {double(LONG(image.left + image.right) / 2), double(LONG(image.top + image.bottom) / 2)});
        // The difference of two converted points cancels the view's offset and leaves the image
        // width in pixels.
        const double length = context.ToDisplay({image.Width(), 0}).x - context.ToDisplay({0, 0}).x;
        // The marker shifts at right angles to the current direction. At value 0 with the default
        // direction and offset, b is a half turn, so a factor of 0.25 puts the line a quarter of
        // the image width below the middle.
        const double k = GetScanLineFactor(), b = current + kHalfPi;
        const double x0 = middle.x - k * length * std::sin(b), y0 = middle.y - k * length * std::cos(b);
        const double dx = 1000 * std::sin(current), dy = 1000 * std::cos(current);
        dc.SelectPen(LogPen{PS_SOLID, 1, RGB(255, 0, 0)});
        Line(dc, POINT{LONG(x0 - dx), LONG(y0 - dy)}, POINT{LONG(x0 + dx), LONG(y0 + dy)});
    }
    dc.RestoreDC(-1);
}

void CROIRotationIndicator::PlaceInView(SIZE viewSize) {
    if (GetContext().IsValid()) {
        int count = 0;
        const POINT* points = GetDisplayPoints(0, count);
        bool inside = true;
        for (int i = 0; i < count; ++i)
            inside = inside && points[i].x < viewSize.cx && points[i].y < viewSize.cy;
        if (inside)
            return;
    }
    // The constructor locks both axes. They are opened just for this placement and must be locked
    // again on every way out.
    m_xEditable = m_yEditable = true;
    const double half[2] = {double(viewSize.cx / 2), double(viewSize.cy / 2)};
    SetSize(half);
    SetTranslation(half);
    m_xEditable = m_yEditable = false;
}
