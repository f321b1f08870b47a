#pragma once
// The window that shows a table held in a subject: it observes the table's subject and fills its grid,
// in full when the table's structure or size changes and cell by cell otherwise.

#include "Applications/core/App_BaseTable.h"
#include "foundation/LObserver.h"

#include <QWidget>

#include <memory>

class CApp_GridControlWnd;
class QTableWidgetItem;

class CApp_ViewGridControl : public QWidget, public CLObserver {
public:
    static constexpr UINT kGridId = 4711;
    // The border of every cell without a record of its own.
    static constexpr COLORREF kDefaultBorder = RGB(204, 202, 198);
    // The item-data roles under which a cell keeps its border colour, border style and option bits.
    static constexpr int kBorderColourRole = 0x0101;
    static constexpr int kBorderStyleRole = 0x0102;
    static constexpr int kOptionsRole = 0x0103;

    CApp_ViewGridControl();
    ~CApp_ViewGridControl() override;

    // A visible child of the parent over the rectangle; initialises and fills the grid.
    bool Create(const RECT& rect, QWidget* parent, UINT childId);
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

    void SetEditable(bool editable) { m_editable = editable; }
    void SetHeaderMode(int headerMode) { m_headerMode = headerMode; }
    bool IsEditable() const { return m_editable; }
    CApp_GridControlWnd* GetGridWindow() const { return m_grid.get(); }

    // "R%d_C%d" into the text.
    static void FormatCellName(int row, int column, CString& text);
    // The row and column a cell name gives, in either order ("C4_R2" names the cell of "R2_C4"); false
    // for a name that is no cell's.
    static bool ParseCellName(const CString& name, int& row, int& column);

    void FillGrid();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void InitGrid();
    void UpdateCell(uint32_t id);
    // Style, merge and value of the cell from its record; header mode 1 also labels its headers.
    void ApplyCell(int row, int column, const CGridEntry& cell);
    void SetReadOnly(bool readOnly);
    QTableWidgetItem* Item(int row, int column);
    CLSubject* Table() const;

    std::unique_ptr<CApp_GridControlWnd> m_grid;
    uint32_t m_structureCount = 0;
    bool m_editable = false;
    int m_headerMode = 2;
};
