/*
 * Paints the mark in layers that rely on their order: a wide band, a dotted line over it, the
 * label box, its text and a dot at the text's start.
 */
#include "render3d/core/XAxisMark.h"

void CLGrXAxisMark::Paint(CDC& dc) {
    const CLScaleTransform* transform = GetTransform();
    if (!transform || m_x < transform->m_xMin || m_x > transform->m_xMax)
        return;
    const int32_t px = int32_t(transform->XToPixel(m_x));
    const RECT plot = transform->GetPlotRect();
    dc.SaveDC();
    dc.SelectFont(m_labelFont);
    const std::wstring text(m_label.GetString());
    const SIZE extent = dc.GetTextExtent(text);
    const int32_t h = dc.GetTextHeight();
    const int32_t ty = plot.top + h;
    constexpr int32_t kBandWidth = 5;
    dc.SelectPen(LogPen{PS_SOLID, kBandWidth, m_fillColor});
    dc.MoveTo(px, plot.bottom);
    dc.LineTo(px, plot.top);
    dc.SelectPen(LogPen{PS_DOT, 1, m_lineColor});
    dc.SelectBrush(LogBrush{false, m_fillColor});
    dc.MoveTo(px, plot.bottom);
    dc.LineTo(px, plot.top);
    // The box is centred on the text baseline: with a text height of 12 it reaches from 7 above to
    // 7 below.
    dc.Rectangle(RECT{px, ty - (h >> 2) - 4, px + extent.cx + 8, ty + (h >> 2) + 4});
    dc.SetBkColor(m_fillColor);
    dc.SetTextColor(m_lineColor);
    dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    dc.TextOut(px + 2, ty, text);
    dc.SelectPen(LogPen{PS_SOLID, 1, m_lineColor});
    dc.SelectBrush(LogBrush{false, m_lineColor});
    dc.Ellipse(RECT{px - 3, ty - 3, px + 3, ty + 3});
    // Undoes the pens, brush, font, colours and alignment set since SaveDC.
    dc.RestoreDC(-1);
}
