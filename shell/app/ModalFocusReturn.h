#pragma once
// Gives the keyboard back to the program when one of its modal windows (a message box, a dialog, a file
// dialog) closes and leaves it no active window: a window manager would give the focus to the window the
// modal came from, a bare display has nobody who does, and the shortcuts would reach no window.

#include <QObject>

class CModalFocusReturn : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
