/*
 * Keeps a control's id in a dynamic Qt property of the widget, so that it lasts as long as the
 * widget, and finds a parent's direct children by it.
 */
#include "foundation/gui/ControlId.h"

#include <QVariant>
#include <QWidget>

namespace {

constexpr char kIdProperty[] = "varnokControlId";

} // namespace

void SetDlgCtrlID(QWidget& control, UINT id) {
    control.setProperty(kIdProperty, QVariant::fromValue(id));
}

UINT GetDlgCtrlID(const QWidget& control) {
    // An unset property is an invalid variant, which converts to 0.
    return control.property(kIdProperty).value<UINT>();
}

QWidget* GetDlgItem(const QWidget& parent, UINT id) {
    if (id == 0)
        return nullptr;
    for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (GetDlgCtrlID(*child) == id)
            return child;
    return nullptr;
}

std::unordered_map<UINT, QWidget*> MapDlgItems(const QWidget& parent) {
    std::unordered_map<UINT, QWidget*> items;
    // emplace keeps the first child when two share an id, as the search in GetDlgItem does.
    for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (const UINT id = GetDlgCtrlID(*child))
            items.emplace(id, child);
    return items;
}
