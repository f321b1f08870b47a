/*
 * Declares the bar and the graph that holds it, both graphic objects that paint through a scale
 * transform. Bars enter the graph as copies, so later changes to the template don't reach it.
 */
#pragma once
// Bar charts: a graph owns its bars, each a filled, outlined rectangle in value units.

#include "foundation/gui/LineGraph.h"

#include <memory>
#include <vector>

class CLSingleBar : public CLGrObject {
public:
    CLSingleBar() = default;
    CLSingleBar(double xLeft, double xRight, double yTop, double yBottom, COLORREF fill)
        : m_xLeft(xLeft), m_xRight(xRight), m_yTop(yTop), m_yBottom(yBottom), m_fill(fill) {}
    // Copies the rectangle and the colour.
    void CopyFrom(const CLSingleBar& other);

    void SetColor(COLORREF fill) { m_fill = fill; }
    COLORREF GetColor() const { return m_fill; }
    void SetLabelFont(const LogFont& font, COLORREF color);
    void GetLabelFont(LogFont& font) const { font = m_labelFont.font; }
    void Paint(CDC& dc) override;

    // Edges in value units. The graph's extent queries take m_xRight and m_yTop as the larger ones
    // without comparing, whereas painting accepts either order.
    double m_xLeft = 0;
    double m_xRight = 0;
    double m_yTop = 0;
    double m_yBottom = 0;

private:
    COLORREF m_labelColor = RGB(0, 0, 0);
    CLGrLabelFont m_labelFont;
    COLORREF m_fill = RGB(0, 0, 255);
};

class CLBarGraph : public CLGrObject {
public:
    CLBarGraph() = default;

    // A new bar with the template's rectangle and colour.
    void AddBar(const CLSingleBar& bar, QWidget* window);
    void DeleteAllBars() { m_bars.clear(); }
    size_t GetBarCount() const { return m_bars.size(); }
    // An index out of range throws std::out_of_range. The reference stays valid while bars are
    // added, since the vector holds pointers, but not after DeleteAllBars.
    const CLSingleBar& GetBar(size_t index) const { return *m_bars.at(index); }
    // The graph's own colour, independent of the fill each bar is painted with.
    COLORREF GetColor() const { return m_color; }

    void SetTransform(CLScaleTransform* transform) override;
    void Paint(CDC& dc) override;
    bool IsScaledBy(const CLScaleTransform* transform) const override { return transform == m_transform; }
    double GetMaxY(const CLScaleTransform* transform) const override;
    double GetMaxX(const CLScaleTransform* transform) const override;
    double GetMinY(const CLScaleTransform* transform) const override;
    double GetMinX(const CLScaleTransform* transform) const override;

private:
    std::vector<std::unique_ptr<CLSingleBar>> m_bars;
    COLORREF m_color = RGB(0, 0, 255);
};
