#include "foundation/gui/TrackerDrawing.h"
#include "platform/dc/DC.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIPartOnImage.h"
#include "viewer/core/DoubleRect.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace {

const LogPen kNullPen{PS_NULL, 0, 0};
const LogBrush kHollowBrush{true, 0};

bool SameUnits(const CROIContext& context) {
    return context.xRange.GetMinimum().GetUnit() == context.yRange.GetMinimum().GetUnit();
}

// The share of white light in the colour as the eye weighs it, 0 to 1 (sRGB).
double RelativeLuminance(COLORREF colour) {
    const auto linear = [](BYTE component) {
        const double c = component / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(GetRValue(colour)) + 0.7152 * linear(GetGValue(colour)) +
           0.0722 * linear(GetBValue(colour));
}

// The edge that sets a region's outline or label off from the image under it. A colour that does not
// stand off from black by the contrast given (the deep blues and violets for a line, which needs 4.5 to 1;
// the reds and mid blues too for a label's thin, smoothed glyphs, which need 7 to 1) gets a white one, so
// that it reads on a dark image; the others read there by themselves and get a black one, so that they
// read on a light image too.
COLORREF EdgeColour(COLORREF colour, double contrastToBlack) {
    constexpr double kStrayLight = 0.05;
    return RelativeLuminance(colour) + kStrayLight < contrastToBlack * kStrayLight ? RGB(255, 255, 255)
                                                                                   : RGB(0, 0, 0);
}
constexpr double kLineContrast = 4.5, kLabelContrast = 7.0;

// How much wider than the outline its edge is, and how far the label's edge reaches beyond its glyphs.
constexpr int kEdgeWidth = 2;
constexpr int kLabelEdge = 1;
// How far a scale bar's end markers reach either side of its line, and how far below the line its label
// starts.
constexpr int kTickReach = 6;
constexpr int kLabelDrop = 6;

// The place nearest `at` where a length lies whole from `low` to `high`; `low` where it is longer.
LONG Within(LONG at, LONG length, LONG low, LONG high) {
    return std::max(low, std::min(at, high - length));
}

// The least character height a label is set smaller to, in pixels: below it the text no longer reads.
constexpr int kLeastLabelPixels = 8;

// Selects the font, or where the text is wider than the room a smaller one down to the least that reads,
// and gives the text's extent in it.
SIZE FontFittingWidth(CDC& dc, const std::wstring& text, LONG room) {
    SIZE extent = dc.GetTextExtent(text);
    LogFont font = dc.GetFont();
    for (int pixels = ToQFont(font).pixelSize() - 1; extent.cx > room && pixels >= kLeastLabelPixels;
         --pixels) {
        font.height = -pixels;
        dc.SelectFont(font);
        extent = dc.GetTextExtent(text);
    }
    return extent;
}

// A point's mark: a cross in the pen and a small square in the selected pen and brush.
void DrawPointMark(CDC& dc, POINT at, const LogPen& cross) {
    dc.SaveDC();
    dc.SelectPen(cross);
    dc.MoveTo(at.x, at.y + 5);
    dc.LineTo(at.x, at.y - 5);
    dc.MoveTo(at.x + 15, at.y);
    dc.LineTo(at.x - 5, at.y);
    dc.RestoreDC(-1);
    dc.Rectangle(RECT{at.x - 2, at.y - 2, at.x + 3, at.y + 3});
}

} // namespace

int CROI::DrawnLineWidth() const {
    const int count = GetHandleCount();
    double scale = 1.0;
    if (count >= 2) {
        std::vector<SROIPoint> handles(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            GetHandlePosition(i, handles[size_t(i)]);
            handles[size_t(i)] = DisplayOf(handles[size_t(i)]);
        }
        double sum = 0.0;
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < count; ++j)
                if (i != j)
                    sum += std::hypot(handles[size_t(i)].x - handles[size_t(j)].x,
                                      handles[size_t(i)].y - handles[size_t(j)].y);
        scale = sum / (double(count) * (count - 1)) * 0.1;
        if (scale >= 1.0)
            scale = 1.0;
    }
    const int width = int(scale * m_lineWidth);
    return width >= 2 ? width : 1;
}

void CROI::Draw(CDC& dc) {
    std::vector<RECT> taken;
    DrawClearOf(dc, taken);
}

void CROI::DrawClearOf(CDC& dc, std::vector<RECT>& taken) {
    m_drawnLabel = {};
    dc.SaveDC();
    const int width = DrawnLineWidth();
    POINT anchor{0, 0};
    {
        // The previous pen and brush come back with the inner restore, before the label.
        dc.SaveDC();
        switch (m_fillMode) {
        case kFillHollow:
            dc.SelectBrush(kHollowBrush);
            break;
        case kFillSolid:
            dc.SelectBrush(LogBrush{false, m_fillColour});
            break;
        case kFillHatched:
            dc.SelectBrush(HatchBrush(m_hatchStyle, m_hatchColour));
            break;
        default:
            break;
        }
        const LogPen pen{m_penStyle, width, m_outlineColour};
        if (m_penMode == 0)
            dc.SelectPen(kNullPen);
        else if (m_penMode == 1)
            dc.SelectPen(pen);
        dc.SetBkMode(m_opaqueBackground ? OPAQUE : TRANSPARENT);
        dc.SetBkColor(m_fillColour);

        CDoubleRect view(m_context.displayRect.left, m_context.displayRect.top, m_context.displayRect.right,
                         m_context.displayRect.bottom);
        const RECT limit = view.ToRect();
        for (int i = 0; i < GetContourCount(); ++i) {
            int count = 0;
            POINT* points = GetDisplayPoints(i, count);
            // Far points stay near the view: drawing them where they are may overflow the device.
            for (int k = 0; k < count; ++k) {
                points[k].x = std::clamp(points[k].x, limit.left - 10, limit.right + 10);
                points[k].y = std::clamp(points[k].y, limit.top - 10, limit.bottom + 10);
            }
            CPSRepContour* contour = m_pointSet->GetContour(i);
            if (m_penMode == 1)
                DrawOutlineEdge(dc, *contour, points, count, width);
            if (contour->IsClosed() && count > 0) {
                // Holes are outlined dashed.
                if (contour->IsInverted()) {
                    const LogPen previous = dc.SelectPen(LogPen{PS_DASH, width, m_outlineColour});
                    dc.Polygon(points, count);
                    dc.SelectPen(previous);
                } else {
                    dc.Polygon(points, count);
                }
            } else if (count > 0) {
                const LogPen previous = dc.SelectPen(kNullPen);
                dc.Polygon(points, count);
                dc.SelectPen(previous);
                dc.Polyline(points, count);
                if (m_scaleBar && m_scaleBarTicks && contour->GetVertexCount() >= 2)
                    DrawScaleBarTicks(dc, *contour);
            } else if (contour->GetVertexCount() > 0) {
                DrawPointMark(dc, PointMarkPlace(*contour), LogPen{PS_DOT, 1, m_outlineColour});
            }
            if (i == 0 && m_labelFlag)
                anchor = GetLabelPosition(points, count);
        }
        dc.RestoreDC(-1);
    }
    if (m_labelFlag)
        DrawLabel(dc, anchor, taken);
    dc.RestoreDC(-1);
}

void CROI::DrawOutlineEdge(CDC& dc, CPSRepContour& contour, const POINT* points, int count, int width) const {
    const COLORREF edge = EdgeColour(m_outlineColour, kLineContrast);
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, width + kEdgeWidth, edge});
    dc.SelectBrush(kHollowBrush);
    if (count > 0 && contour.IsClosed()) {
        dc.Polygon(points, count);
    } else if (count > 0) {
        dc.Polyline(points, count);
        if (m_scaleBar && m_scaleBarTicks && contour.GetVertexCount() >= 2)
            DrawScaleBarTicks(dc, contour);
    } else if (contour.GetVertexCount() > 0) {
        DrawPointMark(dc, PointMarkPlace(contour), LogPen{PS_SOLID, 1 + kEdgeWidth, edge});
    }
    dc.RestoreDC(-1);
}

POINT CROI::PointMarkPlace(CPSRepContour& contour) const {
    const double* vertex = contour.GetVertex(0);
    const SROIPoint p = DisplayOf({vertex[0], vertex[1]});
    return POINT{LONG(p.x), LONG(p.y)};
}

std::pair<SROIPoint, SROIPoint> CROI::BarEnds(CPSRepContour& contour) const {
    const double* a = contour.GetVertex(0);
    const double* b = contour.GetVertex(1);
    return {DisplayOf({a[0], a[1]}), DisplayOf({b[0], b[1]})};
}

void CROI::DrawScaleBarTicks(CDC& dc, CPSRepContour& contour) const {
    const auto [p1, p2] = BarEnds(contour);
    double nx = 0.0, ny = 1.0;
    if (p2.y - p1.y != 0.0) {
        nx = 1.0;
        ny = -(p2.x - p1.x) / (p2.y - p1.y);
        const double length = std::hypot(nx, ny);
        nx /= length;
        ny /= length;
    }
    dc.SaveDC();
    for (const SROIPoint& end : {p1, p2}) {
        dc.MoveTo(LONG(end.x - kTickReach * nx), LONG(end.y - kTickReach * ny));
        dc.LineTo(LONG(end.x + kTickReach * nx), LONG(end.y + kTickReach * ny));
    }
    dc.RestoreDC(-1);
}

POINT CROI::GetLabelPosition(const POINT* points, int count) const {
    if (count == 0) {
        CPSRepContour* first = m_pointSet ? m_pointSet->GetContour(0) : nullptr;
        SROIPoint p;
        if (first && first->GetVertexCount() > 0) {
            const double* vertex = first->GetVertex(0);
            p = DisplayOf({vertex[0], vertex[1]});
        }
        return POINT{LONG(p.x) + 16, LONG(p.y) + 6};
    }
    // Beside the rightmost two points, nearer the lower one.
    POINT a = points[count - 1], b{0, 0};
    for (int i = 0; i < count; ++i)
        if (points[i].x >= b.x) {
            b = a;
            a = points[i];
        }
    return POINT{(a.x + b.x) / 2 + 10, (a.y + 2 * b.y) / 3 + kLabelDrop};
}

int CROI::DrawnScaleBarHeight() const {
    const int label = QFontMetrics(ToQFont(FromLOGFONTW(m_font))).height();
    return kTickReach + kLabelDrop + label + 2 * kLabelEdge;
}

POINT CROI::LabelPlaceInSight(const CDC& dc, POINT anchor, SIZE extent,
                              const std::vector<RECT>& taken) const {
    // The pane the view draws in, and the part of the image in sight there: the picture's place, less
    // what the view clips of it.
    const RECT pane = dc.GetClipBox();
    const SROIRect& shown = m_context.displayRect;
    const RECT picture{std::max(LONG(shown.left), pane.left), std::max(LONG(shown.top), pane.top),
                       std::min(LONG(shown.right), pane.right), std::min(LONG(shown.bottom), pane.bottom)};
    // A region out of sight keeps its label beside it, out of sight too.
    const RECT region = GetDisplayRect(false);
    if (region.right < picture.left || region.left > picture.right || region.bottom < picture.top ||
        region.top > picture.bottom)
        return anchor;
    // Beside a region near the right or bottom edge the label goes in front of the edge, whole on the
    // picture; on the pane about it where the picture is narrower or lower than the label.
    const LONG x = extent.cx <= picture.right - picture.left
                       ? Within(anchor.x, extent.cx, picture.left, picture.right)
                       : Within(anchor.x, extent.cx, pane.left, pane.right);
    CPSRepContour* bar = m_scaleBar && m_pointSet ? m_pointSet->GetContour(0) : nullptr;
    if (bar == nullptr || bar->GetVertexCount() < 2) {
        const LONG y = extent.cy <= picture.bottom - picture.top
                           ? Within(anchor.y, extent.cy, picture.top, picture.bottom)
                           : Within(anchor.y, extent.cy, pane.top, pane.bottom);
        return POINT{x, y};
    }
    // A scale bar's label goes under the bar, or where the room under it is too low over it, or else beside
    // it, before its left end first: never across it. On the picture where it fits there, else on the
    // pane; clear of the other bars and labels where there is room for that.
    const auto [p1, p2] = BarEnds(*bar);
    const LONG left = LONG(std::min(p1.x, p2.x)), right = LONG(std::max(p1.x, p2.x));
    const LONG top = LONG(std::min(p1.y, p2.y)), bottom = LONG(std::max(p1.y, p2.y));
    const auto clear = [&](const RECT& place) {
        return std::none_of(taken.begin(), taken.end(), [&](const RECT& other) {
            return place.left < other.right && other.left < place.right && place.top < other.bottom &&
                   other.top < place.bottom;
        });
    };
    for (const bool ofOthers : {true, false})
        for (const RECT& area : {picture, pane}) {
            if (extent.cx > area.right - area.left || extent.cy > area.bottom - area.top)
                continue;
            const LONG along = Within(anchor.x, extent.cx, area.left, area.right);
            const LONG beside = Within((top + bottom - extent.cy) / 2, extent.cy, area.top, area.bottom);
            const POINT places[] = {{along, bottom + kLabelDrop},
                                    {along, top - kLabelDrop - extent.cy},
                                    {left - kLabelDrop - extent.cx, beside},
                                    {right + kLabelDrop, beside}};
            for (const POINT& at : places) {
                const RECT place{at.x, at.y, at.x + extent.cx, at.y + extent.cy};
                if (place.left >= area.left && place.right <= area.right && place.top >= area.top &&
                    place.bottom <= area.bottom && (!ofOthers || clear(place)))
                    return at;
            }
        }
    // A pane too small for the bar with its label beside it: the label stays in it as near under the bar
    // as it can.
    return POINT{x, Within(bottom + kLabelDrop, extent.cy, pane.top, pane.bottom)};
}

RECT CROI::DrawnScaleBarBand() const {
    CPSRepContour* bar = m_pointSet ? m_pointSet->GetContour(0) : nullptr;
    if (bar == nullptr || bar->GetVertexCount() < 2)
        return RECT{0, 0, 0, 0};
    // The end markers reach as far from the line as the label keeps off it.
    const auto [p1, p2] = BarEnds(*bar);
    return RECT{LONG(std::min(p1.x, p2.x)) - kLabelDrop, LONG(std::min(p1.y, p2.y)) - kLabelDrop,
                LONG(std::max(p1.x, p2.x)) + kLabelDrop, LONG(std::max(p1.y, p2.y)) + kLabelDrop};
}

int CROI::LabelDecimals(double value) {
    double v = std::fabs(value);
    while (v > 0.0 && v < 0.001)
        v *= 1000.0;
    int decimals = 0;
    while (decimals < 2 && std::floor(v * 10000.0 + 0.5) != 10.0 * std::floor(v * 1000.0 + 0.5)) {
        ++decimals;
        v *= 10.0;
    }
    return decimals;
}

void CROI::DrawLabel(CDC& dc, POINT anchor, std::vector<RECT>& taken) {
    dc.SaveDC();
    const LogFont previousFont = dc.SelectFont(m_font);
    const COLORREF previousColour = dc.SetTextColor(m_outlineColour);
    const int previousMode = dc.SetBkMode(TRANSPARENT);
    std::wstring text = GetName().Str();
    if (m_lineFlag) {
        // A scale bar tells the length it was set to, a measuring line what of it lies on the image.
        CQuantity measure = m_scaleBar ? GetMeasure() : GetMeasureOnImage();
        text = measure.Format(0, 0, 5, LabelDecimals(measure.GetValue())).Str();
    }
    const SIZE glyphs =
        FontFittingWidth(dc, text, dc.GetClipBox().right - dc.GetClipBox().left - 2 * kLabelEdge);
    // The label with its edge lies whole in sight.
    const SIZE extent{glyphs.cx + 2 * kLabelEdge, glyphs.cy + 2 * kLabelEdge};
    anchor = LabelPlaceInSight(dc, anchor, extent, taken);
    taken.push_back(RECT{anchor.x, anchor.y, anchor.x + extent.cx, anchor.y + extent.cy});
    m_drawnLabel = {text, taken.back()};
    anchor = POINT{anchor.x + kLabelEdge, anchor.y + kLabelEdge};
    dc.SetTextColor(EdgeColour(m_outlineColour, kLabelContrast));
    for (int dx = -kLabelEdge; dx <= kLabelEdge; ++dx)
        for (int dy = -kLabelEdge; dy <= kLabelEdge; ++dy)
            if (dx != 0 || dy != 0)
                dc.TextOut(anchor.x + dx, anchor.y + dy, text);
    dc.SetTextColor(m_outlineColour);
    dc.TextOut(anchor.x, anchor.y, text);
    dc.SetBkMode(previousMode);
    dc.SetTextColor(previousColour);
    dc.SelectFont(previousFont);
    dc.RestoreDC(-1);
}

CQuantity CROI::GetMeasure() {
    const CUnit xUnit = m_context.xRange.GetMinimum().GetUnit();
    CPSRepContour* first = m_pointSet ? m_pointSet->GetContour(0) : nullptr;
    if (!SameUnits(m_context) && first && first->GetVertexCount() > 1) {
        double ex = 0, ey = 0;
        GetLineExtent(ex, ey);
        const double* a = first->GetVertex(0);
        const double* b = first->GetVertex(first->GetVertexCount() - 1);
        if (std::fabs(b[0] - a[0]) > std::fabs(b[1] - a[1]))
            return CQuantity(ex, xUnit);
        return CQuantity(ey, m_context.yRange.GetMinimum().GetUnit());
    }
    // Along the outline as drawn, each axis by its own pixel size: the profile measures a line so too.
    const SROIPoint span = m_context.GetSpanPerPixel();
    return CQuantity(GetMeasureInPixels(span.x, span.y), xUnit);
}

CQuantity CROI::GetMeasureOnImage() {
    if (!SameUnits(m_context) || m_context.width == 0 || m_context.height == 0)
        return GetMeasure();
    return RealLength(*this, SegmentsOnImage(*this, m_context.width - 1.0, m_context.height - 1.0));
}

double CROI::GetArea() const {
    const double pixelX = m_context.GetPixelSizeX();
    const double pixelY = m_context.GetPixelSizeY();
    if (!SameUnits(m_context) || pixelX == 0.0)
        return 0.0;
    return GetAreaInPixels(pixelX, pixelY != 0.0 ? pixelY : pixelX);
}

void CROI::GetLineExtent(double& x, double& y) {
    x = y = 0.0;
    CPSRepContour* first = m_pointSet ? m_pointSet->GetContour(0) : nullptr;
    if (SameUnits(m_context) || m_context.width == 0 || m_context.height == 0 || !first ||
        first->GetVertexCount() <= 1)
        return;
    const double* a = first->GetVertex(0);
    const double* b = first->GetVertex(first->GetVertexCount() - 1);
    x = m_context.xRange.GetSpan().GetValue() * std::fabs(b[0] - a[0]) / m_context.width;
    y = m_context.yRange.GetSpan().GetValue() * std::fabs(b[1] - a[1]) / m_context.height;
    m_realWorldSize = {x, y};
}

void CROI::DrawHandles(CDC& dc, int style, int first, int step) {
    dc.SaveDC();
    if (style == 0) {
        dc.SelectBrush(LogBrush{false, RGB(255, 255, 255)});
        dc.SelectPen(LogPen{PS_SOLID, 0, RGB(0, 0, 0)});
    } else if (style == 1) {
        dc.SelectBrush(LogBrush{false, RGB(0, 255, 0)});
        dc.SelectPen(LogPen{PS_SOLID, 0, RGB(0, 0, 0)});
    }
    for (int i = first; step > 0 && i < GetHandleCount(); i += step) {
        if (!IsHandleActive(i))
            continue;
        SROIPoint position;
        GetHandlePosition(i, position);
        const SROIPoint p = DisplayOf(position);
        const RECT square{LONG(p.x) - 5, LONG(p.y) - 5, LONG(p.x) + 5, LONG(p.y) + 5};
        if (style == 1)
            dc.Ellipse(square);
        else
            dc.Rectangle(square);
    }
    dc.RestoreDC(-1);
}

void CROI::DrawOutlineInverted(CDC& dc) {
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_DOT, 0, RGB(0, 0, 0)});
    dc.SelectBrush(kHollowBrush);
    dc.SetROP2(R2_NOT);
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < GetContourCount(); ++i) {
        int count = 0;
        const POINT* points = GetDisplayPoints(i, count);
        if (m_pointSet->GetContour(i)->IsClosed())
            dc.Polygon(points, count);
        else
            dc.Polyline(points, count);
    }
    dc.RestoreDC(-1);
}

void CROI::DrawTracker(CDC& dc) {
    dc.SaveDC();
    GetBoundingBox(m_lastBoundingBox);
    const SROIRect display = m_context.RectToDisplay(m_lastBoundingBox);
    RECT r = NormalizedRect(CDoubleRect(display.left, display.top, display.right, display.bottom).ToRect());
    if (r.left == r.right)
        ++r.right;
    if (r.top == r.bottom)
        ++r.bottom;
    int count = 0;
    const POINT* points = GetDisplayPoints(0, count);
    if (count == 2)
        DrawSelectionTracker(dc, points[0], points[1]);
    else
        DrawSelectionTracker(dc, r, RECT{0, 0, 90000, 90000}, 1);
    dc.RestoreDC(-1);
}
