/*
 * Draws the rounded face and the white-as-transparent bitmaps with raster operations on the
 * caller's device context. DrawTransparentImage gets a block of exact size from BitmapBlock,
 * derives a mask from it and combines both with the target in two steps.
 */
#include "controls/FaceDrawing.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

} // namespace

void DrawRoundedFace(CDC& dc, const RECT& rect, int32_t corner, COLORREF fill, COLORREF outline,
                     COLORREF highlight) {
    const int32_t half = corner / 2;
    const LogBrush oldBrush = dc.SelectBrush(LogBrush{false, fill});
    const LogPen oldPen = dc.SelectPen(LogPen{PS_SOLID, 1, outline});
    dc.RoundRect(rect, POINT{corner, corner});
    // The highlight runs over the outline just drawn, so it must follow RoundRect; the right and
    // bottom edges keep the outline colour.
    dc.SelectPen(LogPen{PS_SOLID, 1, highlight});
    dc.MoveTo(rect.left, rect.bottom - (half + 1));
    dc.LineTo(rect.left, rect.top + (half - 2));
    dc.Arc(RECT{rect.left, rect.top, rect.left + corner, rect.top + corner},
           POINT{rect.left + half, rect.top}, POINT{rect.left, rect.top + half});
    dc.MoveTo(rect.left + half, rect.top);
    dc.LineTo(rect.right - half, rect.top);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

QImage BitmapBlock(const QImage& bitmap, int32_t w, int32_t h) {
    QImage block(w, h, QImage::Format_RGB32);
    block.fill(Qt::white);
    if (!bitmap.isNull())
        QPainter(&block).drawImage(QPoint(0, 0), bitmap);
    return block;
}

void DrawTransparentImage(CDC& dc, int32_t x, int32_t y, int32_t w, int32_t h, const QImage& bitmap) {
    if (w <= 0 || h <= 0)
        return;
    const QImage image = BitmapBlock(bitmap, w, h);
    const QImage mask = MonochromeOf(image, kWhite);
    // The image with its transparent pixels black, and the target cleared where the image is not.
    QImage copy = image;
    {
        CDC copyDC(copy);
        copyDC.BitBlt(0, 0, w, h, mask, 0, 0, SRCERASE_NOT);
    }
    // The AND blackens the target where the image has colour, and the XOR then writes the image
    // there. Where the image is white, the copy is black and the XOR changes nothing.
    dc.BitBlt(x, y, w, h, mask, 0, 0, SRCAND);
    dc.BitBlt(x, y, w, h, copy, 0, 0, SRCINVERT);
}
