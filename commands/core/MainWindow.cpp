/*
 * Keeps the window in a function-local QPointer, so a destroyed widget reads back as null.
 */
#include "commands/core/MainWindow.h"

#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget>& MainWindow() {
    static QPointer<QWidget> window;
    return window;
}

} // namespace

void SetMainWnd(QWidget* window) {
    MainWindow() = window;
}

QWidget* GetMainWnd() {
    return MainWindow().data();
}
