/*
 * Checks a bitmap from global memory against the expected format and copies its 8-bit pixels into
 * the caller's buffer. The handle route locks the block and passes its size on as the limit for
 * reading. Each check on format, destination capacity and source size comes before the first
 * sample is written.
 */
#include "render3d/core/CameraImageCopy.h"

#include <cstdlib>

namespace {

// How to walk the source: firstRow is the row read first, not necessarily the lowest address,
// because rowStride may be negative.
struct SLayout {
    const BYTE* firstRow;
    ptrdiff_t rowStride;
    LONG width;
    LONG height;
    bool mirror;
};

// Steps count samples, not bytes. Values are widened but not rescaled, so 200 stays 200 in a
// 16-bit buffer.
template <class Sample>
void CopySamples(const SLayout& source, Sample* destination, LONG pixelStep, LONG rowStep) {
    const BYTE* row = source.firstRow;
    for (LONG y = 0; y < source.height; ++y, row += source.rowStride) {
        Sample* target = destination + ptrdiff_t(y) * rowStep;
        for (LONG x = 0; x < source.width; ++x, target += pixelStep)
            *target = Sample(row[source.mirror ? source.width - 1 - x : x]);
    }
}

} // namespace

CCameraImageCopy::CCameraImageCopy(const SExpected& expected, const SDestination& destination, bool mirror,
                                   bool flip)
    : m_expected(expected), m_destination(destination), m_mirror(mirror), m_flip(flip) {}

bool CCameraImageCopy::CopyHandle(HGLOBAL block, void* destination) const {
    const void* bytes = GlobalLock(block);
    if (!bytes)
        return false;
    bool copied = false;
    // A block shorter than the header must be refused before any header field is read.
    if (GlobalSize(block) >= sizeof(BITMAPINFOHEADER))
        copied = CopyBitmap(static_cast<const BITMAPINFOHEADER*>(bytes), GlobalSize(block), destination);
    GlobalUnlock(block);
    return copied;
}

size_t CCameraImageCopy::DestinationBytes() const {
    const size_t sampleBytes = m_destination.bitsPerSample == 8 ? 1 : 2;
    // Needs positive sizes, which CopyBitmap checks first. For 4 x 3 pixels with steps 1 and 4,
    // the last sample is 2 * 4 + 3 = 11, so 12 samples or 24 bytes at 16 bits.
    const size_t lastSample = size_t(m_expected.height - 1) * size_t(m_destination.rowStep) +
                              size_t(m_expected.width - 1) * size_t(m_destination.pixelStep);
    return (lastSample + 1) * sampleBytes;
}

bool CCameraImageCopy::CopyBitmap(const BITMAPINFOHEADER* header, size_t bitmapBytes,
                                  void* destination) const {
    // A negative height marks a top-down bitmap; only its magnitude is the row count.
    const LONG height = std::abs(header->biHeight);
    if (header->biWidth != m_expected.width || height != m_expected.height ||
        header->biBitCount != m_expected.bitsPerPixel || header->biCompression != BI_RGB ||
        header->biBitCount != 8 || m_expected.width <= 0 || height <= 0)
        return false;
    const LONG bits = m_destination.bitsPerSample;
    if ((bits != 8 && bits != 12 && bits != 16) || m_destination.pixelStep <= 0 ||
        m_destination.rowStep < 0 || DestinationBytes() > m_destination.capacity)
        return false;
    // Zero means the full table of an 8-bit bitmap. With a 40-byte header the pixels then start at
    // 40 + 256 * 4 = 1064.
    const uint64_t tableEntries = header->biClrUsed != 0 ? header->biClrUsed : 256;
    const uint64_t pixelOffset = uint64_t(header->biSize) + tableEntries * sizeof(RGBQUAD);
    const DWORD stride = DibRowSize(header->biWidth, header->biBitCount);
    if (header->biSize < sizeof(BITMAPINFOHEADER) ||
        pixelOffset + uint64_t(stride) * uint64_t(height) > bitmapBytes)
        return false;

    const BYTE* pixels = reinterpret_cast<const BYTE*>(header) + pixelOffset;
    // A top-down bitmap already starts with its top row, so it is not flipped.
    const bool flip = m_flip && header->biHeight > 0;
    const SLayout source{flip ? pixels + size_t(height - 1) * stride : pixels,
                         flip ? -ptrdiff_t(stride) : ptrdiff_t(stride), header->biWidth, height, m_mirror};
    if (bits == 8)
        CopySamples(source, static_cast<BYTE*>(destination), m_destination.pixelStep, m_destination.rowStep);
    else
        CopySamples(source, static_cast<WORD*>(destination), m_destination.pixelStep, m_destination.rowStep);
    return true;
}
