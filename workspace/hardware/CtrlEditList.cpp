/*
 * Runs the in-place edit of one table cell as a small state machine around m_editor, which is set
 * while an edit is open. Clicks, Enter and ToggleEdit lead to BeginEdit, where a subclass makes
 * the editor in StartEdit. Enter, a further click or a loss of focus leads to EndEdit, which asks
 * CommitEdit and closes the editor through CancelEdit if the value is accepted. A process-wide
 * counter keeps focus events raised along the way from entering EndEdit again.
 */
#include "workspace/hardware/CtrlEditList.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Process-wide: the focus changes that ending an edit causes (a message box of the device, say) must
// not end another.
int s_endingEdit = 0;

} // namespace

CCtrlEditList::CCtrlEditList(QWidget* parent) : QTableWidget(parent) {
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt's own cell editing is switched off, so edits start through BeginEdit alone.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
}

CCtrlEditList::~CCtrlEditList() {
    // The pointer is null if the editor has already been destroyed, and deleting null does
    // nothing.
    delete m_editor.data();
}

void CCtrlEditList::Refresh(bool) {
    viewport()->update();
}

bool CCtrlEditList::StartEdit(int, int) {
    return true;
}

bool CCtrlEditList::CommitEdit(int, int) {
    return true;
}

void CCtrlEditList::BeginEdit(int item, int subItem) {
    // Stored before StartEdit so that the subclass can already read the position; a refusal resets
    // both to -1.
    m_editItem = item;
    m_editSubItem = subItem;
    if (!StartEdit(item, subItem))
        CancelEdit();
}

void CCtrlEditList::EndEdit() {
    if (s_endingEdit)
        return;
    ++s_endingEdit;
    if (m_editor) {
        if (!CommitEdit(m_editItem, m_editSubItem)) {
            SelectRow(m_editItem);
            // Tested again because CommitEdit is overridable and may have dropped the editor.
            if (m_editor)
                m_editor->setFocus(Qt::OtherFocusReason);
        } else {
            CancelEdit();
        }
    }
    --s_endingEdit;
}

void CCtrlEditList::CancelEdit() {
    // Deleted later: the editor may be the sender of the event that ends the edit.
    if (QWidget* editor = m_editor.data()) {
        // Cleared before hide(), which can take the focus from the editor. With the pointer still
        // set, the resulting EndEdit would commit the value that Escape is meant to drop.
        m_editor = nullptr;
        editor->hide();
        editor->deleteLater();
    }
    m_editItem = -1;
    m_editSubItem = -1;
}

void CCtrlEditList::ToggleEdit() {
    if (m_editor) {
        EndEdit();
        return;
    }
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    int first = -1;
    // Takes the topmost row without relying on the order of the ranges; with no selection first
    // stays -1 and no edit starts.
    for (const QTableWidgetSelectionRange& range : ranges)
        if (first < 0 || range.topRow() < first)
            first = range.topRow();
    if (first >= 0)
        BeginEdit(first, 1);
}

QRect CCtrlEditList::GetSubItemRect(int item, int subItem) const {
    const QRect bounds = visualRect(model()->index(item, 0));
    int left = 0;
    // With columns 100 and 60 wide, column 1 starts at 100 and is 60 wide.
    for (int column = 0; column < subItem; ++column)
        left += columnWidth(column);
    return QRect(left, bounds.top(), columnWidth(subItem), bounds.height());
}

int CCtrlEditList::HitTestSubItem(QPoint point, UINT& flags, int& subItem) const {
    flags = LVHT_NOWHERE;
    int hit = -1;
    const int top = rowAt(0);
    if (top < 0)
        return -1;
    // Rows per page are estimated from the first visible row: a height of 200 with rows of 20
    // gives 10, so 11 rows are tested, including one cut off at the bottom. The lower bound of 1
    // prevents a division by zero.
    const int perPage = viewport()->height() / std::max(1, rowHeight(top));
    const int last = std::min(rowCount() - 1, top + perPage);
    for (int row = top; row <= last; ++row)
        for (int column = 0; column < columnCount(); ++column)
            if (GetSubItemRect(row, column).contains(point)) {
                flags = LVHT_ONITEM;
                hit = row;
                subItem = column;
            }
    return hit;
}

bool CCtrlEditList::SelectOnHit(QPoint point) {
    UINT flags = 0;
    // Preset because HitTestSubItem leaves it unwritten on a miss.
    int subItem = -1;
    const int row = HitTestSubItem(point, flags, subItem);
    if (row < 0 || subItem != 1)
        return false;
    SelectRow(row);
    return true;
}

void CCtrlEditList::SelectRow(int row) {
    if (row < 0 || row >= rowCount())
        return;
    setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CCtrlEditList::OnEditorKey(int key) {
    if (key == Qt::Key_Escape)
        CancelEdit();
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        ToggleEdit();
    // Without an editor the list takes the focus; after a refused value, or when Enter has just
    // opened an editor, the editor is left alone.
    if (!m_editor)
        setFocus(Qt::OtherFocusReason);
}

void CCtrlEditList::OnEditorFocusLost() {
    // A click into the list ends the edit itself (AfterClick); so does a focus that leaves the list.
    QWidget* next = QApplication::focusWidget();
    // A null focus widget, as when another application becomes active, does not return here and so
    // ends the edit.
    if (next && (next == this || isAncestorOf(next)))
        return;
    EndEdit();
}

void CCtrlEditList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnEditorKey(event->key());
        return;
    default:
        QTableWidget::keyPressEvent(event);
    }
}

void CCtrlEditList::focusOutEvent(QFocusEvent* event) {
    QTableWidget::focusOutEvent(event);
    // The focus that goes to the editor starts the edit; only a focus that leaves both ends it.
    QWidget* next = QApplication::focusWidget();
    if (m_editor && next && (next == m_editor || m_editor->isAncestorOf(next)))
        return;
    EndEdit();
}

void CCtrlEditList::mousePressEvent(QMouseEvent* event) {
    QTableWidget::mousePressEvent(event);
    AfterClick(event->position().toPoint());
}

// Qt reports the second press of a quick pair as a double click instead of a press, so both
// handlers must call AfterClick.
void CCtrlEditList::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableWidget::mouseDoubleClickEvent(event);
    AfterClick(event->position().toPoint());
}

void CCtrlEditList::AfterClick(QPoint point) {
    // Any click while editing ends the edit; a refused value keeps it.
    if (m_editor) {
        EndEdit();
        if (m_editor)
            return;
    }
    // Reached after an accepted value too, so one click can end an edit and start the next.
    // SelectOnHit has to come first, because ToggleEdit edits the selected row.
    if (SelectOnHit(point))
        ToggleEdit();
}
