#pragma once
// Shared pieces of the picture tests: a picture drawn straight into an image, and its pixels.

#include "controls/pictures/BufferedPicture.h"

#include <QImage>

inline QImage Render(CLBufferedPicture& picture) {
    QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    CDC dc(image);
    picture.Draw(dc);
    return image;
}

inline COLORREF At(const QImage& image, int x, int y) {
    return FromQColor(image.pixelColor(x, y));
}
