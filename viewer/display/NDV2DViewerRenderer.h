#pragma once
// Puts one 2-D slice on a device: converts its rows into a 24-bit bitmap never larger than the slice
// (shrunk in software) and draws the bitmap unscaled when it has the window's size, stretched by the
// device otherwise.

#include "platform/dc/DC.h"
#include "viewer/display/NDV2DViewerPixelBuffer.h"
#include "viewer/display/NDV2DViewerWriteToRGB.h"

#include <memory>
#include <span>

class CNDV2DViewerRenderer {
public:
    // Samples shown through a colour table, and 3-byte colour pixels.
    static constexpr int32_t kKindIndexed = 10;
    static constexpr int32_t kKindRGB = 30;

    void SetWindowSize(SIZE size);
    // Borrowed: the caller keeps the table alive while converting.
    void SetLUT(std::span<const RGBQUAD> colours) { m_colours = colours; }
    // Strides count source elements. A kind other than the two, or indexed samples of more than 32 bits,
    // leave the renderer without a converter: it then converts nothing.
    void SetSource(int32_t xStride, int32_t yStride, int32_t width, int32_t height, int32_t kind,
                   int32_t bitsPerSample);

    // Source rows rows.top .. rows.bottom, both inclusive; data addresses the first element of the
    // lower one.
    void ConvertRows(const void* data, const RECT& rows);
    void ConvertAll(const void* data);

    // The window rows [windowRows.top, windowRows.bottom) of the picture at origin; sourceRows (bottom
    // inclusive) name the bitmap rows to stretch when the bitmap has the source's height.
    void Draw(CDC& dc, POINT origin, const RECT& windowRows, const RECT& sourceRows) const;
    void DrawAll(CDC& dc, POINT origin) const;

    SIZE GetBitmapSize() const { return m_bitmap; }
    const CNDV2DViewerPixelBuffer* GetPixelBuffer() const { return m_buffer.get(); }
    const CNDV2DViewerWriteToRGB* GetConverter() const { return m_converter.get(); }

private:
    void Rebuild();
    std::unique_ptr<CNDV2DViewerWriteToRGB> MakeConverter() const;

    std::unique_ptr<CNDV2DViewerPixelBuffer> m_buffer;
    std::unique_ptr<CNDV2DViewerWriteToRGB> m_converter;
    std::span<const RGBQUAD> m_colours;
    int32_t m_xStride = 0;
    int32_t m_yStride = 0;
    SIZE m_source{0, 0};
    SIZE m_bitmap{0, 0};
    SIZE m_window{0, 0};
    bool m_windowValid = false;
    bool m_sourceValid = false;
    int32_t m_kind = kKindRGB;
    int32_t m_bits = 0;
};
