/*
 * Turns presses, moves and releases into a block move inside the list or a drop on the partner. A
 * press starts the drag when the selection is contiguous, moves keep m_dropIndex and its line up
 * to date, and the release either carries out the move or tells the parent that the partner was
 * hit; EndDrag then resets the drag state. m_dropIndex is an insertion place counted before the
 * block is taken out, and -1 means that a release moves nothing. Moving entries between the two
 * lists is left to the receiver of kDroppedOnPartner.
 */
#include "controls/lists/MoveItemListBox.h"

#include "foundation/gui/ControlId.h"
#include "platform/dc/DC.h"

#include <QMouseEvent>
#include <QPixmap>
#include <algorithm>

namespace {

constexpr int kDataRole = Qt::UserRole;

QCursor CursorOf(WORD resourceId) {
    if (resourceId == CLMoveItemListBox::kProgramDragCursor)
        return QCursor(QPixmap(":/controls/lists/drag.xpm"), 0, 0);
    return resourceId == 32513 ? QCursor(Qt::IBeamCursor) : QCursor(Qt::ArrowCursor);
}

bool ShiftOrControl(Qt::KeyboardModifiers modifiers) {
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
}

} // namespace

CLMoveItemListBox::CLMoveItemListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(false);
}

int CLMoveItemListBox::AddString(const std::wstring& text, DWORD data) {
    auto* entry = new QListWidgetItem(QString::fromStdWString(text));
    entry->setData(kDataRole, QVariant::fromValue(data));
    addItem(entry);
    return count() - 1;
}

std::wstring CLMoveItemListBox::GetText(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry ? entry->text().toStdWString() : std::wstring();
}

// A result of 0 can mean an entry whose data is 0 or an index without an entry.
DWORD CLMoveItemListBox::GetItemData(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry ? entry->data(kDataRole).value<DWORD>() : 0;
}

void CLMoveItemListBox::SetDragCursor(WORD resourceId) {
    m_dragCursor = resourceId;
}

std::vector<int> CLMoveItemListBox::SelectedRows() const {
    std::vector<int> rows;
    for (int row = 0; row < count(); ++row)
        if (item(row)->isSelected())
            rows.push_back(row);
    return rows;
}

bool CLMoveItemListBox::IsSelectionContiguous() const {
    const std::vector<int> rows = SelectedRows();
    return rows.empty() || rows.back() - rows.front() + 1 == int(rows.size());
}

bool CLMoveItemListBox::IsFirstSelected() const {
    return count() > 0 && item(0)->isSelected();
}

bool CLMoveItemListBox::IsLastSelected() const {
    return count() > 0 && item(count() - 1)->isSelected();
}

// takeItem hands the entry to the caller, so it is freed here once its text and data are copied.
// The row must exist.
CLMoveItemListBox::SEntry CLMoveItemListBox::TakeEntry(int row) {
    std::unique_ptr<QListWidgetItem> entry(takeItem(row));
    return {entry->text(), entry->data(kDataRole)};
}

void CLMoveItemListBox::InsertEntry(int row, const SEntry& entry, bool selected) {
    auto* inserted = new QListWidgetItem(entry.text);
    inserted->setData(kDataRole, entry.data);
    insertItem(row, inserted);
    // An item has no selection state before it belongs to a list, so this has to follow
    // insertItem.
    inserted->setSelected(selected);
}

// Moves the one neighbour instead of the block, which thus keeps its selection. With rows 2 and 3
// selected, entry 1 is taken out, the block slides to 1 and 2, and the entry goes back in at 3.
void CLMoveItemListBox::MoveSelectionUp() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty() || !IsSelectionContiguous() || IsFirstSelected())
        return;
    const SEntry above = TakeEntry(rows.front() - 1);
    InsertEntry(rows.back(), above, false);
}

void CLMoveItemListBox::MoveSelectionDown() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty() || !IsSelectionContiguous() || IsLastSelected())
        return;
    const SEntry below = TakeEntry(rows.back() + 1);
    InsertEntry(rows.front(), below, false);
}

void CLMoveItemListBox::MoveBlockToDropIndex() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    std::vector<SEntry> block;
    for (int row : rows)
        block.push_back({item(row)->text(), item(row)->data(kDataRole)});
    // Works from the last row up, so that a removal does not shift the rows still to be taken.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        delete takeItem(*row);
    int at = m_dropIndex;
    // The index was counted with the block still in place. Moving rows 1 and 2 of A B C D E to
    // index 4 first leaves A D E, so the block goes in at 4 - 2 = 2 and gives A D B C E.
    if (rows.front() < m_dropIndex)
        at -= int(rows.size());
    at = std::clamp(at, 0, count());
    for (const SEntry& entry : block)
        InsertEntry(at++, entry, true);
    SendMessage(parentWidget(), WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(*this)), WORD(kMovedInside)),
                PointerParam(this));
}

int CLMoveItemListBox::RowAtOrBelow(QPoint point) const {
    const QModelIndex index = indexAt(point);
    if (index.isValid())
        return index.row();
    // Below the last entry the last one answers, as a list box's hit test does.
    if (count() > 0 && point.y() >= visualItemRect(item(count() - 1)).top())
        return count() - 1;
    return -1;
}

QRect CLMoveItemListBox::PartnerRect() const {
    if (!m_partner)
        return {};
    return QRect(viewport()->mapFromGlobal(m_partner->mapToGlobal(QPoint(0, 0))), m_partner->size());
}

// Silent unless SetNotifyDropLine has switched it on. A y of -1 is sent as kNoDropPosition.
void CLMoveItemListBox::NotifyDropLine(int32_t y) {
    if (!m_notifyDropLine)
        return;
    SendNotify(parentWidget(), this, GetDlgCtrlID(*this), UINT(y));
}

// The strip takes in one pixel above and one below the line.
void CLMoveItemListBox::RepaintLine(int32_t y) {
    if (y >= 0)
        viewport()->update(QRect(0, y - 1, viewport()->width(), 3));
}

void CLMoveItemListBox::ClearDropPosition() {
    m_dropIndex = -1;
    m_dropLineY = -1;
    RepaintLine(m_lastLineY);
    m_lastLineY = -1;
}

// For an entry from 40 to 59 the middle is 50: a point at 51 gives the place after it, with the
// line at 60, and a point at 50 the place before it, with the line at 40. If the neighbour on that
// side is selected, the drop would leave the block where it is, so the index becomes -1 and no
// line is drawn.
void CLMoveItemListBox::ShowDropPosition(QPoint point) {
    const int row = RowAtOrBelow(point);
    if (row < 0 || item(row)->isSelected())
        return;
    m_dropLineShown = true;
    const QRect rect = visualItemRect(item(row));
    const bool after = point.y() > rect.top() + rect.height() / 2;
    const int neighbour = after ? row + 1 : row - 1;
    if (neighbour >= 0 && neighbour < count() && item(neighbour)->isSelected()) {
        m_dropIndex = -1;
        m_dropLineY = -1;
    } else {
        m_dropIndex = after ? row + 1 : row;
        m_dropLineY = after ? rect.bottom() + 1 : rect.top();
    }
    NotifyDropLine(m_dropLineY);
    RepaintLine(m_dropLineY);
    RepaintLine(m_lastLineY);
    m_lastLineY = m_dropLineY;
}

void CLMoveItemListBox::DragMove(QPoint point) {
    if (viewport()->rect().contains(point)) {
        viewport()->setCursor(CursorOf(m_dragCursor));
        if (m_reorderAllowed)
            ShowDropPosition(point);
        return;
    }
    if (m_partner && m_partnerDropAllowed && PartnerRect().contains(point)) {
        viewport()->setCursor(CursorOf(m_dragCursor));
        ClearDropPosition();
        // The partner runs its own DragMove for the point, so its drop line and index show where
        // the entries would go.
        m_partner->m_dragging = true;
        m_partner->DragMove(m_partner->viewport()->mapFromGlobal(viewport()->mapToGlobal(point)));
        return;
    }
    ClearDropPosition();
    viewport()->setCursor(Qt::ForbiddenCursor);
    NotifyDropLine(-1);
}

void CLMoveItemListBox::EndDrag() {
    m_dragging = false;
    m_dropLineShown = false;
    m_dropIndex = -1;
    m_dropLineY = -1;
    m_lastLineY = -1;
    viewport()->setCursor(Qt::ArrowCursor);
    viewport()->update();
    NotifyDropLine(-1);
}

void CLMoveItemListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || ShiftOrControl(event->modifiers()) || !IsSelectionContiguous()) {
        QListWidget::mousePressEvent(event);
        return;
    }
    const QModelIndex under = indexAt(event->position().toPoint());
    // With two or more entries selected Qt does not see the press, which would reduce the block to
    // one entry before it could be dragged. With fewer, a press outside the selection first lets
    // Qt select the entry under the point.
    if ((!under.isValid() || !item(under.row())->isSelected()) && SelectedRows().size() < 2)
        QListWidget::mousePressEvent(event);
    if (!SelectedRows().empty()) {
        m_dropIndex = -1;
        m_dragging = true;
        viewport()->update();
    }
}

void CLMoveItemListBox::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && event->buttons() == Qt::LeftButton)
        DragMove(event->position().toPoint());
    else
        QListWidget::mouseMoveEvent(event);
}

void CLMoveItemListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging) {
        QListWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (ShiftOrControl(event->modifiers())) {
        EndDrag();
        return;
    }
    bool moved = false;
    if (m_partner && m_partnerDropAllowed && PartnerRect().contains(point)) {
        // Sent before the partner's EndDrag, which sets its drop index back to -1.
        SendNotify(parentWidget(), this, GetDlgCtrlID(*this), kDroppedOnPartner);
        m_partner->EndDrag();
    } else if (m_dropIndex >= 0) {
        MoveBlockToDropIndex();
        moved = true;
    }
    EndDrag();
    // A click inside a block without a move leaves only the entry under the point selected.
    const QModelIndex under = indexAt(point);
    if (!moved && SelectedRows().size() >= 2 && under.isValid()) {
        clearSelection();
        item(under.row())->setSelected(true);
    }
}

void CLMoveItemListBox::paintEvent(QPaintEvent* event) {
    // The entries are painted first, so that the line lies over them.
    QListWidget::paintEvent(event);
    if (!m_dropLineShown || m_dropLineY < 0)
        return;
    CDC dc(*viewport());
    dc.SelectPen(LogPen{PS_DOT, 1, kDropLineColour});
    dc.MoveTo(0, m_dropLineY);
    dc.LineTo(viewport()->width(), m_dropLineY);
}
