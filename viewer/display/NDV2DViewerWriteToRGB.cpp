/*
 * Resamples a slice by walking down its source rows and paying for bitmap rows in fixed-point
 * units. SetGeometry derives the steps and a table of where source rows start. Convert looks up
 * its band in that table, has ResampleRow fill the row buffer and copies that buffer into the
 * bitmap. SetGeometry must have run with positive sizes first, otherwise Convert returns false.
 */
#include "viewer/display/NDV2DViewerWriteToRGB.h"

namespace {

// trunc(100000 / (bitmap / source)), at least 1 so that every walk ends.
int64_t StepOf(int32_t source, int32_t bitmap) {
    // Reducing 1024 pixels to 512 gives scale 0.5 and step 200000; enlarging 2 to 3 gives 1.5 and
    // 66666.
    const double scale = double(bitmap) / double(source);
    return std::max<int64_t>(1, int64_t(double(CNDV2DViewerWriteToRGB::kUnitsPerPixel) / scale));
}

} // namespace

void CNDV2DViewerWriteToRGB::SetGeometry(int32_t xStride, int32_t yStride, SIZE source, SIZE bitmap) {
    m_xStride = xStride;
    m_yStride = yStride;
    if (source.cx <= 0 || source.cy <= 0 || bitmap.cx <= 0 || bitmap.cy <= 0) {
        m_source = m_bitmap = SIZE{0, 0};
        m_rowSize = 0;
        m_rowBuffer.clear();
        m_rows.clear();
        return;
    }
    const int32_t rowSize = RowSizeOf(bitmap.cx);
    if (rowSize != m_rowSize || m_rowBuffer.empty()) {
        m_rowSize = rowSize;
        m_rowBuffer.assign(size_t(rowSize), 0);
    }
    // The strides are not compared because the steps and the row table depend on the sizes alone.
    if (source.cx != m_source.cx || source.cy != m_source.cy || bitmap.cx != m_bitmap.cx ||
        bitmap.cy != m_bitmap.cy || m_rows.empty()) {
        m_source = source;
        m_bitmap = bitmap;
        m_xStep = StepOf(source.cx, bitmap.cx);
        m_yStep = StepOf(source.cy, bitmap.cy);
        BuildRowTable();
    }
}

void CNDV2DViewerWriteToRGB::BuildRowTable() {
    m_rows.clear();
    m_rows.reserve(size_t(m_source.cy) + 1);
    int32_t bitmapRow = 0;
    int64_t accumulator = 0;
    for (int32_t row = 0; row < m_source.cy; ++row) {
        m_rows.push_back({bitmapRow, accumulator});
        accumulator -= kUnitsPerPixel;
        if (accumulator < 0) {
            // The rows this source row covers, at once: the walk would add the step this many times.
            const int64_t covered = (-accumulator + m_yStep - 1) / m_yStep;
            accumulator += covered * m_yStep;
            // Truncated steps can overshoot: for 2 rows into 3 the step is 66666, row 0 covers 2
            // rows and row 1 would cover 2 more, so 4 is cut to 3.
            bitmapRow = int32_t(std::min<int64_t>(bitmapRow + covered, m_bitmap.cy));
        }
    }
    // Lets Convert read where a band ends at bottom + 1 even when bottom is the last source row.
    m_rows.push_back({m_bitmap.cy, 0});
}

bool CNDV2DViewerWriteToRGB::Convert(const void* source, std::span<const RGBQUAD> colours, BYTE* bits,
                                     const RECT& rows) {
    const int32_t top = std::min(rows.top, rows.bottom);
    const int32_t bottom = std::max(rows.top, rows.bottom);
    if (m_rowBuffer.empty() || m_rows.empty() || !source || !bits || top < 0 || bottom >= m_source.cy ||
        colours.size() < GetColoursNeeded())
        return false;
    const auto* row = static_cast<const BYTE*>(source);
    const auto rowStep = ptrdiff_t(m_yStride) * ptrdiff_t(m_elementBytes);
    const int32_t end = m_rows[size_t(bottom) + 1].bitmapRow;
    // Starting from the stored row and remainder, not from zero, is what makes a band match the
    // whole conversion.
    int32_t next = m_rows[size_t(top)].bitmapRow;
    int64_t accumulator = m_rows[size_t(top)].accumulator;
    for (int32_t r = top; r <= bottom && next < end; ++r, row += rowStep) {
        accumulator -= kUnitsPerPixel;
        if (accumulator >= 0)
            continue;
        // Resampled once, copied to every bitmap row it covers.
        ResampleRow(row, colours.data(), m_rowBuffer.data());
        do {
            // next counts from the top of the whole bitmap, so bits must address its first row
            // even when only a band is converted.
            std::memcpy(bits + size_t(next) * size_t(m_rowSize), m_rowBuffer.data(), size_t(m_rowSize));
            ++next;
            accumulator += m_yStep;
        } while (accumulator < 0 && next < end);
    }
    return true;
}
