/*
 * Paints the picture part of a button. DrawImage asks ShowsImage whether there is anything to
 * paint, then chooses a painter by image kind and by whether the button is enabled. Enabled
 * bitmaps are drawn over a patch of the background colour, and both disabled kinds are reduced to
 * black and white and end in DrawGreyed. An enabled metafile is rendered on its first draw, shrunk
 * by ResampleDib24 and kept in m_metafileRendering, which later draws only copy.
 */
#include "controls/ButtonDrawStrategy.h"

#include "controls/FaceDrawing.h"
#include "foundation/gui/DrawHelpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
// Rounds a row of 3-byte pixels up to a multiple of 4 bytes: 101 pixels take 303 bytes and are
// stored in 304.
size_t RowBytes24(int32_t width) {
    return (size_t(width) * 3 + 3) & ~size_t(3);
}

// A metafile is rendered at this size and then scaled to its rectangle.
constexpr int32_t kMetafileSide = 101;

} // namespace

// Only an image kind other than ImageBitmap with a variant other than 1 yields the down bitmap; a
// single bitmap ignores the variant.
const QImage& CLButtonDrawStrategy::ShownBitmap(int variant) const {
    return m_imageKind == ImageBitmap || variant == 1 ? m_upBitmap : m_downBitmap;
}

RECT CLButtonDrawStrategy::ImageTarget() const {
    return RECT{m_imageRect.left + 2, m_imageRect.top + 2, m_imageRect.right + 2, m_imageRect.bottom + 2};
}

// DrawImage dereferences m_metafile on the strength of this answer, so the metafile case must stay
// false while the pointer is null.
bool CLButtonDrawStrategy::ShowsImage(int variant) const {
    switch (m_imageKind) {
    case ImageMetafile:
        return m_metafile != nullptr;
    case ImageBitmap:
    case ImageBitmapPair:
        return !ShownBitmap(variant).isNull();
    default:
        return false;
    }
}

void CLButtonDrawStrategy::DrawImage(CDC& dc, COLORREF background, int variant) {
    // A button without a picture keeps its whole face for its texts: nothing is painted over them.
    if (!ShowsImage(variant))
        return;
    // The background reaches the bitmap painters only; both metafile painters work on light grey
    // whatever the caller passes.
    dc.SaveDC();
    const RECT target = ImageTarget();
    if (m_imageKind == ImageMetafile)
        m_enabled ? DrawMetafile(dc, *m_metafile, target) : DrawDisabledMetafile(dc, *m_metafile, target);
    else
        m_enabled ? DrawTransparentBitmap(background, dc, ShownBitmap(variant), target)
                  : DrawDisabledBitmap(background, dc, ShownBitmap(variant), target);
    dc.RestoreDC(-1);
}

void CLButtonDrawStrategy::DrawTransparentBitmap(COLORREF background, CDC& dc, const QImage& bitmap,
                                                 const RECT& rect) {
    // Brush and pen share the colour so that the patch has no visible border. It has to be painted
    // before the image, whose white pixels let it show through.
    const LogBrush oldBrush = dc.SelectBrush(LogBrush{false, background});
    const LogPen oldPen = dc.SelectPen(LogPen{PS_SOLID, 1, background});
    dc.Rectangle(rect);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    DrawTransparentImage(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, bitmap);
}

void CLButtonDrawStrategy::DrawGreyed(CDC& dc, const QImage& block, const RECT& rect, COLORREF background,
                                      COLORREF grey) {
    // For w = 98 the block fills columns 5 to 102 of the scratch and its inverse columns 108 to
    // 205, hence the width of 2w + 10.
    const int32_t w = rect.right - rect.left;
    const int32_t h = rect.bottom - rect.top;
    // The block at (5, 5) of a white scratch, and its inverse beside it.
    QImage scratch(2 * w + 10, h + 10, QImage::Format_RGB32);
    scratch.fill(Qt::white);
    {
        CDC scratchDC(scratch);
        scratchDC.BitBlt(5, 5, w, h, block, 0, 0, SRCCOPY);
        scratchDC.BitBlt(w + 10, 5, w, h, block, 0, 0, SRCCOPY);
        scratchDC.PatBlt(w + 10, 5, w, h, DSTINVERT);
    }
    // PSDPXAX keeps the target where the source is white and puts the brush colour where it is
    // black. The inverse therefore lays the background where the block is white, and the block
    // itself then lays the grey where it is black.
    const LogBrush oldBrush = dc.SelectBrush(LogBrush{false, background});
    dc.BitBlt(rect.left, rect.top, w, h, scratch, w + 10, 5, PSDPXAX);
    dc.SelectBrush(LogBrush{false, grey});
    dc.BitBlt(rect.left, rect.top, w, h, scratch, 5, 5, PSDPXAX);
    dc.SelectBrush(oldBrush);
}

void CLButtonDrawStrategy::DrawDisabledBitmap(COLORREF background, CDC& dc, const QImage& bitmap,
                                              const RECT& rect) {
    const int32_t w = rect.right - rect.left;
    const int32_t h = rect.bottom - rect.top;
    if (w > 0 && h > 0)
        DrawGreyed(dc, MonochromeOf(BitmapBlock(bitmap, w, h), kWhite), rect, background, kGrey);
}

// Nothing is kept here: the metafile is played again on each disabled draw, onto a white block.
void CLButtonDrawStrategy::DrawDisabledMetafile(CDC& dc, const CEnhMetaFile& metafile, const RECT& rect) {
    const int32_t w = rect.right - rect.left;
    const int32_t h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0)
        return;
    // Played into (5, 5, w, h) of the scratch: 5 pixels less than the block each way.
    QImage block = BitmapBlock(QImage(), w, h);
    {
        CDC blockDC(block);
        metafile.Play(blockDC, RECT{0, 0, w - 5, h - 5});
    }
    DrawGreyed(dc, NearestMonochrome(block), rect, kLightGrey, kGrey);
}

void CLButtonDrawStrategy::DrawMetafile(CDC& dc, const CEnhMetaFile& metafile, const RECT& rect) {
    const int32_t w = rect.right - rect.left;
    const int32_t h = rect.bottom - rect.top;
    // The rendering has the size of the draw that made it, and later draws don't compare sizes. A
    // new rectangle thus relies on SetMetafile, which takes it and discards the rendering
    // together.
    if (m_metafileRendering.isNull()) {
        uint8_t* sourceBits = nullptr;
        uint8_t* targetBits = nullptr;
        m_metafileSource = CreateDib24(kMetafileSide, kMetafileSide, &sourceBits);
        QImage rendering = CreateDib24(w, h, &targetBits);
        // m_metafileRendering is still null on this path, so the next draw tries again.
        if (!sourceBits || !targetBits) {
            m_metafileSource = QImage();
            return;
        }
        {
            CDC sourceDC(m_metafileSource);
            sourceDC.SelectBrush(LogBrush{false, kLightGrey});
            // The rectangle overshoots the image on each side, so its outline falls outside pixels
            // 0 to 100 and only the grey fill remains.
            sourceDC.Rectangle(RECT{-2, -1, kMetafileSide + 1, kMetafileSide + 1});
            metafile.Play(sourceDC, RECT{0, 0, kMetafileSide - 1, kMetafileSide - 1});
        }
        ResampleDib24(kMetafileSide, kMetafileSide, w, h, m_metafileSource.constBits(), targetBits);
        m_metafileRendering = std::move(rendering);
    }
    dc.BitBlt(rect.left, rect.top, w, h, m_metafileRendering, 0, 0, SRCCOPY);
}

QImage CLButtonDrawStrategy::CreateDib24(int32_t width, int32_t height, uint8_t** bits) {
    return CreateDIB24(bits, width, height);
}

void CLButtonDrawStrategy::ResampleDib24(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth,
                                         int32_t targetHeight, const uint8_t* source, uint8_t* target) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0 || !source || !target)
        return;
    const float sx = float(sourceWidth) / float(targetWidth);
    const float sy = float(sourceHeight) / float(targetHeight);
    // One over the area of a target cell in source cells: shrinking by 2.5 along both axes covers
    // 6.25 cells, so each full cell counts 0.16.
    const float share = 1.0f / (sx * sy);
    // The source cells that target cell i covers along an axis of scale s, each with its weight. A
    // larger target covers less than one cell: the indices stay inside the source.
    struct Cover {
        int32_t index;
        float weight;
    };
    const auto covers = [](int32_t i, float s, int32_t count) {
        const float from = float(i) * s;
        const float to = float(i + 1) * s;
        const auto first = int32_t(from);
        // An end exactly on a cell border doesn't take in the next cell. With s = 2.5, target cell
        // 1 spans 2.5 to 5.0 and covers cells 2, 3 and 4 with weights 0.5, 1 and 1.
        const int32_t last = std::max(first, int32_t(to) - (to == std::floor(to) ? 1 : 0));
        std::vector<Cover> cells;
        for (int32_t c = first; c <= last; ++c) {
            const float weight = c == first ? float(first + 1) - from : c == last ? to - float(last) : 1.0f;
            // The index is capped because float rounding at the far edge could otherwise reach
            // past the last source cell.
            cells.push_back(Cover{std::min(c, count - 1), weight});
        }
        return cells;
    };
    const size_t sourceRow = RowBytes24(sourceWidth);
    const size_t targetRow = RowBytes24(targetWidth);
    // The column covers are the same for every target row, so they are worked out once.
    std::vector<std::vector<Cover>> columns;
    for (int32_t x = 0; x < targetWidth; ++x)
        columns.push_back(covers(x, sx, sourceWidth));
    for (int32_t y = 0; y < targetHeight; ++y) {
        const std::vector<Cover> rows = covers(y, sy, sourceHeight);
        for (int32_t x = 0; x < targetWidth; ++x)
            for (size_t b = 0; b < 3; ++b) {
                float sum = 0;
                for (const Cover& row : rows)
                    for (const Cover& column : columns[size_t(x)])
                        sum += float(source[size_t(row.index) * sourceRow + size_t(column.index) * 3 + b]) *
                               share * column.weight * row.weight;
                // Adding 0.5 rounds to the nearest value, and the clamp keeps the result within a
                // byte.
                target[size_t(y) * targetRow + size_t(x) * 3 + b] =
                    uint8_t(std::clamp(int(sum + 0.5f), 0, 255));
            }
    }
}
