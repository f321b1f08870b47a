/*
 * Works out the entry count and byte size of a colour table from raw header bytes. Both functions
 * tell the header kind by its size field first, then choose field offsets and entry size to match.
 */
#include "automation/support/DibColorTable.h"

#include "platform/DibHeader.h"

#include <cstddef>

namespace {

constexpr DWORD kInfoHeaderSize = sizeof(BITMAPINFOHEADER);
constexpr size_t kInfoBitCount = offsetof(BITMAPINFOHEADER, biBitCount);
constexpr size_t kInfoColorsUsed = offsetof(BITMAPINFOHEADER, biClrUsed);
constexpr size_t kCoreBitCount = offsetof(BITMAPCOREHEADER, bcBitCount);
// An RGBTRIPLE.
constexpr DWORD kCoreEntrySize = 3;

// Runs from the highest byte down: the bytes 14 01 give 0x01, then 0x0114.
DWORD ReadLittleEndian(const void* header, size_t offset, size_t bytes) {
    const auto* at = static_cast<const BYTE*>(header) + offset;
    DWORD value = 0;
    for (size_t i = bytes; i-- > 0;)
        value = (value << 8) | at[i];
    return value;
}

bool IsInfoHeader(const void* header) {
    return ReadLittleEndian(header, 0, 4) >= kInfoHeaderSize;
}

} // namespace

WORD GetDibColorCount(const void* header) {
    const bool info = IsInfoHeader(header);
    if (info) {
        // A count given in the header wins over the bit depth; only its low 16 bits are kept, so
        // 0x10003 gives 3.
        if (const DWORD used = ReadLittleEndian(header, kInfoColorsUsed, 4))
            return WORD(used);
    }
    return DibFullPaletteSize(WORD(ReadLittleEndian(header, info ? kInfoBitCount : kCoreBitCount, 2)));
}

DWORD GetDibColorTableSize(const void* header) {
    return GetDibColorCount(header) * (IsInfoHeader(header) ? DWORD(sizeof(RGBQUAD)) : kCoreEntrySize);
}
