/*
 * Draws a box in oblique view with up to three planes and two markers across it, and lets the user
 * drag a plane along the current axis. Layout derives the corners from the window size,
 * ValueToPoint turns a value into a point on an edge, and Plane builds the outline, text place and
 * grab strip there; painting and hit testing share this path. A move without a button sets m_hot,
 * a press needs it, and a release clears it. Dragging just sends messages: the stored plane values
 * change through SetPlaneValue alone.
 */
#include "controls/pictures/SeriesScanCtrl.h"

#include "foundation/gui/RectHelpers.h"

#include <QCursor>
#include <QMouseEvent>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

using Helper = CLSeriesScanCtrlHelper;

// Reach of the grab strip to either side of a plane's line, in pixels.
constexpr int32_t kGrab = 3;
constexpr int32_t kTickLength = 5;
// In tenths of a degree, so the z label is turned by 89.9 degrees.
constexpr int32_t kZLabelEscapement = 899;
// Pixels between the y label's foot and the receding edge it stands beside.
constexpr double kYLabelGap = 4;

// The plane's three edge points, then the same points one pixel inward.
std::array<POINT, 6> Doubled(POINT a, POINT b, POINT c, POINT inward) {
    const auto in = [inward](POINT p) { return POINT{p.x + inward.x, p.y + inward.y}; };
    // The inner points run backwards, so that a single polyline goes out along the edges and
    // returns one pixel beside them, without a stroke across the plane.
    return {a, b, c, in(c), in(b), in(a)};
}

// start + extent x (value - minimum) / (maximum - minimum), truncated; start for an empty range.
int32_t Map(int32_t start, int32_t extent, int32_t value, int32_t minimum, int32_t maximum) {
    // Keeps the division below from dividing by zero.
    if (maximum == minimum)
        return start;
    // Start 10, extent 190 and value 50 in the range 0 to 200 give 10 + 47.5, cut to 57. A
    // negative extent runs the other way, which the depth axis uses for y.
    return start + int32_t(double(extent) / double(maximum - minimum) * double(value - minimum));
}

LogFont LabelFont(int32_t escapement) {
    LogFont font;
    font.face = L"Arial";
    font.height = -11;
    font.weight = 700;
    font.escapement = escapement;
    return font;
}

void DrawPoints(CDC& dc, const LogPen& pen, const POINT* points, int count) {
    dc.SaveDC();
    dc.SelectPen(pen);
    // Leaves the gaps of dashed and dotted pens clear instead of filling them with the background
    // colour.
    dc.SetBkMode(TRANSPARENT);
    dc.Polyline(points, count);
    dc.RestoreDC(-1);
}

void Polyline(CDC& dc, const LogPen& pen, std::initializer_list<POINT> points) {
    DrawPoints(dc, pen, points.begin(), int(points.size()));
}

void DrawPlanePart(CDC& dc, const std::array<POINT, 6>& points, int style, COLORREF colour) {
    DrawPoints(dc, LogPen{style, 1, colour}, points.data(), int(points.size()));
}

} // namespace

// A client of 300 by 300 with margin 10 gives thirds of 100. The front face then spans (10, 100)
// to (200, 290), and the back face is the same rectangle moved by (90, -90), from (100, 10) to
// (290, 200).
Helper::SBox Helper::Layout(const RECT& client, int32_t margin) {
    SBox box{};
    box.L = client.left;
    box.T = client.top;
    box.R = client.right;
    box.B = client.bottom;
    box.w3 = (box.R - box.L) / 3;
    box.h3 = (box.B - box.T) / 3;
    box.m = margin;
    box.frontTopLeft = {box.L + box.m, box.T + box.h3};
    box.frontTopRight = {box.R - box.w3, box.T + box.h3};
    box.frontBottomLeft = {box.L + box.m, box.B - box.m};
    box.frontBottomRight = {box.R - box.w3, box.B - box.m};
    // Taking the margin off the thirds makes the back face end exactly one margin from the right
    // and top edges.
    const int32_t dx = box.w3 - box.m, dy = -(box.h3 - box.m);
    const auto back = [dx, dy](POINT p) { return POINT{p.x + dx, p.y + dy}; };
    box.backTopLeft = back(box.frontTopLeft);
    box.backTopRight = back(box.frontTopRight);
    box.backBottomLeft = back(box.frontBottomLeft);
    box.backBottomRight = back(box.frontBottomRight);
    return box;
}

POINT Helper::ValueToPoint(const SBox& box, int32_t orientation, int32_t value, int32_t minimum,
                           int32_t maximum) {
    switch (orientation) {
    case kHorizontal:
        return {Map(box.m, (box.R - box.w3) - box.m, value, minimum, maximum), box.B - box.m};
    case kDepth:
        // Depth moves both coordinates, right and up along the receding edge from the front face's
        // lower right corner.
        return {Map(box.R - box.w3, box.w3 - box.m, value, minimum, maximum),
                Map(box.B - box.m, -(box.h3 - box.m), value, minimum, maximum)};
    default:
        // The minimum lies at the top and values grow downwards. In the 300 by 300 box with range
        // 0 to 200, the value 50 lands at y = 100 + 47 = 147.
        return {box.L + box.m, Map(box.h3, (box.B - box.m) - box.h3, value, minimum, maximum)};
    }
}

Helper::SPlane Helper::Plane(const SBox& box, int32_t orientation, POINT at) {
    SPlane plane{};
    const int32_t dx = box.w3 - box.m, dy = box.h3 - box.m;
    if (orientation == kHorizontal) {
        const int32_t x = at.x;
        // The visible half climbs the front face and recedes over the top, and the hidden half
        // takes the bottom and the back. Together they close the parallelogram, but they are kept
        // apart so that Draw can put box edges between them.
        plane.visible = Doubled({x, box.B - box.m}, {x, box.T + box.h3}, {x + dx, box.T + box.m}, {1, 0});
        plane.hidden = Doubled({x, box.B - box.m}, {x + dx, box.B - box.h3}, {x + dx, box.T + box.m}, {1, 0});
        plane.text = RECT{x - 40, box.B - box.m, x + 40, box.B};
        plane.grab = RECT{x - kGrab, box.T + box.h3, x + kGrab, box.B - box.m};
    } else if (orientation == kDepth) {
        const int32_t width = (box.R - box.w3) - (box.L + box.m), height = (box.B - box.m) - (box.T + box.h3);
        // Here the point is the plane's lower right corner, and the rest follows from the size of
        // the front face. In the 300 by 300 box the point (200, 290) gives left 10 and top 100,
        // the front face itself.
        const int32_t left = at.x - width, top = at.y - height;
        plane.visible = Doubled({left, top}, {at.x, top}, {at.x, at.y}, {-1, 1});
        plane.hidden = Doubled({at.x, at.y}, {left, at.y}, {left, top}, {1, -1});
        plane.text = RECT{left, at.y - 15, at.x, at.y};
        // A depth plane is gripped along its top edge, not over its whole face.
        plane.grab = RECT{left, top - kGrab, at.x, top + kGrab};
    } else {
        const int32_t y = at.y;
        plane.visible = Doubled({box.L + box.m, y}, {box.R - box.w3, y}, {box.R - box.m, y - dy}, {0, 1});
        plane.hidden = Doubled({box.L + box.m, y}, {box.L + box.w3, y - dy}, {box.R - box.m, y - dy}, {0, 1});
        plane.text = RECT{box.R - box.w3, y - 10, box.R, y + 10};
        plane.grab = RECT{box.L + box.m, y - kGrab, box.R - box.w3, y + kGrab};
    }
    return plane;
}

// These lengths have to match the extents in ValueToPoint, or a dragged plane would run ahead of
// the cursor or lag behind it. For depth the horizontal part counts, since the drag measures x
// there.
int32_t Helper::DragLength(const SBox& box, int32_t orientation) {
    switch (orientation) {
    case kHorizontal:
        return (box.R - box.w3) - box.m;
    case kDepth:
        return box.w3 - box.m;
    default:
        return (box.B - box.m) - box.h3;
    }
}

int32_t Helper::RecedingAngle(const SBox& box) {
    const double rise = box.h3 - box.m, run = box.w3 - box.m;
    const double length = std::sqrt(rise * rise + run * run);
    // Both sides are zero when the margin equals a third of the client in each direction, and the
    // quotient below would be undefined.
    if (length == 0)
        return 0;
    // In tenths of a degree, as font escapements are: rise 90 and run 120 give length 150, an
    // angle of 36.87 degrees and the result 368.
    return int32_t(std::asin(rise / length) * 1800 / std::numbers::pi);
}

CLSeriesScanCtrl::CLSeriesScanCtrl(QWidget* parent) : CLBufferedPicture(parent) {
    // Without tracking Qt sends moves only while a button is down, so m_hot would never be set and
    // no drag could begin.
    setMouseTracking(true);
}

bool CLSeriesScanCtrl::Create(const RECT& rect, QWidget* parent, UINT id) {
    Place(rect, parent, id);
    return true;
}

void CLSeriesScanCtrl::SetAxisLabels(const std::wstring& x, const std::wstring& y, const std::wstring& z) {
    m_axisLabels = {x, y, z};
}

void CLSeriesScanCtrl::SetRange(int32_t minimum, int32_t maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
}

void CLSeriesScanCtrl::SetPlaneValue(int plane, int32_t value) {
    // Callers count planes from 1 while the arrays count from 0; other numbers are ignored.
    if (plane >= 1 && plane <= 3)
        m_planeValues[size_t(plane - 1)] = value;
}

void CLSeriesScanCtrl::SetValueText(int plane, const std::wstring& text) {
    if (plane >= 1 && plane <= 3)
        m_valueTexts[size_t(plane - 1)] = text;
}

void CLSeriesScanCtrl::SetMarkerValue(int marker, int32_t value) {
    if (marker >= 1 && marker <= 2)
        m_markerValues[size_t(marker - 1)] = value;
}

CLSeriesScanCtrl::SPlane CLSeriesScanCtrl::PlaneOf(int index) const {
    // Worked out afresh on each call, so a resize or a changed range or value needs no cached
    // geometry to be renewed.
    const auto box = Helper::Layout(ClientRect(), m_margin);
    return Helper::Plane(
        box, m_orientation,
        Helper::ValueToPoint(box, m_orientation, m_planeValues[size_t(index)], m_minimum, m_maximum));
}

CLSeriesScanCtrl::SPlane CLSeriesScanCtrl::MarkerOf(int index) const {
    const auto box = Helper::Layout(ClientRect(), m_margin);
    // Markers are placed on the vertical axis whatever the current orientation is.
    return Helper::Plane(
        box, Helper::kVertical,
        Helper::ValueToPoint(box, Helper::kVertical, m_markerValues[size_t(index)], m_minimum, m_maximum));
}

bool CLSeriesScanCtrl::IsMarkerDrawn(int index) const {
    // With both markers on, a negative value hides that marker. The single first marker below is
    // shown without regard to its value or to the orientation.
    if (m_markersShown)
        return m_orientation == Helper::kVertical && m_markerValues[size_t(index)] >= 0;
    return index == 0 && m_firstMarkerAlone;
}

// Mind the parameter order: plane 2 comes first, then 1, then 3. The strips are 10 pixels high and
// use the vertical mapping in any orientation.
void CLSeriesScanCtrl::GetPlaneRects(RECT& plane2, RECT& plane1, RECT& plane3) const {
    const auto box = Helper::Layout(ClientRect(), m_margin);
    std::array<RECT, 3> rects{};
    for (size_t i = 0; i < 3; ++i) {
        const int32_t y =
            Helper::ValueToPoint(box, Helper::kVertical, m_planeValues[i], m_minimum, m_maximum).y;
        rects[i] = RECT{box.L + box.m, y - 5, box.R - box.w3, y + 5};
    }
    plane1 = rects[0];
    plane2 = rects[1];
    plane3 = rects[2];
}

void CLSeriesScanCtrl::GetLabelRects(RECT& y, RECT& z) const {
    // Both rectangles date from the last DrawLabels call, so they follow a resize only after the
    // next paint.
    y = m_yLabelRect;
    z = m_zLabelRect;
}

int32_t CLSeriesScanCtrl::GetYLabelEscapement() const {
    return Helper::RecedingAngle(Helper::Layout(ClientRect(), m_margin));
}

void CLSeriesScanCtrl::Notify(WORD low, WORD event, LPARAM value) {
    SendMessage(parentWidget(), WM_SERIES_SCAN, MAKEWPARAM(low, event), value);
}

WORD CLSeriesScanCtrl::HitTest(QPoint point) const {
    const POINT p{point.x(), point.y()};
    // The lowest index wins where strips overlap, which suits Draw, where plane 0 lies on top.
    // Plane 0 is tested without its shown flag, since Draw paints its visible part without asking
    // for it.
    for (int i = 0; i < 3; ++i)
        if ((i == 0 || m_planeShown[size_t(i)]) && PtInRect(PlaneOf(i).grab, p))
            return WORD(kNoPlane + 1 + i);
    return kNoPlane;
}

void CLSeriesScanCtrl::ResetDrag() {
    m_hot = kNoPlane;
    unsetCursor();
    m_dragStartValue = -1;
    m_dragging = false;
    m_dragStart = QPoint(0, 0);
}

void CLSeriesScanCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (!m_interactive)
        return;
    const QPoint point = event->position().toPoint();
    // Moves without a button do nothing but hover: they choose the plane a later press will take,
    // and the cursor that announces it.
    if (event->buttons() == Qt::NoButton) {
        const WORD hit = HitTest(point);
        if (hit != kNoPlane) {
            m_hot = hit;
            setCursor(m_orientation == Helper::kVertical ? Qt::SizeVerCursor
                      : m_orientation == Helper::kDepth  ? Qt::SizeBDiagCursor
                                                         : Qt::SizeHorCursor);
        } else if (m_hot != kNoPlane) {
            unsetCursor();
            m_hot = kNoPlane;
        }
        return;
    }
    if (!m_dragging || !m_draggingAllowed || !(event->buttons() & Qt::LeftButton))
        return;
    // Measured from where the drag began and not from the last move, so the truncation below does
    // not add up over many small moves.
    const int32_t change =
        m_orientation == Helper::kVertical ? point.y() - m_dragStart.y() : point.x() - m_dragStart.x();
    const int32_t length = Helper::DragLength(Helper::Layout(ClientRect(), m_margin), m_orientation);
    // With a range of 0 to 200 over 190 pixels, a move of 19 pixels changes the value by 20.
    const int32_t valueChange = length == 0 ? 0 : int32_t(double(change) * (m_maximum - m_minimum) / length);
    // Added to the value from the start of the drag. The plane itself stays put until the owner
    // answers the message by setting a new plane value.
    m_dragValue = m_dragStartValue + valueChange;
    Notify(m_hot, kValueChanged, LPARAM(m_dragValue));
}

void CLSeriesScanCtrl::mousePressEvent(QMouseEvent* event) {
    // The plane comes from the last hover and is not looked up again here, so a press with no move
    // before it starts nothing.
    if (!m_interactive || event->button() != Qt::LeftButton || m_hot == kNoPlane)
        return;
    m_dragStart = event->position().toPoint();
    m_dragging = true;
    // Undoes the numbering of HitTest, where the array index i is returned as kNoPlane + 1 + i.
    m_dragStartValue = m_planeValues[size_t(m_hot - kNoPlane - 1)];
    // A release without any move then commits the starting value and not one left from an earlier
    // drag.
    m_dragValue = m_dragStartValue;
    Notify(m_hot, kDragStarted, 0);
}

void CLSeriesScanCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_interactive || event->button() != Qt::LeftButton || m_hot == kNoPlane)
        return;
    // Has to come before ResetDrag, which clears m_hot and with it the plane number the message
    // carries. The closing kDragEnded therefore names kNoPlane.
    if (m_reportOnRelease && m_draggingAllowed)
        Notify(m_hot, kValueCommitted, LPARAM(m_dragValue));
    ResetDrag();
    Notify(kNoPlane, kDragEnded, 0);
}

void CLSeriesScanCtrl::TrackHover() {
    // During a drag the cursor may well be off the grab strip, and resetting then would break the
    // drag off.
    if (m_hot == kNoPlane || m_dragging)
        return;
    // Asks for the real cursor position, because a plane can be moved away under a resting mouse,
    // which sends no move event.
    if (HitTest(mapFromGlobal(QCursor::pos())) == kNoPlane)
        ResetDrag();
}

void CLSeriesScanCtrl::DrawLabels(CDC& dc) {
    const auto box = Helper::Layout(ClientRect(), m_margin);
    dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_labelText);
    // Turned texts start at their reference point, as the font's escapement turns them about it: the y
    // label starts above the box's front top left corner, its foot a few pixels clear of the receding edge.
    const int32_t receding = Helper::RecedingAngle(box);
    dc.SelectFont(LabelFont(receding));
    m_yLabelRect = RECT{box.m - 5, box.h3 - 100, box.m + 195, box.h3};
    const double angle = receding / 1800.0 * std::numbers::pi, clearance = dc.GetTextHeight() + kYLabelGap;
    // Steps back at a right angle to the receding edge: the sine part goes left and the cosine
    // part up. At angle 0 the label would simply be raised by the clearance.
    dc.TextOut(box.frontTopLeft.x - int32_t(std::lround(std::sin(angle) * clearance)),
               box.frontTopLeft.y - int32_t(std::lround(std::cos(angle) * clearance)), m_axisLabels[1]);

    dc.SelectFont(LabelFont(kZLabelEscapement));
    m_zLabelRect = RECT{box.m - 15, box.h3, box.m, box.B - 5};
    const int32_t middle = (m_zLabelRect.top + m_zLabelRect.bottom) / 2;
    // The turned text runs upwards from its start, so it begins half its length below the middle.
    // With the middle at 197 and a text 60 long it starts at 227 and ends near 167.
    dc.TextOut(m_zLabelRect.left, middle + dc.GetTextExtent(m_axisLabels[2]).cx / 2, m_axisLabels[2]);

    dc.SelectFont(LabelFont(0));
    const int32_t centre = (box.L + box.R) / 2;
    const RECT xLabel{centre - 40, box.T + box.h3 - 15, centre + 40, box.T + box.h3};
    dc.DrawText(m_axisLabels[0], xLabel, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    constexpr int32_t kTextMargin = 2;
    // Half the text width rounded up, plus the margin: a text 31 wide gives 16 + 2 = 18. Draw
    // keeps just this part free of plane lines, not the whole 80-pixel label box.
    const int32_t half = (dc.GetTextExtent(m_axisLabels[0]).cx + 1) / 2 + kTextMargin;
    m_xLabelText = RECT{std::max(xLabel.left, centre - half), xLabel.top,
                        std::min(xLabel.right, centre + half), xLabel.bottom};
    dc.RestoreDC(-1);
}

std::vector<std::pair<int, RECT>> CLSeriesScanCtrl::ValueTextPlaces() const {
    std::vector<std::pair<int, RECT>> places;
    for (int i : {0, 1, 2})
        if (m_planeShown[size_t(i)])
            places.emplace_back(i, PlaneOf(i).text);
    // Along x for planes side by side, along y for planes one over the other.
    const bool alongX = m_orientation == Helper::kHorizontal;
    const auto start = [alongX](RECT& r) -> LONG& { return alongX ? r.left : r.top; };
    const auto end = [alongX](RECT& r) -> LONG& { return alongX ? r.right : r.bottom; };
    const auto shift = [&](RECT& r, LONG by) {
        start(r) += by;
        end(r) += by;
    };
    // Planes on the same pixel keep the order of their values along the axis.
    const auto box = Helper::Layout(ClientRect(), m_margin);
    const POINT low = Helper::ValueToPoint(box, m_orientation, m_minimum, m_minimum, m_maximum);
    const POINT high = Helper::ValueToPoint(box, m_orientation, m_maximum, m_minimum, m_maximum);
    // On the depth axis y falls as the value grows, so the direction is -1 and, of two planes on
    // the same pixel, the larger value gets the upper text.
    const int64_t direction = (alongX ? high.x - low.x : high.y - low.y) < 0 ? -1 : 1;
    std::sort(places.begin(), places.end(), [&](auto& a, auto& b) {
        if (start(a.second) != start(b.second))
            return start(a.second) < start(b.second);
        return direction * m_planeValues[size_t(a.first)] < direction * m_planeValues[size_t(b.first)];
    });
    // Pushes each text past the one before it. Texts 20 high with tops at 100, 105 and 130 move to
    // 100, 120 and 140; this needs the sorted order from above.
    for (size_t k = 1; k < places.size(); ++k)
        if (const LONG overlap = end(places[k - 1].second) - start(places[k].second); overlap > 0)
            shift(places[k].second, overlap);
    // Texts pushed past the control's edge go back in, pushing the ones before them.
    RECT client = ClientRect();
    if (!places.empty())
        if (const LONG over = end(places.back().second) - end(client); over > 0)
            shift(places.back().second, -over);
    // Walks from the last text back to the second. If the control ends at 150, the last text above
    // returns to 130 and the others follow to 110 and 90. For an empty list the condition fails
    // before anything is indexed.
    for (size_t k = places.size(); k-- > 1;)
        if (const LONG overlap = end(places[k - 1].second) - start(places[k].second); overlap > 0)
            shift(places[k - 1].second, -overlap);
    return places;
}

void CLSeriesScanCtrl::DrawValueTexts(CDC& dc) {
    dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    dc.SelectFont(LabelFont(0));
    QStringList texts, described;
    for (const auto& [i, place] : ValueTextPlaces()) {
        texts.push_back(QString::fromStdWString(m_valueTexts[size_t(i)]));
        dc.SetTextColor(m_planeTextColours[size_t(i)]);
        dc.DrawText(m_valueTexts[size_t(i)], place, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        described.push_back(QStringLiteral("%1 at %2,%3,%4,%5")
                                .arg(QString::fromStdWString(m_valueTexts[size_t(i)]))
                                .arg(place.left)
                                .arg(place.top)
                                .arg(place.right)
                                .arg(place.bottom));
    }
    dc.RestoreDC(-1);
    // The painted texts, and their places, for whoever reads the screen.
    setAccessibleName(texts.join(QStringLiteral("; ")));
    setAccessibleDescription(described.join(QStringLiteral("; ")));
}

void CLSeriesScanCtrl::DrawTick(CDC& dc, int32_t value) const {
    const auto box = Helper::Layout(ClientRect(), m_margin);
    const POINT at = Helper::ValueToPoint(box, m_orientation, value, m_minimum, m_maximum);
    // The tick points into the front face: to the right from its left edge, or upwards from its
    // bottom edge.
    if (m_orientation == Helper::kVertical)
        DrawLine(dc, m_tickColour, at.x, at.y, at.x + kTickLength, at.y);
    else
        DrawLine(dc, m_tickColour, at.x, at.y, at.x, at.y - kTickLength);
}

void CLSeriesScanCtrl::DrawTicks(CDC& dc) const {
    // One section would divide by zero below.
    if (m_sections <= 1)
        return;
    const int32_t second = m_planeValues[1], third = m_planeValues[2];
    // Planes at 0 and 100 with 4 sections give 33.3 + 0.5, cut to a step of 33.
    const auto step = int32_t(std::abs(std::trunc(double(third - second) / (m_sections - 1) + 0.5)));
    // A step of zero would keep the loop below from ever advancing.
    if (step == 0)
        return;
    const int32_t low = std::min(second, third), high = std::max(second, third);
    // Stops half a step short of the end, so that rounding cannot put a tick right beside the last
    // one. With step 33 the ticks are 0, 33 and 66; 99 lies beyond 83.5 and is dropped in favour
    // of the exact 100.
    for (int32_t value = low; value <= high - step / 2.0; value += step)
        DrawTick(dc, value);
    DrawTick(dc, high);
}

void CLSeriesScanCtrl::Draw(CDC& dc) {
    const RECT client = ClientRect();
    const auto box = Helper::Layout(client, m_margin);
    // Nothing else erases the window, so the background has to be filled before anything is drawn.
    dc.FillSolidRect(client, m_background);
    const LogPen solid{PS_SOLID, 1, m_outline};
    const LogPen dashed{PS_DASH, 1, m_outline};
    Polyline(dc, solid,
             {box.frontTopLeft, box.frontBottomLeft, box.frontBottomRight, box.backBottomRight,
              box.backTopRight, box.backTopLeft, box.frontTopLeft});
    Polyline(dc, dashed, {box.frontBottomLeft, box.backBottomLeft, box.backTopLeft});
    Polyline(dc, dashed, {box.backBottomLeft, box.backBottomRight});
    const bool planes = m_orientation != Helper::kNone;
    if (planes) {
        // Must run before the clip below is set, as it measures the x label's text rectangle that
        // the clip leaves out.
        DrawLabels(dc);
        // The x label stands on the box's top face, which the planes cross: their lines leave its text free.
        dc.SaveDC();
        dc.ExcludeClipRect(m_xLabelText);
        // Drawn from the last plane to the first, so plane 0 covers the others where they cross.
        for (int i : {2, 1, 0})
            if (m_planeShown[size_t(i)])
                DrawPlanePart(dc, PlaneOf(i).hidden, PS_SOLID, m_planeColours[size_t(i)]);
        for (int i : {0, 1})
            if (IsMarkerDrawn(i))
                DrawPlanePart(dc, MarkerOf(i).hidden, PS_DOT, m_markerColour);
    }
    // The front edges follow the hidden halves and cover them where they cross, which makes those
    // halves look as if they lay behind the box's front.
    Polyline(dc, solid, {box.frontTopLeft, box.frontTopRight, box.backTopRight});
    Polyline(dc, solid, {box.frontTopRight, box.frontBottomRight});
    // Leaves before the RestoreDC below, because the matching SaveDC was made only when planes are
    // drawn.
    if (!planes)
        return;
    for (int i : {2, 1})
        if (m_planeShown[size_t(i)])
            DrawPlanePart(dc, PlaneOf(i).visible, PS_SOLID, m_planeColours[size_t(i)]);
    for (int i : {0, 1})
        if (IsMarkerDrawn(i))
            DrawPlanePart(dc, MarkerOf(i).visible, PS_DOT, m_markerColour);
    DrawPlanePart(dc, PlaneOf(0).visible, PS_SOLID, m_planeColours[0]);
    // Lifts the clip, so that value texts and ticks may be drawn where the x label stands.
    dc.RestoreDC(-1);
    if (m_valueTextsShown)
        DrawValueTexts(dc);
    if (m_ticksShown)
        DrawTicks(dc);
    if (m_hoverTracking)
        TrackHover();
}
