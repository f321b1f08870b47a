/*
 * Shows a stage's travel as a scaled map and lets the user move the field of view across it by
 * mouse, arrow keys or single-pixel nudges. The position is kept in world units, and the pixel
 * rectangles are derived from it through the visible window. Whenever that window, the unit or the
 * client size changes, the layout has to run before the field of view is placed, because placing
 * reads the area. Moves notify the parent at once, while the commit after a drag or key press
 * waits for a timer. Painting is left to a drawing helper that works on finished pixel rectangles.
 */
#include "controls/pictures/StageControl.h"

#include "foundation/gui/ControlId.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/texts/PaintedTexts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kBlack = 0;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int32_t kCornerLeg = 15;
// The scales' lines stand this far off the area.
constexpr LONG kScaleGap = 3;
constexpr int32_t kMaxZoom = 10000;

// Rounded up to one decimal.
double RoundUpToTenth(double value) {
    // Truncation drops the further decimals, and the test adds a tenth if anything was lost: 3.21
    // gives 32, then 33, so 3.3, while 3.2 stays as it is when its product comes out whole.
    double tenths = std::trunc(value * 10);
    if (tenths < value * 10)
        tenths += 1;
    return tenths / 10;
}

// start + (pixel extent / world extent) x (value - world minimum); an empty world extent maps to start.
int32_t WorldToPixel(double value, double worldMin, double worldMax, int32_t start, int32_t end) {
    const double extent = worldMax - worldMin;
    if (extent == 0)
        return start;
    // The cast cuts off the fraction: with a world of 0 to 100 on pixels 50 to 450, the value 25
    // gives 50 + 4 x 25 = 150, and 25.2 gives 150 as well.
    return start + int32_t(double(end - start) / extent * (value - worldMin));
}

// Inverse of WorldToPixel except for the fraction lost there, so a value sent through both can
// come back up to a pixel's length away. An area without extent gives the world minimum instead of
// a division by zero.
double PixelToWorld(int32_t pixel, double worldMin, double worldMax, int32_t start, int32_t end) {
    if (end == start)
        return worldMin;
    return worldMin + double(pixel - start) * (worldMax - worldMin) / double(end - start);
}

double PixelLength(double worldMin, double worldMax, int32_t start, int32_t end) {
    return end == start ? 0.0 : (worldMax - worldMin) / double(end - start);
}

// Scales a length without the world minimum or the start pixel, so the result does not depend on
// where the length lies.
int32_t LengthToPixels(double length, double worldMin, double worldMax, int32_t start, int32_t end) {
    const double extent = worldMax - worldMin;
    return extent == 0 ? 0 : int32_t(length * double(end - start) / extent);
}

bool Contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

POINT ToPoint(QPoint point) {
    return POINT{point.x(), point.y()};
}

// How far off the area the scale's labels begin: beyond its line and its ticks.
LONG BeyondTicks(const C2DAxis& axis) {
    // A tick length of 10 gives 3 + 5 + 1 = 9 pixels.
    return kScaleGap + LONG(axis.m_tickLength) / 2 + 1;
}

// The scale's range in display units, its labels with the decimals its spacing needs: a travel of a few
// millimetres shown in metres keeps its thousandths instead of reading -0, 0, 0.
void SetScaleRange(C2DAxis& axis, double minimum, double maximum) {
    axis.SetMin(minimum);
    axis.SetMax(maximum);
    axis.FitDecimalsToSpacing();
}

} // namespace

// Measures on a temporary axis, so Layout can ask for the room before anything is drawn and
// without disturbing the axis that DrawArea uses.
LONG CLStageControlDrawing::YScaleRoom(double minimum, double maximum) const {
    C2DAxis axis;
    SetScaleRange(axis, minimum, maximum);
    return BeyondTicks(axis) + axis.WidestLabelWidth();
}

void CLStageControlDrawing::SetScales(const SScale& x, const SScale& y) {
    m_xScale = x;
    m_yScale = y;
}

void CLStageControlDrawing::DrawBackground(CDC& dc, const RECT& client) {
    FillAndFrame(dc, client, m_background);
}

void CLStageControlDrawing::DrawArea(CDC& dc, const RECT& client) {
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 2, kWhite});
    dc.SelectBrush(LogBrush{false, m_area});
    // Enlarged by two pixels so that the thick white frame runs around the area and not over its
    // edge pixels.
    dc.Rectangle(InflatedRect(m_areaRect, 2, 2));
    dc.RestoreDC(-1);

    // The scales' labels stand inside the control beyond their ticks: the x scale's above its ticks, clear
    // of the area's edge and of the y scale's first label at the corner they share.
    m_scaleLabels.clear();
    const auto drawScale = [&](const SScale& scale, POINT start, POINT end, POINT tickDirection,
                               const RECT& labelArea) {
        // One axis object draws both scales in turn, so it starts from its defaults each time and
        // nothing set for the x scale carries over to the y scale.
        m_axis.SetDefaults();
        m_axis.m_start = start;
        m_axis.m_end = end;
        m_axis.m_tickDirection = tickDirection;
        m_axis.m_labelArea = labelArea;
        SetScaleRange(m_axis, scale.minimum, scale.maximum);
        m_axis.m_color = scale.colour;
        m_axis.Draw(dc);
        // The labels have to be copied before the axis is used again. The x scale's come first in
        // the list, then the y scale's.
        m_scaleLabels.insert(m_scaleLabels.end(), m_axis.DrawnLabels().begin(), m_axis.DrawnLabels().end());
    };
    const LONG beyondTicks = BeyondTicks(m_axis);
    drawScale(m_xScale, POINT{m_areaRect.left, m_areaRect.top - kScaleGap},
              POINT{m_areaRect.right, m_areaRect.top - kScaleGap}, POINT{0, -1},
              RECT{client.left, client.top, client.right, m_areaRect.top - beyondTicks});
    drawScale(m_yScale, POINT{m_areaRect.left - kScaleGap, m_areaRect.top},
              POINT{m_areaRect.left - kScaleGap, m_areaRect.bottom}, POINT{-1, 0},
              RECT{client.left, client.top, m_areaRect.left - beyondTicks, client.bottom});
    m_lastDrawn = m_areaRect;
}

void CLStageControlDrawing::DrawRegion(CDC& dc, const RECT& region, COLORREF colour) {
    FillBevel(dc, region, 2, false, colour);
}

// A bevel needs a pixel on either side and at least one between them. Smaller tiles are reduced to
// their top and bottom lines, which coincide for the zero-height tiles that BuildTileOrder makes.
void CLStageControlDrawing::DrawTile(CDC& dc, const RECT& tile, COLORREF colour) {
    if (Width(tile) >= 3 && Height(tile) >= 3) {
        FillBevel(dc, tile, 1, false, colour);
        return;
    }
    DrawLine(dc, colour, tile.left, tile.top, tile.right, tile.top);
    DrawLine(dc, colour, tile.left, tile.bottom, tile.right, tile.bottom);
}

// The lines cross at the field's top left corner, not at its centre, because that corner is the
// position the control reports.
void CLStageControlDrawing::DrawCrosshair(CDC& dc, const RECT& fieldOfView, COLORREF colour) {
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_DASH, 1, colour});
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(m_areaRect.left, fieldOfView.top);
    dc.LineTo(m_areaRect.right, fieldOfView.top);
    dc.MoveTo(fieldOfView.left, m_areaRect.top);
    dc.LineTo(fieldOfView.left, m_areaRect.bottom);
    dc.RestoreDC(-1);
}

void CLStageControlDrawing::DrawFieldOfView(CDC& dc, const RECT& fieldOfView) {
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 1, kBlack});
    dc.SelectBrush(LogBrush{false, m_fieldOfView});
    dc.Rectangle(fieldOfView);
    dc.RestoreDC(-1);
    DrawCrosshair(dc, fieldOfView, kWhite);
}

void CLStageControlDrawing::DrawDraggedFieldOfView(CDC& dc, const RECT& fieldOfView) {
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 1, m_outline});
    dc.SelectBrush(LogBrush{true});
    dc.Rectangle(fieldOfView);
    dc.RestoreDC(-1);
    DrawCrosshair(dc, fieldOfView, m_outline);
    DrawCornerMarks(dc, fieldOfView, m_outline);
}

// Puts a filled right triangle outside each corner, 5 pixels off the field with legs of 15
// pointing away. For a field starting at (100, 100) the first one is (95, 95), (80, 95), (95, 80).
void CLStageControlDrawing::DrawCornerMarks(CDC& dc, const RECT& fieldOfView, COLORREF colour) {
    const RECT r = InflatedRect(fieldOfView, 5, 5);
    const int32_t d = kCornerLeg;
    const POINT marks[4][3] = {
        {{r.left, r.top}, {r.left - d, r.top}, {r.left, r.top - d}},
        {{r.right, r.top}, {r.right + d, r.top}, {r.right, r.top - d}},
        {{r.left, r.bottom}, {r.left - d, r.bottom}, {r.left, r.bottom + d}},
        {{r.right, r.bottom}, {r.right + d, r.bottom}, {r.right, r.bottom + d}},
    };
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 1, kBlack});
    dc.SelectBrush(LogBrush{false, colour});
    for (const auto& mark : marks)
        dc.Polygon(mark, 3);
    dc.RestoreDC(-1);
}

CLStageControl::CLStageControl(QWidget* parent) : CLBufferedPicture(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events would arrive only while a button is held, and the hover marks
    // could not follow the pointer.
    setMouseTracking(true);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { TimerTick(); });
}

// Uses the Windows convention for control notifications: the control's id in the low word, the
// code in the high word, and the control itself as the second parameter.
void CLStageControl::Notify(UINT code) {
    SendMessage(parentWidget(), WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(*this)), WORD(code)),
                PointerParam(this));
}

// Only stores the limits. The visible window follows at the next ApplyZoom, whereas TilesFit uses
// the new limits at once.
void CLStageControl::SetTravelLimits(double xMin, double xMax, double yMin, double yMax) {
    m_limits = SWindow{xMin, xMax, yMin, yMax};
}

void CLStageControl::SetFieldOfViewSize(double width, double height) {
    m_fovWidth = width;
    m_fovHeight = height;
    PlaceFieldOfView();
}

void CLStageControl::SetPosition(double x, double y, bool clamp) {
    m_x = x;
    m_y = y;
    // A home of exactly (0, 0) counts as not set yet, so the first position that differs from it
    // becomes the home against which ApplyZoom measures movement.
    if (m_homeX == 0 && m_homeY == 0) {
        m_homeX = x;
        m_homeY = y;
    }
    if (clamp)
        ClampWorld();
    PlaceFieldOfView();
}

void CLStageControl::GetPosition(double& x, double& y) const {
    x = m_x;
    y = m_y;
}

void CLStageControl::GetMaxPosition(double& x, double& y) const {
    GetVisibleExtent(x, y);
    x -= m_fovWidth;
    y -= m_fovHeight;
}

void CLStageControl::GetVisibleExtent(double& width, double& height) const {
    width = m_visible.xMax - m_visible.xMin;
    height = m_visible.yMax - m_visible.yMin;
}

// Offsets add up over the calls and move the visible window only when ApplyZoom next reads
// TravelWindow.
void CLStageControl::AddOffset(double dx, double dy) {
    m_offsetX += dx;
    m_offsetY += dy;
}

std::wstring CLStageControl::GetUnitText() const {
    static const wchar_t* const texts[] = {L"nm", L"\u00B5m", L"mm", L"cm", L"m"};
    return m_unit >= 0 && m_unit <= 4 ? texts[m_unit] : L"no Unit";
}

void CLStageControl::SetUnit(int32_t code) {
    m_unit = code;
    // A new unit changes the width of the y labels and with it the area's left edge, so the layout
    // comes first and the field of view is placed again after it.
    Layout();
    PlaceFieldOfView();
    SetScales(m_drawing.GetXScale().colour);
    update();
}

// Stored values are in metres: 0.0025 with code 2 becomes 2.5 mm. A code outside 0 to 4 leaves the
// value unchanged.
double CLStageControl::ToDisplayUnit(double value) const {
    static const double factors[] = {1e9, 1e6, 1000, 100, 1};
    return m_unit >= 0 && m_unit <= 4 ? value * factors[m_unit] : value;
}

double CLStageControl::FromDisplayUnit(double value) const {
    // Converting 1 yields the unit's factor, so both directions share one table, and the divisor
    // is never zero: 2.5 mm / 1000 is 0.0025.
    return value / ToDisplayUnit(1);
}

void CLStageControl::StartTimer(int32_t id, int32_t milliseconds) {
    if (id != 1)
        return;
    m_timer.start(milliseconds);
}

int32_t CLStageControl::ToPixelX(double x) const {
    return WorldToPixel(x, m_visible.xMin, m_visible.xMax, m_area.left, m_area.right);
}
int32_t CLStageControl::ToPixelY(double y) const {
    return WorldToPixel(y, m_visible.yMin, m_visible.yMax, m_area.top, m_area.bottom);
}
double CLStageControl::ToWorldX(int32_t px) const {
    return PixelToWorld(px, m_visible.xMin, m_visible.xMax, m_area.left, m_area.right);
}
double CLStageControl::ToWorldY(int32_t py) const {
    return PixelToWorld(py, m_visible.yMin, m_visible.yMax, m_area.top, m_area.bottom);
}

// Fits the visible window into the client rectangle at one scale for both axes and centres it
// along the axis with room to spare. It moves the area but not the field of view, so callers run
// PlaceFieldOfView afterwards.
void CLStageControl::Layout() {
    // The y scale's labels stand left of the area: long numbers of a small unit take more than the margin.
    RECT usable = InflatedRect(ClientRect(), -kMargin, -kMargin);
    usable.left =
        std::max<LONG>(usable.left, ClientRect().left + m_drawing.YScaleRoom(ToDisplayUnit(m_visible.yMin),
                                                                             ToDisplayUnit(m_visible.yMax)));
    const int32_t W = Width(usable), H = Height(usable);
    const double xr = m_visible.xMax - m_visible.xMin, yr = m_visible.yMax - m_visible.yMin;
    m_area = usable;
    if (W <= 0 || H <= 0 || xr <= 0 || yr <= 0)
        return; // an empty window keeps the whole usable rectangle
    if (yr / H <= xr / W) {
        // Width is the tighter side here. With 400 x 300 pixels for a window of 0.12 x 0.08, 400 /
        // 0.12 is rounded up to 3333.4 pixels per unit, the height becomes 266, and the area
        // starts (300 - 266) / 2 = 17 pixels down.
        const auto height = int32_t(RoundUpToTenth(W / xr) * yr);
        m_area.top = usable.top + (H - height) / 2;
        m_area.bottom = m_area.top + height;
    } else {
        const auto width = int32_t(RoundUpToTenth(H / yr) * xr);
        m_area.left = usable.left + (W - width) / 2;
        m_area.right = m_area.left + width;
    }
    m_drawing.SetAreaRect(m_area);
}

void CLStageControl::PlaceFieldOfView() {
    m_fieldOfView.left = ToPixelX(m_x);
    m_fieldOfView.top = ToPixelY(m_y);
    // The far edges come from the scaled size and not from mapping the far corner, so the field
    // keeps its pixel size wherever it stands. At 4 pixels per unit a width of 2.6 is always 10
    // pixels; mapping both edges would give 11 at position 0.2.
    m_fieldOfView.right = m_fieldOfView.left + LengthToPixels(m_fovWidth, m_visible.xMin, m_visible.xMax,
                                                              m_area.left, m_area.right);
    m_fieldOfView.bottom = m_fieldOfView.top + LengthToPixels(m_fovHeight, m_visible.yMin, m_visible.yMax,
                                                              m_area.top, m_area.bottom);
}

// Shifts the whole rectangle back inside and never shrinks it. Right and bottom are tested last,
// so a field larger than the area ends up aligned to those edges.
void CLStageControl::ClampPixels() {
    RECT& r = m_fieldOfView;
    if (r.left < m_area.left)
        r = OffsetRect(r, m_area.left - r.left, 0);
    if (r.top < m_area.top)
        r = OffsetRect(r, 0, m_area.top - r.top);
    if (r.right > m_area.right)
        r = OffsetRect(r, m_area.right - r.right, 0);
    if (r.bottom > m_area.bottom)
        r = OffsetRect(r, 0, m_area.bottom - r.bottom);
}

// The same rule as ClampPixels, but on the world position and against the visible window, which
// can be smaller than the travel when zoomed.
void CLStageControl::ClampWorld() {
    if (m_x < m_visible.xMin)
        m_x = m_visible.xMin;
    if (m_x + m_fovWidth > m_visible.xMax)
        m_x = m_visible.xMax - m_fovWidth;
    if (m_y < m_visible.yMin)
        m_y = m_visible.yMin;
    if (m_y + m_fovHeight > m_visible.yMax)
        m_y = m_visible.yMax - m_fovHeight;
}

// The result is only as fine as the pixel grid, which suits a mouse drag.
void CLStageControl::TakePositionFromPixels() {
    m_x = ToWorldX(m_fieldOfView.left);
    m_y = ToWorldY(m_fieldOfView.top);
}

void CLStageControl::SetScales(COLORREF colour) {
    m_drawing.SetScales({ToDisplayUnit(m_visible.xMin), ToDisplayUnit(m_visible.xMax), colour},
                        {ToDisplayUnit(m_visible.yMin), ToDisplayUnit(m_visible.yMax), colour});
}

bool CLStageControl::FitsArea() const {
    return Contains(m_area, m_fieldOfView);
}

CLStageControl::SWindow CLStageControl::TravelWindow() const {
    return SWindow{m_limits.xMin - m_offsetX, m_limits.xMax - m_offsetX, m_limits.yMin - m_offsetY,
                   m_limits.yMax - m_offsetY};
}

// Chooses the visible window for the current zoom and returns false if the field of view does not
// fit the resulting area. Below zoom 2 the whole travel is shown and notify has no effect.
bool CLStageControl::ApplyZoom(bool force, bool notify) {
    if (m_zoom < 2) {
        m_visible = TravelWindow();
        Layout();
        PlaceFieldOfView();
        if (!FitsArea())
            return false;
        if (IsRectEmpty(m_currentTile))
            SetScales(kBlack);
        update();
        return true;
    }
    const double halfX = (m_limits.xMax - m_limits.xMin) / m_zoom / 2;
    const double halfY = (m_limits.yMax - m_limits.yMin) / m_zoom / 2;
    // Unless forced, the view stays put while the position is within half a window of the last
    // centre on both axes, so small moves do not shift the map.
    if (!force && std::abs(m_x - m_homeX) <= halfX && std::abs(m_y - m_homeY) <= halfY)
        return true;

    const SWindow travel = TravelWindow();
    const SWindow previous = m_visible;
    m_homeX = m_x;
    m_homeY = m_y;
    // The position is the field's left or top edge, so adding the field's size on the far side
    // keeps the field in the middle. With limits 0 to 100, zoom 4, position 50 and width 3 the
    // window is 37.5 to 65.5. Near a travel limit the window is cut, not shifted: position 5 gives
    // 0 to 20.5.
    m_visible = SWindow{std::max(m_x - halfX, travel.xMin), std::min(m_x + halfX + m_fovWidth, travel.xMax),
                        std::max(m_y - halfY, travel.yMin), std::min(m_y + halfY + m_fovHeight, travel.yMax)};
    m_dragging = false;
    m_hover = false;
    Layout();
    PlaceFieldOfView();
    if (!FitsArea()) {
        // The area depends on the window, so putting the old window back also needs the layout and
        // the field's pixels computed again.
        m_visible = previous;
        Layout();
        PlaceFieldOfView();
        return false;
    }
    if (IsRectEmpty(m_currentTile))
        SetScales(kRecentredScale);
    update();
    if (notify)
        Notify(kPositionChanged);
    return true;
}

bool CLStageControl::Recentre(bool force) {
    return ApplyZoom(force, true);
}

// The field itself counts as one column and one row, hence the + 1; the tiles have to fit into the
// travel divided by the zoom.
bool CLStageControl::TilesFit(int32_t zoom, int32_t extraColumns, int32_t extraRows) const {
    return (extraColumns + 1) * m_fovWidth <= (m_limits.xMax - m_limits.xMin) / zoom &&
           (extraRows + 1) * m_fovHeight <= (m_limits.yMax - m_limits.yMin) / zoom;
}

// Finds the largest zoom at which the tiles fit, starting from the current one. With a travel of
// 100, a width of 3 and two extra columns, 9 units are needed, so the columns allow zoom 11 (9.09)
// but not 12 (8.33). The cap ends the search for a field without size, which fits at any zoom, and
// the result never drops below 1.
int32_t CLStageControl::FitZoomForTiles(int32_t extraColumns, int32_t extraRows) {
    int32_t zoom = std::max(1, m_zoom);
    while (zoom < kMaxZoom && TilesFit(zoom + 1, extraColumns, extraRows))
        ++zoom;
    while (zoom > 1 && !TilesFit(zoom, extraColumns, extraRows))
        --zoom;
    m_zoom = zoom;
    ApplyZoom(true, true);
    return zoom;
}

void CLStageControl::UpdateView(bool notify) {
    // Clamping comes before the notification, so a parent that reads the position in its handler
    // gets the corrected one.
    ClampWorld();
    PlaceFieldOfView();
    m_dragging = true;
    SetScales(kBlack);
    update();
    if (notify)
        Notify(kPositionChanged);
}

void CLStageControl::NudgePixel(int32_t direction) {
    // Indexed by the direction code counted from kNudgeUp, so the codes must stay consecutive in
    // the order up, down, left, right.
    static const POINT steps[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    if (direction < kNudgeUp || direction > kNudgeRight)
        return;
    // The start is taken only for the first step of a move; later steps keep it, so Draw goes on
    // showing where the move began.
    if (!m_dragging)
        m_start = m_fieldOfView;
    m_dragging = true;
    const POINT step = steps[direction - kNudgeUp];
    const RECT before = m_fieldOfView;
    m_fieldOfView = OffsetRect(m_fieldOfView, step.x, step.y);
    ClampPixels();
    // Only the arrow's own axis moves, by the length of one pixel unless the edge stops it: taking the
    // position from the pixels would round both axes down to the pixel grid.
    if (step.x != 0)
        m_x = m_fieldOfView.left == before.left + step.x
                  ? m_x + step.x * PixelLength(m_visible.xMin, m_visible.xMax, m_area.left, m_area.right)
                  : ToWorldX(m_fieldOfView.left);
    else
        m_y = m_fieldOfView.top == before.top + step.y
                  ? m_y + step.y * PixelLength(m_visible.yMin, m_visible.yMax, m_area.top, m_area.bottom)
                  : ToWorldY(m_fieldOfView.top);
    update();
    Notify(kPositionChanged);
}

// Spans the region from the field of view's present corner, with tiles as large as the field in
// pixels. Zero columns or rows remove the region and its tiles. Call it before BuildTileOrder,
// which takes the origin and the tile size from here.
void CLStageControl::SetTileGrid(int32_t columns, int32_t rows) {
    if (columns == 0 || rows == 0) {
        m_region = m_currentTile = RECT{};
        m_tiles.clear();
        m_tileCount = 0;
        update();
        return;
    }
    m_tileWidth = std::max<int32_t>(1, Width(m_fieldOfView));
    m_tileHeight = std::max<int32_t>(1, Height(m_fieldOfView));
    m_region.left = m_fieldOfView.left;
    m_region.top = m_fieldOfView.top;
    m_region.right = m_region.left + columns * m_tileWidth;
    // Tiles one pixel high get one more pixel row in the region: three rows give a height of 4.
    m_region.bottom = m_region.top + rows * m_tileHeight + (m_tileHeight == 1 ? 1 : 0);
    update();
}

void CLStageControl::BuildTileOrder(int32_t columns, int32_t rows, int32_t count) {
    if (columns < 1 || rows < 1)
        return;
    m_tileCount = count;
    update();
    // Only a count of 1 builds the list. Higher counts just let Draw show more of the tiles
    // already in it, so a run has to begin with 1.
    if (count != 1)
        return;
    m_tiles.clear();
    m_tiles.reserve(size_t(columns * rows));
    for (int32_t column = 0; column < columns; ++column)
        for (int32_t step = 0; step < rows; ++step) {
            // Odd columns run upwards, so consecutive tiles always touch. Two columns of three
            // rows give rows 0, 1, 2 and then 2, 1, 0.
            const int32_t row = column % 2 == 0 ? step : rows - 1 - step;
            RECT tile;
            tile.left = m_region.left + column * m_tileWidth;
            tile.right = tile.left + m_tileWidth;
            tile.top = m_region.top + row * m_tileHeight;
            tile.bottom = m_tileHeight == 1 ? tile.top : tile.top + m_tileHeight;
            m_tiles.push_back(tile);
        }
}

// The parent hears kPositionCommitted first, and kPositionChanged after the position is clamped
// and the drag has ended.
void CLStageControl::Commit() {
    Notify(kPositionCommitted);
    ClampWorld();
    PlaceFieldOfView();
    m_dragging = false;
    SetScales(kBlack);
    update();
    Notify(kPositionChanged);
}

void CLStageControl::TimerTick() {
    // The delay is counted in ticks, and the comparison comes before the increment: from a count
    // of 0, a delay of 2 is reached on the third tick.
    if (m_tickCount == m_currentDelay) {
        m_timer.stop();
        m_dragging = false;
        // A press without any movement ends the drag here but commits nothing.
        if (m_moved)
            Commit();
        m_tickCount = 0;
        m_start = m_fieldOfView;
        m_moved = false;
    }
    ++m_tickCount;
}

// The delay is a number of one-second ticks, not a time in milliseconds.
void CLStageControl::RestartCommitTimer(int32_t delay) {
    m_timer.stop();
    m_currentDelay = delay;
    StartTimer(1, 1000);
}

// The margin around the field lets the user grab it even when it is only a few pixels in size.
bool CLStageControl::IsNearFieldOfView(QPoint point) const {
    return PtInRect(InflatedRect(m_fieldOfView, kNearFieldOfView, kNearFieldOfView), ToPoint(point));
}

void CLStageControl::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !IsNearFieldOfView(point))
        return;
    m_start = m_fieldOfView;
    m_lastPoint = point;
    m_dragging = true;
    update();
    setFocus(Qt::MouseFocusReason);
    setCursor(Qt::SizeAllCursor);
}

void CLStageControl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // The comparison is exact, so holding another button together with the left one suspends the
    // drag and only updates the hover state.
    if (!m_dragging || event->buttons() != Qt::LeftButton) {
        m_hover = IsNearFieldOfView(point);
        update();
        return;
    }
    if (point == m_lastPoint)
        return;
    if (!PtInRect(ClientRect(), ToPoint(point))) {
        // The field stays where it was while the pointer is outside, and setting m_moved here
        // means that releasing the button still leads to a commit.
        m_outside = m_moved = m_hover = true;
        return;
    }
    if (m_outside) {
        // Following resumes only near the field of view, and from there without a jump.
        if (!IsNearFieldOfView(point))
            return;
        m_outside = false;
        // Taking the present point as the last one makes the first step after the return zero.
        m_lastPoint = point;
    }
    m_moved = true;
    const RECT before = m_fieldOfView;
    m_fieldOfView = OffsetRect(m_fieldOfView, point.x() - m_lastPoint.x(), point.y() - m_lastPoint.y());
    setCursor(Qt::SizeAllCursor);
    m_fieldOfView.right = m_fieldOfView.left + Width(before);
    m_fieldOfView.bottom = m_fieldOfView.top + Height(before);
    ClampPixels();
    // Must follow the clamping, or the reported position could lie beyond the area's edge.
    TakePositionFromPixels();
    update();
    Notify(kPositionChanged);
    m_lastPoint = point;
}

void CLStageControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    unsetCursor();
    // The drag state stays set until TimerTick clears it, so the start and the moved field both
    // remain visible during the delay.
    RestartCommitTimer(m_releaseDelay);
}

void CLStageControl::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) {
        CLBufferedPicture::keyPressEvent(event);
        return;
    }
    if (!m_dragging)
        m_start = m_fieldOfView;
    m_dragging = true;
    // An arrow moves by one whole field, so the new field adjoins the old one: position 10 with
    // width 3 goes to 13, unless UpdateView clamps it.
    if (key == Qt::Key_Left)
        m_x -= m_fovWidth;
    else if (key == Qt::Key_Right)
        m_x += m_fovWidth;
    else if (key == Qt::Key_Up)
        m_y -= m_fovHeight;
    else
        m_y += m_fovHeight;
    // Stops a commit still pending from an earlier key or drag, so that a series of presses ends
    // in a single commit.
    m_timer.stop();
    m_tickCount = 0;
    m_moved = true;
    UpdateView(true);
}

void CLStageControl::keyReleaseEvent(QKeyEvent* event) {
    // Qt sends release events in pairs with presses while a key is held; reacting to those would
    // start the commit delay too early.
    if (event->isAutoRepeat())
        return;
    m_tickCount = 0;
    RestartCommitTimer(m_keyDelay);
    update();
}

void CLStageControl::focusInEvent(QFocusEvent* event) {
    CLBufferedPicture::focusInEvent(event);
    update();
}

void CLStageControl::focusOutEvent(QFocusEvent* event) {
    CLBufferedPicture::focusOutEvent(event);
    update();
}

void CLStageControl::resizeEvent(QResizeEvent* event) {
    CLBufferedPicture::resizeEvent(event);
    // The position in world units survives a resize; only the area and the field's pixels are
    // computed anew, in this order.
    Layout();
    PlaceFieldOfView();
}

void CLStageControl::Draw(CDC& dc) {
    m_drawing.DrawBackground(dc, ClientRect());
    m_drawing.DrawArea(dc, ClientRect());
    // The scales' labels change with the range shown: only those painted now are recorded.
    platform::ForgetPaintedTexts(*this);
    const std::vector<C2DAxis::SLabel>& labels = m_drawing.GetScaleLabels();
    for (size_t slot = 0; slot < labels.size(); ++slot)
        platform::RecordPaintedText(*this, QString::fromStdWString(labels[slot].text),
                                    ToQRect(labels[slot].box), int(slot));
    const bool hasRegion = !IsRectEmpty(m_region);
    if (hasRegion) {
        m_drawing.DrawRegion(dc, m_region, kRegionColour);
        // A negative count draws nothing, and a count beyond the list draws what is there: 9 with
        // six tiles draws six.
        const auto count = std::min<size_t>(size_t(std::max(0, m_tileCount)), m_tiles.size());
        for (size_t i = 0; i < count; ++i) {
            // Keeps the last tile drawn, which ApplyZoom checks before it changes the scales.
            m_currentTile = m_tiles[i];
            m_drawing.DrawTile(dc, m_currentTile, kTileColour);
        }
    }
    // The region begins at the field's own corner, so drawing the field at rest would cover the
    // first tile.
    if (!m_dragging && !hasRegion)
        m_drawing.DrawFieldOfView(dc, m_fieldOfView);
    if (m_dragging) {
        // The start position goes first, so the dragged outline and its marks lie on top where the
        // two overlap.
        m_drawing.DrawFieldOfView(dc, m_start);
        m_drawing.DrawDraggedFieldOfView(dc, m_fieldOfView);
    }
    if (m_hover && !m_dragging)
        m_drawing.DrawCornerMarks(dc, m_fieldOfView, kWhite);
}
