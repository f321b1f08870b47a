#pragma once
// Device-independent bitmaps on a device context: the view of a DIB's bits as a QImage without a copy,
// and the 24-bit sections that off-screen drawing fills in software.

#include "platform/DibHeader.h"

#include <QImage>

constexpr UINT DIB_RGB_COLORS = 0;
constexpr int COLORONCOLOR = 3;

// The bits of an uncompressed top-down DIB of 8 (through its colour table), 24 or 32 bits per pixel
// with `rows` rows, seen as an image without copying them; a null image for any other DIB.
QImage WrapDIBits(const BITMAPINFOHEADER& header, const void* bits, int32_t rows);

// A 24-bit top-down section of that size: blue, green, red per pixel, rows padded to 4 bytes; its
// pixels start at bits(). A null image when it cannot be made.
QImage CreateDIBSection24(int32_t width, int32_t height);
