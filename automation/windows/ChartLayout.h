#pragma once
// Where a quantification chart puts its parts, the same in the image window's charts and the Quantify
// page's graphs: the value axis's title and the caption on a line above the plot, clear of the curves; a
// value label column as wide as its widest label; as many value labels as the plot's height holds apart;
// the x labels below the plot and the x axis's title right of the plot's lower end, clear of it too.

#include "automation/windows/ChartValueScale.h"
#include "platform/dc/DC.h"

#include <string>
#include <vector>

class C2DAxis;

// A text a chart painted and the box it took, in the painter's coordinates.
struct SChartText {
    std::wstring text;
    RECT place{};
    // Painted a quarter turn upwards, read from the place's bottom to its top.
    bool upwards = false;
};

struct SChartLayout {
    // The chart's rectangle less a small inset, which the painters' strips below the x labels share.
    RECT inner{};
    RECT head{};
    RECT valueLabels{};
    RECT plot{};
    RECT xLabels{};
    RECT xTitle{};
    // Of the value labels and the grid's lines along the value axis.
    int32_t valueTicks = 1;
};

// The text's leading words that the length holds whole in the DC's font: a cramped chart shows fewer
// words, never a cut one, and none where not even the first fits.
std::wstring LeadingWordsWithin(CDC& dc, std::wstring text, LONG length);

class CChartLayout {
public:
    // At most this many ticks along either axis.
    static constexpr int32_t kMostTicks = 12;

    // Labels and titles in the label font; a caption in its own font.
    CChartLayout(const LogFont& labelFont, const LogFont& captionFont);

    // The parts in the rectangle for the values of the scale, an x title and a caption (either empty for
    // none).
    SChartLayout LayOut(CDC& dc, const RECT& rect, const CChartValueScale& scale, const CString& xTitle,
                        const CString& caption) const;
    // The labelled value axis from the low end's pixel to the high end's, its labels left of it.
    void SetUpValueAxis(C2DAxis& axis, const CChartValueScale& scale, POINT low, POINT high,
                        int32_t ticks) const;
    // The value axis at x along the plot, its labels in the column (the corner's first one too, or not),
    // and its line along the whole plot, which the axis starts only at its first tick.
    void DrawValueAxis(CDC& dc, C2DAxis& axis, const CChartValueScale& scale, const SChartLayout& layout,
                       LONG x, const RECT& labelColumn, bool labelTheCorner) const;
    // The value axis's title at the head's left, the caption in the middle of the rest of the head (its
    // leading words that the rest holds whole) and the x title in its place; what was painted where.
    std::vector<SChartText> DrawTitles(CDC& dc, const SChartLayout& layout, const CString& valueTitle,
                                       const CString& xTitle, const CString& caption,
                                       COLORREF captionColour) const;

private:
    const LogFont m_labelFont;
    const LogFont m_captionFont;
};
