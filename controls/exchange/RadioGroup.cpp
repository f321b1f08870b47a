/*
 * Finds the radio buttons of a group by walking the dialog's children in order, and then writes or
 * reads the group as an index into the ids found. Writing and reading look the buttons up by id
 * each time, so an id whose item is gone or is no button is passed over.
 */
#include "controls/exchange/RadioGroup.h"

#include "controls/exchange/ItemMessages.h"
#include "foundation/gui/ControlId.h"

#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

std::vector<UINT> CollectRadioGroup(const QWidget& dialog, UINT firstId) {
    std::vector<UINT> ids;
    QWidget* first = GetDlgItem(dialog, firstId);
    if (!first || !IsGroupStart(*first) || !qobject_cast<QRadioButton*>(first))
        return ids;
    const QObjectList& siblings = dialog.children();
    // The children also include layouts and other objects that are not widgets; these are skipped.
    for (auto it = std::find(siblings.begin(), siblings.end(), first); it != siblings.end(); ++it) {
        auto* sibling = qobject_cast<QWidget*>(*it);
        if (!sibling)
            continue;
        // The first button starts a group itself, so without the exception the walk would end
        // before collecting anything.
        if (sibling != first && IsGroupStart(*sibling))
            break;
        if (qobject_cast<QRadioButton*>(sibling))
            ids.push_back(GetDlgCtrlID(*sibling));
    }
    return ids;
}

void WriteRadioGroup(const QWidget& dialog, const std::vector<UINT>& ids, int index) {
    // An index outside the list, such as -1, unchecks the whole group.
    for (size_t i = 0; i < ids.size(); ++i)
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(dialog, ids[i])))
            SetButtonCheck(*button, int(i) == index);
}

bool ReadRadioGroup(const QWidget& dialog, const std::vector<UINT>& ids, int& index) {
    index = -1;
    for (size_t i = 0; i < ids.size(); ++i)
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(dialog, ids[i]));
            button && button->isChecked())
            index = int(i);
    return index >= 0;
}

void SetButtonCheck(QAbstractButton& button, bool checked) {
    const QSignalBlocker quiet(&button);
    // An exclusive radio button cannot be unchecked while it is exclusive.
    const bool exclusive = button.autoExclusive();
    button.setAutoExclusive(false);
    button.setChecked(checked);
    button.setAutoExclusive(exclusive);
}
