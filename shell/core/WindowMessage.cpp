/*
 * Hands a numbered message to the nearest window, from the given one up through its parents, that
 * answers.
 */
#include "shell/core/WindowMessage.h"

#include <QWidget>

LRESULT SendWindowMessage(QWidget* window, UINT message, WPARAM wParam, LPARAM lParam) {
    for (QWidget* at = window; at != nullptr; at = at->parentWidget()) {
        if (auto* receiver = dynamic_cast<CMessageWindow*>(at))
            return receiver->WindowProc(message, wParam, lParam);
    }
    return 0;
}
