/*
 * Keeps one picture's pixel rows with two rectangles in logical units, the one it is shown in and
 * the one it returns to on request. Pixels come from a QImage in the constructor or from an
 * archive through ReadPixels, and leave through ToImage, which Draw calls at each paint. Moving
 * and resizing change the display rectangle alone, so the pixels are never resampled in storage.
 * Handle drags are passed on to the track object, which is given the rectangle at the press and
 * again at the release.
 */
#include "render3d/core/annotation/BitmapObject.h"

#include "foundation/gui/RectHelpers.h"
#include "platform/classlib/Archive.h"
#include "platform/dc/DC.h"
#include "render3d/core/annotation/PageMapping.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

IMPLEMENT_SERIAL(CBitmapObject, CDrawObject, 1)

namespace {

// Logical units per screen pixel: a pixel of a 92-dpi screen in tenths of a millimetre, roughly.
constexpr int32_t kUnitsPerPixelNumerator = 300;
constexpr int32_t kUnitsPerPixelDenominator = 92;

} // namespace

// For example, a 920 by 460 image becomes 3000 by 1500 units; with a maximum of 2000 by 2000 the
// width decides, giving 2000 by 1500 * 2000 / 3000 = 1000.
CBitmapObject::CBitmapObject(const QImage& image, int32_t maxWidth, int32_t maxHeight) {
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    m_header.width = pixels.width();
    m_header.height = pixels.height();
    m_header.widthBytes = pixels.width() * 4;
    m_bits.resize(size_t(m_header.widthBytes) * size_t(m_header.height));
    // Rows are copied one at a time because QImage may pad its scan lines, while m_bits holds them
    // exactly widthBytes apart.
    for (int32_t row = 0; row < m_header.height; ++row)
        std::memcpy(m_bits.data() + size_t(row) * size_t(m_header.widthBytes), pixels.constScanLine(row),
                    size_t(m_header.widthBytes));
    const int32_t width = m_header.width * kUnitsPerPixelNumerator / kUnitsPerPixelDenominator;
    const int32_t height = m_header.height * kUnitsPerPixelNumerator / kUnitsPerPixelDenominator;
    m_rect = RECT{0, 0, width, height};
    // Reduced to fit the page as a whole, so that the picture keeps its proportions: the side that
    // exceeds its bound more decides.
    if (width > 0 && height > 0 && (width > maxWidth || height > maxHeight)) {
        // Compares width / maxWidth with height / maxHeight by cross-multiplying, which avoids
        // rounding; the products are 64-bit because two page-sized factors can outgrow 32 bits.
        if (int64_t(width) * maxHeight >= int64_t(height) * maxWidth)
            m_rect = RECT{0, 0, maxWidth, int32_t(int64_t(height) * maxWidth / width)};
        else
            m_rect = RECT{0, 0, int32_t(int64_t(width) * maxHeight / height), maxHeight};
    }
    // The natural size is the size after the reduction, so returning to it never makes the picture
    // larger than the given maximum.
    m_naturalRect = m_rect;
}

void CBitmapObject::Serialize(CArchive& archive) {
    constexpr LONG kVersion = 1;
    if (archive.IsStoring()) {
        archive << kVersion;
        SerializeRect(archive, m_rect);
        SerializeRect(archive, m_naturalRect);
        // The trailing DWORD is a placeholder that ReadPixels reads and ignores; dropping it would
        // shift the pixel rows for every reader.
        archive << LONG(m_header.type) << LONG(m_header.width) << LONG(m_header.height)
                << LONG(m_header.widthBytes) << WORD(m_header.planes) << WORD(m_header.bitsPixel) << DWORD(0);
        archive.Write(m_bits.data(), UINT(m_bits.size()));
        return;
    }
    LONG version = 0;
    archive >> version;
    if (version != 0 && version != kVersion)
        return;
    SerializeRect(archive, m_rect);
    if (version == kVersion)
        SerializeRect(archive, m_naturalRect);
    else
        m_naturalRect = m_rect;
    ReadPixels(archive);
}

// Everything is read into locals and assigned only at the end, so an exception leaves the previous
// header and pixels matching each other.
void CBitmapObject::ReadPixels(CArchive& archive) {
    DWORD bitsSlot = 0;
    WORD planes = 0;
    WORD bitsPixel = 0;
    SBitmapHeader header;
    archive >> header.type >> header.width >> header.height >> header.widthBytes >> planes >> bitsPixel >>
        bitsSlot;
    header.planes = planes;
    header.bitsPixel = bitsPixel;
    // Computed in 64 bits so that a huge header cannot wrap round to a small size and pass the
    // limit.
    const int64_t byteCount = int64_t(header.widthBytes) * header.height;
    // Checked before the allocation. The last condition demands that a row holds its pixels: at 24
    // bits, a width of 3 needs 72 bits, so widthBytes must be at least 9.
    if (header.width < 0 || header.height < 0 || header.widthBytes < 0 || byteCount > kMaxPixelBytes ||
        int64_t(header.widthBytes) * 8 < int64_t(header.width) * header.bitsPixel)
        throw CArchiveException(CArchiveException::genericException, "picture header out of range");
    std::vector<BYTE> bits(static_cast<size_t>(byteCount));
    if (archive.Read(bits.data(), UINT(bits.size())) != bits.size())
        throw CArchiveException(CArchiveException::endOfFile, "picture rows");
    m_header = header;
    m_bits = std::move(bits);
}

QImage CBitmapObject::ToImage() const {
    const QImage::Format format = m_header.bitsPixel == 32   ? QImage::Format_RGB32
                                  : m_header.bitsPixel == 24 ? QImage::Format_BGR888
                                                             : QImage::Format_Invalid;
    if (format == QImage::Format_Invalid || m_header.width == 0 || m_header.height == 0)
        return {};
    // The QImage built here only borrows m_bits; copy() gives the caller an image that outlives
    // this object or a later load.
    return QImage(m_bits.data(), m_header.width, m_header.height, m_header.widthBytes, format).copy();
}

void CBitmapObject::Draw(CDC& dc, const CPageMapping& mapping) {
    const QImage image = ToImage();
    // Normalized because the stretch takes a width and height from the edges, which would be
    // negative for a rectangle with swapped sides.
    const RECT device = NormalizedRect(mapping.ToDevice(m_rect));
    const int level = dc.SaveDC();
    if (!image.isNull())
        dc.StretchBlt(device.left, device.top, device.right - device.left, device.bottom - device.top, image,
                      0, 0, image.width(), image.height(), SRCCOPY);
    if (IsSelected() && !dc.IsPrinting())
        m_track.Draw(dc, m_rect, mapping);
    dc.RestoreDC(level);
}

bool CBitmapObject::SelectAt(POINT point, const CPageMapping&) {
    return PtInRect(NormalizedRect(m_rect), point);
}

bool CBitmapObject::GetBoundRect(RECT& rect) const {
    rect = m_rect;
    return true;
}

void CBitmapObject::Offset(SIZE delta) {
    m_rect = OffsetRect(m_rect, delta.cx, delta.cy);
}

// Stretches to the page size last set by SetPageSize, without regard to the picture's proportions.
void CBitmapObject::FitToPage() {
    m_rect = RECT{0, 0, m_pageWidth, m_pageHeight};
    SetSelected(false);
}

// Restores the position too: a picture built from an image goes back to the page's top left
// corner.
void CBitmapObject::NaturalSize() {
    m_rect = m_naturalRect;
    SetSelected(false);
}

int CBitmapObject::HitTestHandle(POINT point, const CPageMapping& mapping) const {
    return m_track.HitTestHandle(m_rect, point, mapping);
}

void CBitmapObject::BeginTrack(POINT point, const CPageMapping& mapping) {
    m_track.Begin(m_rect, point, mapping);
}

void CBitmapObject::TrackMove(CDC* band, POINT point, int handle, const CPageMapping& mapping) {
    m_track.Move(band, point, handle, mapping);
}

void CBitmapObject::EndTrack() {
    m_track.End(m_rect);
}
