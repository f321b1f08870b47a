/*
 * Supplies drawing helpers: arrows, bevelled edges, a dither brush, an XOR line, palette colours
 * by system index, and 24-bit images made and resampled. The four arrow functions share DrawArrow,
 * which fills one triangle; FillBevel paints the face and leaves the edges to DrawBevel. Functions
 * that change the context's pen, brush or drawing mode save its state first and restore it at the
 * end. In the bevel and dither functions CLR_NONE asks for a default colour.
 */
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/RectHelpers.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);

COLORREF OrDefault(COLORREF color, COLORREF fallback) {
    return color == CLR_NONE ? fallback : color;
}

// Leaves its pen and brush selected, so the caller must save and restore the context around it.
// The pen has the fill's colour: PS_SOLID makes the outline part of the shape, PS_NULL paints the
// inside alone.
void FillPolygon(CDC& dc, std::initializer_list<POINT> points, COLORREF color, int penStyle) {
    dc.SelectPen(LogPen{penStyle, 0, color});
    dc.SelectBrush(LogBrush{false, color});
    dc.Polygon(points.begin(), int(points.size()));
}

size_t RowBytes(int32_t width) {
    // Rows are padded to a multiple of 4 bytes: 5 pixels need 15 bytes and take 16, 4 pixels take
    // exactly 12. Widening before the product keeps it from overflowing 32 bits.
    return (size_t(width) * 3 + 3) & ~size_t(3);
}

enum class Pointing { Right, Left, Up, Down };

void DrawArrow(CDC& dc, const RECT& rect, Pointing direction) {
    if (!dc.RectVisible(rect))
        return;
    RECT square = InflatedRect(rect, -2, -2);
    MakeSquare(square);
    // Rounding down to a multiple of 4 puts the quarter points on whole pixels: a side of 18
    // counts as 16, q is 4, and the triangle spans 8 by 8. A side under 4 leaves no room for an
    // arrow.
    const LONG width = Width(square) / 4 * 4;
    const LONG height = Height(square) / 4 * 4;
    if (width < 4 || height < 4)
        return;
    const LONG q = width / 4;
    const LONG s = height / 4;
    const LONG l = square.left;
    const LONG t = square.top;
    const LONG r = l + width;
    const LONG b = t + height;
    const COLORREF color = GetSysColor(COLOR_BTNTEXT);
    dc.SaveDC();
    dc.SetROP2(R2_COPYPEN);
    switch (direction) {
    case Pointing::Right:
        FillPolygon(dc, {{l + q, t + s}, {r - q, t + 2 * s}, {l + q, t + 3 * s}}, color, PS_SOLID);
        break;
    case Pointing::Left:
        FillPolygon(dc, {{r - q, t + s}, {l + q, t + 2 * s}, {r - q, t + 3 * s}}, color, PS_SOLID);
        break;
    case Pointing::Up:
        FillPolygon(dc, {{l + q, b - s}, {l + 2 * q, t + s}, {l + 3 * q, b - s}}, color, PS_SOLID);
        break;
    case Pointing::Down:
        FillPolygon(dc, {{l + q, t + s}, {l + 2 * q, b - s}, {l + 3 * q, t + s}}, color, PS_SOLID);
        break;
    }
    dc.RestoreDC(-1);
}

} // namespace

COLORREF GetSysColor(int index) {
    // Read afresh on each call, so a changed application palette shows at the next drawing.
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case COLOR_MENU:
    case COLOR_MENUBAR:
        return FromQColor(palette.color(QPalette::Window));
    case COLOR_WINDOW:
        return FromQColor(palette.color(QPalette::Base));
    case COLOR_HIGHLIGHT:
        return FromQColor(palette.color(QPalette::Highlight));
    case COLOR_APPWORKSPACE:
        return FromQColor(palette.color(QPalette::Dark));
    case COLOR_3DFACE:
        return FromQColor(palette.color(QPalette::Button));
    case COLOR_3DSHADOW:
        return FromQColor(palette.color(QPalette::Dark));
    case COLOR_3DHILIGHT:
        return FromQColor(palette.color(QPalette::Light));
    case COLOR_BTNTEXT:
        return FromQColor(palette.color(QPalette::ButtonText));
    case COLOR_3DDKSHADOW:
        return FromQColor(palette.color(QPalette::Shadow));
    default:
        return kBlack;
    }
}

// A depth of zero or more looks raised, with the light colour at the left and top; a negative one
// swaps the colours and looks sunk. Each colour fills one L-shaped polygon, and the two meet on
// the diagonals at the bottom-left and top-right corners. For the rectangle 0, 0, 20, 10 and depth
// 2 the first runs (0,10) (0,0) (20,0) (18,2) (2,2) (2,8).
void DrawBevel(CDC& dc, const RECT& rect, int32_t depth, bool rim, COLORREF light, COLORREF shadow) {
    if (!dc.RectVisible(rect))
        return;
    const LONG w = std::abs(depth);
    const LONG l = rect.left;
    const LONG t = rect.top;
    const LONG r = rect.right;
    const LONG b = rect.bottom;
    const COLORREF lightColor = OrDefault(light, kWhite);
    const COLORREF shadowColor = OrDefault(shadow, kBlack);
    const bool raised = depth >= 0;
    dc.SaveDC();
    dc.SetROP2(R2_COPYPEN);
    FillPolygon(dc, {{l, b}, {l, t}, {r, t}, {r - w, t + w}, {l + w, t + w}, {l + w, b - w}},
                raised ? lightColor : shadowColor, PS_NULL);
    FillPolygon(dc, {{l, b}, {r, b}, {r, t}, {r - w, t + w}, {r - w, b - w}, {l + w, b - w}},
                raised ? shadowColor : lightColor, PS_NULL);
    // The rim is one pixel wide and lies over the polygons, so it comes after them: on the outer
    // top and left edges when raised, on the inner bottom and right edges when sunk.
    if (rim) {
        if (raised) {
            dc.FillSolidRect(RECT{l, t, r, t + 1}, kLightGrey);
            dc.FillSolidRect(RECT{l, t, l + 1, b}, kLightGrey);
        } else {
            dc.FillSolidRect(RECT{l + w, b - w, r - w + 1, b - w + 1}, kLightGrey);
            dc.FillSolidRect(RECT{r - w, t + w, r - w + 1, b - w + 1}, kLightGrey);
        }
    }
    dc.RestoreDC(-1);
}

void FillBevel(CDC& dc, const RECT& rect, int32_t depth, bool rim, COLORREF fill, COLORREF light,
               COLORREF shadow) {
    if (!dc.RectVisible(rect))
        return;
    // The face covers the whole rectangle, so the edges have to be drawn after it.
    dc.FillSolidRect(rect, OrDefault(fill, kLightGrey));
    DrawBevel(dc, rect, depth, rim, light, shadow);
}

QImage CreateDitherBitmap(COLORREF color1, COLORREF color2) {
    QImage bitmap(8, 8, QImage::Format_Mono);
    bitmap.setColorTable({ToQColor(OrDefault(color1, GetSysColor(COLOR_3DFACE))).rgb(),
                          ToQColor(OrDefault(color2, GetSysColor(COLOR_3DHILIGHT))).rgb()});
    // Each row of 8 one-bit pixels is one byte. The two patterns are each other's inverse, so the
    // colours alternate along a row and from row to row like a chequerboard.
    for (int y = 0; y < 8; ++y)
        bitmap.scanLine(y)[0] = (y % 2 == 0) ? 0x55 : 0xAA;
    return bitmap;
}

LogBrush CreateDitherBrush(COLORREF color1, COLORREF color2) {
    return PatternBrush(CreateDitherBitmap(color1, color2));
}

void DrawArrowRight(CDC& dc, const RECT& rect) {
    DrawArrow(dc, rect, Pointing::Right);
}

void DrawArrowLeft(CDC& dc, const RECT& rect) {
    DrawArrow(dc, rect, Pointing::Left);
}

void DrawArrowUp(CDC& dc, const RECT& rect) {
    DrawArrow(dc, rect, Pointing::Up);
}

void DrawArrowDown(CDC& dc, const RECT& rect) {
    DrawArrow(dc, rect, Pointing::Down);
}

// Trims the longer side until both are equal. A difference above 2 takes a pixel from both ends, a
// smaller one only from the top or left, so no step overshoots: a width of 20 against a height of
// 15 goes to 18, 16 and 15.
void MakeSquare(RECT& rect) {
    while (Width(rect) != Height(rect)) {
        const LONG width = Width(rect);
        const LONG height = Height(rect);
        if (height > width + 2) {
            ++rect.top;
            --rect.bottom;
        } else if (height > width) {
            ++rect.top;
        } else if (height + 2 < width) {
            ++rect.left;
            --rect.right;
        } else {
            ++rect.left;
        }
    }
}

// On success the pointer leads into the returned image's own pixels and is valid only while that
// image keeps them; otherwise both pointer and image are null. QImage pads its rows to 4 bytes,
// the layout RowBytes computes.
QImage CreateDIB24(uint8_t** bits, int32_t width, int32_t height) {
    *bits = nullptr;
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_BGR888);
    if (image.isNull())
        return image;
    // A new QImage has uninitialised pixels.
    image.fill(0);
    *bits = image.bits();
    return image;
}

// Averages by area: each target pixel is the mean of the source pixels its cell covers, weighted
// by the covered fraction, for shrinking and enlarging alike. Both buffers need rows padded as in
// RowBytes and must not overlap, since the source is still read while the target is written. An
// empty size or a null pointer leaves the target untouched.
uint8_t* ResampleRGB24(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth, int32_t targetHeight,
                       const uint8_t* source, uint8_t* target) {
    if (targetHeight <= 0 || targetWidth <= 0 || sourceWidth <= 0 || sourceHeight <= 0 || !source || !target)
        return target;
    const double kx = double(sourceWidth) / targetWidth;
    const double ky = double(sourceHeight) / targetHeight;
    // A cell covers kx * ky source pixels, so this factor turns the weighted sum into a mean.
    const double weight = 1.0 / (kx * ky);
    const size_t sourceRow = RowBytes(sourceWidth);
    const size_t targetRow = RowBytes(targetWidth);
    // The source pixels that one target cell covers along an axis, each with the covered fraction.
    struct Cover {
        int32_t index;
        double fraction;
    };
    const auto covers = [](int32_t cell, double k, int32_t count) {
        std::vector<Cover> parts;
        const double from = cell * k;
        const double to = (cell + 1) * k;
        // For 3 source pixels on 2 cells k is 1.5: cell 0 takes pixel 0 whole and half of pixel 1,
        // cell 1 the other half and pixel 2. The count limit keeps a rounded-up end from reading
        // past the last pixel.
        for (auto i = int32_t(std::floor(from)); i < count && i < to; ++i) {
            const double fraction = std::min(to, i + 1.0) - std::max(from, double(i));
            if (fraction > 0)
                parts.push_back(Cover{i, fraction});
        }
        return parts;
    };
    // The column shares are the same for every row, so they are worked out once.
    std::vector<std::vector<Cover>> columns;
    columns.reserve(size_t(targetWidth));
    for (int32_t x = 0; x < targetWidth; ++x)
        columns.push_back(covers(x, kx, sourceWidth));
    for (int32_t y = 0; y < targetHeight; ++y) {
        const std::vector<Cover> rows = covers(y, ky, sourceHeight);
        uint8_t* out = target + size_t(y) * targetRow;
        for (int32_t x = 0; x < targetWidth; ++x) {
            double sums[3] = {0, 0, 0};
            for (const Cover& row : rows) {
                const uint8_t* line = source + size_t(row.index) * sourceRow;
                for (const Cover& column : columns[size_t(x)]) {
                    const uint8_t* pixel = line + size_t(column.index) * 3;
                    const double share = row.fraction * column.fraction;
                    for (int c = 0; c < 3; ++c)
                        sums[c] += pixel[c] * share;
                }
            }
            // Adding 0.5 makes the cast round to the nearest value, and the cap keeps a full
            // channel, 255.5 by then, within a byte.
            for (int c = 0; c < 3; ++c)
                out[size_t(x) * 3 + size_t(c)] = uint8_t(std::min(sums[c] * weight + 0.5, 255.0));
        }
    }
    return target;
}

// In XOR mode a second call with the same points takes the line away again, provided nothing else
// was painted there in between.
void DrawXORLine(CDC& dc, POINT from, POINT to) {
    constexpr COLORREF kXORColour = 0x403E3F;
    constexpr int32_t kTick = 5;
    const int saved = dc.SaveDC();
    dc.SetROP2(R2_XORPEN);
    dc.SelectPen(LogPen{PS_SOLID, 1, kXORColour});
    dc.MoveTo(from.x, from.y);
    dc.LineTo(to.x, to.y);
    // The ticks run across the line: vertical ones for a line that is mostly horizontal.
    const bool horizontal = std::abs(to.x - from.x) >= std::abs(to.y - from.y);
    for (const POINT end : {from, to}) {
        if (horizontal) {
            dc.MoveTo(end.x, end.y - kTick);
            // As in GDI, a line leaves out its end point, so the + 1 makes the tick even: around y
            // 20 it covers 15 to 25.
            dc.LineTo(end.x, end.y + kTick + 1);
        } else {
            dc.MoveTo(end.x - kTick, end.y);
            dc.LineTo(end.x + kTick + 1, end.y);
        }
    }
    dc.RestoreDC(saved);
}
