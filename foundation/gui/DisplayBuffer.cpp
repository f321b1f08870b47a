/*
 * Lends out a drawing context on a kept bitmap and copies the result to a target, in the order
 * GetDC, paint, Flush. The context ends with ReleaseDC or the next GetDC, and the returned pointer
 * with it; Flush copies nothing without a live context.
 */
#include "foundation/gui/DisplayBuffer.h"

CDisplayBuffer::~CDisplayBuffer() {
    ReleaseDC();
}

CDC* CDisplayBuffer::GetDC(CDC& target, int32_t width, int32_t height, COLORREF background) {
    // The old context draws on the bitmap, so it must end before the bitmap is replaced.
    ReleaseDC();
    if (m_bitmap.isNull() || m_bitmap.width() != width || m_bitmap.height() != height) {
        m_bitmap = width > 0 && height > 0 ? QImage(width, height, QImage::Format_RGB32) : QImage();
        if (m_bitmap.isNull())
            return nullptr;
    }
    m_memoryDC = std::make_unique<CDC>(m_bitmap);
    m_memoryDC->SetPrinting(target.IsPrinting());
    if (background != COLORREF(-1))
        m_memoryDC->FillSolidRect(RECT{0, 0, width, height}, background);
    return m_memoryDC.get();
}

void CDisplayBuffer::Flush(CDC& target, const RECT& rect, bool release) {
    target.SaveDC();
    if (m_memoryDC) {
        target.BitBlt(rect.left, rect.top, m_bitmap.width(), m_bitmap.height(), m_bitmap, 0, 0, SRCCOPY);
        if (release)
            ReleaseDC();
    }
    target.RestoreDC(-1);
}

void CDisplayBuffer::ReleaseDC() {
    m_memoryDC.reset();
}
