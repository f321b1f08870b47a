#pragma once
// Draws bitmaps into a device context: fitted, tiled, in part, through a mask or with a transparent
// key colour, and the framed title boxes of some panels.

#include "platform/dc/DC.h"

#include <QImage>
#include <string>

SIZE FitSize(SIZE box, SIZE image);
// (a - b) modulo m in 0 .. m - 1.
int32_t PositiveModulo(int32_t a, int32_t b, int32_t m);

class CLBitmapDrawer {
public:
    explicit CLBitmapDrawer(CDC& target) : m_dc(target) {}

    void DrawBitmap(const QImage& bitmap, const RECT& rect, bool fit);
    void DrawBitmapPart(const QImage& bitmap, const RECT& rect, bool centre, int32_t sourceX, int32_t sourceY,
                        bool masked, const QImage& mask);
    void TileBitmap(const QImage& bitmap, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t originX,
                    int32_t originY);
    void DrawTransparentScaled(const QImage& bitmap, int32_t x, int32_t y, double scale, COLORREF key);
    void DrawTransparent(const QImage& bitmap, const RECT& rect, bool centre, COLORREF key);
    // Where a titled box put its title: the title's text, and the gap in the top edge it stands in; both
    // empty without a title.
    struct TitlePlaces {
        RECT text{};
        RECT gap{};
    };
    TitlePlaces DrawTitledBox(const RECT& rect, const std::wstring& title, const LogFont& font, COLORREF fill,
                              COLORREF frame);

private:
    CDC& m_dc;
};
