/*
 * Turns a slice into a 24-bit bitmap, no larger than the window or the slice along either axis,
 * and puts bands of it on a device context. Window size and source description may arrive in
 * either order: once both are valid and a converter exists, each change lays out bitmap, buffer
 * and converter geometry anew. Conversion writes the pixel buffer and drawing only reads it, so
 * after a new layout the rows must be converted again before they are drawn.
 */
#include "viewer/display/NDV2DViewerRenderer.h"

#include "viewer/display/FastDIB.h"

void CNDV2DViewerRenderer::SetWindowSize(SIZE size) {
    m_window = size;
    m_windowValid = size.cx > 0 && size.cy > 0;
    Rebuild();
}

void CNDV2DViewerRenderer::SetSource(int32_t xStride, int32_t yStride, int32_t width, int32_t height,
                                     int32_t kind, int32_t bitsPerSample) {
    // A converter depends on kind and sample bits alone; new strides or sizes keep it and reach it
    // through Rebuild.
    if (kind != m_kind || bitsPerSample != m_bits)
        m_converter.reset();
    m_xStride = xStride;
    m_yStride = yStride;
    m_source = SIZE{width, height};
    m_kind = kind;
    m_bits = bitsPerSample;
    if (!m_converter)
        m_converter = MakeConverter();
    m_sourceValid = width > 0 && height > 0;
    Rebuild();
}

std::unique_ptr<CNDV2DViewerWriteToRGB> CNDV2DViewerRenderer::MakeConverter() const {
    if (m_kind == kKindRGB)
        return std::make_unique<TCNDV2DViewerRGBToRGB<unsigned char>>();
    if (m_kind != kKindIndexed || m_bits < 0 || m_bits > 32)
        return nullptr;
    const auto bits = uint32_t(m_bits);
    // The bit count picks the narrowest element type that holds it: 12 bits are read as 16-bit
    // words, 17 as 32-bit ones.
    if (bits <= 8)
        return std::make_unique<TCNDV2DViewerRAWToRGB<uint8_t>>(bits);
    if (bits <= 16)
        return std::make_unique<TCNDV2DViewerRAWToRGB<uint16_t>>(bits);
    return std::make_unique<TCNDV2DViewerRAWToRGB<uint32_t>>(bits);
}

void CNDV2DViewerRenderer::Rebuild() {
    if (!m_windowValid || !m_sourceValid || !m_converter)
        return;
    m_bitmap = SIZE{std::min(m_window.cx, m_source.cx), std::min(m_window.cy, m_source.cy)};
    const int32_t rowSize = CNDV2DViewerWriteToRGB::RowSizeOf(m_bitmap.cx);
    const size_t needed = CNDV2DViewerPixelBuffer::SizeFor(rowSize, m_bitmap.cy);
    if (m_buffer && m_buffer->Fits(needed))
        m_buffer->SetRowSize(rowSize);
    else {
        // The old block goes first, so that two bitmaps never occupy memory at once.
        m_buffer.reset();
        m_buffer = std::make_unique<CNDV2DViewerPixelBuffer>(rowSize, m_bitmap.cy);
    }
    m_converter->SetGeometry(m_xStride, m_yStride, m_source, m_bitmap);
}

void CNDV2DViewerRenderer::ConvertRows(const void* data, const RECT& rows) {
    if (m_converter && m_buffer && m_buffer->GetPixels() && data && m_source.cy > 0)
        m_converter->Convert(data, m_colours, m_buffer->GetPixels(), rows);
}

void CNDV2DViewerRenderer::ConvertAll(const void* data) {
    ConvertRows(data, RECT{0, 0, 0, m_source.cy - 1});
}

void CNDV2DViewerRenderer::Draw(CDC& dc, POINT origin, const RECT& windowRows, const RECT& sourceRows) const {
    if (!m_buffer || !m_buffer->GetPixels() || m_bitmap.cx <= 0 || m_bitmap.cy <= 0)
        return;
    const bool direct = m_bitmap.cx == m_window.cx && m_bitmap.cy == m_window.cy;
    // The bitmap rows to draw: window rows unless the bitmap keeps the source's rows; never past the
    // bitmap.
    const bool bySourceRows = !direct && m_bitmap.cy == m_source.cy;
    // With a 400 x 300 source in an 800 x 600 window the bitmap is 400 x 300; source rows 100 to
    // 149 give first 100 and end 150, and these 50 rows are stretched over the window rows'
    // height.
    const int32_t first = std::max(0, bySourceRows ? sourceRows.top : windowRows.top);
    const int32_t end = std::min(m_bitmap.cy, bySourceRows ? sourceRows.bottom + 1 : windowRows.bottom);
    const int32_t windowHeight = windowRows.bottom - windowRows.top;
    if (end <= first || windowHeight <= 0)
        return;
    const int32_t bandHeight = end - first;
    // The band holds only a header pointing at its first row inside the buffer, so the buffer must
    // outlive the drawing call.
    const PackedDIBHolder band(
        CFastDIB::AllocPackedDIB(m_bitmap.cx, bandHeight, 24, true,
                                 m_buffer->GetPixels() + size_t(first) * size_t(m_buffer->GetRowSize())));
    if (!band)
        return;
    const int32_t y = origin.y + windowRows.top;
    if (direct) {
        dc.SetDIBitsToDevice(origin.x, y, m_window.cx, bandHeight, 0, 0, 0, UINT(bandHeight),
                             CFastDIB::GetDIBBits(band.get()), band.get(), DIB_RGB_COLORS);
        return;
    }
    dc.SetStretchBltMode(COLORONCOLOR);
    dc.StretchDIBits(origin.x, y, m_window.cx, windowHeight, 0, 0, m_bitmap.cx, bandHeight,
                     CFastDIB::GetDIBBits(band.get()), band.get(), DIB_RGB_COLORS, SRCCOPY);
}

void CNDV2DViewerRenderer::DrawAll(CDC& dc, POINT origin) const {
    // Draw picks one of the two ranges, hence both cover everything: the window's bottom is
    // exclusive, the source's inclusive.
    Draw(dc, origin, RECT{0, 0, m_window.cx, m_window.cy}, RECT{0, 0, 0, m_source.cy - 1});
}
