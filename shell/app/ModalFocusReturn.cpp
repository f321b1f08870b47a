#include "shell/app/ModalFocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// The window a modal came from: its parent's window while shown, else the program's main window.
QWidget* WindowItCameFrom(const QWidget& modal) {
    if (const QWidget* parent = modal.parentWidget(); parent != nullptr && parent->window()->isVisible())
        return parent->window();
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (shown->isVisible() && qobject_cast<QMainWindow*>(shown) != nullptr)
            return shown;
    return nullptr;
}

// A modal window, or a pop-up such as a dialog's completion list, that may close after its dialog: while
// one is open, Qt disregards a window's activation.
bool HoldsTheKeyboard(const QWidget& window) {
    return window.isWindow() && (window.isModal() || window.windowType() == Qt::Popup);
}

// Whether the window should take the keyboard: no shown window holds it (the one just hidden holds it no
// longer, though the platform may not have told so yet), no other modal window that came meanwhile blocks
// it, and no pop-up is open, whose closing is awaited instead.
bool ShouldTakeTheFocus(const QWidget& window) {
    const QWidget* active = QApplication::activeWindow();
    const QWidget* modal = QApplication::activeModalWidget();
    return window.isVisible() && (active == nullptr || !active->isVisible()) &&
           (modal == nullptr || modal == &window) && QApplication::activePopupWidget() == nullptr;
}

} // namespace

bool CModalFocusReturn::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Hide || !watched->isWidgetType())
        return false;
    const auto* modal = static_cast<QWidget*>(watched);
    if (!HoldsTheKeyboard(*modal))
        return false;
    QWidget* back = WindowItCameFrom(*modal);
    if (back == nullptr)
        return false;
    // Once the hide has run its course: a window manager or the closing code may have chosen a window.
    QTimer::singleShot(0, back, [guarded = QPointer<QWidget>(back)] {
        if (guarded && ShouldTakeTheFocus(*guarded))
            guarded->activateWindow();
    });
    return false;
}
