#include "foundation/gui/DocumentArea.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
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

QRect FittedInto(QRect place, const QRect& area) {
    place.setSize(place.size().boundedTo(area.size()));
    place.moveTo(std::max(area.left(), std::min(place.x(), area.right() + 1 - place.width())),
                 std::max(area.top(), std::min(place.y(), area.bottom() + 1 - place.height())));
    return place;
}
