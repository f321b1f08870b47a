/*
 * Carries an in-place edit from the click to the notification. A left click in the row that was
 * already current calls EditCell, which scrolls the cell into view and starts a CInPlaceEdit over
 * it. Return, Escape or another loss of focus leads to End, which sends the typed text, or null
 * after Escape, to the list's parent and disposes of the box. The list does not write the text
 * into the cell itself; for that, SetItemText has to be called. Columns must exist before texts,
 * because SetItemText ignores unknown columns but adds missing rows.
 */
#include "controls/lists/ListControl.h"

#include "foundation/gui/ControlId.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

CInPlaceEdit::CInPlaceEdit(int32_t row, int32_t column, const std::wstring& initialText)
    : m_row(row), m_column(column), m_initialText(initialText) {}

void CInPlaceEdit::Start(CLListControl& list, const QRect& rect, Qt::Alignment alignment) {
    m_list = &list;
    // As a child of the viewport the box shares the coordinates of the cell rectangles. setParent
    // also hides a widget, so show has to come later.
    setParent(list.viewport());
    SetDlgCtrlID(*this, kControlId);
    setFrame(true);
    setAlignment(alignment | Qt::AlignVCenter);
    setFont(list.font());
    setGeometry(rect);
    setText(QString::fromStdWString(m_initialText));
    show();
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

bool CInPlaceEdit::event(QEvent* event) {
    // Return, Delete, Escape and control keys are the box's own, never the dialog's shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape ||
            key->key() == Qt::Key_Delete || (key->modifiers() & Qt::ControlModifier)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

// Return and Escape do not end the edit directly: giving the focus to the list brings on
// focusOutEvent, which calls End. m_cancelled must be set before the focus moves, since End reads
// it.
void CInPlaceEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_cancelled = event->key() == Qt::Key_Escape;
        if (m_list)
            m_list->setFocus(Qt::OtherFocusReason);
        return;
    }
    QLineEdit::keyPressEvent(event);
    if (!event->text().isEmpty())
        GrowToText();
}

// The box only widens, and not past the viewport's right edge. At x 60 and 97 wide in a viewport
// of 200, a text of 120 needs 125 and the box becomes 125 wide; a text of 160 needs 165 but stops
// at 200, so the box is 140 wide.
void CInPlaceEdit::GrowToText() {
    const int needed = fontMetrics().horizontalAdvance(text()) + 5;
    if (needed <= width() || !m_list)
        return;
    const int right = std::min(x() + needed, m_list->viewport()->width());
    setGeometry(x(), y(), std::max(width(), right - x()), height());
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    End();
}

void CInPlaceEdit::End() {
    if (m_ended || !m_list)
        return;
    // Set before anything is sent, because a receiver that moves the focus, or hide below, can
    // bring a second focusOutEvent, and one edit must be reported once.
    m_ended = true;
    const std::wstring typed = text().toStdWString();
    NMLVDISPINFOW info{};
    info.hdr.hwndFrom = m_list;
    info.hdr.idFrom = kControlId;
    info.hdr.code = LVN_ENDLABELEDITW;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = m_row;
    info.item.iSubItem = m_column;
    // This points into a local string, so a receiver must copy the text before End returns.
    info.item.pszText = m_cancelled ? nullptr : typed.c_str();
    info.item.cchTextMax = int32_t(typed.size());
    SendMessage(m_list->parentWidget(), WM_NOTIFY, WPARAM(GetDlgCtrlID(*m_list)), PointerParam(&info));
    hide();
    // End runs inside the box's own focus event, so the deletion waits for the event loop.
    deleteLater();
}

CLListControl::CLListControl(QWidget* parent) : QTableWidget(parent) {
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Scrolling takes the focus first, so that an open editor ends before its cell moves away.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::actionTriggered, this, [this] {
            if (!hasFocus())
                setFocus(Qt::OtherFocusReason);
        });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { viewport()->update(); });
}

bool CLListControl::AddColumns(const std::vector<std::wstring>& headings) {
    for (const std::wstring& heading : headings) {
        const int column = columnCount();
        insertColumn(column);
        auto* item = new QTableWidgetItem(QString::fromStdWString(heading));
        // The first two columns of the table are left-aligned and later ones right-aligned;
        // SetItemText copies this to the cells.
        item->setTextAlignment((column < 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        setHorizontalHeaderItem(column, item);
        setColumnWidth(column, kColumnWidth);
        if (columnCount() != column + 1)
            return false;
    }
    return true;
}

void CLListControl::SetEditOptions(UINT flags) {
    if (flags & kEditCells)
        m_cellEditing = true;
}

// A miss leaves different values in column: 0 when no row is hit, -1 when a row is hit but no
// column.
int32_t CLListControl::CellFromPoint(QPoint point, int32_t& column) const {
    column = 0;
    const int row = rowAt(point.y());
    if (row < 0)
        return -1;
    column = columnAt(point.x());
    return column < 0 ? -1 : row;
}

std::wstring CLListControl::GetItemText(int32_t row, int32_t column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text().toStdWString() : std::wstring();
}

void CLListControl::SetItemText(int32_t row, int32_t column, const std::wstring& text) {
    if (row < 0 || column < 0 || column >= columnCount())
        return;
    if (row >= rowCount())
        setRowCount(row + 1);
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row, column, cell);
    }
    cell->setText(QString::fromStdWString(text));
    if (const QTableWidgetItem* heading = horizontalHeaderItem(column))
        cell->setTextAlignment(Qt::Alignment(heading->textAlignment()));
}

CInPlaceEdit* CLListControl::EditCell(int32_t row, int32_t column) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    if (columnWidth(column) < kNarrowestEditable)
        return nullptr;
    scrollTo(model()->index(row, column));
    const QRect client = viewport()->rect();
    int left = columnViewportPosition(column);
    if (left < 0 || left > client.right()) {
        // Adding left works because the constructor made horizontal scrolling count in pixels. The
        // position is then read again, since it is relative to the viewport.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left);
        left = columnViewportPosition(column);
    }
    const QRect rowRect = visualRect(model()->index(row, column));
    // A column 100 wide at left 0 in a viewport 300 wide gives boxLeft 4 and boxRight 101. QRect's
    // corner is inclusive, hence boxRight - 1: the box covers pixels 4 to 100 and is 97 wide.
    const int boxLeft = left + 4;
    const int boxRight = std::min(boxLeft + columnWidth(column) - 3, client.right() + 1);
    Qt::Alignment alignment = Qt::AlignLeft;
    if (const QTableWidgetItem* heading = horizontalHeaderItem(column)) {
        const auto format = Qt::Alignment(heading->textAlignment());
        if (format & Qt::AlignRight)
            alignment = Qt::AlignRight;
        else if (format & Qt::AlignHCenter)
            alignment = Qt::AlignHCenter;
    }
    auto* editor = new CInPlaceEdit(row, column, GetItemText(row, column));
    editor->Start(*this, QRect(QPoint(boxLeft, rowRect.top()), QPoint(boxRight - 1, rowRect.bottom())),
                  alignment);
    return editor;
}

void CLListControl::mousePressEvent(QMouseEvent* event) {
    // The row focused before the click decides: the first click focuses a row, the second edits it.
    const int focusedBefore = currentRow();
    QTableWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    int32_t column = 0;
    const int32_t row = CellFromPoint(event->position().toPoint(), column);
    if (row < 0)
        return;
    // Column 0, column 3 and clicks with Ctrl open no editor. These limits hold for the mouse
    // only: EditCell itself accepts both columns.
    if (row == focusedBefore && column > 0) {
        const bool control = event->modifiers() & Qt::ControlModifier;
        if (!control && column != 3 && m_cellEditing)
            EditCell(row, column);
        return;
    }
    // Reached for a newly chosen row or for column 0. Selecting outright leaves the clicked row
    // selected even where Qt's handling of a Ctrl click has just toggled it off.
    setCurrentCell(row, column < 0 ? 0 : column,
                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CLListControl::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    viewport()->update();
}
