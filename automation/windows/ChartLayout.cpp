/*
 * Divides a chart's rectangle into areas for titles, labels and plot, and paints the value axis
 * and the titles into them. LayOut comes first, since the drawing methods take its result.
 * Measuring and drawing share SetUpValueAxis, so the label column is sized for the labels that are
 * later painted. Changes to the device context are wrapped in SaveDC and RestoreDC.
 */
#include "automation/windows/ChartLayout.h"

#include "foundation/gui/Axis2D.h"

#include <algorithm>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
// Between a title and the labels or the plot beside it.
constexpr LONG kTextGap = 2;
// Around the chart: room for the colour bar left of the labels and the end label right of the plot.
constexpr LONG kSideMargin = 20;
// Below the plot: the x labels and the painters' strip beneath them.
constexpr LONG kBottomMargin = 40;
constexpr LONG kBottomStrip = 20;

LONG Width(const RECT& rect) {
    return rect.right - rect.left;
}

SIZE ExtentIn(CDC& dc, const LogFont& font, const CString& text) {
    if (text.IsEmpty())
        return SIZE{0, 0};
    dc.SaveDC();
    dc.SelectFont(font);
    const SIZE extent = dc.GetTextExtent(text.GetString());
    dc.RestoreDC(-1);
    return extent;
}

SChartText PaintText(CDC& dc, const LogFont& font, COLORREF colour, const CString& text, POINT at) {
    dc.SaveDC();
    dc.SelectFont(font);
    dc.SetTextColor(colour);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SetBkMode(TRANSPARENT);
    const SIZE extent = dc.GetTextExtent(text.GetString());
    dc.TextOut(at.x, at.y, text.GetString());
    dc.RestoreDC(-1);
    // The text is aligned to its top left corner, so the box it covers starts at the given point.
    return SChartText{text.GetString(), RECT{at.x, at.y, at.x + extent.cx, at.y + extent.cy}};
}

} // namespace

std::wstring LeadingWordsWithin(CDC& dc, std::wstring text, LONG length) {
    // The caller must have selected the font to measure with. Whole words are dropped from the end
    // along with the spaces before them: "Mean grey value" becomes "Mean grey", then "Mean". A
    // single word that is too wide leaves an empty text, never part of a word.
    while (!text.empty() && dc.GetTextExtent(text).cx > length) {
        const size_t space = text.find_last_of(L' ');
        // If only spaces precede the cut, find_last_not_of returns npos, and adding 1 wraps it to
        // 0.
        text.resize(space == std::wstring::npos ? 0 : text.find_last_not_of(L' ', space) + 1);
    }
    return text;
}

CChartLayout::CChartLayout(const LogFont& labelFont, const LogFont& captionFont)
    : m_labelFont(labelFont), m_captionFont(captionFont) {}

SChartLayout CChartLayout::LayOut(CDC& dc, const RECT& rect, const CChartValueScale& scale,
                                  const CString& xTitle, const CString& caption) const {
    // Accepts a rectangle with swapped edges; the areas below count on left before right and top
    // before bottom.
    const RECT r{std::min(rect.left, rect.right) + 2, std::min(rect.top, rect.bottom) + 4,
                 std::max(rect.left, rect.right) - 2, std::max(rect.top, rect.bottom) - 2};
    const LONG labelHeight = ExtentIn(dc, m_labelFont, L"0").cy;
    const LONG captionHeight = ExtentIn(dc, m_captionFont, caption).cy;
    const SIZE xTitleExtent = ExtentIn(dc, m_labelFont, xTitle);
    // The top label stands centred on the plot's top edge, below the head line.
    const LONG headBottom = r.top + std::max(labelHeight, captionHeight) + kTextGap;
    // With r.top 4, labels 12 high and a caption 16 high, the head ends at 4 + 16 + 2 = 22 and the
    // plot starts at 28.
    const LONG plotTop = headBottom + labelHeight / 2;
    const LONG plotBottom = r.bottom - kBottomMargin;
    // An x title 30 wide needs 34 to the right of the plot; one of 10 would need 14, so the margin
    // of 20 holds.
    const LONG plotRight = r.right - std::max(kSideMargin, xTitleExtent.cx + 2 * kTextGap);
    SChartLayout layout;
    layout.inner = r;
    layout.valueTicks = CChartValueScale::TickCountFor(plotBottom - plotTop, labelHeight, kMostTicks);
    // The label column is as wide as its widest label, with the tick and a pixel either side of it.
    C2DAxis axis;
    // The plot's left edge depends on the label widths, so the axis is measured at x = 0 first.
    // Only the widths are used, and they do not depend on that position.
    SetUpValueAxis(axis, scale, POINT{0, plotBottom}, POINT{0, plotTop}, layout.valueTicks);
    dc.SaveDC();
    dc.SelectFont(m_labelFont);
    LONG widest = 0;
    for (const C2DAxis::SLabel& label : axis.Labels(dc))
        widest = std::max(widest, Width(label.box));
    dc.RestoreDC(-1);
    // With r.left 2 and a widest label of 24, the plot starts at 2 + 20 + 24 + 2 + 2 = 50.
    const LONG plotLeft = r.left + kSideMargin + widest + LONG(axis.m_tickLength) + 2;
    layout.head = RECT{r.left + kSideMargin, r.top, plotRight, headBottom};
    layout.valueLabels = RECT{r.left + kSideMargin, headBottom, plotLeft, plotBottom};
    layout.plot = RECT{plotLeft, plotTop, plotRight, plotBottom};
    layout.xLabels = RECT{plotLeft, plotBottom, plotRight, r.bottom - kBottomStrip};
    // Above the end label, which stands centred under the plot's right edge.
    layout.xTitle = RECT{plotRight + kTextGap, plotBottom - xTitleExtent.cy,
                         plotRight + kTextGap + xTitleExtent.cx, plotBottom};
    return layout;
}

void CChartLayout::SetUpValueAxis(C2DAxis& axis, const CChartValueScale& scale, POINT low, POINT high,
                                  int32_t ticks) const {
    axis.SetDefaults();
    axis.m_tickDirection = POINT{-2, 0};
    axis.m_tickLength = 2;
    axis.m_fontHeight = -m_labelFont.height;
    axis.m_color = kBlack;
    axis.m_centredTicks = false;
    axis.m_drawMinorTicks = false;
    // The plot's top is the room above the highest value, no value of its own.
    axis.m_drawEnd = false;
    scale.ApplyTo(axis, low, high, ticks);
}

void CChartLayout::DrawValueAxis(CDC& dc, C2DAxis& axis, const CChartValueScale& scale,
                                 const SChartLayout& layout, LONG x, const RECT& labelColumn,
                                 bool labelTheCorner) const {
    const POINT bottom{x, layout.plot.bottom};
    const POINT top{x, layout.plot.top};
    SetUpValueAxis(axis, scale, bottom, top, layout.valueTicks);
    axis.m_labelArea = labelColumn;
    axis.m_drawFirstLabel = labelTheCorner;
    axis.Draw(dc);
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 0, kBlack});
    dc.MoveTo(bottom.x, bottom.y);
    dc.LineTo(top.x, top.y);
    dc.RestoreDC(-1);
}

std::vector<SChartText> CChartLayout::DrawTitles(CDC& dc, const SChartLayout& layout,
                                                 const CString& valueTitle, const CString& xTitle,
                                                 const CString& caption, COLORREF captionColour) const {
    std::vector<SChartText> drawn;
    const RECT& head = layout.head;
    LONG captionLeft = head.left;
    if (!valueTitle.IsEmpty()) {
        drawn.push_back(PaintText(dc, m_labelFont, kBlack, valueTitle, POINT{head.left, head.top}));
        // Leaves the width of one digit between the value title and the caption.
        captionLeft = drawn.back().place.right + ExtentIn(dc, m_labelFont, L"0").cx;
    }
    dc.SaveDC();
    dc.SelectFont(m_captionFont);
    // The caption may fill only what the value title leaves of the head line. If no room is left,
    // it shrinks to nothing and is not drawn.
    const CString shown(LeadingWordsWithin(dc, caption.GetString(), head.right - captionLeft).c_str());
    dc.RestoreDC(-1);
    if (!shown.IsEmpty()) {
        const LONG width = ExtentIn(dc, m_captionFont, shown).cx;
        // Centred on the whole head line unless that would run into the value title. In a head
        // from 0 to 200 with captionLeft 80, a caption 100 wide would start at 50 and moves to 80;
        // one 20 wide stays at 90.
        const LONG left = std::max(captionLeft, (head.left + head.right - width) / 2);
        drawn.push_back(PaintText(dc, m_captionFont, captionColour, shown, POINT{left, head.top}));
    }
    if (!xTitle.IsEmpty())
        drawn.push_back(
            PaintText(dc, m_labelFont, kBlack, xTitle, POINT{layout.xTitle.left, layout.xTitle.top}));
    return drawn;
}
