/*
 * Finds where the document area and its windows lie on the screen, scrolls an MDI area to bring
 * part of a widget into sight, and fits a rectangle into an area. The screen queries look through
 * the application's visible main windows and turn widget origins into global coordinates, while
 * the scrolling measures in the MDI area's viewport.
 */
#include "foundation/gui/DocumentArea.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

QRect DocumentAreaOnScreen() {
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (const auto* main = qobject_cast<const QMainWindow*>(window); main != nullptr && main->isVisible())
            if (const QWidget* area = main->centralWidget())
                return QRect(area->mapToGlobal(QPoint(0, 0)), area->size());
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

std::vector<QRect> DocumentWindowsOnScreen() {
    std::vector<QRect> places;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (const auto* main = qobject_cast<const QMainWindow*>(window); main != nullptr && main->isVisible())
            if (const auto* area = qobject_cast<const QMdiArea*>(main->centralWidget()))
                for (const QMdiSubWindow* sub : area->subWindowList())
                    if (sub->isVisible() && !sub->isMinimized())
                        places.emplace_back(sub->mapToGlobal(QPoint(0, 0)), sub->size());
    return places;
}

namespace {

// How far the sight moves along one axis so that the span from low to high lies in it, its low end first.
int ShiftIntoSight(int low, int high, int sightLow, int sightHigh) {
    // The smaller shift wins, so a span too long for the sight stops with its low end at the edge:
    // 50 to 250 in a sight of 0 to 99 gives min(151, 50) = 50.
    if (high > sightHigh)
        return std::min(high - sightHigh, low - sightLow);
    return low < sightLow ? low - sightLow : 0;
}

} // namespace

void ScrollIntoSight(const QWidget& widget, const QRect& part) {
    QMdiArea* area = nullptr;
    for (QWidget* parent = widget.parentWidget(); parent != nullptr && area == nullptr;
         parent = parent->parentWidget())
        area = qobject_cast<QMdiArea*>(parent);
    if (area == nullptr)
        return;
    const QRect sight = area->viewport()->rect();
    const QRect place(widget.mapTo(area->viewport(), part.topLeft()), part.size());
    QScrollBar* across = area->horizontalScrollBar();
    QScrollBar* down = area->verticalScrollBar();
    across->setValue(across->value() +
                     ShiftIntoSight(place.left(), place.right(), sight.left(), sight.right()));
    down->setValue(down->value() + ShiftIntoSight(place.top(), place.bottom(), sight.top(), sight.bottom()));
}

QRect FittedInto(QRect place, const QRect& area) {
    place.setSize(place.size().boundedTo(area.size()));
    // QRect's right is left + width - 1, hence the + 1: a place at x 900, 200 wide, in an area
    // from 0 to 999 moves to 800. The size must be bounded first, or the far edge could still
    // stick out.
    place.moveTo(std::max(area.left(), std::min(place.x(), area.right() + 1 - place.width())),
                 std::max(area.top(), std::min(place.y(), area.bottom() + 1 - place.height())));
    return place;
}
