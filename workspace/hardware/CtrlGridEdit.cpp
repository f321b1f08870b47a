/*
 * Turns keys typed in the overlaid edit box into moves of the grid's current cell, and provides a
 * Qt table that serves as that grid. The box reaches the grid through the CMSFlexGrid pointer from
 * SetGrid and does nothing extra without one. Moves stop at the fixed rows and columns and at the
 * last ones.
 */
#include "workspace/hardware/CtrlGridEdit.h"

#include <QHeaderView>
#include <QKeyEvent>

CFlexGridTable::CFlexGridTable(LONG rows, LONG cols, LONG fixedRows, LONG fixedCols, QWidget* parent)
    : QTableWidget(rows, cols, parent), m_fixedRows(fixedRows), m_fixedCols(fixedCols) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    const QBrush fixed = palette().button();
    for (LONG row = 0; row < rows; ++row)
        for (LONG col = 0; col < cols; ++col) {
            auto* cell = new QTableWidgetItem;
            if (row < fixedRows || col < fixedCols) {
                // Without the selectable and editable flags, a click or a key cannot select or
                // edit a fixed cell.
                cell->setFlags(Qt::ItemIsEnabled);
                cell->setBackground(fixed);
            }
            setItem(row, col, cell);
        }
    setCurrentCell(fixedRows, fixedCols);
}

CCtrlGridEdit::CCtrlGridEdit(QWidget* parent) : QLineEdit(parent) {}

void CCtrlGridEdit::keyPressEvent(QKeyEvent* event) {
    OnKeyDown(event->key());
    // The line edit still receives the key, after the grid has moved.
    QLineEdit::keyPressEvent(event);
}

void CCtrlGridEdit::OnKeyDown(int key) {
    if (!m_grid)
        return;
    CMSFlexGrid& grid = *m_grid;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (grid.GetCol() < grid.GetCols() - 1) {
            grid.SetCol(grid.GetCol() + 1);
        } else if (grid.GetRow() < grid.GetRows() - 1) {
            // One column back, not to the first column: the tables edit two columns per row.
            grid.SetCol(grid.GetCol() - 1);
            // With three columns, the first fixed, Enter goes from row 1, column 1 to column 2 and
            // then to row 2, column 1. In the last cell it just returns the focus.
            grid.SetRow(grid.GetRow() + 1);
        }
        grid.SetFocus();
        break;
    case Qt::Key_Escape:
        hide();
        grid.SetFocus();
        break;
    case Qt::Key_Left:
        grid.SetFocus();
        if (grid.GetCol() > grid.GetFixedCols())
            grid.SetCol(grid.GetCol() - 1);
        break;
    case Qt::Key_Up:
        grid.SetFocus();
        if (grid.GetRow() > grid.GetFixedRows())
            grid.SetRow(grid.GetRow() - 1);
        break;
    case Qt::Key_Right:
        grid.SetFocus();
        if (grid.GetCol() < grid.GetCols() - 1)
            grid.SetCol(grid.GetCol() + 1);
        break;
    case Qt::Key_Down:
        grid.SetFocus();
        if (grid.GetRow() < grid.GetRows() - 1)
            grid.SetRow(grid.GetRow() + 1);
        break;
    default:
        break;
    }
}
