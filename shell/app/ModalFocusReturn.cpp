#include "shell/app/ModalFocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

QWidget* ShownMainWindow() {
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (shown->isVisible() && qobject_cast<QMainWindow*>(shown) != nullptr)
            return shown;
    return nullptr;
}

// The window a closing window came from: its parent's window while shown, else the program's main window.
QWidget* WindowItCameFrom(const QWidget& closing) {
    if (const QWidget* parent = closing.parentWidget(); parent != nullptr && parent->window()->isVisible())
        return parent->window();
    return ShownMainWindow();
}

// A window that may have had the keyboard: a modal window, a panel, a tool window, or a pop-up such as a
// dialog's completion list, that may close after its dialog (while one is open, Qt disregards a window's
// activation). A tip or a splash screen never takes the keyboard.
bool MayHoldTheKeyboard(const QWidget& window) {
    return window.isWindow() && window.windowType() != Qt::ToolTip && window.windowType() != Qt::SplashScreen;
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

// Once the show or hide has run its course: a window manager or the program's code may have chosen a
// window meanwhile.
void GiveTheKeyboardSoonTo(QWidget* window) {
    QTimer::singleShot(0, window, [guarded = QPointer<QWidget>(window)] {
        if (guarded && ShouldTakeTheFocus(*guarded))
            guarded->activateWindow();
    });
}

} // namespace

bool CModalFocusReturn::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    // The main window takes the keyboard at its start, which a window manager would give it.
    if (event->type() == QEvent::Show && qobject_cast<QMainWindow*>(window) != nullptr) {
        GiveTheKeyboardSoonTo(window);
        return false;
    }
    // A closed window gives the keyboard back at its hide, and again when the platform tells only after
    // the hide that the window took the activation: a busy program reads the press on a window's Close, its
    // release and the activation the press gave together.
    const bool closed =
        event->type() == QEvent::Hide || (event->type() == QEvent::WindowActivate && !window->isVisible());
    if (!closed || !MayHoldTheKeyboard(*window))
        return false;
    if (QWidget* back = WindowItCameFrom(*window); back != nullptr && back != window)
        GiveTheKeyboardSoonTo(back);
    return false;
}
