#pragma once
// The bitmap memory of a slice renderer: fixed global memory for the rows of a 24-bit top-down bitmap
// and a reserve behind them, mid grey until something is converted into it.

#include "platform/GlobalMemory.h"

#include <cstddef>
#include <cstdint>

class CNDV2DViewerPixelBuffer {
public:
    static constexpr size_t kReserve = 100;
    static constexpr BYTE kGrey = 128;

    // No memory (null pixels, size 0) when it cannot be had.
    CNDV2DViewerPixelBuffer(int32_t rowSize, int32_t height);
    ~CNDV2DViewerPixelBuffer();
    CNDV2DViewerPixelBuffer(const CNDV2DViewerPixelBuffer&) = delete;
    CNDV2DViewerPixelBuffer& operator=(const CNDV2DViewerPixelBuffer&) = delete;

    // The bytes that rows of this size and count need, reserve included.
    static size_t SizeFor(int32_t rowSize, int32_t height);
    // Whether this buffer may serve that need: large enough, and at most 20 % larger.
    bool Fits(size_t needed) const;

    // Aligned to 4 bytes.
    BYTE* GetPixels() const { return m_pixels; }
    size_t GetSize() const { return m_size; }
    int32_t GetRowSize() const { return m_rowSize; }
    // For reuse at another width; the contents stay.
    void SetRowSize(int32_t rowSize) { m_rowSize = rowSize; }

private:
    HGLOBAL m_memory = nullptr;
    BYTE* m_pixels = nullptr;
    size_t m_size = 0;
    int32_t m_rowSize = 0;
};
