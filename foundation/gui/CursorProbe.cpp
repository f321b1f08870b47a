/*
 * Answers the cursor position and the widget under a point from Qt, unless the installed probe has
 * a function for that question; either function can be set without the other.
 */
#include "foundation/gui/CursorProbe.h"

#include <QApplication>
#include <QCursor>

namespace {

SCursorProbe g_probe;

} // namespace

SCursorProbe SetCursorProbe(SCursorProbe probe) {
    std::swap(g_probe, probe);
    return probe;
}

POINT GetCursorPos() {
    if (g_probe.position)
        return g_probe.position();
    const QPoint position = QCursor::pos();
    return POINT{position.x(), position.y()};
}

QWidget* WindowFromPoint(POINT point) {
    if (g_probe.windowAt)
        return g_probe.windowAt(point);
    return QApplication::widgetAt(point.x, point.y);
}
