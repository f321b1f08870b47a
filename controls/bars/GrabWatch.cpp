/*
 * Reports once that a widget no longer holds the mouse grab, noticed by an application-wide filter
 * at the next mouse move, press or release.
 */
#include "controls/bars/GrabWatch.h"

#include <QApplication>
#include <QEvent>

CGrabWatch::CGrabWatch(QWidget& grabber, std::function<void()> onLost)
    : m_grabber(grabber), m_onLost(std::move(onLost)) {
    qApp->installEventFilter(this);
}

void CGrabWatch::Stop(std::unique_ptr<CGrabWatch>& watch) {
    if (!watch)
        return;
    qApp->removeEventFilter(watch.get());
    watch->m_fired = true;
    watch.release()->deleteLater();
}

bool CGrabWatch::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool mouse =
        type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease;
    if (mouse && !m_fired && QWidget::mouseGrabber() != &m_grabber) {
        // Set before the call, so that mouse events handled during m_onLost cannot report again.
        m_fired = true;
        m_onLost();
    }
    return false;
}
