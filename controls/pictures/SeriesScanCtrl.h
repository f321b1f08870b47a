#pragma once
// The series-scan panel's picture: the scanned volume as a box in oblique projection with up to three
// planes cut along the series direction, two marker planes, axis labels, value texts and section ticks.
// The operator drags the planes; the parent hears of it by message 1524 and owns the values.

#include "controls/pictures/BufferedPicture.h"
#include "foundation/gui/WindowMessage.h"

#include <array>
#include <string>
#include <vector>

constexpr UINT WM_SERIES_SCAN = 1524;

// The box, its edges and the planes' shapes for a client rectangle; no state of its own.
class CLSeriesScanCtrlHelper {
public:
    static constexpr int32_t kNone = 0, kVertical = 1, kDepth = 2, kHorizontal = 3;

    struct SBox {
        int32_t L, T, R, B, w3, h3, m;
        POINT frontTopLeft, frontTopRight, frontBottomLeft, frontBottomRight;
        POINT backTopLeft, backTopRight, backBottomLeft, backBottomRight;
    };
    // A plane's part in front of the box and its hidden part, each a 3-point edge doubled one pixel
    // inward; the rectangle of its value text and the rectangle that grabs it.
    struct SPlane {
        std::array<POINT, 6> visible;
        std::array<POINT, 6> hidden;
        RECT text;
        RECT grab;
    };

    static SBox Layout(const RECT& client, int32_t margin);
    // The point of a value on the series axis; a range without extent maps every value to its start.
    static POINT ValueToPoint(const SBox& box, int32_t orientation, int32_t value, int32_t minimum,
                              int32_t maximum);
    static SPlane Plane(const SBox& box, int32_t orientation, POINT at);
    // Pixels that the whole range spans along the orientation's drag direction.
    static int32_t DragLength(const SBox& box, int32_t orientation);
    // The angle of the receding edge in tenths of a degree.
    static int32_t RecedingAngle(const SBox& box);
};

class CLSeriesScanCtrl : public CLBufferedPicture {
public:
    static constexpr WORD kNoPlane = 30;
    static constexpr WORD kValueChanged = 0x22, kValueCommitted = 0x23, kDragStarted = 0x24,
                          kDragEnded = 0x25;

    explicit CLSeriesScanCtrl(QWidget* parent = nullptr);

    bool Create(const RECT& rect, QWidget* parent, UINT id);

    void SetBackgroundColour(COLORREF colour) { m_background = colour; }
    void SetOutlineColour(COLORREF colour) { m_outline = colour; }
    void SetLabelTextColour(COLORREF colour) { m_labelText = colour; }
    void SetPlane1Colour(COLORREF colour) { m_planeColours[0] = colour; }
    void SetTickColour(COLORREF colour) { m_tickColour = colour; }
    void SetMarkerColour(COLORREF colour) { m_markerColour = colour; }
    void SetMargin(int32_t margin) { m_margin = margin; }
    void SetAxisLabels(const std::wstring& x, const std::wstring& y, const std::wstring& z);
    void SetRange(int32_t minimum, int32_t maximum);
    // Planes and markers count from 1.
    void SetPlaneValue(int plane, int32_t value);
    void SetValueText(int plane, const std::wstring& text);
    void SetMarkerValue(int marker, int32_t value);
    void SetOrientation(int32_t orientation) { m_orientation = orientation; }
    void SetPlane2Shown(bool shown) { m_planeShown[1] = shown; }
    void SetPlane3Shown(bool shown) { m_planeShown[2] = shown; }
    void SetValueTextsShown(bool shown) { m_valueTextsShown = shown; }
    void SetTicksShown(bool shown) { m_ticksShown = shown; }
    void SetSections(int32_t sections) { m_sections = sections; }
    void SetInteractive(bool interactive) { m_interactive = interactive; }
    void SetHoverTracking(bool tracking) { m_hoverTracking = tracking; }
    void SetReportOnRelease(bool report) { m_reportOnRelease = report; }
    void SetMarkersShown(bool shown) { m_markersShown = shown; }
    void SetFirstMarkerAlone(bool alone) { m_firstMarkerAlone = alone; }
    void SetDraggingAllowed(bool allowed) { m_draggingAllowed = allowed; }

    // The vertical orientation's grab rectangles: plane 2, plane 1, plane 3.
    void GetPlaneRects(RECT& plane2, RECT& plane1, RECT& plane3) const;
    // The y and z labels' rectangles as last drawn.
    void GetLabelRects(RECT& y, RECT& z) const;
    int32_t GetYLabelEscapement() const;
    WORD GetHotPlane() const { return m_hot; }
    int32_t GetOrientation() const { return m_orientation; }
    // 0 x, 1 y, 2 z.
    const std::wstring& GetAxisLabel(size_t axis) const { return m_axisLabels.at(axis); }
    // The text drawn beside a plane, counted from 1.
    const std::wstring& GetValueText(int plane) const { return m_valueTexts.at(size_t(plane - 1)); }
    // Where the shown planes' texts are drawn, by plane index from 0: beside their planes, moved apart
    // along the series axis where planes lie too close for their texts.
    std::vector<std::pair<int, RECT>> ValueTextPlaces() const;
    bool IsInteractive() const { return m_interactive; }
    bool IsDragging() const { return m_dragging; }

    void Draw(CDC& dc) override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    using SPlane = CLSeriesScanCtrlHelper::SPlane;

    void Notify(WORD low, WORD event, LPARAM value);
    SPlane PlaneOf(int index) const; // planes 0 to 2
    SPlane MarkerOf(int index) const;
    bool IsMarkerDrawn(int index) const;
    // The hot plane under the point, or kNoPlane.
    WORD HitTest(QPoint point) const;
    void ResetDrag();
    void DrawLabels(CDC& dc);
    // Draws the value texts and describes them with their places.
    void DrawValueTexts(CDC& dc);
    void DrawTicks(CDC& dc) const;
    void DrawTick(CDC& dc, int32_t value) const;
    void TrackHover();

    COLORREF m_background = 0x808080;
    COLORREF m_outline = 0;
    COLORREF m_labelText = 0;
    std::array<COLORREF, 3> m_planeColours{0x00FFFF, 0x46CD46, 0x0000C8};
    std::array<COLORREF, 3> m_planeTextColours{0x00FFFF, 0, 0};
    COLORREF m_tickColour = 0;
    COLORREF m_markerColour = 0xB4B4B4;
    std::array<std::wstring, 3> m_axisLabels{L"X ???", L"Y ??? ", L"Z ???"};
    std::array<int32_t, 3> m_planeValues{128, 30, 200};
    std::array<int32_t, 2> m_markerValues{-1, -1};
    std::array<std::wstring, 5> m_valueTexts{L"???", L"???", L"???", L"???", L"???"};
    std::array<bool, 3> m_planeShown{true, true, true};
    bool m_valueTextsShown = true;
    bool m_ticksShown = false;
    int32_t m_sections = 0;
    bool m_interactive = true;
    bool m_hoverTracking = false;
    bool m_reportOnRelease = false;
    bool m_markersShown = true;
    bool m_firstMarkerAlone = false;
    bool m_draggingAllowed = true;
    RECT m_yLabelRect{};
    RECT m_zLabelRect{};
    // Where the x label's text stands, which the planes crossing the box's top face leave free.
    RECT m_xLabelText{};
    WORD m_hot = kNoPlane;
    bool m_dragging = false;
    QPoint m_dragStart;
    int32_t m_dragStartValue = -1;
    int32_t m_orientation = CLSeriesScanCtrlHelper::kDepth;
    int32_t m_margin = 30;
    int32_t m_minimum = 0;
    int32_t m_maximum = 255;
    int32_t m_dragValue = 0;
};
