/*
 * Draws the attachments of a viewer pane: one-dimensional images as a plot, two-dimensional ones
 * as a fitted picture with overlays. Render sends a call with a changed region to DrawRegion and
 * other calls to Draw. The image is painted first and its rectangle cut out of the clip region,
 * then FillBackground covers what is left, so the order of these steps matters. The plots go
 * through one shared chart that is set up afresh for each drawing. The reticle and limit marker
 * switches are shared by the whole process, while the other overlays come from the tool's context.
 */
#include "viewer/ndtools/NDVTools.h"

#include "foundation/ToolCtrlProgress.h"
#include "foundation/gui/ChartView.h"
#include "foundation/gui/Grid.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/dc/DC.h"
#include "viewer/display/FastImageDisplay.h"
#include "viewer/ndtools/NDGraphs.h"

#include <atomic>
#include <cmath>
#include <stdexcept>

namespace {

// Atomic, so that one thread can switch an overlay while another draws.
std::atomic<bool> g_reticleShown{false};
std::atomic<bool> g_limitMarkerShown{false};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kPlotBackground = RGB(238, 238, 138);

POINT CentreOf(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool Contains(const RECT& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

RECT Intersection(const RECT& a, const RECT& b) {
    const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    // Rectangles that don't overlap give all zeros instead of negative sizes, which lets DrawImage
    // recognise the case by equal top and bottom.
    return IsRectEmpty(r) ? RECT{0, 0, 0, 0} : r;
}

// The chart that every one-dimensional tool plots through, made on first use.
struct SharedChart {
    SharedChart() {
        chart.SetScaleTransform(&transform);
        chart.AddObject(&grid, nullptr);
    }
    // Declared before the chart, which is given the addresses of both, so that they are destroyed
    // after it.
    CLScaleTransform transform;
    CLHintGrid grid;
    CLChartView chart;
};

SharedChart& OneDimensionalChart() {
    // Lives until the program ends and keeps its settings between plots, so Plot must set ranges,
    // rectangle and background each time.
    static SharedChart shared;
    return shared;
}

// Holds an image attachment's pair for one drawing.
class HeldPair {
public:
    explicit HeldPair(CNDVToolAttachmentDataImage& attachment) : m_attachment(attachment) {
        std::tie(image, lut) = attachment.GetValidPair();
    }
    // Gives the pair back on every way out of the drawing, early returns included. Copying is
    // disabled because a copy would release the same pair twice.
    ~HeldPair() { m_attachment.ReleasePair(); }
    HeldPair(const HeldPair&) = delete;
    HeldPair& operator=(const HeldPair&) = delete;

    CNDMultiDimImage* image = nullptr;
    CNDAImage* lut = nullptr;

private:
    CNDVToolAttachmentDataImage& m_attachment;
};

// v * d / i rounded half up, through MulDiv of half the divisor.
int32_t ScaledPosition(int32_t v, int32_t d, int32_t i) {
    // Half the divisor yields twice the result, whose last bit then decides the rounding. For v =
    // 3, d = 100, i = 8, MulDiv(3, 100, 4) is 75, which is odd, so 37.5 becomes 38.
    const int32_t twice = MulDiv(v, d, i / 2);
    return twice % 2 != 0 ? (twice + 1) / 2 : twice / 2;
}

} // namespace

void SetReticleShown(bool shown) {
    g_reticleShown = shown;
}

bool IsReticleShown() {
    return g_reticleShown;
}

void SetLimitMarkerShown(bool shown) {
    g_limitMarkerShown = shown;
}

bool IsLimitMarkerShown() {
    return g_limitMarkerShown;
}

void CNDVToolBase::SetContext(CNDVToolContext* context) {
    // A null context detaches the tool but leaves its rectangle as it was.
    if (context)
        SetRect(context->GetLevelRect());
    m_context = context;
}

void CNDVToolBase::Render(CDC& dc, const CNDVChangedRegion* region, CIToolCtrl_Progress* progress) {
    if (region)
        DrawRegion(dc, *region);
    else
        Draw(dc, progress);
}

CNDVToolContextData* CNDVToolBase::GetCurrentAttachments() const {
    return m_context ? &m_context->GetLevelAttachments() : nullptr;
}

CNDVToolContextGeneric* CNDVToolBase::GetModifiers() const {
    return m_context ? &m_context->GetModifiers() : nullptr;
}

const CNDVToolContextGeneric* CNDVToolBase::GetImageAttachments() const {
    const CNDVToolContextData* level = GetCurrentAttachments();
    return level ? level->IsAllImages() : nullptr;
}

const CNDVToolContextGeneric* CNDVToolBase::GetCollectionAttachments() const {
    const CNDVToolContextData* level = GetCurrentAttachments();
    return level ? level->IsAllCollections() : nullptr;
}

CNDVToolAttachment* CNDVToolBase::GetFirstAttachment() const {
    const CNDVToolContextData* level = GetCurrentAttachments();
    return level && level->GetSize() > 0 ? level->GetAt(0) : nullptr;
}

CNDVToolAttachmentDataImage* CNDVToolBase::GetFirstImageAttachment() const {
    // The cast gives null both for no attachment and for one that holds no image, so callers need
    // one test only.
    return dynamic_cast<CNDVToolAttachmentDataImage*>(GetFirstAttachment());
}

void CNDVToolBase::FillBackground(CDC& dc, const RECT* rect) const {
    const COLORREF colour = m_context ? m_context->GetBackgroundColor(dc) : kBlack;
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 1, colour});
    dc.SelectBrush(LogBrush{false, colour});
    // Painting stays within the clip region, so rectangles excluded earlier keep their picture.
    dc.Rectangle(rect ? *rect : Rect());
    dc.RestoreDC(-1);
}

void CNDVToolBase::DrawFrame(CDC& dc, const RECT& rect) const {
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 1, RGB(120, 120, 120)});
    dc.SelectBrush(LogBrush{true});
    dc.Rectangle(rect);
    dc.RestoreDC(-1);
}

void CNDVToolBase::FitImageRect(RECT& out, const RECT& cell, const RECT& imageRect) const {
    const int32_t imageWidth = imageRect.right - imageRect.left;
    const int32_t imageHeight = imageRect.bottom - imageRect.top;
    // An empty image has no proportions, and a cell without extent (a pane not yet laid out) no room to
    // fit into: the cell is its place.
    if ((m_context && m_context->GetStretchToFill()) || imageWidth <= 0 || imageHeight <= 0 ||
        cell.right <= cell.left || cell.bottom <= cell.top) {
        out = cell;
        return;
    }
    const double ratio = double(imageWidth) / imageHeight;
    const double cellWidth = uint32_t(cell.right - cell.left);
    const double cellHeight = uint32_t(cell.bottom - cell.top);
    RECT placed{cell.left, cell.top, 0, 0};
    // Decides which side binds. A 100 by 100 image in a 200 by 100 cell has ratio 1, and 100 * 1 <
    // 200, so the full height is used and the width becomes 100.
    if (cellHeight * ratio < cellWidth) {
        placed.right = int32_t(cell.left + cellHeight * ratio);
        placed.bottom = cell.bottom;
    } else {
        placed.right = int32_t(cell.left + cellWidth);
        placed.bottom = int32_t(cellWidth / ratio + cell.top);
    }
    // The fitted rectangle starts at the cell's corner and is shifted by the distance between the
    // two centres; in that example from (0, 0, 100, 100) to (50, 0, 150, 100).
    const POINT from = CentreOf(placed);
    const POINT to = CentreOf(cell);
    out = RECT{placed.left + to.x - from.x, placed.top + to.y - from.y, placed.right + to.x - from.x,
               placed.bottom + to.y - from.y};
}

void CNDVToolBase::Complete(CIToolCtrl_Progress* progress) {
    if (CLValidObject<0>::IsValid(progress))
        progress->Complete();
}

bool CNDVTool1DViewer::Plot(CDC& dc) {
    CNDVToolAttachmentDataImage* attachment = GetFirstImageAttachment();
    CNDMultiDimImage* image = attachment ? attachment->GetImage() : nullptr;
    CNDDimensionSingle axis;
    const RECT area = Rect();
    if (!image || !image->GetDimension(0, axis) || !dc.RectVisible(area))
        return false;
    double minimum = 0.0;
    double maximum = 300.0;
    auto graph = std::make_unique<CNDGraph>(image, kWhite, false, false);
    // Replaces the starting values above with the range of the samples.
    graph->GetValueRange(minimum, maximum);
    SharedChart& shared = OneDimensionalChart();
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 1, kPlotBackground});
    dc.SelectBrush(LogBrush{false, kPlotBackground});
    dc.Rectangle(area);
    shared.transform.SetRanges(axis.GetRange().GetMinimum().GetValue(),
                               axis.GetRange().GetMaximum().GetValue(), minimum, maximum);
    shared.transform.SetRect(area, true);
    graph->SetColor(kWhite);
    shared.chart.SetBackgroundColor(kPlotBackground);
    shared.chart.AddObject(graph.get(), nullptr);
    shared.chart.Paint(dc);
    // The chart outlives this call but the graph doesn't, so it must be taken out before the
    // unique_ptr frees it, or the chart would keep a dangling pointer.
    shared.chart.RemoveObject(graph.get());
    dc.RestoreDC(-1);
    // After the restore, so that the background fill that follows leaves the plot alone.
    dc.ExcludeClipRect(area);
    return true;
}

void CNDVTool1DViewer::Draw(CDC& dc, CIToolCtrl_Progress* progress) {
    // The result isn't needed: after a plot the whole rectangle is clipped away and the fill
    // changes nothing, otherwise the fill covers the pane.
    Plot(dc);
    FillBackground(dc);
    Complete(progress);
}

void CNDVTool1DViewer::DrawRegion(CDC& dc, const CNDVChangedRegion& /*region*/) {
    // The whole chart is drawn again whatever the region, because one changed sample can shift the
    // value range and with it every point.
    if (dc.RectVisible(Rect()))
        Plot(dc);
}

void CNDVTool2DViewer::Draw(CDC& dc, CIToolCtrl_Progress* progress) {
    if (dc.RectVisible(Rect())) {
        if (CNDVToolAttachmentDataImage* attachment = GetFirstImageAttachment()) {
            // An attachment can only come from a context, so m_context is not null in this block.
            // The pair is released before the background is filled.
            const HeldPair pair(*attachment);
            if (pair.image)
                DrawImage(dc, pair.image, pair.lut, Rect(), m_context->m_overlayFlags, m_context->m_label,
                          nullptr);
        }
        FillBackground(dc);
    }
    Complete(progress);
}

RECT CNDVTool2DViewer::UpdateRect(const RECT& disp, const RECT& imageRect, const CNDVChangedRegion& region) {
    const int32_t width = disp.right - disp.left;
    const int32_t height = disp.bottom - disp.top;
    const int32_t imageWidth = imageRect.right - imageRect.left;
    const int32_t imageHeight = imageRect.bottom - imageRect.top;
    // The rectangle is widened beyond the changed pixels. For a 100 by 50 image shown at 200 by
    // 100, pixels 10 to 19 on both axes give (20, 15, 42, 41), where the bare pixels would cover
    // 20 to 40.
    return RECT{disp.left + ScaledPosition(region.first[0], width, imageWidth),
                disp.top + ScaledPosition(region.first[1], height + 1, imageHeight + 1) - 5,
                disp.left + ScaledPosition(region.last[0] + 2, width, imageWidth),
                disp.top + ScaledPosition(region.last[1] + 1, height + 1, imageHeight + 1)};
}

void CNDVTool2DViewer::DrawRegion(CDC& dc, const CNDVChangedRegion& region) {
    // Both corners are indexed at 0 and 1 in UpdateRect, which doesn't check the sizes itself.
    if (region.first.size() < 2 || region.last.size() < 2)
        throw std::invalid_argument("a changed region needs an x and a y position");
    CNDVToolAttachmentDataImage* attachment = GetFirstImageAttachment();
    if (!attachment)
        return;
    const HeldPair pair(*attachment);
    if (!pair.image)
        return;
    const RECT imageRect = pair.image->GetImageRect();
    RECT disp;
    FitImageRect(disp, Rect(), imageRect);
    const RECT update = UpdateRect(disp, imageRect, region);
    // The full cell is passed so that the picture keeps its scale and place, and the update
    // rectangle only limits what is painted. With no overlay flags the grid and the label are left
    // out of a partial drawing.
    if (dc.RectVisible(update))
        DrawImage(dc, pair.image, pair.lut, Rect(), 0, std::wstring(), &update);
}

void CNDVTool2DViewer::DrawImage(CDC& dc, CNDMultiDimImage* image, CNDAImage* lut, const RECT& cell,
                                 uint32_t overlays, const std::wstring& label, const RECT* clip) {
    RECT disp;
    FitImageRect(disp, cell, image->GetImageRect());
    // Normalised first, since an intersection taken with swapped edges would come out empty.
    const RECT visible = clip ? Intersection(NormalizedRect(disp), NormalizedRect(*clip)) : disp;
    if (visible.bottom == visible.top)
        return;
    DrawImageFast(dc, image, lut, disp, visible);
    if (overlays & CNDVToolContext::kOverlayGrid)
        NDVOverlays::DrawMeasurementGrid(dc, *image, disp);
    if (overlays & CNDVToolContext::kOverlayLabel)
        NDVOverlays::DrawLabel(dc, disp, label);
    if (IsReticleShown())
        NDVOverlays::DrawReticle(dc, disp);
    CNDDimensionSingle axis;
    if (IsLimitMarkerShown() && m_context && m_context->m_limitPosition > 0 && image->GetDimension(0, axis))
        NDVOverlays::DrawLimitMarker(dc, disp, m_context->m_limitPosition, axis.GetSize());
    // Must come last: the overlays lie inside this rectangle and would be clipped away too.
    dc.ExcludeClipRect(disp);
}

namespace NDVOverlays {

double GridStep(double extent, int32_t decade) {
    // The loops below could not settle on a step for a zero, negative, infinite or NaN extent.
    if (!(extent > 0) || !std::isfinite(extent))
        return 0;
    double step = std::pow(10.0, decade);
    // Ends with 5 to 10 steps across the extent. For 512 and decade 0 the step goes from 1 to 10
    // (51.2 steps), then doubles through 20 and 40 to 80 (6.4 steps). The decade can change the
    // outcome: starting at 100 gives 5.12 steps and stays there.
    while (extent / step > 100)
        step *= 10;
    while (extent / step < 5)
        step /= 10;
    while (extent / step > 10)
        step *= 2;
    return step;
}

void DrawMeasurementGrid(CDC& dc, const CNDMultiDimImage& image, const RECT& disp) {
    CNDDimensionSingle xAxis;
    CNDDimensionSingle yAxis;
    if (!image.GetDimension(0, xAxis) || !image.GetDimension(1, yAxis))
        return;
    const CQuantity xExtent = xAxis.GetRange().Interpolate(1.0);
    const double x = xExtent.GetValue();
    const double y = yAxis.GetRange().Interpolate(1.0).GetValue();
    const int32_t width = disp.right - disp.left;
    const int32_t height = disp.bottom - disp.top;
    // A zero or negative extent has no spacing to search for.
    const double step = y > 0 && width > 0 ? GridStep(x, xExtent.GetDecade()) : 0;
    if (step <= 0)
        return;
    // The step in pixels: 80 of 512 units on a width of 1024 is 160.
    const auto dx = int32_t(step / x * width);
    const auto dy = int32_t((y / x) * height * dx / width);
    const int32_t m = 4 * (dc.IsPrinting() ? 4 : 1);
    const POINT centre = CentreOf(disp);
    const auto plus = [&](int32_t px, int32_t py) {
        if (!Contains(disp, px, py))
            return;
        dc.MoveTo(px - m, py);
        // LineTo leaves out its end point, so the extra pixel makes both arms equally long.
        dc.LineTo(px + m + 1, py);
        dc.MoveTo(px, py - m);
        dc.LineTo(px, py + m + 1);
    };
    const auto circle = [&](int32_t px, int32_t py) {
        if (Contains(disp, px, py))
            dc.Ellipse(RECT{px - m, py - m, px + m + 1, py + m + 1});
    };
    dc.SaveDC();
    dc.SelectBrush(LogBrush{true});
    dc.SelectPen(LogPen{PS_SOLID, 1, RGB(200, 200, 200)});
    // GridStep puts at most 10 steps across the width, so 20 to each side of the centre reach past
    // its edges, and plus drops the points outside.
    for (int32_t i = -20; i < 20; ++i)
        for (int32_t j = -20; j < 20; ++j)
            plus(centre.x + i * dx, centre.y + j * dy);
    for (int32_t i = -10; i < 10; ++i)
        for (int32_t j = -10; j < 10; ++j)
            circle(centre.x + 2 * i * dx, centre.y + 2 * j * dy);
    // The two centre axes are drawn again in white, over the grey marks already there.
    dc.SelectPen(LogPen{PS_SOLID, 1, kWhite});
    for (int32_t i = -20; i < 20; ++i) {
        plus(centre.x + i * dx, centre.y);
        plus(centre.x, centre.y + i * dy);
    }
    for (int32_t i = -10; i < 10; ++i) {
        circle(centre.x + 2 * i * dx, centre.y);
        circle(centre.x, centre.y + 2 * i * dy);
    }
    dc.RestoreDC(-1);
}

void DrawLabel(CDC& dc, const RECT& disp, const std::wstring& label) {
    const std::wstring text = label.find(L';') != std::wstring::npos ? L"(" + label + L")" : label;
    dc.SaveDC();
    dc.SetTextColor(kWhite);
    dc.SetBkMode(TRANSPARENT);
    const SIZE extent = dc.GetTextExtent(text);
    // A label that would take 80 percent or more of either side is left out, not shortened: on a
    // 200 by 100 picture the text must be narrower than 160 and lower than 80. The size includes
    // the added brackets.
    if (extent.cx < (disp.right - disp.left) * 80 / 100 && extent.cy < (disp.bottom - disp.top) * 80 / 100)
        dc.TextOut(disp.right - extent.cx - 3, disp.bottom - extent.cy - 3, text);
    dc.RestoreDC(-1);
}

void DrawReticle(CDC& dc, const RECT& disp) {
    const int32_t width = disp.right - disp.left;
    const int32_t height = disp.bottom - disp.top;
    const int32_t d = std::min(width, height);
    const POINT centre{disp.left + width / 2, disp.top + height / 2};
    const LogPen black{PS_SOLID, 1, kBlack};
    const LogPen white{PS_SOLID, 1, kWhite};
    dc.SaveDC();
    dc.SelectBrush(LogBrush{true});
    // The white line comes last, so the black edges of one line don't cut through the other where
    // they cross.
    for (const int32_t offset : {-1, 1, 0}) {
        dc.SelectPen(offset == 0 ? white : black);
        dc.MoveTo(disp.left, centre.y + offset);
        dc.LineTo(disp.right, centre.y + offset);
        dc.MoveTo(centre.x + offset, disp.top);
        dc.LineTo(centre.x + offset, disp.bottom);
    }
    // Radii follow the shorter side: 300 gives 130, 20 and 75.
    const int32_t radii[] = {int32_t(d / 2.3), d / 15, d / 4};
    const auto ring = [&](int32_t r) {
        dc.Ellipse(RECT{centre.x - r, centre.y - r, centre.x + r, centre.y + r});
    };
    dc.SelectPen(white);
    for (const int32_t r : radii)
        ring(r);
    dc.SelectPen(black);
    for (const int32_t r : radii) {
        ring(r - 1);
        ring(r + 1);
    }
    dc.RestoreDC(-1);
}

void DrawLimitMarker(CDC& dc, const RECT& disp, int32_t limitPosition, uint32_t imageWidth) {
    // Keeps the division below away from zero.
    if (imageWidth == 0)
        return;
    // Rounded to the nearest pixel: position 100 of 1024 on a picture 500 wide is 48.8, drawn 49
    // from its left edge.
    const int32_t x =
        disp.left + int32_t((disp.right - disp.left) * (double(limitPosition) / imageWidth) + 0.5);
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_DOT, 1, kWhite});
    dc.MoveTo(x, disp.top);
    dc.LineTo(x, disp.bottom);
    dc.SetTextColor(kWhite);
    dc.SetBkMode(TRANSPARENT);
    // Two text heights up leaves one free line between the text and the lower edge.
    dc.TextOut(x, disp.bottom - 2 * dc.GetTextHeight(), L" Chaser Limit");
    dc.RestoreDC(-1);
}

} // namespace NDVOverlays
