#pragma once
// The edit box that the calibration and stain dialogs lay over a cell of their grid: Enter and the
// arrow keys move the grid's current cell, Escape hides the box. The grid is reached through the six
// properties of the grid face; a Qt table stands in for the grid control.

#include "platform/wintypes.h"

#include <QLineEdit>
#include <QTableWidget>

// The grid as the edit box sees it: row and column counts with the leading fixed ones, and the
// current cell; it takes the focus back from the edit box.
class CMSFlexGrid {
public:
    virtual ~CMSFlexGrid() = default;

    virtual LONG GetRows() const = 0;
    virtual LONG GetCols() const = 0;
    virtual LONG GetFixedRows() const = 0;
    virtual LONG GetFixedCols() const = 0;
    virtual LONG GetRow() const = 0;
    virtual void SetRow(LONG row) = 0;
    virtual LONG GetCol() const = 0;
    virtual void SetCol(LONG col) = 0;
    virtual void SetFocus() = 0;
};

// The grid on a Qt table: the fixed rows and columns are the table's leading rows and columns, shown
// in the header colour and never current.
class CFlexGridTable : public QTableWidget, public CMSFlexGrid {
public:
    CFlexGridTable(LONG rows, LONG cols, LONG fixedRows, LONG fixedCols, QWidget* parent = nullptr);

    LONG GetRows() const override { return rowCount(); }
    LONG GetCols() const override { return columnCount(); }
    LONG GetFixedRows() const override { return m_fixedRows; }
    LONG GetFixedCols() const override { return m_fixedCols; }
    LONG GetRow() const override { return currentRow(); }
    void SetRow(LONG row) override { setCurrentCell(row, currentColumn()); }
    LONG GetCol() const override { return currentColumn(); }
    void SetCol(LONG col) override { setCurrentCell(currentRow(), col); }
    void SetFocus() override { setFocus(Qt::OtherFocusReason); }

private:
    LONG m_fixedRows;
    LONG m_fixedCols;
};

class CCtrlGridEdit : public QLineEdit {
public:
    explicit CCtrlGridEdit(QWidget* parent = nullptr);

    void SetGrid(CMSFlexGrid* grid) { m_grid = grid; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnKeyDown(int key);

    CMSFlexGrid* m_grid = nullptr;
};
