#pragma once
// Device-independent bitmaps as GDI lays them out in memory and in files: a header, a colour table,
// then rows padded to whole 32-bit words.

#include "platform/wintypes.h"

constexpr DWORD BI_RGB = 0;

// The header of a DIB, 40 bytes as the files hold it.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // above 0: rows bottom-up; below 0: rows from the top
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// The older header: 16-bit sizes and 3-byte colour entries.
struct BITMAPCOREHEADER {
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct LOGPALETTE {
    WORD palVersion = 0x300;
    WORD palNumEntries = 0;
    PALETTEENTRY palPalEntry[256]{};
};

// Bytes of one row of a DIB: rows are padded to whole 32-bit words.
constexpr DWORD DibRowSize(LONG width, WORD bitCount) {
    return DWORD(((uint64_t(width) * bitCount + 31) / 32) * 4);
}

// Colours in the table of a DIB that does not say how many it uses: a full palette up to 8 bits per
// pixel, none above.
constexpr WORD DibFullPaletteSize(WORD bitCount) {
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}
