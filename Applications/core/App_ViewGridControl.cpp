/*
 * Mirrors a subject's table in a Qt table widget, where the parameter R2_C3 holds the cell at row
 * 2, column 3, counted from 1. Create sets the grid up and fills it; afterwards OnUpdate either
 * refills it through FillGrid, when size or structure changed, or renews single cells through
 * UpdateCell. Both paths meet in ApplyCell, which writes text and style into the items. The
 * delegate reads the border from item data roles and passes finished edits to the grid window
 * instead of the model.
 */
#include "Applications/core/App_ViewGridControl.h"

#include "Applications/core/App_GridControlWnd.h"
#include "foundation/LChangeManager.h"
#include "foundation/LSubject.h"
#include "foundation/gui/ControlId.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cwchar>

namespace {

QColor ToQColor(COLORREF colour) {
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

Qt::Alignment ToQtAlignment(int alignment) {
    const Qt::Alignment horizontal = alignment == CGridEntry::kCentred ? Qt::AlignHCenter
                                     : alignment == CGridEntry::kRight ? Qt::AlignRight
                                                                       : Qt::AlignLeft;
    return horizontal | Qt::AlignVCenter;
}

// Frames every cell in its border colour and line style, and hands the end of an edit to the grid.
class CCellDelegate : public QStyledItemDelegate {
public:
    explicit CCellDelegate(CApp_GridControlWnd* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QVariant colour = index.data(CApp_ViewGridControl::kBorderColourRole);
        static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                                   Qt::DashDotDotLine};
        // Items without the role give 0, a solid line. ApplyCell keeps three bits of the style, so
        // 5 to 7 can arrive and are drawn solid too.
        const int style = index.data(CApp_ViewGridControl::kBorderStyleRole).toInt();
        painter->save();
        painter->setPen(
            QPen(colour.isValid() ? colour.value<QColor>() : ToQColor(CApp_ViewGridControl::kDefaultBorder),
                 1, style >= 0 && style < 5 ? kStyles[style] : Qt::SolidLine));
        // A pen one pixel wide draws the right and bottom lines just outside the rectangle, so it
        // is shrunk by one to stay in the cell.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

    // The base class is not called, so the typed text is not written to the model here; the grid
    // window gets it with the model's row and column, in which 0 is a header.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        const auto* line = qobject_cast<QLineEdit*>(editor);
        if (line)
            m_grid->OnEndEditing(uint32_t(index.row()), uint32_t(index.column()),
                                 CString(line->text().toStdWString().c_str()));
    }

private:
    CApp_GridControlWnd* m_grid;
};

} // namespace

CApp_ViewGridControl::CApp_ViewGridControl() : m_grid(std::make_unique<CApp_GridControlWnd>(this)) {}

CApp_ViewGridControl::~CApp_ViewGridControl() {
    // After InitGrid the grid is a Qt child as well; deleting it here takes it off the child list
    // before the QWidget destructor deletes the children left.
    m_grid.reset();
}

void CApp_ViewGridControl::FormatCellName(int row, int column, CString& text) {
    text.Format(L"R%d_C%d", row, column);
}

// Both orders are read: R2_C3 and C3_R2 give row 2, column 3. If the first part holds an R it is
// the row, otherwise the second is. The first character of a part is skipped and the rest must be
// a whole number, so R2_C and R2_C3x fail. The results may be written even when false is returned,
// as for R0_C1.
bool CApp_ViewGridControl::ParseCellName(const CString& name, int& row, int& column) {
    const std::wstring text = name.Str();
    const size_t split = text.find(L'_');
    if (split == std::wstring::npos || split == 0 || split + 1 >= text.size())
        return false;
    const std::wstring first = text.substr(0, split);
    const std::wstring second = text.substr(split + 1);
    const bool rowFirst = first.find(L'R') != std::wstring::npos;
    const std::wstring& rowPart = rowFirst ? first : second;
    const std::wstring& columnPart = rowFirst ? second : first;
    wchar_t* end = nullptr;
    const long r = std::wcstol(rowPart.c_str() + 1, &end, 10);
    if (end == rowPart.c_str() + 1 || *end != L'\0')
        return false;
    const long c = std::wcstol(columnPart.c_str() + 1, &end, 10);
    if (end == columnPart.c_str() + 1 || *end != L'\0')
        return false;
    row = int(r);
    column = int(c);
    return row >= 1 && column >= 1;
}

bool CApp_ViewGridControl::Create(const RECT& rect, QWidget* parent, UINT childId) {
    setParent(parent);
    SetDlgCtrlID(*this, childId);
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    InitGrid();
    FillGrid();
    show();
    return true;
}

void CApp_ViewGridControl::InitGrid() {
    m_grid->setParent(this);
    SetDlgCtrlID(*m_grid, kGridId);
    m_grid->setGeometry(0, 0, 300, 300);
    m_grid->setItemDelegate(new CCellDelegate(m_grid.get()));
    // The delegate frames the cells, so Qt's own grid lines are off.
    m_grid->setShowGrid(false);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_grid->SetRowCount(10);
    m_grid->SetColCount(10);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    SetReadOnly(true);
    m_grid->show();
}

CLSubject* CApp_ViewGridControl::Table() const {
    CLChangeManager* manager = GetChangeManager();
    return manager ? manager->GetSubject() : nullptr;
}

// Qt makes no item for a cell by itself. The new item belongs to the grid, which deletes it in
// clearContents or when it goes.
QTableWidgetItem* CApp_ViewGridControl::Item(int row, int column) {
    QTableWidgetItem* cell = m_grid->item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem();
        m_grid->setItem(row, column, cell);
    }
    return cell;
}

// Creates the missing items on its way, since Qt treats a cell without an item as editable. The
// header row and column stay locked whatever the argument.
void CApp_ViewGridControl::SetReadOnly(bool readOnly) {
    for (int r = 0; r < m_grid->rowCount(); ++r)
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            QTableWidgetItem* cell = Item(r, c);
            cell->setFlags(readOnly || r == 0 || c == 0 ? cell->flags() & ~Qt::ItemIsEditable
                                                        : cell->flags() | Qt::ItemIsEditable);
        }
}

void CApp_ViewGridControl::FillGrid() {
    const CLSubject* table = Table();
    int rows = 0;
    int columns = 0;
    if (!table || !table->GetValueByName(L"MaxRows", rows) ||
        !table->GetValueByName(L"MaxColumns", columns) || rows <= 0 || columns <= 0)
        rows = columns = 0;
    // clearContents deletes the items with their styles and flags, so SetReadOnly has to run again
    // below; spans belong to the view and need a clearing of their own.
    m_grid->clearSpans();
    m_grid->clearContents();
    m_grid->SetRowCount(uint32_t(rows));
    m_grid->SetColCount(uint32_t(columns));
    // Row and column 0 are the headers: shown only in header mode 1, and only over a table.
    const bool headers = m_headerMode == 1 && rows > 0;
    // In other header modes a filled table leaves the headers hidden or shown as they were.
    if (m_headerMode == 1 || m_headerMode == 2 || rows == 0) {
        m_grid->setRowHidden(0, !headers);
        m_grid->setColumnHidden(0, !headers);
    }
    if (rows > 0) {
        m_structureCount = table->GetStructureChangeCount();
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c) {
                CGridEntry cell;
                CString name;
                FormatCellName(r, c, name);
                if (table->GetValueByName(name, cell))
                    ApplyCell(r, c, cell);
            }
        m_grid->resizeColumnsToContents();
        m_grid->resizeRowsToContents();
    }
    SetReadOnly(!m_editable);
    m_grid->Redraw();
}

void CApp_ViewGridControl::ApplyCell(int row, int column, const CGridEntry& cell) {
    // The span is cut at the last column: a span of 5 at column 3 with a columnCount of 6 becomes
    // 3. A cell without a span calls setSpan just to undo one set before.
    const int span = cell.m_span >= 2 ? std::min<int>(cell.m_span, m_grid->columnCount() - column) : 1;
    if (span > 1 || m_grid->columnSpan(row, column) > 1)
        m_grid->setSpan(row, column, 1, span);
    const auto style = [&cell](QTableWidgetItem* item) {
        QFont font = item->font();
        font.setPointSize(std::max(cell.m_fontSize, 1));
        font.setBold(cell.m_bold);
        item->setFont(font);
        item->setTextAlignment(ToQtAlignment(cell.m_alignment));
        item->setBackground(ToQColor(cell.m_background));
        item->setForeground(ToQColor(cell.m_textColour));
        item->setData(CApp_ViewGridControl::kBorderColourRole, ToQColor(cell.m_borderColour));
        item->setData(CApp_ViewGridControl::kBorderStyleRole, int(cell.m_borderStyle & 7));
        item->setData(CApp_ViewGridControl::kOptionsRole, int(cell.m_options & 3));
    };
    QTableWidgetItem* item = Item(row, column);
    style(item);
    m_grid->SetValueRange(uint32_t(row), uint32_t(column), cell.m_text);
    if (m_headerMode != 1)
        return;
    // The headers take the style of the cell applied last in their column or row; after a full
    // fill that is the bottom cell found in the column and the rightmost in the row. The cell at
    // row 2, column 3 labels them Ch3 and Dye2.
    QTableWidgetItem* columnHeader = Item(0, column);
    style(columnHeader);
    columnHeader->setText(QStringLiteral("Ch%1").arg(column));
    QTableWidgetItem* rowHeader = Item(row, 0);
    style(rowHeader);
    rowHeader->setText(QStringLiteral("Dye%1").arg(row));
}

void CApp_ViewGridControl::UpdateCell(uint32_t id) {
    const CLSubject* table = Table();
    CGridEntry cell;
    int row = 0;
    int column = 0;
    // An id is passed over when its value cannot be read as a cell, its name does not parse or it
    // lies outside the grid. The casts keep the values, since ParseCellName accepts no number
    // below 1.
    if (!table || !table->GetValue(id, cell) || !ParseCellName(table->GetParamName(id), row, column) ||
        uint32_t(row) > m_grid->GetRowCount() || uint32_t(column) > m_grid->GetColCount())
        return;
    ApplyCell(row, column, cell);
    // ApplyCell may have created items, and a new item is editable by default.
    SetReadOnly(!m_editable);
    m_grid->Redraw();
}

void CApp_ViewGridControl::OnUpdate(const std::vector<uint32_t>& changedIds) {
    const CLSubject* table = Table();
    if (!table)
        return;
    const CLParam* rows = table->FindParamByName(L"MaxRows");
    const CLParam* columns = table->FindParamByName(L"MaxColumns");
    const auto changed = [&changedIds](const CLParam* param) {
        return param && std::find(changedIds.begin(), changedIds.end(), param->GetId()) != changedIds.end();
    };
    // An empty list of ids is taken as a change of the whole table. A changed structure may have
    // dropped cells, which updates of single cells would leave standing.
    if (changedIds.empty() || table->GetStructureChangeCount() != m_structureCount || changed(rows) ||
        changed(columns)) {
        FillGrid();
        return;
    }
    for (uint32_t id : changedIds)
        UpdateCell(id);
    // Sizes are fitted once after the last cell, since text and font decide them.
    m_grid->resizeColumnsToContents();
    m_grid->resizeRowsToContents();
}

void CApp_ViewGridControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The grid exists from the constructor on, so a resize before Create finds it too.
    m_grid->setGeometry(0, 0, event->size().width(), event->size().height());
    m_grid->Redraw();
}
