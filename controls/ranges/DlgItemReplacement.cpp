/*
 * Puts a control in a placeholder's place, reading the placeholder's geometry and visibility
 * before deleting it.
 */
#include "controls/ranges/DlgItemReplacement.h"

#include "foundation/gui/ControlId.h"

#include <QWidget>

bool ReplaceDlgItem(QWidget& control, QWidget* parent, UINT id) {
    QWidget* placeholder = parent ? GetDlgItem(*parent, id) : nullptr;
    // Without the second test, a control that already holds the id would delete itself.
    if (!placeholder || placeholder == &control)
        return false;
    const QRect geometry = placeholder->geometry();
    const bool visible = !placeholder->isHidden();
    delete placeholder;
    control.setParent(parent);
    control.setGeometry(geometry);
    SetDlgCtrlID(control, id);
    // Comes last because setParent hides a widget.
    control.setVisible(visible);
    return true;
}
