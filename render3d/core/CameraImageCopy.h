#pragma once
// Copies a camera's device-independent bitmap (8-bit, uncompressed, of the size the camera was set
// to) into an image buffer of 8- or 16-bit samples with its own pixel and row steps, optionally
// reversing each row (mirror) and reading a bottom-up bitmap from its last row (flip). A bitmap that is
// not what was expected, or that its block or the destination cannot hold, is refused and nothing is
// written.

#include "platform/DibHeader.h"
#include "platform/GlobalMemory.h"
#include "platform/wintypes.h"

#include <cstddef>

class CCameraImageCopy {
public:
    struct SExpected {
        LONG width = 0;
        LONG height = 0;
        LONG bitsPerPixel = 8;
    };
    struct SDestination {
        // In destination samples.
        LONG pixelStep = 1;
        LONG rowStep = 0;
        // 8, 12 or 16.
        LONG bitsPerSample = 8;
        // The bytes the buffer holds.
        size_t capacity = 0;
    };

    CCameraImageCopy(const SExpected& expected, const SDestination& destination, bool mirror, bool flip);
    virtual ~CCameraImageCopy() = default;

    // Copies the bitmap that the block holds.
    virtual bool CopyHandle(HGLOBAL block, void* destination) const;
    // The bitmap's header and everything after it, bitmapBytes in all.
    virtual bool CopyBitmap(const BITMAPINFOHEADER* header, size_t bitmapBytes, void* destination) const;

private:
    // The bytes the copy writes: the last sample's end.
    size_t DestinationBytes() const;

    SExpected m_expected;
    SDestination m_destination;
    bool m_mirror;
    bool m_flip;
};
