#pragma once
// The table between window handles and the shell's widgets (or any other Qt object standing for a
// window): a handle is a number given out once, never a pointer, and the handle of a destroyed widget
// resolves to nothing.

#include "platform/wintypes.h"

#include <QObject>

namespace platform {

// The widget's handle, the same one every time; a new one for a widget not seen before. Null for null.
HWND HandleOf(QObject* window);
// The widget behind the handle; null for a null, unknown or destroyed one.
QObject* WindowOf(HWND handle);

template <class Widget> Widget* WidgetOf(HWND handle) {
    return qobject_cast<Widget*>(WindowOf(handle));
}

} // namespace platform
