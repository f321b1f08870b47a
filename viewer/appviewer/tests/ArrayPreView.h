/*
 * Lets tests set the samples a viewer will see and read back how it fetched them. Render lends the
 * viewer pointers into the sample and colour vectors and logs the call, while ReleaseRender counts
 * the returns, so a test can match the two. SetRows and m_refuse change what the next Render
 * delivers without telling the viewer; a test has to cause the fetch itself.
 */
#pragma once
// A preview over an array of 16-bit samples at full resolution, shown through a grey table of 4096
// entries (or a table it is given), that records what the viewers ask of it.

#include "Applications/core/App_PreView.h"
#include "Applications/core/testing/Dimensions.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Spreads 0 to 255 evenly, rounding down: of 4096 entries, 0 gives 0, 2048 gives 127 and 4095
// gives 255. A single entry isn't allowed, as the divisor would be 0.
inline std::vector<RGBQUAD> GreyTable(uint32_t entries) {
    std::vector<RGBQUAD> table(entries);
    for (uint32_t i = 0; i < entries; ++i) {
        const auto grey = BYTE(i * 255 / (entries - 1));
        table[i] = RGBQUAD{grey, grey, grey, 0};
    }
    return table;
}

class ArrayPreView : public CApp_PreView {
public:
    struct SRenderCall {
        int32_t firstLine;
        int32_t lastLine;
        SIZE target;
    };

    // The first two dimensions are width and height, and with fewer at() throws. The default
    // sample 4095 is the table's last entry, white.
    ArrayPreView(std::vector<CNDDimensionSingle> dimensions, uint16_t value = 4095)
        : m_dimensions(std::move(dimensions)), m_table(GreyTable(4096)) {
        const uint32_t width = m_dimensions.at(0).GetSize();
        const uint32_t height = m_dimensions.at(1).GetSize();
        m_samples.assign(size_t(width) * height, value);
        PublishDimensions(m_dimensions);
        CNDLUTAttachment luts;
        luts.SetDefault();
        SetPreviewLUTs(luts);
    }

    void Republish() { PublishDimensions(m_dimensions); }
    // Both ends are included, and neither is checked against the height.
    void SetRows(uint32_t first, uint32_t last, uint16_t value) {
        const uint32_t width = m_dimensions.at(0).GetSize();
        std::fill(m_samples.begin() + first * width, m_samples.begin() + (last + 1) * width, value);
    }

    bool Render(const CLSubject&, const CLSubject&, int32_t firstLine, int32_t lastLine, SIZE target,
                SPreViewRenderResult& result) override {
        // Logged before the clamping and the refusal, so tests see the raw request and refused
        // calls count too.
        m_renders.push_back({firstLine, lastLine, target});
        if (m_refuse || target.cy <= 0)
            return false;
        const int32_t width = int32_t(m_dimensions.at(0).GetSize());
        const int32_t height = int32_t(m_dimensions.at(1).GetSize());
        firstLine = std::clamp(firstLine, 0, height - 1);
        // The last line is never below the first, so at least one line is always returned.
        lastLine = std::clamp(lastLine, firstLine, height - 1);
        // Points at the first requested line, not at the start of the slice, and copies nothing.
        result.m_data = m_samples.data() + size_t(firstLine) * width;
        result.m_xStride = 1;
        result.m_xSize = width;
        result.m_yStride = width;
        result.m_ySize = lastLine - firstLine + 1;
        result.m_fullWidth = width;
        result.m_fullHeight = height;
        result.m_lut = m_table.data();
        result.m_lutEntries = uint32_t(m_table.size());
        result.m_sampleKind = 10;
        result.m_bitsPerSample = 12;
        result.m_bandTop = firstLine * target.cy / height;
        result.m_bandHeight = ((lastLine + 1) * target.cy + height - 1) / height - result.m_bandTop;
        result.m_firstLine = firstLine;
        return true;
    }
    // There is nothing to free, since Render only lent pointers into the members.
    void ReleaseRender() override { ++m_releases; }
    void GetPositionAxes(CApp_StatusBarWnd::SPositionalData& axes, double relativeX, double relativeY,
                         const CLSubject&, const CLSubject&, bool withCoordinates) override {
        m_axesCalls.push_back({relativeX, relativeY, withCoordinates});
        axes = {};
        CApp_StatusBarWnd::SPositionalValue value;
        value.m_degreeOfFreedom = NDKind::X;
        // Without coordinates the value is -1.0, which a relative position from 0 up can't be
        // confused with.
        value.m_value = withCoordinates ? relativeX : -1.0;
        axes.m_positionalValues.push_back(value);
    }

    struct SAxesCall {
        double x;
        double y;
        bool withCoordinates;
    };

    std::vector<CNDDimensionSingle> m_dimensions;
    std::vector<uint16_t> m_samples;
    std::vector<RGBQUAD> m_table;
    std::vector<SRenderCall> m_renders;
    std::vector<SAxesCall> m_axesCalls;
    int m_releases = 0;
    bool m_refuse = false;
};
