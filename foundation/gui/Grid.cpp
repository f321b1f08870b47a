/*
 * Draws chart lattices in the pixel coordinates of the scale transform. The plain grid rounds its
 * start and end to multiples of its spacing; the hint grid derives the spacing from the range,
 * then adds titles and two labelled axes. Both select their pen inside a saved DC state and leave
 * the lines to DrawLines, which relies on them having checked that a transform is set.
 */
#include "foundation/gui/Grid.h"

#include "foundation/Quantity.h"
#include "foundation/gui/Axis2D.h"

#include <cmath>

namespace {

// A zero spacing would divide by zero in Paint and keep the loops of DrawLines from advancing.
double StepOf(double spacing) {
    return spacing == 0 ? 1.0 : spacing;
}

std::wstring TitleWithUnit(const std::wstring& title, const std::wstring& unit) {
    return unit.empty() ? title : title + L" / " + unit;
}

} // namespace

void CLGrGrid::DrawLines(CDC& dc, double xStart, double xEnd, double xSpacing, double yStart, double yEnd,
                         double ySpacing) const {
    const CLScaleTransform& t = *m_transform;
    const RECT plot = t.GetPlotRect();
    dc.SaveDC();
    // Paint passes ends that can lie outside the range, so the clip cuts off what sticks out. The
    // RestoreDC at the end lifts it again.
    dc.IntersectClipRect(
        RECT{plot.left, plot.bottom, int32_t(t.XToPixel(t.m_xMax)), int32_t(t.YToPixel(t.m_yMax))});
    const int32_t top = int32_t(t.YToPixel(yEnd));
    const int32_t bottom = int32_t(t.YToPixel(yStart));
    const int32_t left = int32_t(t.XToPixel(xStart));
    const int32_t right = int32_t(t.XToPixel(xEnd));
    // The loops allow 1e-9 of a step beyond the end, so that rounding does not lose the last line:
    // 3 * 0.1 gives 0.30000000000000004, just above an end of 0.3.
    const double xStep = StepOf(xSpacing);
    const double yStep = StepOf(ySpacing);
    // Positions by index, so that rounding does not add up along the lattice.
    for (int64_t i = 0; xStart + i * xStep <= xEnd + 1e-9 * std::fabs(xStep); ++i) {
        const int32_t x = int32_t(t.XToPixel(xStart + i * xStep));
        dc.MoveTo(x, bottom);
        dc.LineTo(x, top);
    }
    for (int64_t i = 0; yStart + i * yStep <= yEnd + 1e-9 * std::fabs(yStep); ++i) {
        const int32_t y = int32_t(t.YToPixel(yStart + i * yStep));
        dc.MoveTo(left, y);
        dc.LineTo(right, y);
    }
    dc.RestoreDC(-1);
}

void CLGrGrid::Paint(CDC& dc) {
    if (!m_transform)
        return;
    const CLScaleTransform& t = *m_transform;
    const double xs = StepOf(m_xSpacing);
    const double ys = StepOf(m_ySpacing);
    const double xStart = std::trunc(t.m_xMin / xs) * xs;
    const double xEnd = (std::trunc(t.m_xMax / xs) + 1) * xs;
    const double yRatio = t.m_yMin / ys;
    // Truncation goes towards zero, so a negative ratio is lowered by 1 first: a minimum of -2.5
    // with spacing 1 gives trunc(-3.5), a start of -3. An exact -2 also starts at -3, one line
    // further out than needed.
    const double yStart = (yRatio < 0 ? std::trunc(yRatio - 1) : std::trunc(yRatio)) * ys;
    // Goes one step past the truncated maximum: 7.3 with spacing 2 gives (3 + 1) * 2 = 8.
    const double yEnd = (std::trunc(t.m_yMax / ys) + 1) * ys;
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 0, m_color});
    DrawLines(dc, xStart, xEnd, xs, yStart, yEnd, ys);
    dc.RestoreDC(-1);
}

void CLHintGrid::SetLabels(const std::wstring& xTitle, const std::wstring& xUnit, const std::wstring& yTitle,
                           const std::wstring& yUnit) {
    m_xTitle = xTitle;
    m_xUnit = xUnit;
    m_yTitle = yTitle;
    m_yUnit = yUnit;
}

// Takes a power of ten, then five times that if it would give more than 10 steps. Range 100 gives
// 10; range 50 gives 1, which means 50 steps, so it becomes 5. The negated test also sends NaN to
// the fallback of 1.
double CLHintGrid::HintSpacing(double range) {
    if (!(range > 0))
        return 1.0;
    double spacing = std::pow(10.0, std::trunc(std::log10(range) - 1));
    if (range / spacing > 10)
        spacing *= 5;
    return spacing;
}

void CLHintGrid::Paint(CDC& dc) {
    if (!m_transform)
        return;
    const CLScaleTransform& t = *m_transform;
    const RECT plot = t.GetPlotRect();
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 0, m_color});
    // This inner save covers clipping, fonts, text colour and alignment; its restore after the
    // titles leaves the pen selected for the axes.
    dc.SaveDC();
    // The lattice starts at the range minimum itself, not at a multiple of the spacing.
    DrawLines(dc, t.m_xMin, t.m_xMax, HintSpacing(t.m_xMax - t.m_xMin), t.m_yMin, t.m_yMax,
              HintSpacing(t.m_yMax - t.m_yMin));

    // Measured before the new font is selected, so it is half the height of the caller's font, and
    // at least 1.
    const int32_t fontHeight = std::max(1, dc.GetTextHeight() / 2);
    const LogFont flat{L"", fontHeight, 400, 0, false};
    LogFont upright = flat;
    // Escapement counts tenths of a degree, so the text is turned by 89.9 degrees and runs
    // upwards.
    upright.escapement = 899;
    dc.SelectFont(flat);
    dc.SetTextColor(RGB(100, 100, 100));
    dc.SetBkMode(TRANSPARENT);
    const std::wstring xText = TitleWithUnit(m_xTitle, m_xUnit);
    const std::wstring yText = TitleWithUnit(m_yTitle, m_yUnit);
    // The title height, taken with the flat font still selected, becomes the margin on all four
    // sides of the label area.
    const int32_t h = dc.GetTextExtent(xText).cy;
    const RECT label{plot.left + h, plot.top + h, plot.right - h, plot.bottom - h};
    dc.SetTextAlign(TA_CENTER);
    dc.TextOut((label.left + label.right) / 2, label.top - h, xText);
    dc.SetTextAlign(TA_LEFT);
    dc.SelectFont(upright);
    // Upward text begins at its lower end, so it starts half its length below the middle to be
    // centred.
    dc.TextOut(label.right, (label.top + label.bottom) / 2 + dc.GetTextExtent(yText).cx / 2, yText);
    dc.RestoreDC(-1);

    const auto configure = [&label](C2DAxis& axis, double min, double max) {
        // Both ends are divided by one power of ten, taken from the middle of the range. With a
        // decade of 3, a range of 2000 to 6000 is labelled 2 to 6.
        const double scale = std::pow(10.0, CQuantity((min + max) / 2, CUnit()).GetDecade());
        axis.m_labelArea = label;
        axis.m_tickCount = 7;
        axis.m_min = min / scale;
        axis.SetMax(max / scale);
        axis.m_fontHeight = 12;
        axis.m_drawEnd = false;
        axis.m_drawMinorTicks = false;
        axis.m_color = RGB(0, 0, 0);
    };
    C2DAxis xAxis;
    configure(xAxis, t.m_xMin, t.m_xMax);
    // Both axes start at the same corner pixel; the -1 keeps them inside the right and bottom
    // edges, and the ticks point into the area.
    xAxis.m_start = POINT{label.left, label.bottom - 1};
    xAxis.m_end = POINT{label.right - 1, label.bottom - 1};
    xAxis.m_tickDirection = POINT{0, -2};
    xAxis.Draw(dc);
    C2DAxis yAxis;
    configure(yAxis, t.m_yMin, t.m_yMax);
    yAxis.m_start = POINT{label.left, label.bottom - 1};
    yAxis.m_end = POINT{label.left, label.top};
    yAxis.m_tickDirection = POINT{2, 0};
    yAxis.Draw(dc);
    dc.RestoreDC(-1);
}
