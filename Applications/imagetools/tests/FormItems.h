#pragma once
// The dialog items of an application's forms as the operator meets them: found by id under a window,
// typed into and left, pressed, and the window saved as a picture.

#include "foundation/gui/ControlId.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <gtest/gtest.h>

namespace form_items {

// The first item of the id and kind under the window; null for none.
template <class Item> Item* Find(QWidget& root, UINT id) {
    for (Item* item : root.findChildren<Item*>())
        if (GetDlgCtrlID(*item) == id)
            return item;
    return nullptr;
}

// The first shown form of the class under the window (the forms are no Qt classes of their own).
template <class Form> Form* VisibleForm(QWidget& root) {
    for (QWidget* widget : root.findChildren<QWidget*>())
        if (auto* form = dynamic_cast<Form*>(widget); form && form->isVisibleTo(&root))
            return form;
    return nullptr;
}

inline QString Text(QWidget& root, UINT id) {
    if (auto* edit = Find<QLineEdit>(root, id))
        return edit->text();
    auto* label = Find<QLabel>(root, id);
    return label ? label->text() : QString();
}

// What the form keeps of a typed value once the operator leaves the edit.
inline void Type(QWidget& root, UINT id, const char* text) {
    QLineEdit* edit = Find<QLineEdit>(root, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setText(text);
    QFocusEvent leaving(QEvent::FocusOut);
    QApplication::sendEvent(edit, &leaving);
}

inline void Press(QWidget& root, UINT id) {
    QAbstractButton* button = Find<QAbstractButton>(root, id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

inline bool Enabled(QWidget& root, UINT id) {
    QWidget* item = Find<QWidget>(root, id);
    EXPECT_NE(item, nullptr) << id;
    return item && item->isEnabled();
}

inline void SaveArtifact(QWidget& window, const char* name) {
    QApplication::processEvents();
    QDir().mkpath(IMAGETOOLS_ARTIFACT_DIR);
    EXPECT_TRUE(window.grab().save(QString(IMAGETOOLS_ARTIFACT_DIR) + "/" + name));
}

} // namespace form_items
