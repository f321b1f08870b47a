#pragma once
// The intensity profile of one channel along the line through the cursor in a section chart: the row
// through the cursor (horizontal) or its column, scaled to the chart so that the largest value of the
// bit depth reaches the chart's full width or height. The value 0 lies on the edge that touches the
// x-y pane.

#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "platform/dc/DC.h"

#include <cstdint>

class CSectioning_Graph {
public:
    struct SAxis {
        uint32_t step = 0;  // samples between neighbours along the axis
        uint32_t count = 0; // elements
    };

    virtual ~CSectioning_Graph() = default;

    // False, with nothing drawn, when the cursor's line lies outside the data.
    virtual bool DrawProfile(const void* data, CDC& dc, bool horizontal) const = 0;

    SAxis m_x, m_y, m_z;
    int32_t m_cursorX = 0;
    int32_t m_cursorY = 0;
    RECT m_chart{0, 0, 0, 0};

protected:
    // Rounds half away from zero.
    static int32_t Round(double value) { return int32_t(value > 0 ? value + 0.5 : value - 0.5); }
};

template <typename T> class TCSectioning_Graph : public CSectioning_Graph, public TCImageToolBaseTemplate<T> {
public:
    explicit TCSectioning_Graph(uint32_t bitsPerSample) : TCImageToolBaseTemplate<T>(bitsPerSample) {}

    bool DrawProfile(const void* data, CDC& dc, bool horizontal) const override {
        const double width = m_chart.right - m_chart.left;
        const double height = m_chart.bottom - m_chart.top;
        const double maximum = this->GetMaxValue();
        // A depth of 0 bits has no values to scale to.
        if (maximum <= 0 || !data)
            return false;
        const auto* samples = static_cast<const T*>(data);
        const SAxis& along = horizontal ? m_x : m_y;
        const SAxis& across = horizontal ? m_y : m_x;
        const int32_t line = horizontal ? m_cursorY : m_cursorX;
        if (line < 0 || uint32_t(line) >= across.count || along.count == 0)
            return false;
        for (uint32_t i = 0; i < along.count; ++i) {
            const double value = samples[size_t(line) * across.step + size_t(i) * along.step];
            const double place = i * (horizontal ? width : height) / along.count;
            const double level = value * (horizontal ? height : width) / maximum;
            const int32_t x = horizontal ? Round(place) : Round(level);
            const int32_t y = horizontal ? Round(level) : Round(place);
            i == 0 ? dc.MoveTo(x, y) : dc.LineTo(x, y);
        }
        return true;
    }
};
