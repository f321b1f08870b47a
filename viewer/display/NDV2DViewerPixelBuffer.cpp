/*
 * Carves a 4-byte aligned pixel area out of one fixed global block and judges whether that area
 * can serve another layout.
 */
#include "viewer/display/NDV2DViewerPixelBuffer.h"

#include <algorithm>
#include <cstring>

size_t CNDV2DViewerPixelBuffer::SizeFor(int32_t rowSize, int32_t height) {
    return size_t(std::max(rowSize, 0)) * size_t(std::max(height, 0)) + kReserve;
}

CNDV2DViewerPixelBuffer::CNDV2DViewerPixelBuffer(int32_t rowSize, int32_t height) : m_rowSize(rowSize) {
    const size_t size = SizeFor(rowSize, height);
    // Room to round the address up to 4.
    m_memory = GlobalAlloc(GMEM_FIXED, size + 3);
    if (!m_memory)
        return;
    const auto address = reinterpret_cast<uintptr_t>(GlobalLock(m_memory));
    m_pixels = reinterpret_cast<BYTE*>((address + 3) & ~uintptr_t(3));
    // The 3 slack bytes stay out of the size, so filling that many bytes from the rounded address
    // ends inside the block.
    m_size = size;
    std::memset(m_pixels, kGrey, m_size);
}

CNDV2DViewerPixelBuffer::~CNDV2DViewerPixelBuffer() {
    if (m_memory) {
        GlobalUnlock(m_memory);
        GlobalFree(m_memory);
    }
}

bool CNDV2DViewerPixelBuffer::Fits(size_t needed) const {
    // For a need of 1000 bytes, sizes 1000 to 1200 pass.
    return m_pixels && m_size >= needed && m_size <= size_t(1.2 * double(needed));
}
