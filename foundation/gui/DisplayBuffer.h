#pragma once
// The off-screen bitmap that views and charts paint into before copying the finished area to the
// window in one transfer, so that nothing flickers.

#include "platform/dc/DC.h"

#include <QImage>
#include <memory>

class CDisplayBuffer {
public:
    CDisplayBuffer() = default;
    ~CDisplayBuffer();
    CDisplayBuffer(const CDisplayBuffer&) = delete;
    CDisplayBuffer& operator=(const CDisplayBuffer&) = delete;

    // A context drawing on a bitmap of width × height, kept when the size is unchanged; filled with
    // the colour unless it is -1. Null when no bitmap of that size can be made.
    CDC* GetDC(CDC& target, int32_t width, int32_t height, COLORREF background);
    // Copies the bitmap to the rectangle's top-left corner of the target.
    void Flush(CDC& target, const RECT& rect, bool release);
    // Ends drawing; the bitmap is kept for the next GetDC.
    void ReleaseDC();

    const QImage& GetBitmap() const { return m_bitmap; }

private:
    QImage m_bitmap;
    std::unique_ptr<CDC> m_memoryDC;
};
