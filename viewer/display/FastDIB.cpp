/*
 * Keeps a bitmap as one memory block of header, colour table and pixels, and draws it at its own
 * size or stretched. AllocPackedDIB lays the block out, and the static readers find their way
 * through it from the header alone, so the header must be filled in before they are used. Pixels
 * may also lie outside the block, which then holds a pointer to them. Draw copies unscaled, lets
 * the device context stretch, or scales into a 24-bit section that is kept between calls.
 */
#include "viewer/display/FastDIB.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Stored in biClrImportant to say that a pointer, not pixels, follows the colour table; writer and
// reader must agree on it.
constexpr DWORD kExternalBitsMark = 0xFFFFFFFF;
constexpr size_t kColourTableBytes = 256 * sizeof(RGBQUAD);
// Behind the colour table: the slot that the pointer to external bits occupies.
constexpr size_t kSlackBytes = 4;

// The size is the first field of both header kinds, so it can be read before the kind is known.
bool IsCoreHeader(const BITMAPINFOHEADER* header) {
    return header->biSize == sizeof(BITMAPCOREHEADER);
}

const BITMAPCOREHEADER* AsCore(const BITMAPINFOHEADER* header) {
    return reinterpret_cast<const BITMAPCOREHEADER*>(header);
}

int32_t BitCount(const BITMAPINFOHEADER* header) {
    return IsCoreHeader(header) ? AsCore(header)->bcBitCount : header->biBitCount;
}

// Core headers have 3-byte colour entries, the others 4-byte ones. An 8-bit bitmap with a 40-byte
// header and 256 colours has its pixels at 40 + 256 * 4 = 1064.
BYTE* BehindColourTable(const BITMAPINFOHEADER* header) {
    const size_t entryBytes = IsCoreHeader(header) ? 3 : sizeof(RGBQUAD);
    auto* start = reinterpret_cast<BYTE*>(const_cast<BITMAPINFOHEADER*>(header));
    return start + header->biSize + size_t(CFastDIB::GetDIBColorCount(header)) * entryBytes;
}

RGBQUAD* ColourTable(BITMAPINFOHEADER* header) {
    return reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(header) + header->biSize);
}

} // namespace

CFastDIB::CFastDIB(bool stretchByGdi) : m_stretchByGdi(stretchByGdi) {}

CFastDIB::~CFastDIB() {
    FreePackedDIB(m_dib);
}

// Returns null for sizes it refuses or when memory runs out. The sign of the height is dropped:
// 480 and -480 both give a top-down bitmap with biHeight -480. External bits are neither copied
// nor freed here, so they must stay alive as long as the block is used.
CFastDIB::HPackedDIB CFastDIB::AllocPackedDIB(int32_t width, int32_t height, int32_t bitsPerPixel,
                                              bool /*fixed*/, void* externalBits) {
    // Rows of more than 2^31 bits are beyond any bitmap this program makes.
    if (width <= 0 || height == 0 || bitsPerPixel <= 0 || bitsPerPixel > 32 ||
        int64_t(width) * bitsPerPixel > INT32_MAX)
        return nullptr;
    // Computed in 64 bits, so that the product cannot wrap before it is compared with the limit.
    const uint64_t imageBytes =
        uint64_t(DibRowSize(width, bitsPerPixel)) * uint64_t(std::abs(int64_t(height)));
    if (imageBytes > 0x7FFFFFFFu)
        return nullptr;
    const size_t tableBytes = bitsPerPixel == 8 ? kColourTableBytes : 0;
    // With external bits the block needs room only for the pointer, while biSizeImage still gives
    // the full image size.
    const size_t bitsBytes = externalBits ? sizeof(void*) : size_t(imageBytes);
    // The memory comes zeroed, so the pixels and any colour table start as zeros; release it
    // through FreePackedDIB, which matches calloc.
    auto* header = static_cast<BITMAPINFOHEADER*>(
        std::calloc(1, sizeof(BITMAPINFOHEADER) + tableBytes + kSlackBytes + bitsBytes));
    if (!header)
        return nullptr;
    *header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER),
                               width,
                               -std::abs(height),
                               1,
                               WORD(bitsPerPixel),
                               BI_RGB,
                               DWORD(imageBytes),
                               0,
                               0,
                               0,
                               0};
    if (externalBits) {
        header->biClrImportant = kExternalBitsMark;
        // The place behind the table is worked out from the header's size and bit count, so this
        // has to follow the header assignment.
        std::memcpy(BehindColourTable(header), &externalBits, sizeof externalBits);
    }
    return header;
}

void CFastDIB::FreePackedDIB(HPackedDIB dib) {
    // Null is allowed, which the destructor and the first Create rely on.
    std::free(dib);
}

BYTE* CFastDIB::GetDIBBits(const BITMAPINFOHEADER* header) {
    if (!header)
        return nullptr;
    BYTE* behind = BehindColourTable(header);
    // The core header test must come first: that header is too short to have a biClrImportant
    // field.
    if (IsCoreHeader(header) || header->biClrImportant != kExternalBitsMark)
        return behind;
    BYTE* external = nullptr;
    std::memcpy(&external, behind, sizeof external);
    return external;
}

int32_t CFastDIB::GetDIBWidth(const BITMAPINFOHEADER* header) {
    return IsCoreHeader(header) ? AsCore(header)->bcWidth : header->biWidth;
}

int32_t CFastDIB::GetDIBHeight(const BITMAPINFOHEADER* header) {
    if (IsCoreHeader(header))
        return AsCore(header)->bcHeight;
    // Top-down bitmaps store a negative height. INT32_MIN has no positive counterpart in 32 bits,
    // so the largest value stands in for it.
    return header->biHeight == INT32_MIN ? INT32_MAX : std::abs(header->biHeight);
}

int32_t CFastDIB::GetDIBColorCount(const BITMAPINFOHEADER* header) {
    // An explicit colour count wins over the bit depth but is capped: 300 counts as 256.
    if (!IsCoreHeader(header) && header->biClrUsed != 0)
        return int32_t(std::min<DWORD>(header->biClrUsed, 256));
    return DibFullPaletteSize(WORD(BitCount(header)));
}

uint32_t CFastDIB::GetDIBImageSize(int32_t width, int32_t height, int32_t bitsPerPixel) {
    return uint32_t(DibRowSize(width, bitsPerPixel)) * uint32_t(std::abs(height));
}

int32_t CFastDIB::SetDIBPalette(const LOGPALETTE& palette, BITMAPINFOHEADER* header) {
    // The smallest of the three limits the copy, so a 256-entry palette writes only 16 colours
    // into a bitmap that has 16.
    const int32_t count = std::min<int32_t>({palette.palNumEntries, GetDIBColorCount(header), 256});
    RGBQUAD* table = ColourTable(header);
    for (int32_t i = 0; i < count; ++i) {
        const PALETTEENTRY& entry = palette.palPalEntry[i];
        // The two structures order their channels differently, so the fields are copied by name
        // instead of as a block.
        table[i] = RGBQUAD{entry.peBlue, entry.peGreen, entry.peRed, 0};
    }
    return count;
}

QImage CFastDIB::CreateSection(int32_t width, int32_t height, int32_t bitsPerPixel) {
    // For any depth other than 24 the image is null, which callers must test for.
    return bitsPerPixel == 24 ? CreateDIBSection24(width, height) : QImage();
}

// Replaces the current bitmap, so pointers obtained from an earlier Create or GetBits into its
// block become invalid. The object keeps ownership of the returned block. When given for an 8-bit
// bitmap, colours must point to 256 entries.
CFastDIB::HPackedDIB CFastDIB::Create(int32_t width, int32_t height, int32_t bitsPerPixel, void* externalBits,
                                      const RGBQUAD* colours) {
    // The member is cleared before the new allocation, so it never points at the freed block.
    FreePackedDIB(std::exchange(m_dib, nullptr));
    m_dib = AllocPackedDIB(width, height, bitsPerPixel, true, externalBits);
    // Only an 8-bit bitmap has room for the 256 colours.
    if (m_dib && colours && bitsPerPixel == 8)
        std::memcpy(ColourTable(m_dib), colours, kColourTableBytes);
    return m_dib;
}

BYTE* CFastDIB::GetBits() const {
    return m_dib ? GetDIBBits(m_dib) : nullptr;
}

// Answers 0 only when there is no bitmap.
int CFastDIB::Draw(CDC& dc, const RECT& imageRect, const RECT& destRect, const RECT& sourceRect,
                   const LOGPALETTE* palette) {
    if (!m_dib)
        return 0;
    // The palette is written into the bitmap's own colour table, so it also applies to later draws
    // without one.
    if (palette)
        SetDIBPalette(*palette, m_dib);
    const int32_t destWidth = destRect.right - destRect.left;
    const int32_t destHeight = destRect.bottom - destRect.top;
    const int32_t sourceWidth = sourceRect.right - sourceRect.left;
    const int32_t sourceHeight = sourceRect.bottom - sourceRect.top;
    BYTE* bits = GetBits();
    if (destWidth == sourceWidth && destHeight == sourceHeight) {
        dc.SetDIBitsToDevice(destRect.left, destRect.top, destWidth, destHeight, sourceRect.left,
                             sourceRect.top, 0, UINT(GetDIBHeight(m_dib)), bits, m_dib, DIB_RGB_COLORS);
    } else if (m_stretchByGdi) {
        // This mode drops or repeats pixels instead of blending them.
        dc.SetStretchBltMode(COLORONCOLOR);
        dc.StretchDIBits(destRect.left, destRect.top, destWidth, destHeight, sourceRect.left, sourceRect.top,
                         sourceWidth, sourceHeight, bits, m_dib, DIB_RGB_COLORS, SRCCOPY);
    } else {
        const int32_t width = imageRect.right - imageRect.left;
        const int32_t height = imageRect.bottom - imageRect.top;
        // The section covers the whole image rectangle and is made anew only when that rectangle
        // changes size, not when it moves.
        if (m_section.isNull() || m_section.width() != width || m_section.height() != height)
            m_section = CreateSection(width, height, 24);
        if (m_section.isNull())
            return 1;
        // The destination relative to the image: with the image at (100, 50) and the destination
        // at (120, 60), the part starts at (20, 10).
        const RECT part{destRect.left - imageRect.left, destRect.top - imageRect.top,
                        destRect.right - imageRect.left, destRect.bottom - imageRect.top};
        // The part must be filled before it is copied to the device context, since the section may
        // still hold an earlier picture.
        StretchIntoSection(part);
        dc.BitBlt(destRect.left, destRect.top, destWidth, destHeight, m_section, part.left, part.top,
                  SRCCOPY);
    }
    return 1;
}

// Maps the whole bitmap onto the whole section by nearest lower pixel and writes only the given
// part. It needs a bitmap and a 24-bit section; other bitmap depths leave the section as it is.
void CFastDIB::StretchIntoSection(const RECT& part) {
    const int32_t bitCount = m_dib->biBitCount;
    if (bitCount != 8 && bitCount != 24)
        return;
    const int32_t sectionWidth = m_section.width();
    const int32_t sectionHeight = m_section.height();
    // 64-bit values keep the products of size and position below from overflowing.
    const int64_t width = GetDIBWidth(m_dib);
    const int64_t height = GetDIBHeight(m_dib);
    const int64_t pixelBytes = bitCount / 8;
    const int64_t rowBytes = DibRowSize(int32_t(width), bitCount);
    // One entry per column and row of the section, so that any image rectangle is served.
    std::vector<int64_t> columns(static_cast<size_t>(sectionWidth));
    // Multiplying before dividing keeps the fraction, and the result stays below the width. With
    // 100 columns on 300 at 3 bytes each, x 299 gives 100 * 299 / 300 = 99, hence byte offset 297.
    for (int32_t x = 0; x < sectionWidth; ++x)
        columns[size_t(x)] = width * x / sectionWidth * pixelBytes;
    std::vector<int64_t> rows(static_cast<size_t>(sectionHeight));
    for (int32_t y = 0; y < sectionHeight; ++y)
        rows[size_t(y)] = height * y / sectionHeight * rowBytes;

    const BYTE* bits = GetBits();
    const RGBQUAD* table = ColourTable(m_dib);
    // A destination may reach beyond the image rectangle; clamping keeps the loops within the
    // section and the offset tables, and an empty overlap runs no loop.
    const int32_t left = std::max(part.left, 0), right = std::min(part.right, sectionWidth);
    const int32_t top = std::max(part.top, 0), bottom = std::min(part.bottom, sectionHeight);
    for (int32_t y = top; y < bottom; ++y) {
        BYTE* out = m_section.scanLine(y) + 3 * left;
        const BYTE* sourceRow = bits + rows[size_t(y)];
        for (int32_t x = left; x < right; ++x, out += 3) {
            const BYTE* source = sourceRow + columns[size_t(x)];
            if (bitCount == 8) {
                // The pixel is an index; the 8-bit blocks made here reserve 256 entries, so every
                // byte value has one.
                const RGBQUAD& colour = table[*source];
                out[0] = colour.rgbBlue, out[1] = colour.rgbGreen, out[2] = colour.rgbRed;
            } else {
                // 24-bit pixels are already in the section's order of blue, green, red.
                out[0] = source[0], out[1] = source[1], out[2] = source[2];
            }
        }
    }
}
