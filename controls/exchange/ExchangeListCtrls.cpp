/*
 * Answers list box, combo box and button calls in the Win32 style with Qt widgets. An operation
 * asks for the item as its widget class and ends with an error or a neutral value when there is
 * none. Item access common to lists and combos runs through the templates, which reach the widgets
 * through the small overloads above them. Inserting, deleting, clearing and selecting block the
 * widget's signals, so the program's own changes are not taken for the user's; those arrive
 * through OnCommand, which fills the change record.
 */
#include "controls/exchange/ExchangeListCtrls.h"

#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/RadioGroup.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>

namespace {

// The list box and the combo box answer the same operations on their items (LB_ERR and CB_ERR are one
// value); item data is kept in the item's user role.
int Count(const QListWidget& list) {
    return list.count();
}
int Count(const QComboBox& combo) {
    return combo.count();
}
QString TextAt(const QListWidget& list, int row) {
    return list.item(row)->text();
}
QString TextAt(const QComboBox& combo, int row) {
    return combo.itemText(row);
}
QVariant DataAt(const QListWidget& list, int row) {
    return list.item(row)->data(Qt::UserRole);
}
QVariant DataAt(const QComboBox& combo, int row) {
    return combo.itemData(row);
}
void SetDataAt(QListWidget& list, int row, const QVariant& data) {
    list.item(row)->setData(Qt::UserRole, data);
}
void SetDataAt(QComboBox& combo, int row, const QVariant& data) {
    combo.setItemData(row, data);
}

bool InRange(int index, int count) {
    return index >= 0 && index < count;
}

// index -1 appends.
template <class Items> int InsertItem(Items* items, int index, const std::wstring& text) {
    // An index equal to the count appends like -1: with three items both give row 3, while 4 is
    // refused.
    if (!items || index < -1 || index > Count(*items))
        return LB_ERR;
    const int row = index == -1 ? Count(*items) : index;
    // Filling an empty combo box can make the first item current and signal it, which would look
    // like a choice by the user.
    const QSignalBlocker quiet(items);
    items->insertItem(row, QString::fromStdWString(text));
    return row;
}

template <class Items> int ItemText(const Items* items, int index, std::wstring& text) {
    // Cleared first, so a failed call leaves no old text behind. A result of 0 means an empty
    // text, LB_ERR a bad index or no widget.
    text.clear();
    if (!items || !InRange(index, Count(*items)))
        return LB_ERR;
    text = TextAt(*items, index).toStdWString();
    return int(text.size());
}

template <class Items> LPARAM ItemData(const Items* items, int index) {
    if (!items || !InRange(index, Count(*items)))
        return LB_ERR;
    const QVariant data = DataAt(*items, index);
    return data.isValid() ? LPARAM(data.template value<qlonglong>()) : 0;
}

template <class Items> int SetItemDataAt(Items* items, int index, LPARAM data) {
    if (!items || !InRange(index, Count(*items)))
        return LB_ERR;
    // Stored as the integer type that ItemData reads back, wide enough for a pointer passed as
    // LPARAM.
    SetDataAt(*items, index, QVariant::fromValue(qlonglong(data)));
    return 0;
}

// 0 when there is no widget.
template <class Items> int ClearItems(Items* items) {
    if (!items)
        return 0;
    const QSignalBlocker quiet(items);
    items->clear();
    return 1;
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
    // The list is not tested here: callers must have found it non-null first.
    const QAbstractItemView::SelectionMode mode = List()->selectionMode();
    return mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection;
}

int CLExchangeListBox::GetCurSel() const {
    QListWidget* list = List();
    // Qt gives -1 for no current row, which equals LB_ERR, so no current row and no widget look
    // alike to the caller.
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
    // The row is asked for after sorting, since the item need not be the last: adding "a" to a
    // sorted list of "b" and "c" returns 0, not 2.
    return list->row(item);
}

int CLExchangeListBox::InsertString(int index, const std::wstring& text) {
    return InsertItem(List(), index, text);
}

int CLExchangeListBox::DeleteString(int index) {
    QListWidget* list = List();
    if (!list || !InRange(index, list->count()))
        return LB_ERR;
    const QSignalBlocker quiet(list);
    // takeItem gives up ownership, so the item must be deleted here, and its data goes with it.
    // The result is the number of items left; 0 after the last one is no failure.
    delete list->takeItem(index);
    return list->count();
}

int CLExchangeListBox::ResetContent() {
    return ClearItems(List());
}

int CLExchangeListBox::GetTextLen(int index) const {
    std::wstring text;
    return GetText(index, text);
}

int CLExchangeListBox::GetText(int index, std::wstring& text) const {
    return ItemText(List(), index, text);
}

LPARAM CLExchangeListBox::GetItemData(int index) const {
    return ItemData(List(), index);
}

int CLExchangeListBox::SetItemData(int index, LPARAM data) {
    return SetItemDataAt(List(), index, data);
}

int CLExchangeListBox::SetSel(int index, bool select) {
    QListWidget* list = List();
    if (!list || !IsMultipleSelection() || index < -1 || index >= list->count())
        return LB_ERR;
    const QSignalBlocker quiet(list);
    // Index -1 stands for every row; with another index the other rows keep their state.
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
    // The range is cut to the rows that exist: with four rows, -2 to 9 covers 0 to 3. A first row
    // beyond the last changes nothing and still returns 0.
    for (int row = std::max(first, 0); row <= last && row < list->count(); ++row)
        list->item(row)->setSelected(select);
    return 0;
}

int CLExchangeListBox::GetSelItems(int maxCount, std::vector<int>& indices) const {
    indices.clear();
    QListWidget* list = List();
    if (!list || !IsMultipleSelection())
        return LB_ERR;
    // Stops at the limit: with rows 1, 3 and 5 selected and maxCount 2, the indices are 1 and 3
    // and the result is 2.
    for (int row = 0; row < list->count() && int(indices.size()) < maxCount; ++row)
        if (list->item(row)->isSelected())
            indices.push_back(row);
    return int(indices.size());
}

int CLExchangeListBox::ReplaceString(int index, const std::wstring& text) {
    // Deleting destroys the item's data, so it is read first and set on the new item. Replacing
    // the last of three items works because index 2 then equals the count and appends. The
    // selected state is not carried over.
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
    // In the deferred case the result stays unset for now; the posted message carries
    // CBN_EDITCHANGE, which takes the second branch when it arrives.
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
    return ClearItems(Combo());
}

int CLExchangeComboBox::GetCurSel() const {
    QComboBox* combo = Combo();
    return combo ? combo->currentIndex() : CB_ERR;
}

int CLExchangeComboBox::SetCurSel(int index) {
    QComboBox* combo = Combo();
    // Index -1 clears the selection and is returned as it is, the same value as CB_ERR.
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
    return InsertItem(combo, combo ? combo->count() : 0, text);
}

int CLExchangeComboBox::InsertString(int index, const std::wstring& text) {
    return InsertItem(Combo(), index, text);
}

int CLExchangeComboBox::SelectString(int start, const std::wstring& text) {
    QComboBox* combo = Combo();
    if (!combo)
        return CB_ERR;
    const int count = combo->count();
    const QString prefix = QString::fromStdWString(text);
    for (int step = 1; step <= count; ++step) {
        // The search begins after start, wraps and tries start itself last: with four items and
        // start 2 the rows are 3, 0, 1, 2. A negative start begins at row 0, and an empty combo
        // never reaches the division.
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
    return ItemText(Combo(), index, text);
}

LPARAM CLExchangeComboBox::GetItemData(int index) const {
    return ItemData(Combo(), index);
}

int CLExchangeComboBox::SetItemData(int index, LPARAM data) {
    return SetItemDataAt(Combo(), index, data);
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
    // A missing button reads as unchecked, so the result does not tell the two apart.
    return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// States other than BST_CHECKED are passed on as not checked, and the result is 0 with or without
// a button.
int CLExchangeButton::SetCheck(int state) {
    if (auto* button = ItemAs<QAbstractButton>())
        SetButtonCheck(*button, state == BST_CHECKED);
    return 0;
}
