/*
 * Draws the small list and tree pictures in code, each on a transparent pixmap, so no image files
 * are loaded. The functions share only the blank canvas and hand back their pictures by position,
 * so the drawing order fixes which index means what.
 */
#include "workspace/hardware/ListPictures.h"

#include <QColor>
#include <QPainter>

namespace {

QPixmap Blank(int size) {
    QPixmap picture(size, size);
    // A new QPixmap has undefined contents, so the fill is needed before anything is drawn.
    picture.fill(Qt::transparent);
    return picture;
}

} // namespace

// Pictures come in threes: index / 3 picks the body colour and index % 3 the dot, in the order
// grey, green, red. Index 7 is thus body 2 with a green dot.
std::vector<QPixmap> HardwareTreePictures() {
    std::vector<QPixmap> pictures;
    pictures.reserve(kHardwareTreePictureCount);
    const QColor stateColours[] = {QColor(150, 150, 150), QColor(40, 170, 60), QColor(210, 40, 40)};
    for (int index = 0; index < kHardwareTreePictureCount; ++index) {
        QPixmap picture = Blank(16);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // Each class's body colour, spread round the colour wheel by the golden angle.
        const int family = index / 3;
        painter.setPen(QColor(60, 60, 60));
        // Family 1 gets hue 137, family 2 gets 274, and family 3 wraps round to 411 - 360 = 51.
        painter.setBrush(QColor::fromHsv((family * 137) % 360, 90, 230));
        painter.drawRoundedRect(QRectF(1.5, 1.5, 11, 11), 2, 2);
        painter.setBrush(stateColours[index % 3]);
        painter.drawEllipse(QRectF(8.5, 8.5, 6.5, 6.5));
        // The painter lets go of the pixmap before it is copied into the list.
        painter.end();
        pictures.push_back(picture);
    }
    return pictures;
}

std::vector<QPixmap> ObjectiveMarkPictures() {
    std::vector<QPixmap> pictures;
    // The order sets the indexes: 0 is the empty box, 1 the ticked one.
    for (bool marked : {false, true}) {
        QPixmap picture = Blank(16);
        QPainter painter(&picture);
        painter.setPen(QColor(80, 80, 80));
        painter.setBrush(Qt::white);
        painter.drawRect(2, 2, 11, 11);
        if (marked) {
            painter.setPen(QPen(QColor(0, 110, 200), 2));
            // The two strokes meet at (7, 11) and form the tick.
            painter.drawLine(4, 8, 7, 11);
            painter.drawLine(7, 11, 12, 4);
        }
        painter.end();
        pictures.push_back(picture);
    }
    return pictures;
}

std::vector<QPixmap> RoiPictures(int size) {
    QPixmap picture = Blank(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(220, 160, 0), size / 8.0));
    painter.setBrush(Qt::NoBrush);
    // Everything scales with the size: at 16 the pen is 2 wide and the inset 2, which puts the
    // ellipse at (2, 3), 12 wide and 10 high.
    const double inset = size / 8.0;
    painter.drawEllipse(QRectF(inset, inset * 1.5, size - 2 * inset, size - 3 * inset));
    painter.end();
    return {picture};
}

// Gives a single picture, at index 0, drawn without antialiasing so that the square keeps sharp
// edges.
std::vector<QPixmap> RoiStatePictures() {
    QPixmap picture = Blank(16);
    QPainter painter(&picture);
    painter.setPen(QColor(80, 80, 80));
    painter.setBrush(QColor(220, 160, 0));
    painter.drawRect(4, 4, 7, 7);
    painter.end();
    return {picture};
}
