#include "platform/dc/MouseKeys.h"

#include <QMouseEvent>

UINT MouseKeyFlags(const QMouseEvent& event) {
    UINT flags = 0;
    const Qt::MouseButtons buttons = event.buttons();
    flags |= buttons & Qt::LeftButton ? MK_LBUTTON : 0;
    flags |= buttons & Qt::RightButton ? MK_RBUTTON : 0;
    flags |= buttons & Qt::MiddleButton ? MK_MBUTTON : 0;
    flags |= event.modifiers() & Qt::ShiftModifier ? MK_SHIFT : 0;
    flags |= event.modifiers() & Qt::ControlModifier ? MK_CONTROL : 0;
    return flags;
}

UINT VirtualKeyOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        break;
    }
    // Letters and digits have the same codes in both; other printable keys do not (Qt's period is
    // Windows' Delete).
    const bool letterOrDigit =
        (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9);
    return letterOrDigit ? UINT(qtKey) : 0;
}
