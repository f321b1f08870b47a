#pragma once
// The background lattice of a chart: a plain grid of fixed spacings, and a self-scaling grid that
// labels both axes and writes their titles with units.

#include "foundation/gui/GrObject.h"

#include <string>

class CLGrGrid : public CLGrObject {
public:
    CLGrGrid() = default;

    void SetXSpacing(double spacing) { m_xSpacing = spacing; }
    void SetYSpacing(double spacing) { m_ySpacing = spacing; }
    void SetColor(COLORREF color) { m_color = color; }
    COLORREF GetColor() const { return m_color; }
    void Paint(CDC& dc) override;
    int GetDrawOrder() const override { return kDrawOrderGrid; }

protected:
    // Draws the lines from start to end in steps of the spacing (1 when it is 0), each across the
    // other axis from low to high (pixels), into the plot area.
    void DrawLines(CDC& dc, double xStart, double xEnd, double xSpacing, double yStart, double yEnd,
                   double ySpacing) const;

    COLORREF m_color = RGB(192, 192, 192);
    double m_xSpacing = 1.0;
    double m_ySpacing = 1.0;
};

class CLHintGrid : public CLGrGrid {
public:
    CLHintGrid() { m_color = RGB(228, 228, 128); }

    void SetLabels(const std::wstring& xTitle, const std::wstring& xUnit, const std::wstring& yTitle,
                   const std::wstring& yUnit);
    void Paint(CDC& dc) override;

    // The spacing the grid chooses for a range.
    static double HintSpacing(double range);

private:
    std::wstring m_xTitle = L"X-Label";
    std::wstring m_yTitle = L"Y-Label";
    std::wstring m_xUnit;
    std::wstring m_yUnit;
};
