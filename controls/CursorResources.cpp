#include "controls/CursorResources.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// A white hand outlined in black, the index finger raised; its tip is the hot spot.
QCursor PointingHand() {
    constexpr int kSize = 32;
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(8.5, 1.5, 4, 15), 2, 2);      // index finger
    hand.addRoundedRect(QRectF(12.5, 8.5, 4, 8), 2, 2);      // middle finger
    hand.addRoundedRect(QRectF(16.5, 9.5, 4, 7), 2, 2);      // ring finger
    hand.addRoundedRect(QRectF(20.5, 11.5, 3, 6), 1.5, 1.5); // little finger
    hand.addRoundedRect(QRectF(8.5, 13.5, 15, 11), 3, 3);    // palm
    QPainterPath thumb;
    thumb.moveTo(9, 15);
    thumb.lineTo(5, 12.5);
    thumb.lineTo(3, 14.5);
    thumb.lineTo(9, 23);
    thumb.closeSubpath();
    hand = hand.united(thumb);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawPath(hand.simplified());
    painter.end();
    return QCursor(picture, 10, 1);
}

} // namespace

QCursor LoadCursorResource(WORD id) {
    if (id == IDC_POINTING_HAND)
        return PointingHand();
    return QCursor(Qt::ArrowCursor);
}
