#pragma once
// Gives the keyboard back to the program when one of its windows (a message box, a dialog, a file dialog,
// a panel, a tool window) closes and leaves it no active window, and gives it to the main window at the
// start: a window manager would give the focus to the window the closing one came from, a bare display has
// nobody who does, and the shortcuts would reach no window.

#include <QObject>

class CModalFocusReturn : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
