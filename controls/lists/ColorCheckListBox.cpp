/*
 * Implements a check list that paints its own rows and keeps the extra data of an entry in the
 * list item itself. Public calls look the entry up by index, change the item or its record and
 * repaint that row; the delegate reads the same data back when Qt paints. Mouse and keyboard input
 * both end in ToggleCheck, which changes the check and then tells the parent. The check box width
 * taken at construction is shared by painting and hit testing, so the two agree on where the box
 * is.
 */
#include "controls/lists/ColorCheckListBox.h"

#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/dc/DC.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

// A list item that owns its record, so deleting the item frees both. The record stays null until a
// setter needs it, and readers treat a missing record as no colour, item data 0 and a shown check
// box.
class CLColorCheckListBox::CItem : public QListWidgetItem {
public:
    explicit CItem(const QString& text) : QListWidgetItem(text) {}

    std::unique_ptr<SColorCheckRecord> record;
    bool checked = false;
};

// Paints the check box (unless hidden), the swatch and the text of one entry.
class CLColorCheckListBox::CDelegate : public QStyledItemDelegate {
public:
    // The list is also the Qt parent and so deletes the delegate, because setItemDelegate takes no
    // ownership.
    explicit CDelegate(CLColorCheckListBox& list) : QStyledItemDelegate(&list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int row = index.row();
        const CItem* entry = m_list.Entry(row);
        if (!entry)
            return;
        const QPalette& palette = m_list.palette();
        // A disabled list greys all its entries, and a disabled entry shows no highlight even when
        // it is selected.
        const bool disabled = !m_list.isEnabled() || !m_list.IsEnabled(row);
        const bool highlighted = !disabled && (option.state & QStyle::State_Selected);
        const QColor window = palette.color(QPalette::Base);
        const QColor background = highlighted ? palette.color(QPalette::Highlight) : window;
        const QColor textColour = disabled      ? ToQColor(kDisabledText)
                                  : highlighted ? palette.color(QPalette::HighlightedText)
                                                : palette.color(QPalette::Text);
        const int w = m_list.CheckBoxWidth();
        const QRect whole = option.rect;
        // rect is the part still to be filled and shrinks from the left. With w = 13 and a row
        // starting at 0, the check box takes 0 to 14, a swatch 15 to 29, and the text starts at
        // 30. With the check box hidden, the swatch takes 0 to 14 and the text starts at 15.
        QRect rect = whole.adjusted(w + 2, 0, 0, 0); // what the check box leaves to the entry

        painter->save();
        painter->fillRect(QRect(whole.left(), whole.top(), w + 2, whole.height()), window);
        QStyleOptionViewItem check(option);
        check.rect = QRect(whole.left() + 1, whole.top() + (whole.height() - w) / 2, w, w);
        check.state = (disabled ? QStyle::State_None : QStyle::State_Enabled) |
                      (entry->checked ? QStyle::State_On : QStyle::State_Off);
        // Drawn even for an entry that hides its check box; the fill over the widened rect below
        // then covers it.
        m_list.style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, &m_list);

        if (const SColorCheckRecord* record = entry->record.get()) {
            if (!record->checkShown) {
                rect.setLeft(rect.left() - (w + 2));
                painter->fillRect(rect, window);
            }
            if (record->hasColour) {
                const QRect cell(rect.left(), rect.top(), w + 2, rect.height());
                painter->fillRect(cell, background);
                const int top = rect.top() + (rect.height() - w) / 2 + 1;
                painter->fillRect(QRect(cell.left() + 1, top, w, w), ToQColor(record->colour));
                rect.setLeft(rect.left() + w + 2);
            }
        }
        painter->fillRect(rect, background);
        painter->setPen(textColour);
        painter->setFont(m_list.font());
        // A row lower than the font gets no negative offset, so the text starts at the top of the
        // row.
        const int offset = std::max(0, (rect.height() - m_list.fontMetrics().height()) / 2);
        painter->drawText(rect.adjusted(0, offset, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          entry->text());
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.initFrom(&m_list);
            focus.rect = rect;
            focus.backgroundColor = background;
            m_list.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, &m_list);
        }
        painter->restore();
    }

private:
    CLColorCheckListBox& m_list;
};

CLColorCheckListBox::CLColorCheckListBox(bool hasStrings, QWidget* parent)
    : QListWidget(parent), m_hasStrings(hasStrings),
      m_checkWidth(style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this)) {
    setItemDelegate(new CDelegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// Doubles as the index check for the other methods: null for an index out of range, and also for
// an item that is not a CItem.
CLColorCheckListBox::CItem* CLColorCheckListBox::Entry(int index) const {
    return index < 0 || index >= count() ? nullptr : dynamic_cast<CItem*>(item(index));
}

SColorCheckRecord& CLColorCheckListBox::EnsureRecord(CItem& entry) {
    if (!entry.record)
        entry.record = std::make_unique<SColorCheckRecord>();
    return *entry.record;
}

const SColorCheckRecord* CLColorCheckListBox::Record(int index) const {
    const CItem* entry = Entry(index);
    return entry ? entry->record.get() : nullptr;
}

int CLColorCheckListBox::Insert(int index, std::unique_ptr<CItem> entry) {
    // -1 means append. An index equal to count() is valid too and does the same; the return value
    // is the position the entry really got.
    if (index == -1)
        index = count();
    if (index < 0 || index > count())
        return kError; // the unique_ptr frees the record that the list refused
    insertItem(index, entry.release());
    return index;
}

int CLColorCheckListBox::AddString(const std::wstring& text) {
    return InsertString(-1, text);
}

int CLColorCheckListBox::InsertString(int index, const std::wstring& text) {
    return Insert(index, std::make_unique<CItem>(QString::fromStdWString(text)));
}

int CLColorCheckListBox::AddItemData(DWORD data) {
    return InsertItemData(-1, data);
}

int CLColorCheckListBox::InsertItemData(int index, DWORD data) {
    auto entry = std::make_unique<CItem>(QString());
    // The record is filled before the list gets the entry, since Insert takes the ownership away.
    EnsureRecord(*entry).userData = data;
    return Insert(index, std::move(entry));
}

int CLColorCheckListBox::DeleteString(int index) {
    if (!Entry(index))
        return kError;
    // takeItem only detaches the item and leaves its deletion to the caller; the record goes with
    // it.
    delete takeItem(index);
    return count();
}

void CLColorCheckListBox::RepaintEntry(int index) {
    // The rows are drawn on the viewport, so it is the viewport that needs the update. Callers
    // have already checked the index.
    viewport()->update(visualItemRect(item(index)));
}

void CLColorCheckListBox::SetItemColor(int index, COLORREF colour) {
    CItem* entry = Entry(index);
    if (!entry)
        return;
    SColorCheckRecord& record = EnsureRecord(*entry);
    record.colour = colour;
    record.hasColour = true;
    RepaintEntry(index);
}

void CLColorCheckListBox::ShowItemCheck(int index, bool shown) {
    CItem* entry = Entry(index);
    if (!entry)
        return;
    EnsureRecord(*entry).checkShown = shown;
    RepaintEntry(index);
}

COLORREF CLColorCheckListBox::GetItemColor(int index) const {
    const SColorCheckRecord* record = Record(index);
    // 0 is also black, so only hasColour in the record tells a black swatch from none.
    return record ? record->colour : 0;
}

DWORD CLColorCheckListBox::GetItemData(int index) const {
    if (!Entry(index))
        return DWORD(kError);
    const SColorCheckRecord* record = Record(index);
    return record ? record->userData : 0;
}

int CLColorCheckListBox::SetItemData(int index, DWORD data) {
    CItem* entry = Entry(index);
    if (!entry)
        return kError;
    EnsureRecord(*entry).userData = data;
    return 0;
}

void CLColorCheckListBox::SetCheck(int index, bool checked) {
    if (CItem* entry = Entry(index)) {
        entry->checked = checked;
        RepaintEntry(index);
    }
}

bool CLColorCheckListBox::GetCheck(int index) const {
    const CItem* entry = Entry(index);
    return entry && entry->checked;
}

void CLColorCheckListBox::Enable(int index, bool enabled) {
    if (CItem* entry = Entry(index)) {
        // Stored inverted, so that an entry never touched, whose role is empty and reads as false,
        // counts as enabled. The item's Qt flags stay as they are, so a disabled entry can still
        // be selected.
        entry->setData(Qt::UserRole, !enabled);
        RepaintEntry(index);
    }
}

bool CLColorCheckListBox::IsEnabled(int index) const {
    const CItem* entry = Entry(index);
    return entry && !entry->data(Qt::UserRole).toBool();
}

void CLColorCheckListBox::ToggleCheck(int index) {
    const SColorCheckRecord* record = Record(index);
    // An entry without a record shows its check box and may be toggled. Row -1, which the space
    // key passes when nothing is current, is refused here as well.
    if (!Entry(index) || !isEnabled() || !IsEnabled(index) || (record && !record->checkShown))
        return;
    // The check changes before the message goes out, so a parent that calls GetCheck in its
    // handler sees the new state.
    SetCheck(index, !GetCheck(index));
    SendMessage(parentWidget(), WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(*this)), kCheckChange),
                PointerParam(this));
}

void CLColorCheckListBox::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    // Worked out before the base class handles the press, which may scroll the list. The strip is
    // as wide as the painted one: with a width of 13, offsets 0 to 14 count.
    const bool onCheck = index.isValid() && point.x() - visualRect(index).left() < m_checkWidth + 2;
    // The click selects its entry first, so that the parent told of the check finds it current.
    QListWidget::mousePressEvent(event);
    if (onCheck)
        ToggleCheck(index.row());
}

void CLColorCheckListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        ToggleCheck(currentRow());
        // The base class does not see a plain space, so Qt adds no action of its own to the
        // toggle.
        return;
    }
    QListWidget::keyPressEvent(event);
}
