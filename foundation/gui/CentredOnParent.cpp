/*
 * Centres a dialog on the top-level window that holds its parent, then fits the place into that
 * window's screen, so a dialog larger than the screen is shrunk too.
 */
#include "foundation/gui/CentredOnParent.h"

#include "foundation/gui/DocumentArea.h"

#include <QScreen>

void CentreOnParentWindow(QWidget& dialog) {
    const QWidget* parent = dialog.parentWidget();
    if (parent == nullptr)
        return;
    const QWidget& window = *parent->window();
    QRect place(QPoint(0, 0), dialog.size());
    place.moveCenter(QRect(window.mapToGlobal(QPoint(0, 0)), window.size()).center());
    if (const QScreen* screen = window.screen())
        place = FittedInto(place, screen->availableGeometry());
    dialog.resize(place.size());
    dialog.move(place.topLeft());
}
