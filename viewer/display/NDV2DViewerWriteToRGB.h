#pragma once
// Converters of one 2-D slice into the rows of a top-down 24-bit bitmap: samples looked up in a colour
// table or 3-byte colour pixels copied, resampled by nearest neighbour in fixed point. A source pixel is
// 100000 units; an output pixel gives back trunc(100000 / scale) of them.

#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "platform/DibHeader.h"
#include "platform/wintypes.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

class CNDV2DViewerWriteToRGB {
public:
    static constexpr int64_t kUnitsPerPixel = 100000;

    virtual ~CNDV2DViewerWriteToRGB() = default;
    CNDV2DViewerWriteToRGB(const CNDV2DViewerWriteToRGB&) = delete;
    CNDV2DViewerWriteToRGB& operator=(const CNDV2DViewerWriteToRGB&) = delete;

    // Strides count source elements: between neighbours along a row, and between rows. Sizes of 0 and
    // below leave the converter without geometry.
    void SetGeometry(int32_t xStride, int32_t yStride, SIZE source, SIZE bitmap);

    // Resamples the source rows from rows.top to rows.bottom (either order, both inclusive) into the
    // bitmap's pixels, giving exactly the bitmap rows that a conversion of the whole slice gives. The
    // source addresses the first element of the lower of the two rows. False, writing nothing, without
    // geometry, for rows outside the slice, or for a colour table too short for the depth.
    bool Convert(const void* source, std::span<const RGBQUAD> colours, BYTE* bits, const RECT& rows);

    // Bytes per bitmap row, padded to 4.
    int32_t GetRowSize() const { return m_rowSize; }
    int64_t GetXStep() const { return m_xStep; }
    int64_t GetYStep() const { return m_yStep; }
    // The colour-table entries the kind reads at most; 0 when it reads none.
    virtual size_t GetColoursNeeded() const = 0;

    static int32_t RowSizeOf(int32_t width) { return ((width * 24 + 31) / 32) * 4; }

protected:
    explicit CNDV2DViewerWriteToRGB(size_t elementBytes) : m_elementBytes(elementBytes) {}

    // Fills the row buffer from one source row.
    virtual void ResampleRow(const BYTE* row, const RGBQUAD* colours, BYTE* out) const = 0;

    // The horizontal walk shared by the kinds: pixel(element) gives the three bytes of one source
    // element, asked for only where the element is shown.
    template <typename Pixel> void ResampleWith(const BYTE* row, BYTE* out, Pixel pixel) const {
        const auto step = ptrdiff_t(m_xStride) * ptrdiff_t(m_elementBytes);
        const BYTE* const end = out + 3 * size_t(m_bitmap.cx);
        int64_t accumulator = 0;
        for (int32_t x = 0; x < m_source.cx && out < end; ++x, row += step) {
            accumulator -= kUnitsPerPixel;
            if (accumulator >= 0)
                continue;
            const BYTE* bytes = pixel(row);
            do {
                std::memcpy(out, bytes, 3);
                out += 3;
                accumulator += m_xStep;
            } while (accumulator < 0 && out < end);
        }
    }

private:
    // Where a source row starts: its first bitmap row and the vertical accumulator's value.
    struct RowStart {
        int32_t bitmapRow;
        int64_t accumulator;
    };

    void BuildRowTable();

    const size_t m_elementBytes;
    int32_t m_xStride = 0;
    int32_t m_yStride = 0;
    SIZE m_source{0, 0};
    SIZE m_bitmap{0, 0};
    int32_t m_rowSize = 0;
    int64_t m_xStep = 0;
    int64_t m_yStep = 0;
    std::vector<BYTE> m_rowBuffer;
    // One entry per source row and one behind the last.
    std::vector<RowStart> m_rows;
};

// Unsigned samples of 8, 16 or 32 bits through a colour table. A sample above the depth's maximum is
// shown as the maximum; above 16 bits the index is the sample's top 16 significant bits, so a table of
// at most 65536 entries serves every depth.
template <typename T>
class TCNDV2DViewerRAWToRGB final : public CNDV2DViewerWriteToRGB, public TCImageToolBaseTemplate<T> {
    static_assert(std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, uint32_t>);

public:
    explicit TCNDV2DViewerRAWToRGB(uint32_t bits)
        : CNDV2DViewerWriteToRGB(sizeof(T)), TCImageToolBaseTemplate<T>(bits),
          m_shift(std::min(bits, 32u) > 16 ? std::min(bits, 32u) - 16 : 0) {}

    size_t GetColoursNeeded() const override { return size_t(IndexOf(T(~T(0)))) + 1; }

    uint32_t IndexOf(T sample) const { return std::min<uint32_t>(sample, this->GetMaxValue()) >> m_shift; }

protected:
    void ResampleRow(const BYTE* row, const RGBQUAD* colours, BYTE* out) const override {
        ResampleWith(row, out, [this, colours](const BYTE* element) {
            T sample;
            std::memcpy(&sample, element, sizeof sample);
            return &colours[IndexOf(sample)].rgbBlue;
        });
    }

private:
    const uint32_t m_shift;
};

// Pixels that already are three colour bytes, copied in their stored order.
template <typename T> class TCNDV2DViewerRGBToRGB final : public CNDV2DViewerWriteToRGB {
    static_assert(std::is_same_v<T, unsigned char>);

public:
    TCNDV2DViewerRGBToRGB() : CNDV2DViewerWriteToRGB(3 * sizeof(T)) {}

    size_t GetColoursNeeded() const override { return 0; }

protected:
    void ResampleRow(const BYTE* row, const RGBQUAD*, BYTE* out) const override {
        ResampleWith(row, out, [](const BYTE* element) { return element; });
    }
};
