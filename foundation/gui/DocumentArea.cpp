#include "foundation/gui/DocumentArea.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>

QRect DocumentAreaOnScreen() {
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (const auto* main = qobject_cast<const QMainWindow*>(window); main != nullptr && main->isVisible())
            if (const QWidget* area = main->centralWidget())
                return QRect(area->mapToGlobal(QPoint(0, 0)), area->size());
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}
