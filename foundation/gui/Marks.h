/*
 * Declares chart marks that share the transform and draw order of CLGrObject but keep their
 * positions differently. The interval mark stores quantities in axis units, and the triangle mark
 * inherits those points and SetPoints while painting them its own way. The range marker stores
 * pixel edges, along with indices and grab flags that its owner can read and set directly.
 */
#pragma once
// Chart objects that mark positions rather than data: two vertical lines at two x positions, a
// measured pair of profile points with their projections, and a draggable x band.

#include "foundation/Quantity.h"
#include "foundation/gui/LineGraph.h"

class CLGrXIntervallMark : public CLGrObject {
public:
    CLGrXIntervallMark() = default;

    // Stores the points as given, without sorting them; a change shows at the next Paint.
    void SetPoints(const CQuantity& x1, const CQuantity& y1, const CQuantity& x2, const CQuantity& y2);
    void SetColor(BYTE red, BYTE green, BYTE blue);
    void Paint(CDC& dc) override;
    int GetDrawOrder() const override { return kDrawOrderMark; }

    CQuantity GetX1() const { return m_x1; }
    CQuantity GetX2() const { return m_x2; }

    COLORREF m_secondColor = RGB(230, 230, 230);
    COLORREF m_lineColor = RGB(250, 230, 230);
    CLGrLabelFont m_labelFont;

protected:
    CQuantity m_x1;
    CQuantity m_x2;
    CQuantity m_y1;
    CQuantity m_y2;
};

class CLGrXTriangleMark : public CLGrXIntervallMark {
public:
    // Replaces the pale line colour of the base, which the first pen of Paint uses.
    CLGrXTriangleMark() { m_lineColor = RGB(0, 0, 0); }

    void Paint(CDC& dc) override;
    int GetDrawOrder() const override { return kDrawOrderFront; }

    // Suppresses the diagonal even when x and y have the same unit; the projections are then drawn
    // in dark blue instead of grey.
    bool m_noDiagonal = false;

private:
    void DrawValueLabel(CDC& dc, POINT p1, POINT p2, const CQuantity& value, COLORREF color) const;
};

class CLRangeMarker : public CLGrObject {
public:
    static constexpr int kCursorArrow = 0;
    static constexpr int kCursorSizeWE = 1;
    static constexpr int kCursorSizeAll = 2;

    // Created by dragging: the right edge is grabbed, so that the drag moves it.
    CLRangeMarker();
    CLRangeMarker(double leftX, double rightX, double topY, double bottomY);

    void SetTransform(CLScaleTransform* transform) override;
    void Paint(CDC& dc) override;
    // Claims every transform, not just the one that was set.
    bool IsScaledBy(const CLScaleTransform*) const override { return true; }

    // Takes the edges in either order, and neither checks them against the plot nor changes the
    // indices.
    void SetEdges(double a, double b);
    void MoveEdge(double x, double y);
    void OnButtonDown(int32_t x, int32_t y, UINT flags);
    void HandleMouse(int32_t x, int32_t y, int event);
    bool HitLeftHandle(int32_t x, int32_t y);
    bool HitRightHandle(int32_t x, int32_t y);
    // The left handle is tested first, and a hit there skips the right one, so the left edge wins
    // where the handles of a narrow band overlap.
    bool HitHandles(int32_t x, int32_t y) { return HitLeftHandle(x, y) || HitRightHandle(x, y); }
    void SetCursorKind(int kind);
    int GetCursorKind() const { return m_cursorKind; }

    double GetLeft() const { return m_leftX; }
    double GetRight() const { return m_rightX; }
    bool IsMoving() const { return m_moving; }
    // Set when a press lands in the grab area; until then it is (0, 0).
    POINT GetGrabPoint() const { return m_grabPoint; }
    POINT GetCurrentPoint() const { return m_currentPoint; }
    RECT GetBand() const { return m_band; }

    bool m_leftGrabbed = false;
    bool m_rightGrabbed = false;
    // Indices belonging to the edges, -1 for none. MoveEdge swaps them when the edges cross;
    // assigning them here does not move an edge.
    int32_t m_leftIndex = -1;
    int32_t m_rightIndex = -1;
    int32_t m_leftIndexAtGrab = -1;
    int32_t m_rightIndexAtGrab = -1;
    // In create mode the first press places the band and sets m_created; later presses test the
    // handles and the grab area.
    bool m_createMode = false;
    bool m_created = false;
    COLORREF m_fill = RGB(0, 0, 200);
    LogFont m_font{L"Arial", -12, 400, 0, false};
    CLGrLabelFont m_labelFont;

private:
    void Rebuild();
    bool WithinPlot(double x) const;

    bool m_moving = false;
    // Pixel positions with their fractions; Rebuild cuts them to whole pixels for the rectangles.
    double m_leftX = -1;
    double m_rightX = -1;
    double m_topY = 0;
    double m_bottomY = 0;
    RECT m_band{0, 0, 0, 0};
    RECT m_grab{0, 0, 0, 0};
    POINT m_grabPoint{0, 0};
    POINT m_currentPoint{0, 0};
    RECT m_rightHandle{0, 0, 0, 0};
    RECT m_leftHandle{0, 0, 0, 0};
    int m_cursorKind = kCursorArrow;
};
