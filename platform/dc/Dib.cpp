/*
 * Wraps a caller's DIB memory as a QImage without copying pixels, and allocates blank 24-bit
 * images for drawing. A wrapped image borrows the bits, so they must outlive it.
 */
#include "platform/dc/Dib.h"

#include <QList>
#include <cstring>

QImage WrapDIBits(const BITMAPINFOHEADER& header, const void* bits, int32_t rows) {
    // Negative biHeight marks a top-down DIB; the image's height comes from rows, so the bits may
    // hold just a band.
    if (!bits || header.biSize < sizeof(BITMAPINFOHEADER) || header.biCompression != BI_RGB ||
        header.biHeight >= 0 || header.biWidth <= 0 || rows <= 0)
        return QImage();
    const int32_t stride = DibRowSize(header.biWidth, header.biBitCount);
    const auto* data = static_cast<const uchar*>(bits);
    switch (header.biBitCount) {
    case 24:
        return QImage(data, header.biWidth, rows, stride, QImage::Format_BGR888);
    case 32:
        // Blue, green, red, unused: the byte order of an opaque 32-bit QImage on this machine.
        return QImage(data, header.biWidth, rows, stride, QImage::Format_RGB32);
    case 8: {
        QImage image(data, header.biWidth, rows, stride, QImage::Format_Indexed8);
        const DWORD count = header.biClrUsed != 0 && header.biClrUsed <= 256 ? header.biClrUsed : 256;
        // The colour table is read from memory right after the header, so header must be the
        // caller's original, not a lone copy of the struct.
        const auto* table = reinterpret_cast<const BYTE*>(&header) + header.biSize;
        // All 256 entries start black: with biClrUsed 16, indices 16 to 255 stay black instead of
        // falling outside the table.
        QList<QRgb> colours(256, qRgb(0, 0, 0));
        for (DWORD i = 0; i < count; ++i) {
            RGBQUAD entry;
            std::memcpy(&entry, table + 4 * i, sizeof entry);
            colours[qsizetype(i)] = qRgb(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
        }
        image.setColorTable(colours);
        return image;
    }
    default:
        return QImage();
    }
}

QImage CreateDIBSection24(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0)
        return QImage();
    // QImage pads every row to 32 bits, as a DIB does.
    QImage section(width, height, QImage::Format_BGR888);
    // A new QImage's pixels are uninitialised until filled.
    if (!section.isNull())
        section.fill(Qt::black);
    return section;
}
