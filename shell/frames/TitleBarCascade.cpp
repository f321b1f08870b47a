/*
 * Turns style metrics into the cascade's step and the width left beside a scroll bar.
 */
#include "shell/frames/TitleBarCascade.h"

#include <QMdiArea>
#include <QScrollBar>
#include <QStyle>

int TitleBarStep(const QWidget& window) {
    return window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
}

QRect RoomBesideTheScrollBar(const QMdiArea& area, QRect room, const QRect& place) {
    // A bottom equal to the room's still fits. A hidden bar 16 wide moves a right edge of 799 to
    // 783.
    if (const QScrollBar* bar = area.verticalScrollBar(); place.bottom() > room.bottom() && !bar->isVisible())
        room.setRight(room.right() - bar->sizeHint().width());
    return room;
}
