#pragma once
// Pictures to paint on and reading back what a test painted: single pixels and counts of a colour.

#include "platform/dc/DC.h"

#include <QImage>

inline QImage BlankImage(int width, int height, COLORREF color = RGB(255, 255, 255)) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(ToQColor(color));
    return image;
}

// A picture with a different colour at every pixel, so that any change shows.
inline QImage PatternImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 5 % 256, y * 7 % 256, (x + y) * 3 % 256));
    return image;
}

inline COLORREF PixelAt(const QImage& image, int x, int y) {
    return FromQColor(QColor::fromRgb(image.pixel(x, y)));
}

// How many pixels of the area have the colour.
inline int CountColor(const QImage& image, const QRect& area, COLORREF color) {
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += PixelAt(image, x, y) == color;
    return count;
}

// The bounding box of the pixels for which the test holds; empty when there are none.
template <class Wanted> QRect BoundsOf(const QImage& image, Wanted wanted) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (wanted(PixelAt(image, x, y)))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}
