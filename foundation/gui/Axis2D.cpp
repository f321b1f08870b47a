/*
 * Turns a value range into tick spacings and paints the axis line, its ticks and its labels into a
 * device context. The setters recompute the spacings, Geometry converts these into tick counts and
 * pixel steps, and Labels picks and places the texts that Draw then paints. Positions are computed
 * afresh from the public fields on each call, so changing a field takes effect at the next one.
 * Label measuring depends on the font selected in the context, which therefore has to be chosen
 * before Labels or LabelStride runs.
 */
#include "foundation/gui/Axis2D.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

// The spacings are set directly, not through RecomputeSpacing. They stay at 0.1 and 0.05 until a
// setter runs, which for the same range and five ticks would choose 0.2 and 0.1.
void C2DAxis::SetDefaults() {
    m_start = POINT{0, 0};
    m_end = POINT{100, 0};
    m_tickDirection = POINT{0, 1};
    m_labelDirection = m_textDirection = POINT{0, 0};
    m_value = 0;
    m_min = 0;
    m_max = 1;
    m_drawLabels = m_drawFirstLabel = m_drawEnd = m_drawMinorTicks = true;
    m_fontHeight = 8;
    m_labelArea = m_labelSight = RECT{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    m_majorSpacing = 0.1;
    m_minorSpacing = 0.05;
    m_majorStep = m_minorStep = 0;
    m_tickCount = 5;
    m_autoTicks = true;
    m_tickLength = 5.0;
    m_centredTicks = true;
    m_majorCount = m_minorCount = 0;
    m_decimals = 2;
    m_color = 0xFFFFFF;
    m_text1.clear();
    m_text2.clear();
}

void C2DAxis::SetMin(double value) {
    m_min = value;
    RecomputeSpacing();
}

void C2DAxis::SetMax(double value) {
    m_max = value;
    RecomputeSpacing();
}

void C2DAxis::SetTickCount(int32_t count) {
    m_tickCount = count;
    RecomputeSpacing();
}

void C2DAxis::SetAutoTicks(bool automatic) {
    m_autoTicks = automatic;
    RecomputeSpacing();
}

// Rounds the range per tick up to 1, 2, 5 or 10 times a power of ten, so there are no more major
// steps than asked for. A range of 350 with 5 ticks asks for 70: the decade is 10, m is 7, the
// major spacing 100 and the minor 10. With automatic ticks off, the spacings stay as they are.
void C2DAxis::RecomputeSpacing() {
    if (!m_autoTicks)
        return;
    double step = m_tickCount != 0 ? (m_max - m_min) / m_tickCount : 0;
    // Written as a negation so that NaN is caught along with zero and negative steps, none of
    // which has a usable logarithm.
    if (!(step > 0))
        step = 1;
    const double decade = std::pow(10.0, std::floor(std::log10(step)));
    // A small tolerance keeps exact multiples (1, 2, 5) from falling into the next class by rounding.
    const double m = step / decade;
    const double eps = 1e-9;
    if (m <= 1 + eps) {
        m_majorSpacing = decade;
        m_minorSpacing = 0.2 * decade;
    } else if (m <= 2 + eps) {
        m_majorSpacing = 2 * decade;
        m_minorSpacing = decade;
    } else if (m <= 5 + eps) {
        m_majorSpacing = 5 * decade;
        m_minorSpacing = decade;
    } else {
        m_majorSpacing = 10 * decade;
        m_minorSpacing = decade;
    }
}

// Works from the current spacing and minimum, and no setter calls it, so it belongs after the
// range is set. A spacing that isn't positive leaves the decimals alone.
void C2DAxis::FitDecimalsToSpacing() {
    if (!(m_majorSpacing > 0))
        return;
    // The tolerance keeps an exact power of ten such as 0.001 from asking for one decimal more.
    m_decimals = std::max(0, -int32_t(std::floor(std::log10(m_majorSpacing) + 1e-9)));
    // The ticks lie whole steps from the minimum, so they all stand as far off the round values as it
    // does: a decimal more while the minimum would read more than a tenth of a step off (-2.5 stays -2.5
    // on a scale of steps of 2, -0.99 reads -1 on one of steps of 0.5). Two more always suffice.
    const auto offBy = [this](int32_t decimals) {
        const double scale = std::pow(10.0, decimals);
        return std::abs(std::round(m_min * scale) / scale - m_min);
    };
    // With a minimum of 0.13 and a spacing of 0.2, one decimal reads 0.1, which is 0.03 off and
    // more than the allowed 0.02, so a second decimal is added.
    for (int32_t more = 0; more < 2 && offBy(m_decimals) > 0.1 * m_majorSpacing; ++more)
        ++m_decimals;
}

std::wstring C2DAxis::FormatLabel(double value) const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0.*f", int(std::clamp(m_decimals, 0, 30)), value);
    std::string text = buffer;
    // Zeros are stripped only behind a decimal mark, or "100" would shrink to "1"; "2.50" becomes
    // "2.5" and "3.00" becomes "3". The comma is tested too because snprintf takes its mark from
    // the C locale.
    if (text.find_first_of(".,") != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && (text.back() == '.' || text.back() == ','))
            text.pop_back();
    }
    // A small negative value rounded to nothing reads as zero, not as a signed zero.
    if (text == "-0")
        text = "0";
    return std::wstring(text.begin(), text.end());
}

LogFont C2DAxis::MakeLabelFont() const {
    int32_t angle = 0;
    const POINT d = m_textDirection;
    if (d.x == 0 && d.y == 1)
        angle = 90;
    else if (d.x == -1 && d.y == 0)
        angle = 180;
    else if (d.x == 0 && d.y == -1)
        angle = 270;
    // GDI reads a negative height as the height of the characters without internal leading, and
    // counts angles in tenths of a degree, hence 900 for 90. Any direction not matched above gives
    // level text.
    return LogFont{L"Arial", -m_fontHeight, 400, angle * 10, false};
}

void C2DAxis::DrawTick(CDC& dc, double x, double y, double tickX, double tickY) const {
    // Moves the start back by half the tick so that it straddles the axis. Fractions are cut off
    // only when drawing: a tick of 5 centred on y = 100 runs from 97.5 to 102.5, drawn as 97 to
    // 102.
    if (m_centredTicks) {
        x -= tickX / 2;
        y -= tickY / 2;
    }
    dc.MoveTo(int32_t(x), int32_t(y));
    dc.LineTo(int32_t(x + tickX), int32_t(y + tickY));
}

RECT C2DAxis::LabelBox(const CDC& dc, double x, double y, double dirX, double dirY,
                       const std::wstring& text) const {
    const SIZE extent = dc.GetTextExtent(text);
    // A centred tick reaches only half its length to the label's side: a length of 5 puts the
    // label 3 pixels from the axis when centred, 6 otherwise.
    const int32_t distance = int32_t(m_centredTicks ? m_tickLength / 2 : m_tickLength) + 1;
    const int32_t px = int32_t(x + dirX * distance);
    const int32_t py = int32_t(y + dirY * distance);
    RECT box{};
    if (dirX > 0.5)
        box = RECT{px, py - extent.cy / 2, px + extent.cx, py - extent.cy / 2 + extent.cy};
    else if (dirX < -0.5)
        box = RECT{px - extent.cx, py - extent.cy / 2, px, py - extent.cy / 2 + extent.cy};
    else
        box = RECT{px - extent.cx / 2, py, px - extent.cx / 2 + extent.cx, py + extent.cy};
    const RECT& area = m_labelArea;
    // The low edge is corrected last, so a box larger than the area keeps its left or top end
    // inside: 5 to 30 in an area of 0 to 20 becomes -5 to 20, then 0 to 25.
    const auto shift = [](LONG& low, LONG& high, LONG min, LONG max) {
        if (high > max) {
            low -= high - max;
            high = max;
        }
        if (low < min) {
            high += min - low;
            low = min;
        }
    };
    shift(box.left, box.right, area.left, area.right);
    shift(box.top, box.bottom, area.top, area.bottom);
    // The text stands one pixel right of its box's edge.
    return RECT{box.left + 1, box.top, box.right + 1, box.bottom};
}

C2DAxis::SGeometry C2DAxis::Geometry() const {
    double range = m_max - m_min;
    if (range == 0)
        range = 1;
    // Counts the ticks from the minimum up to but not including the range's end, which Draw marks
    // separately. A last tick nearer to the end than a hundredth of the range isn't counted. The
    // remainder test also mends rounding: 0.3 / 0.1 comes out just below 3 and is cut to 2, but
    // the 0.1 left over raises it to 3.
    const auto count = [range](double spacing) {
        if (!(spacing > 0))
            return int32_t(0);
        int32_t n = int32_t(range / spacing);
        if (range - n * spacing >= 0.01 * range)
            ++n;
        return n;
    };
    SGeometry geometry;
    geometry.majorCount = count(m_majorSpacing);
    geometry.minorCount = count(m_minorSpacing);
    const double axisX = m_end.x - m_start.x;
    const double axisY = m_end.y - m_start.y;
    const double length = std::hypot(axisX, axisY);
    geometry.majorStep = m_majorSpacing / range * length;
    geometry.minorStep = m_minorSpacing / range * length;
    geometry.unitX = length > 0 ? axisX / length : 0;
    geometry.unitY = length > 0 ? axisY / length : 0;
    POINT direction = m_labelDirection.x == 0 && m_labelDirection.y == 0 ? m_tickDirection : m_labelDirection;
    // LabelBox compares the x component with 0.5 to choose a side, so the direction is scaled to
    // length one first.
    const double n = std::hypot(double(direction.x), double(direction.y));
    geometry.labelX = n > 0 ? direction.x / n : 0;
    geometry.labelY = n > 0 ? direction.y / n : 0;
    return geometry;
}

// Tests the real boxes, after any shift into the label area, and compares only labels that would
// be neighbours at the stride. Once the stride reaches the tick count no pair is left and the
// search stops.
int32_t C2DAxis::LabelStride(const CDC& dc) const {
    const SGeometry g = Geometry();
    const LONG digit = dc.GetTextExtent(L"0").cx;
    const auto box = [&](int32_t i) {
        return LabelBox(dc, m_start.x + g.unitX * i * g.majorStep, m_start.y + g.unitY * i * g.majorStep,
                        g.labelX, g.labelY, FormatLabel(m_min + i * m_majorSpacing));
    };
    const auto apart = [digit](const RECT& a, const RECT& b) {
        return a.right + digit <= b.left || b.right + digit <= a.left || a.bottom + digit <= b.top ||
               b.bottom + digit <= a.top;
    };
    const auto readApart = [&](int32_t stride) {
        for (int32_t i = stride; i < g.majorCount; i += stride)
            if (!apart(box(i - stride), box(i)))
                return false;
        return true;
    };
    // 1, 2, 5, 10, 20, 50...: the labels keep to round values.
    int32_t stride = 1;
    // The factors repeat as 2, 5/2, 2, which leads from 1 to 2, 5, 10, 20, 50. Multiplying by 5
    // before halving keeps the integer division exact, since the stride is even at that point.
    for (int32_t step = 0; stride < g.majorCount && !readApart(stride); ++step)
        stride = (step % 3 == 1 ? 5 : 2) * stride / (step % 3 == 1 ? 2 : 1);
    return stride;
}

std::vector<C2DAxis::SLabel> C2DAxis::Labels(const CDC& dc) const {
    std::vector<SLabel> labels;
    if (!m_drawLabels)
        return labels;
    const SGeometry g = Geometry();
    const auto at = [&](double x, double y, double value) {
        const std::wstring text = FormatLabel(value);
        return SLabel{text, LabelBox(dc, x, y, g.labelX, g.labelY, text), value};
    };
    std::optional<SLabel> end;
    if (m_drawEnd)
        end = at(m_end.x, m_end.y, m_max);
    std::vector<SLabel> ticks;
    const int32_t stride = LabelStride(dc);
    // Without the first label counting starts one stride in, so the remaining labels keep the
    // places they would have had anyway.
    for (int32_t i = m_drawFirstLabel ? 0 : stride; i < g.majorCount; i += stride)
        ticks.push_back(at(m_start.x + g.unitX * i * g.majorStep, m_start.y + g.unitY * i * g.majorStep,
                           m_min + i * m_majorSpacing));
    // The end label names the range's end, so a tick label that would crowd it or read the same is left
    // out: the space between them is at least a digit's width and half the space between neighbouring
    // tick labels, so that the axis keeps its rhythm to its end.
    double longest = 0;
    // Measures each label along the axis: its width on a horizontal one, its height on a vertical
    // one.
    for (const SLabel& label : ticks)
        longest = std::max(longest, std::abs(g.unitX) * double(label.box.right - label.box.left) +
                                        std::abs(g.unitY) * double(label.box.bottom - label.box.top));
    // With labels every 60 pixels and the longest 20 long, half the free space is 20, which is
    // used unless a digit is wider.
    const LONG gap = std::max(dc.GetTextExtent(L"0").cx, LONG((stride * g.majorStep - longest) / 2));
    const auto intoEnd = [&](const SLabel& label) {
        const RECT& box = label.box;
        return end && (label.text == end->text ||
                       (box.left < end->box.right + gap && end->box.left - gap < box.right &&
                        box.top < end->box.bottom + gap && end->box.top - gap < box.bottom));
    };
    const auto inSight = [this](const SLabel& label) {
        const RECT& box = label.box;
        return m_labelSight.left <= box.left && box.right <= m_labelSight.right &&
               m_labelSight.top <= box.top && box.bottom <= m_labelSight.bottom;
    };
    for (SLabel& label : ticks)
        if (!intoEnd(label) && inSight(label))
            labels.push_back(std::move(label));
    if (end && inSight(*end))
        labels.push_back(*end);
    return labels;
}

// Labels measures with the context's font, so the label font is selected into a throwaway
// one-pixel image's context first. The width covers only labels that pass the crowding and sight
// tests.
LONG C2DAxis::WidestLabelWidth() const {
    QImage probe(1, 1, QImage::Format_RGB32);
    CDC dc(probe);
    dc.SelectFont(MakeLabelFont());
    LONG widest = 0;
    for (const SLabel& label : Labels(dc))
        widest = std::max(widest, label.box.right - label.box.left);
    return widest;
}

void C2DAxis::DrawLabel(CDC& dc, const SLabel& label) const {
    const COLORREF previous = dc.GetTextColor();
    // Colours by sign only when an end of the range is negative; zero then counts as red.
    // Otherwise the text keeps the axis colour that Draw has set.
    if (m_min < 0 || m_max < 0)
        dc.SetTextColor(label.value > 0 ? RGB(0, 0, 255) : RGB(255, 0, 0));
    dc.TextOut(label.box.left, label.box.top, label.text);
    dc.SetTextColor(previous);
}

void C2DAxis::Draw(CDC& dc) {
    dc.SaveDC();
    // Cleared up front so that DrawnLabels is empty after drawing with labels switched off.
    m_drawnLabels.clear();
    const SGeometry g = Geometry();
    m_majorCount = g.majorCount;
    m_minorCount = g.minorCount;
    m_majorStep = g.majorStep;
    m_minorStep = g.minorStep;
    double tickDirX = 0;
    double tickDirY = 0;
    const double n = std::hypot(double(m_tickDirection.x), double(m_tickDirection.y));
    if (n > 0) {
        tickDirX = m_tickDirection.x / n;
        tickDirY = m_tickDirection.y / n;
    }
    const double tickX = tickDirX * std::trunc(m_tickLength);
    const double tickY = tickDirY * std::trunc(m_tickLength);
    dc.SelectPen(LogPen{PS_SOLID, 0, m_color});
    dc.MoveTo(m_start.x, m_start.y);
    dc.LineTo(m_end.x, m_end.y);
    for (int32_t i = 0; i < m_majorCount; ++i)
        DrawTick(dc, m_start.x + g.unitX * i * m_majorStep, m_start.y + g.unitY * i * m_majorStep, tickX,
                 tickY);
    if (m_drawMinorTicks)
        for (int32_t i = 0; i < m_minorCount; ++i)
            DrawTick(dc, m_start.x + g.unitX * i * m_minorStep, m_start.y + g.unitY * i * m_minorStep,
                     tickX * 2 / 3, tickY * 2 / 3);
    if (m_drawEnd)
        DrawTick(dc, m_end.x, m_end.y, tickX, tickY);
    if (m_drawLabels) {
        // The font has to be in place before Labels is called, or the boxes would be measured for
        // another one.
        dc.SelectFont(MakeLabelFont());
        dc.SetTextColor(m_color);
        dc.SetBkMode(TRANSPARENT);
        m_drawnLabels = Labels(dc);
        for (const SLabel& label : m_drawnLabels)
            DrawLabel(dc, label);
    }
    dc.RestoreDC(-1);
}

// The minimum is assigned before SetMax so that the spacing is worked out from the final range.
// Ticks that aren't centred start at the edge and run inwards, and the label area pushes the texts
// inside. The clip is added after SaveDC so that RestoreDC removes it again.
void DrawClippedAxis(CDC& dc, const RECT& rect, double range, EAxisOrientation orientation, COLORREF colour) {
    const bool vertical = orientation == EAxisOrientation::kVertical;
    C2DAxis axis;
    axis.m_start = POINT{rect.left, rect.top};
    axis.m_end = vertical ? POINT{rect.left, rect.bottom} : POINT{rect.right, rect.top};
    axis.m_tickDirection = vertical ? POINT{1, 0} : POINT{0, 1};
    axis.m_centredTicks = false;
    axis.m_labelArea = rect;
    axis.m_color = colour;
    axis.m_min = 0;
    axis.SetMax(range);
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(rect);
    axis.Draw(dc);
    dc.RestoreDC(saved);
}
