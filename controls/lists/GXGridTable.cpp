#include "controls/lists/GXGridTable.h"

#include <QHeaderView>

namespace {

QString ToQString(const CString& text) {
    return QString::fromStdWString(text.Str());
}

} // namespace

CGXGridTable::CGXGridTable(QWidget* parent) : QTableWidget(1, 1, parent) {
    // Row and column 0 are cells of the table: the Qt headers stay out of sight.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void CGXGridTable::SetRowCount(uint32_t rows) {
    setRowCount(int(rows) + 1);
}

void CGXGridTable::SetColCount(uint32_t columns) {
    setColumnCount(int(columns) + 1);
}

uint32_t CGXGridTable::GetRowCount() const {
    return uint32_t(std::max(rowCount() - 1, 0));
}

uint32_t CGXGridTable::GetColCount() const {
    return uint32_t(std::max(columnCount() - 1, 0));
}

bool CGXGridTable::SetValueRange(uint32_t row, uint32_t column, const CString& text) {
    if (row > GetRowCount() || column > GetColCount())
        return false;
    QTableWidgetItem* cell = item(int(row), int(column));
    if (!cell) {
        cell = new QTableWidgetItem();
        setItem(int(row), int(column), cell);
    }
    cell->setText(ToQString(text));
    return true;
}

bool CGXGridTable::SetValueRowCol(uint32_t row, uint32_t column, const CString& text, uint32_t) {
    return SetValueRange(row, column, text);
}

CString CGXGridTable::GetValueRowCol(uint32_t row, uint32_t column) const {
    const QTableWidgetItem* cell = item(int(row), int(column));
    return cell ? CString(cell->text().toStdWString()) : CString();
}

bool CGXGridTable::LockUpdate(bool lock) {
    const bool was = m_locked;
    m_locked = lock;
    setUpdatesEnabled(!lock);
    return was;
}

void CGXGridTable::Redraw() {
    viewport()->update();
}
