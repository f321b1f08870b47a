/*
 * Draws images into one device context: fitted, cropped, tiled or with a transparent colour, and
 * also a rounded box with a title set into its frame. The methods work out source and target
 * rectangles in integer pixels and leave the copying to the context. Those that change its clip,
 * pens, brushes, fonts or colours put the old ones back before returning.
 */
#include "foundation/gui/BitmapDrawer.h"

#include <algorithm>
#include <cmath>

// Scales by the side that runs out first, keeping the proportions: an image of 200 by 50 in a box
// of 100 by 100 has the ratio 0.25 against 1, so the width decides and the result is 100 by 25. An
// empty image gives 0 by 0, and an empty box is returned as it is, which avoids a division by
// zero.
SIZE FitSize(SIZE box, SIZE image) {
    if (image.cx == 0 || image.cy == 0)
        return SIZE{0, 0};
    if (box.cx == 0 || box.cy == 0)
        return box;
    const double imageRatio = double(image.cy) / image.cx;
    const double boxRatio = double(box.cy) / box.cx;
    const double factor = imageRatio < boxRatio ? double(box.cx) / image.cx : double(box.cy) / image.cy;
    const auto scaled = [factor](int32_t v) {
        // Keeps very flat or narrow images visible: a height of 1 at a factor of 0.1 rounds to 0
        // and is raised to 1.
        return std::max<int32_t>(1, int32_t(std::lround(v * factor)));
    };
    return SIZE{scaled(image.cx), scaled(image.cy)};
}

// The % operator keeps the sign of the dividend, so -3 modulo 8 gives -3 and is lifted to 5. The
// modulus m must be positive.
int32_t PositiveModulo(int32_t a, int32_t b, int32_t m) {
    const int32_t r = (a - b) % m;
    return r < 0 ? r + m : r;
}

void CLBitmapDrawer::DrawBitmap(const QImage& bitmap, const RECT& rect, bool fit) {
    RECT target = rect;
    if (fit) {
        const SIZE box{rect.right - rect.left, rect.bottom - rect.top};
        const SIZE fitted = FitSize(box, SIZE{bitmap.width(), bitmap.height()});
        target.left += (box.cx - fitted.cx) / 2;
        target.top += (box.cy - fitted.cy) / 2;
        target.right = target.left + fitted.cx;
        target.bottom = target.top + fitted.cy;
    }
    m_dc.StretchBlt(target.left, target.top, target.right - target.left, target.bottom - target.top, bitmap,
                    0, 0, bitmap.width(), bitmap.height(), SRCCOPY);
}

void CLBitmapDrawer::DrawBitmapPart(const QImage& bitmap, const RECT& rect, bool centre, int32_t sourceX,
                                    int32_t sourceY, bool masked, const QImage& mask) {
    const auto place = [&](const QImage& image, int32_t sx, int32_t sy, DWORD rop) {
        RECT target = rect;
        // An offset outside the image falls back to 0, so the sizes computed below can't become
        // negative.
        if (sx < 0 || sx > image.width())
            sx = 0;
        if (sy < 0 || sy > image.height())
            sy = 0;
        int32_t w = image.width() - sx;
        int32_t h = image.height() - sy;
        const int32_t boxW = rect.right - rect.left;
        const int32_t boxH = rect.bottom - rect.top;
        if (centre) {
            // A smaller part is centred in the box, a larger one shows its centre.
            if (w < boxW)
                target.left += (boxW - w) / 2;
            else
                sx += (w - boxW) / 2;
            if (h < boxH)
                target.top += (boxH - h) / 2;
            else
                sy += (h - boxH) / 2;
        }
        // Cut to the box only now, because the centring above needs the full size: a 200 pixel
        // wide image in a box of 100 starts at column 50 and shows columns 50 to 149.
        w = std::min(w, boxW);
        h = std::min(h, boxH);
        m_dc.BitBlt(target.left, target.top, w, h, image, sx, sy, rop);
    };
    // The order matters: the mask overwrites the target, then the bitmap is combined with it by
    // OR. Black mask areas show the bitmap, and black bitmap areas leave the mask's colour. The
    // source offset applies to the bitmap alone.
    if (masked) {
        place(mask, 0, 0, SRCCOPY);
        place(bitmap, sourceX, sourceY, SRCPAINT);
    } else {
        place(bitmap, sourceX, sourceY, SRCCOPY);
    }
}

void CLBitmapDrawer::TileBitmap(const QImage& bitmap, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                int32_t originX, int32_t originY) {
    const int32_t w = bitmap.width();
    const int32_t h = bitmap.height();
    // A tile without width or height would make the modulo divide by zero and the loops never
    // advance.
    if (w <= 0 || h <= 0)
        return;
    const RECT area = NormalizedRect(RECT{x1, y1, x2, y2});
    m_dc.SaveDC();
    m_dc.IntersectClipRect(area);
    // Starts at the last tile boundary at or before the area's edge, so the pattern hangs on the
    // origin and not on the area: with the edge at 10, the origin at 3 and a width of 8, the first
    // tile starts at 3. The clip trims what sticks out.
    for (int32_t y = area.top - PositiveModulo(area.top, originY, h); y < area.bottom; y += h)
        for (int32_t x = area.left - PositiveModulo(area.left, originX, w); x < area.right; x += w)
            m_dc.BitBlt(x, y, w, h, bitmap, 0, 0, SRCCOPY);
    m_dc.RestoreDC(-1);
}

void CLBitmapDrawer::DrawTransparentScaled(const QImage& bitmap, int32_t x, int32_t y, double scale,
                                           COLORREF key) {
    const int32_t w = bitmap.width();
    const int32_t h = bitmap.height();
    if (w <= 0 || h <= 0)
        return;
    // The background under the unscaled bitmap shows through the key colour; the combined picture is
    // then stretched, as the masked copy of GDI does it.
    QImage combined = m_dc.Capture(RECT{x, y, x + w, y + h});
    // In this format each pixel reads back with full alpha, as qRgb builds the key, so the two can
    // be compared whole. The key is rebuilt from its parts because COLORREF and QRgb order the
    // channels differently.
    const QImage source = bitmap.convertToFormat(QImage::Format_RGB32);
    const QRgb keyPixel = qRgb(GetRValue(key), GetGValue(key), GetBValue(key));
    for (int32_t row = 0; row < h; ++row)
        for (int32_t column = 0; column < w; ++column)
            if (source.pixel(column, row) != keyPixel)
                combined.setPixel(column, row, source.pixel(column, row));
    m_dc.StretchBlt(x, y, int32_t(w * scale), int32_t(h * scale), combined, 0, 0, w, h, SRCCOPY);
}

void CLBitmapDrawer::DrawTransparent(const QImage& bitmap, const RECT& rect, bool centre, COLORREF key) {
    int32_t x = rect.left;
    int32_t y = rect.top;
    if (centre) {
        // A bitmap larger than the rectangle would get a negative offset; it starts at the left or
        // top edge instead and runs over the opposite one.
        x = std::max(rect.left, rect.left + (rect.right - rect.left - bitmap.width()) / 2);
        y = std::max(rect.top, rect.top + (rect.bottom - rect.top - bitmap.height()) / 2);
    }
    DrawTransparentScaled(bitmap, x, y, 1.0, key);
}

CLBitmapDrawer::TitlePlaces CLBitmapDrawer::DrawTitledBox(const RECT& rect, const std::wstring& title,
                                                          const LogFont& font, COLORREF fill,
                                                          COLORREF frame) {
    const LogBrush oldBrush = m_dc.SelectBrush(LogBrush{false, fill});
    const LogPen oldPen = m_dc.SelectPen(LogPen{PS_SOLID, 1, frame});
    m_dc.RoundRect(rect, POINT{5, 5});
    TitlePlaces places;
    if (!title.empty()) {
        const LogFont oldFont = m_dc.SelectFont(font);
        const SIZE extent = m_dc.GetTextExtent(title);
        // The gap reaches 5 pixels past the text on both sides: for a text 40 wide it spans 10 to
        // 60 from the left edge, the text 15 to 55. Painted in the fill colour, it interrupts the
        // frame's top line behind the title.
        places.gap = RECT{rect.left + 10, rect.top - 5, rect.left + extent.cx + 20, rect.top + 5};
        places.text = RECT{rect.left + 15, rect.top - 8, rect.left + extent.cx + 15, rect.top + 5};
        m_dc.SelectPen(LogPen{PS_SOLID, 1, fill});
        m_dc.Rectangle(places.gap);
        const COLORREF oldBk = m_dc.SetBkColor(fill);
        const COLORREF oldText = m_dc.SetTextColor(0);
        m_dc.DrawText(title, places.text, DT_SINGLELINE | DT_VCENTER);
        m_dc.SetTextColor(oldText);
        m_dc.SetBkColor(oldBk);
        m_dc.SelectFont(oldFont);
    }
    // This is the pen from before the frame's, so one call undoes both pen selections.
    m_dc.SelectPen(oldPen);
    m_dc.SelectBrush(oldBrush);
    return places;
}
