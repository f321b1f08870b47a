#pragma once
// Point markers, the polyline drawing that every line graph uses, and the label font of chart marks.

#include "foundation/gui/GrObject.h"

#include <list>
#include <string>

class CLGraphMarker {
public:
    static constexpr int kNone = 0;
    static constexpr int kSquare = 1;
    static constexpr int kCircle = 2;
    static constexpr int kTriangleUp = 3;
    static constexpr int kTriangleDown = 4;

    CLGraphMarker(int kind, COLORREF fill, COLORREF line, int32_t halfWidth, int32_t halfHeight);
    virtual ~CLGraphMarker() = default;

    void Select(CDC& dc);
    void Deselect(CDC& dc);
    bool IsVisible() const { return m_kind != kNone; }
    int32_t GetHalfWidth() const { return m_halfWidth; }
    int32_t GetHalfHeight() const { return m_halfHeight; }
    void Draw(POINT point, CDC& dc);

    int m_kind;
    COLORREF m_fill;
    COLORREF m_line;

private:
    int32_t m_halfWidth;
    int32_t m_halfHeight;
    LogBrush m_previousBrush;
    LogPen m_previousPen;
    bool m_selected = false;
};

// The font that chart marks measure and draw their value labels with.
struct CLGrLabelFont {
    LogFont font{L"ARIAL", -9, 100, 0, false};
    std::wstring format = L"%3.2f";

    int32_t GetTextWidth(CDC& dc, const std::wstring& text) const;
    int32_t GetTextHeight(CDC& dc, const std::wstring& text) const;
    // Left edge at x + 3, vertical middle at y.
    void DrawLabel(int32_t x, int32_t y, CDC& dc, const std::wstring& text) const;
};

class CLGrAbstractLineGraph : public CLGrObject {
public:
    CLGrAbstractLineGraph() = default;

    void EnableMarkerShadow() { m_markerShadow = true; }
    void DisableMarkerShadow() { m_markerShadow = false; }

    // Longest piece drawn with one polyline call; neighbouring pieces share a point.
    static constexpr int kPieceLength = 100;

    COLORREF m_lineColor = RGB(0, 0, 0);
    CLGraphMarker m_marker{CLGraphMarker::kNone, 255, RGB(255, 255, 255), 3, 3};
    bool m_markerShadow = false;
    int m_penStyle = PS_SOLID;
    int m_penWidth = 0;

protected:
    // Draws the points (pixels) clipped to the plot, as connected stretches that end at the indices
    // of the break list, then the markers.
    void DrawPolyline(CDC& dc, const POINT* points, int count, std::list<int> breaks);
    // One polyline call; a hook so that the pieces can be observed.
    virtual void DrawPiece(CDC& dc, const POINT* points, int count) { dc.Polyline(points, count); }
};
