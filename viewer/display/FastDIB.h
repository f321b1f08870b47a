#pragma once
// The small top-down bitmap that windows fill with a picture of their own making and draw into a device
// context at its size or stretched, and the functions on packed DIBs (header, colour table and pixels
// in one block) that the renderers use to draw their own pixel buffers without copying them.
//
// A packed DIB is one heap block and its handle is its address. A DIB with external bits stores a
// native pointer behind its colour table, so such blocks are process-local and never reach a file.

#include "platform/dc/DC.h"
#include "platform/dc/Dib.h"

#include <QImage>

#include <memory>

class CFastDIB {
public:
    using HPackedDIB = BITMAPINFOHEADER*;

    // With stretchByGdi the device stretches; otherwise the bitmap is stretched in software into a
    // cached section of the image rectangle's size.
    explicit CFastDIB(bool stretchByGdi);
    virtual ~CFastDIB();
    CFastDIB(const CFastDIB&) = delete;
    CFastDIB& operator=(const CFastDIB&) = delete;

    // A packed top-down DIB with room for 256 colours at 8 bits per pixel, none otherwise; with
    // external bits it points at them instead of holding pixels. The colour table is left to the
    // caller. Null when the memory cannot be had. Fixed and movable memory are the same heap memory.
    static HPackedDIB AllocPackedDIB(int32_t width, int32_t height, int32_t bitsPerPixel, bool fixed,
                                     void* externalBits);
    static void FreePackedDIB(HPackedDIB dib);
    // Understands the 12-byte core header too.
    static BYTE* GetDIBBits(const BITMAPINFOHEADER* header);
    static int32_t GetDIBWidth(const BITMAPINFOHEADER* header);
    static int32_t GetDIBHeight(const BITMAPINFOHEADER* header); // positive for a top-down DIB
    static int32_t GetDIBColorCount(const BITMAPINFOHEADER* header);
    static uint32_t GetDIBImageSize(int32_t width, int32_t height, int32_t bitsPerPixel);
    // Copies the palette's entries, at most the header's colour count, as blue, green, red; their number.
    static int32_t SetDIBPalette(const LOGPALETTE& palette, BITMAPINFOHEADER* header);
    // A 24-bit top-down section; its pixels through bits(). Other depths give a null image.
    static QImage CreateSection(int32_t width, int32_t height, int32_t bitsPerPixel);

    // Replaces the bitmap; a colour table of 256 blue, green, red, reserved entries is copied below
    // 24 bits per pixel. Null when it cannot be made.
    HPackedDIB Create(int32_t width, int32_t height, int32_t bitsPerPixel, void* externalBits = nullptr,
                      const RGBQUAD* colours = nullptr);
    BYTE* GetBits() const;
    HPackedDIB GetPackedDIB() const { return m_dib; }

    // Draws the source rectangle into the destination rectangle; the image rectangle is where the whole
    // bitmap lies on the device and steers only the software stretch. 0 when there is no bitmap.
    int Draw(CDC& dc, const RECT& imageRect, const RECT& destRect, const RECT& sourceRect,
             const LOGPALETTE* palette = nullptr);

private:
    // Fills the part of the section from the whole bitmap by nearest neighbour.
    void StretchIntoSection(const RECT& part);

    bool m_stretchByGdi;
    QImage m_section;
    HPackedDIB m_dib = nullptr;
};

// Frees a packed DIB when it goes out of scope.
struct PackedDIBFree {
    void operator()(BITMAPINFOHEADER* dib) const { CFastDIB::FreePackedDIB(dib); }
};
using PackedDIBHolder = std::unique_ptr<BITMAPINFOHEADER, PackedDIBFree>;
