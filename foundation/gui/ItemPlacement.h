#pragma once
// Placing the items of a page or dialog built in code: each item a child with its dialog id and
// rectangle, and the common states of items found by id.

#include "foundation/gui/ControlId.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <initializer_list>

namespace item_placement {

template <class Item> Item* Place(QWidget& page, UINT id, QRect geometry) {
    auto* item = new Item(&page);
    if (id != 0)
        SetDlgCtrlID(*item, id);
    item->setGeometry(geometry);
    return item;
}

// An item with a text: label, button, check box, radio button or group box.
template <class Item> Item* Place(QWidget& page, UINT id, QRect geometry, const QString& text) {
    Item* item = Place<Item>(page, id, geometry);
    if constexpr (requires { item->setTitle(text); })
        item->setTitle(text);
    else if constexpr (requires { item->setText(text); })
        item->setText(text);
    return item;
}

template <class Item = QWidget> Item* ItemOf(const QWidget& page, UINT id) {
    return qobject_cast<Item*>(GetDlgItem(page, id));
}

inline void EnableItems(const QWidget& page, std::initializer_list<UINT> ids, bool enabled) {
    for (UINT id : ids)
        if (QWidget* item = GetDlgItem(page, id))
            item->setEnabled(enabled);
}

inline void ShowItems(const QWidget& page, std::initializer_list<UINT> ids, bool shown) {
    for (UINT id : ids)
        if (QWidget* item = GetDlgItem(page, id))
            item->setVisible(shown);
}

inline bool IsChecked(const QWidget& page, UINT id) {
    auto* button = ItemOf<QAbstractButton>(page, id);
    return button && button->isChecked();
}

inline void SetChecked(const QWidget& page, UINT id, bool checked) {
    if (auto* button = ItemOf<QAbstractButton>(page, id))
        button->setChecked(checked);
}

} // namespace item_placement
