/*
 * Draws dashed lines by walking them pixel by pixel and counting down the current pattern entry.
 * MoveTo restarts the pattern, while LineTo carries index and remaining steps over to the next
 * line, so dashes bend around corners. The same walk feeds either a device context or a path,
 * which StrokeGeometricPath then strokes with the unit as pen width.
 */
#include "foundation/gui/PatternLine.h"

#include <QPen>
#include <algorithm>
#include <cstdlib>

CLPatternLine::CLPatternLine(const int32_t* pattern, int32_t count, bool dotted, int32_t unit)
    : m_unit(std::max(1, unit)), m_dotted(dotted) {
    SetPattern(pattern, count);
}

void CLPatternLine::SetPattern(const int32_t* pattern, int32_t count) {
    m_pattern.clear();
    // An entry shorter than a pixel would never be used up.
    for (int32_t i = 0; pattern && i < count; ++i)
        m_pattern.push_back(std::max(1, pattern[i]));
    Reset();
}

namespace {

// What the walk draws on: the context's pen, or a path stroked later.
struct DcSink {
    // Held by reference, so a sink lives only for one call. Its two functions are named like those
    // of QPainterPath, which lets the templates take either one.
    CDC& dc;
    void moveTo(int32_t x, int32_t y) { dc.MoveTo(x, y); }
    void lineTo(int32_t x, int32_t y) { dc.LineTo(x, y); }
};

} // namespace

void CLPatternLine::SetLineStyle(int32_t style, int32_t unit, bool dotted) {
    ApplyStyle(style, unit, dotted, style >= 6 && style <= 9);
}

// Dotted lines get round ends, which lengthen a drawn piece by half the unit at both ends; so
// dashes are a unit shorter and gaps a unit longer, and look the same once stroked. With unit 2,
// style 3 gives 6, 2, 2, 2 undotted and 4, 4, 1, 4 dotted; style 8 doubles the gaps.
void CLPatternLine::ApplyStyle(int32_t style, int32_t unit, bool dotted, bool widerGaps) {
    m_unit = std::max(1, unit);
    m_dotted = dotted;
    const int32_t u = m_unit;
    const int32_t dot = dotted ? 1 : u;
    const int32_t dash = dotted ? 2 * u : 3 * u;
    const int32_t gap = (dotted ? 2 * u : u) * (widerGaps ? 2 : 1);
    std::vector<int32_t> pattern;
    switch (style) {
    case 0:
        break;
    case 1:
    case 6:
        pattern = {dash, gap};
        break;
    case 2:
    case 7:
        pattern = {dot, gap};
        break;
    case 3:
    case 8:
        pattern = {dash, gap, dot, gap};
        break;
    case 4:
    case 9:
        pattern = {dash, gap, dot, gap, dot, gap};
        break;
    // Any other number, negative ones included, gets this longest pattern.
    default:
        pattern = {dash, gap, dot, gap, dot, gap, dash, gap, dot, gap};
    }
    SetPattern(pattern.data(), int32_t(pattern.size()));
}

void CLPatternLine::Reset() {
    m_index = 0;
    m_stepsLeft = m_pattern.empty() ? 0 : m_pattern.front();
}

template <typename Sink> void CLPatternLine::Restart(Sink& sink, int32_t x, int32_t y) {
    Reset();
    m_x = x;
    m_y = y;
    sink.moveTo(x, y);
}

void CLPatternLine::MoveTo(CDC& dc, int32_t x, int32_t y) {
    DcSink sink{dc};
    Restart(sink, x, y);
}

void CLPatternLine::LineTo(CDC& dc, int32_t x, int32_t y) {
    DcSink sink{dc};
    Walk(sink, x, y);
}

void CLPatternLine::MoveTo(QPainterPath& path, int32_t x, int32_t y) {
    Restart(path, x, y);
}

void CLPatternLine::LineTo(QPainterPath& path, int32_t x, int32_t y) {
    Walk(path, x, y);
}

template <typename Sink> void CLPatternLine::NextEntry(Sink& sink, int32_t x, int32_t y) {
    // Even entries are drawn and odd ones skipped, so a pattern needs an even count for the turns
    // to hold when the index wraps to 0.
    m_index = (m_index + 1) % m_pattern.size();
    m_stepsLeft = m_pattern[m_index];
    if (m_index % 2 == 1)
        sink.lineTo(x, y);
    else
        sink.moveTo(x, y);
}

// With the pattern 3, 2 a line from (0, 0) to (7, 0) draws 0 to 3 and 5 to 7, leaving one step of
// the dash for the next line. Steps count along the longer axis, so dashes on a slanted line come
// out longer than their entry.
template <typename Sink> void CLPatternLine::Walk(Sink& sink, int32_t x, int32_t y) {
    if (m_pattern.empty()) {
        sink.lineTo(x, y);
        m_x = x;
        m_y = y;
        return;
    }
    const int32_t dx = std::abs(x - m_x);
    const int32_t dy = std::abs(y - m_y);
    const int32_t stepX = x >= m_x ? 1 : -1;
    const int32_t stepY = y >= m_y ? 1 : -1;
    const bool alongX = dx >= dy;
    const int32_t major = alongX ? dx : dy;
    const int32_t minor = alongX ? dy : dx;
    int32_t px = m_x;
    int32_t py = m_y;
    int32_t error = 0;
    for (int32_t step = 0; step < major; ++step) {
        (alongX ? px : py) += alongX ? stepX : stepY;
        // Whole-number slope: for 4 across and 2 down the shorter axis advances on steps 2 and 4,
        // reaching the end point exactly.
        error += minor;
        if (error >= major) {
            (alongX ? py : px) += alongX ? stepY : stepX;
            error -= major;
        }
        if (--m_stepsLeft <= 0)
            NextEntry(sink, px, py);
    }
    // A dash still open at the end is drawn up to the corner, and its remaining steps continue in
    // the new direction.
    if (m_index % 2 == 0)
        sink.lineTo(x, y);
    m_x = x;
    m_y = y;
}

void CLPatternLine::StrokeGeometricPath(COLORREF color, CDC& dc, const QPainterPath& path) const {
    dc.SaveDC();
    QPainter& painter = dc.Painter();
    painter.save();
    // The stroke goes straight to the painter, so the context's clip box is set on it here; save
    // and restore keep this from later drawing.
    painter.setClipRect(ToQRect(dc.GetClipBox()));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(Qt::NoBrush);
    painter.strokePath(path,
                       QPen(ToQColor(color), m_unit, Qt::SolidLine, m_dotted ? Qt::RoundCap : Qt::FlatCap,
                            m_dotted ? Qt::RoundJoin : Qt::MiterJoin));
    painter.restore();
    dc.RestoreDC(-1);
}
