#include "controls/exchange/ExchangeListCtrls.h"

#include "controls/exchange/ExchangeNotifications.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>

namespace {

// Item data is kept in the item's user role.
LPARAM DataOf(const QVariant& data) {
    return data.isValid() ? LPARAM(data.value<qlonglong>()) : 0;
}

QVariant DataVariant(LPARAM data) {
    return QVariant::fromValue(qlonglong(data));
}

bool InRange(int index, int count) {
    return index >= 0 && index < count;
}

// The text and its length, or LB_ERR for an index out of range.
template <class GetText> int TextAt(int index, int count, GetText getText, std::wstring& text) {
    text.clear();
    if (!InRange(index, count))
        return LB_ERR;
    text = getText(index).toStdWString();
    return int(text.size());
}

} // namespace

std::unique_ptr<CLExchangeDialogCtrl> CLExchangeListBox::SInitInfo::CreateControl() const {
    return MakeExchangeControl<CLExchangeListBox>(*this);
}

void CLExchangeListBox::OnCommand(SExchangeResult& result, UINT code) {
    if (code == LBN_SELCHANGE)
        result = OwnRecord();
}

QListWidget* CLExchangeListBox::List() const {
    return ItemAs<QListWidget>();
}

bool CLExchangeListBox::IsMultipleSelection() const {
    const QAbstractItemView::SelectionMode mode = List()->selectionMode();
    return mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection;
}

int CLExchangeListBox::GetCurSel() const {
    QListWidget* list = List();
    return list ? list->currentRow() : LB_ERR;
}

int CLExchangeListBox::GetCount() const {
    QListWidget* list = List();
    return list ? list->count() : LB_ERR;
}

int CLExchangeListBox::AddString(const std::wstring& text) {
    QListWidget* list = List();
    if (!list)
        return LB_ERR;
    const QSignalBlocker quiet(list);
    auto* item = new QListWidgetItem(QString::fromStdWString(text), list);
    if (list->isSortingEnabled())
        list->sortItems();
    return list->row(item);
}

int CLExchangeListBox::InsertString(int index, const std::wstring& text) {
    QListWidget* list = List();
    if (!list || index < -1 || index > list->count())
        return LB_ERR;
    const int row = index == -1 ? list->count() : index;
    const QSignalBlocker quiet(list);
    list->insertItem(row, QString::fromStdWString(text));
    return row;
}

int CLExchangeListBox::DeleteString(int index) {
    QListWidget* list = List();
    if (!list || !InRange(index, list->count()))
        return LB_ERR;
    const QSignalBlocker quiet(list);
    delete list->takeItem(index);
    return list->count();
}

int CLExchangeListBox::ResetContent() {
    QListWidget* list = List();
    if (!list)
        return 0;
    const QSignalBlocker quiet(list);
    list->clear();
    return 1;
}

int CLExchangeListBox::GetTextLen(int index) const {
    std::wstring text;
    return GetText(index, text);
}

int CLExchangeListBox::GetText(int index, std::wstring& text) const {
    QListWidget* list = List();
    if (!list) {
        text.clear();
        return LB_ERR;
    }
    return TextAt(
        index, list->count(), [list](int row) { return list->item(row)->text(); }, text);
}

LPARAM CLExchangeListBox::GetItemData(int index) const {
    QListWidget* list = List();
    if (!list || !InRange(index, list->count()))
        return LB_ERR;
    return DataOf(list->item(index)->data(Qt::UserRole));
}

int CLExchangeListBox::SetItemData(int index, LPARAM data) {
    QListWidget* list = List();
    if (!list || !InRange(index, list->count()))
        return LB_ERR;
    list->item(index)->setData(Qt::UserRole, DataVariant(data));
    return 0;
}

int CLExchangeListBox::SetSel(int index, bool select) {
    QListWidget* list = List();
    if (!list || !IsMultipleSelection() || index < -1 || index >= list->count())
        return LB_ERR;
    const QSignalBlocker quiet(list);
    for (int row = 0; row < list->count(); ++row)
        if (index == -1 || row == index)
            list->item(row)->setSelected(select);
    return 0;
}

int CLExchangeListBox::SelItemRange(bool select, int first, int last) {
    QListWidget* list = List();
    if (!list || !IsMultipleSelection())
        return LB_ERR;
    const QSignalBlocker quiet(list);
    for (int row = std::max(first, 0); row <= last && row < list->count(); ++row)
        list->item(row)->setSelected(select);
    return 0;
}

int CLExchangeListBox::GetSelItems(int maxCount, std::vector<int>& indices) const {
    indices.clear();
    QListWidget* list = List();
    if (!list || !IsMultipleSelection())
        return LB_ERR;
    for (int row = 0; row < list->count() && int(indices.size()) < maxCount; ++row)
        if (list->item(row)->isSelected())
            indices.push_back(row);
    return int(indices.size());
}

int CLExchangeListBox::ReplaceString(int index, const std::wstring& text) {
    const LPARAM data = GetItemData(index);
    if (DeleteString(index) == LB_ERR)
        return LB_ERR;
    const int row = InsertString(index, text);
    if (row == LB_ERR)
        return LB_ERR;
    SetItemData(row, data);
    return row;
}

std::unique_ptr<CLExchangeDialogCtrl> CLExchangeComboBox::SInitInfo::CreateControl() const {
    return MakeExchangeControl<CLExchangeComboBox>(*this);
}

void CLExchangeComboBox::OnCommand(SExchangeResult& result, UINT code) {
    if (code == CBN_SELCHANGE && m_deferred) {
        // Reported once the combo box has finished with the selection.
        PostMessage(GetDialog(), WM_COMMAND, MAKEWPARAM(WORD(GetId()), WORD(CBN_EDITCHANGE)),
                    PointerParam(GetItem()));
    } else if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) {
        result = OwnRecord();
    }
}

QComboBox* CLExchangeComboBox::Combo() const {
    return ItemAs<QComboBox>();
}

int CLExchangeComboBox::ResetContent() {
    QComboBox* combo = Combo();
    if (!combo)
        return 0;
    const QSignalBlocker quiet(combo);
    combo->clear();
    return 1;
}

int CLExchangeComboBox::GetCurSel() const {
    QComboBox* combo = Combo();
    return combo ? combo->currentIndex() : CB_ERR;
}

int CLExchangeComboBox::SetCurSel(int index) {
    QComboBox* combo = Combo();
    if (!combo || index < -1 || index >= combo->count())
        return CB_ERR;
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index);
    return index;
}

int CLExchangeComboBox::GetCount() const {
    QComboBox* combo = Combo();
    return combo ? combo->count() : CB_ERR;
}

int CLExchangeComboBox::AddString(const std::wstring& text) {
    QComboBox* combo = Combo();
    return combo ? InsertString(combo->count(), text) : CB_ERR;
}

int CLExchangeComboBox::InsertString(int index, const std::wstring& text) {
    QComboBox* combo = Combo();
    if (!combo || index < -1 || index > combo->count())
        return CB_ERR;
    const int row = index == -1 ? combo->count() : index;
    const QSignalBlocker quiet(combo);
    combo->insertItem(row, QString::fromStdWString(text));
    return row;
}

int CLExchangeComboBox::SelectString(int start, const std::wstring& text) {
    QComboBox* combo = Combo();
    if (!combo)
        return CB_ERR;
    const int count = combo->count();
    const QString prefix = QString::fromStdWString(text);
    for (int step = 1; step <= count; ++step) {
        const int row = (std::max(start, -1) + step) % count;
        if (combo->itemText(row).startsWith(prefix, Qt::CaseInsensitive)) {
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(row);
            return row;
        }
    }
    return CB_ERR;
}

int CLExchangeComboBox::GetLBTextLen(int index) const {
    std::wstring text;
    return GetLBText(index, text);
}

int CLExchangeComboBox::GetLBText(int index, std::wstring& text) const {
    QComboBox* combo = Combo();
    if (!combo) {
        text.clear();
        return CB_ERR;
    }
    return TextAt(
        index, combo->count(), [combo](int row) { return combo->itemText(row); }, text);
}

LPARAM CLExchangeComboBox::GetItemData(int index) const {
    QComboBox* combo = Combo();
    if (!combo || !InRange(index, combo->count()))
        return CB_ERR;
    return DataOf(combo->itemData(index));
}

int CLExchangeComboBox::SetItemData(int index, LPARAM data) {
    QComboBox* combo = Combo();
    if (!combo || !InRange(index, combo->count()))
        return CB_ERR;
    combo->setItemData(index, DataVariant(data));
    return 0;
}

std::unique_ptr<CLExchangeDialogCtrl> CLExchangeButton::SInitInfo::CreateControl() const {
    return MakeExchangeControl<CLExchangeButton>(*this);
}

void CLExchangeButton::OnCommand(SExchangeResult& result, UINT code) {
    if (code == BN_CLICKED)
        result = OwnRecord();
}

int CLExchangeButton::GetCheck() const {
    auto* button = ItemAs<QAbstractButton>();
    return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

int CLExchangeButton::SetCheck(int state) {
    auto* button = ItemAs<QAbstractButton>();
    if (!button)
        return 0;
    const QSignalBlocker quiet(button);
    // An exclusive radio button cannot be unchecked while it is exclusive.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(state == BST_CHECKED);
    button->setAutoExclusive(exclusive);
    return 0;
}
