/*
 * Sends a wheel turn to the horizontal bar just when it is purely sideways; a diagonal turn goes
 * to the vertical bar.
 */
#include "foundation/gui/ScrollWheel.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

void PassWheelToScrollBar(const QWidget& window, QWheelEvent& event, QScrollBar& vertical,
                          QScrollBar& horizontal) {
    const bool sideways = event.angleDelta().y() == 0 && event.angleDelta().x() != 0;
    QScrollBar& bar = sideways ? horizontal : vertical;
    if (bar.isVisibleTo(&window))
        QCoreApplication::sendEvent(&bar, &event);
    else
        event.ignore();
}
