/*
 * Draws a value scale as OpenGL lines with optional raster text labels. The setters of the value
 * range keep automatic spacings up to date through UpdateSpacing, and Draw turns the spacings into
 * steps along the line from start to end. Draw borrows one shared text from the cache for all its
 * labels, and sets its string, colour, anchor and position anew before each drawing. It needs a
 * current OpenGL context with the scene's matrices loaded.
 */
#include "render3d/scene/ScaleBar.h"

#include "foundation/StopWatch.h"
#include "render3d/scene/RasterText.h"
#include "render3d/scene/WindowProjection.h"

#include <GL/gl.h>
#include <QOpenGLContext>
#include <QRect>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// Ticks at the start and every spacing after it that lies clearly before the end of the range.
int32_t TickCount(double range, double spacing) {
    // The end of the range has its own tick in Draw, so a tick that falls on it is dropped. Range
    // 10 at spacing 2 gives 5 ticks, 0 to 8; range 11 gives 6, up to 10.
    auto count = int32_t(range / spacing);
    if (range - count * spacing < 0.0005)
        --count;
    return count + 1;
}

void Line(const C3DVector& from, const C3DVector& to) {
    glBegin(GL_LINES);
    glVertex3f(from.x, from.y, from.z);
    glVertex3f(to.x, to.y, to.z);
    glEnd();
}

// Where a label of the text's width and the font's height stands at a window point, with 2 pixels to
// spare on every side.
QRect LabelRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    return QRect(x, y, width, height).adjusted(-2, -2, 2, 2);
}

} // namespace

void C3DScaleBar::NiceSpacing(double range, int32_t count, double& major, double& minor) {
    double r = range / count;
    if (r <= 0.0)
        r = 1.0;
    // A range of 12 with a count of 5 gives r 2.4, power 1 and mantissa 2.4, so major becomes 5
    // and minor 1.
    const double power = std::pow(10.0, std::floor(std::log10(r)));
    const double mantissa = r / power;
    if (mantissa <= 1.0) {
        major = power;
        minor = 0.2 * power;
        return;
    }
    major = (mantissa <= 2.0 ? 2.0 : mantissa <= 5.0 ? 5.0 : 10.0) * power;
    minor = power;
}

std::wstring C3DScaleBar::FormatLabel(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0.2f", value);
    std::string text(buffer);
    // 2.00 loses three characters and becomes 2, 1.50 loses one and 1.25 stays.
    if (text.size() >= 3 && text.ends_with("00"))
        text.resize(text.size() - 3);
    else if (text.ends_with('0'))
        text.pop_back();
    return {text.begin(), text.end()};
}

void C3DScaleBar::UpdateSpacing() {
    if (m_automaticSpacing)
        NiceSpacing(m_maximum - m_minimum, m_tickCount, m_major, m_minor);
}

void C3DScaleBar::SetOffset(double offset) {
    m_offset = offset;
    UpdateSpacing();
}

void C3DScaleBar::SetMinimum(double minimum) {
    m_minimum = minimum;
    UpdateSpacing();
}

void C3DScaleBar::SetMaximum(double maximum) {
    m_maximum = maximum;
    UpdateSpacing();
}

void C3DScaleBar::Draw() {
    m_textTime = 0.0;
    const C3DVector along = m_end.Difference(m_start);
    const float length = along.Length();
    if (length == 0.0f)
        return;
    const C3DVector unit = along.Quotient(length);
    const double range = m_maximum - m_minimum;
    const int32_t majors = TickCount(range, m_major);
    const int32_t minors = TickCount(range, m_minor);
    const double perValue = length / range;
    const C3DVector majorStep = unit.Scaled(perValue * m_major);
    const C3DVector minorStep = unit.Scaled(perValue * m_minor);
    const C3DVector tick = m_tickDirection.Scaled(m_tickLength);
    const C3DVector halfTick = tick.Scaled(0.5);

    // The lines take their colour from glColor only with lighting off. From here to glPopAttrib
    // there must be no early return, or the attribute stack would keep the entry.
    glPushAttrib(GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    C3DRasterText* text = nullptr;
    std::optional<C3DWindowProjection> window;
    if (m_labels) {
        const CStopWatch lookup;
        text = C3DRasterTextCache::GetInstance().GetText(m_fontSize, QOpenGLContext::currentContext());
        m_textTime += lookup.GetElapsedSeconds();
    }
    if (text) {
        window.emplace();
        // A sample string gives the width for testing the first two label places; if they overlap,
        // text becomes null and the ticks are drawn without labels.
        text->SetText(L"12.00");
        const int32_t width = text->GetTextWidth();
        const auto first = window->Projected(m_start.Sum(tick));
        const auto second = window->Projected(m_start.Sum(tick).Sum(majorStep));
        if (LabelRect(int32_t(first[0]), int32_t(first[1]), width, m_fontSize)
                .intersects(LabelRect(int32_t(second[0]), int32_t(second[1]), width, m_fontSize)))
            text = nullptr;
    }
    QRect previousLabel;
    // The label of the value at the tick from the point, on the side the tick points to.
    const auto label = [&](double value, const C3DVector& at) {
        text->SetText(FormatLabel(value));
        text->SetColor(m_color[0], m_color[1], m_color[2], m_color[3]);
        const auto from = window->Projected(at);
        const auto to = window->Projected(at.Sum(tick));
        text->SetAnchorFromDirection(from.data(), to.data());
        int32_t placed[2] = {0, 0};
        text->PlaceAt(placed, to.data());
        return LabelRect(placed[0], placed[1], text->GetTextWidth(), m_fontSize);
    };

    glColor4fv(m_color.data());
    C3DVector p = m_start;
    for (int32_t i = 0; i < majors; ++i) {
        glColor4fv(m_color.data());
        Line(p, p.Sum(tick));
        // The tick at the minimum gets no label.
        if (i >= 1 && text) {
            previousLabel = label(m_minimum + i * m_major, p);
            text->Draw();
        }
        p.Add(majorStep);
    }
    glColor4fv(m_color.data());
    p = m_start;
    for (int32_t j = 0; j < minors; ++j) {
        Line(p, p.Sum(halfTick));
        p.Add(minorStep);
    }
    Line(m_end, m_end.Sum(tick));
    // The maximum gives way to the last major label: on a scale from 0 to 10.1 with major 5, the
    // label 10 stands right beside it. Without an earlier label previousLabel is empty and
    // intersects nothing.
    if (text && !label(m_maximum, m_end).intersects(previousLabel))
        text->Draw();
    glPopAttrib();
}
