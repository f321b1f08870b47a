#pragma once
// Shows a quantification table in an application window: the table the observed description names
// is flattened into grid cells "R%d_C%d" of the own parameter "Table" (titles of the channel and
// element groups above, the entries' names in the first column and their values below their group),
// which the hosted grid window shows.

#include "Applications/core/App_BaseTable.h"
#include "viewer/appviewer/App_ViewerLayouter.h"

class CApp_QuantTable_Access;
class CApp_QuantTable_TableAccess;

class CApp_ViewerLayouter_Table : public CApp_ViewerLayouter {
public:
    static constexpr UINT kGridWindowId = 1;

    CApp_ViewerLayouter_Table();
    ~CApp_ViewerLayouter_Table() override;

    // The parent's parameter holding the table's description (resource id and version).
    void SetTableId(uint32_t tableDescriptionId);
    // Every group beside the one before it, the channels too, in place of the channels one under
    // another: for a window too low for more than one channel's rows.
    void SetAllGroupsSideBySide(bool sideBySide) { m_allSideBySide = sideBySide; }

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    void Attach(CApp_ViewerWnd* window, const RECT& rect) override;
    void Detach() override;
    void Draw(CDC& dc) override;
    void SetRect(const RECT& rect) override;

    uint32_t GetTableParamId() const { return m_tableId; }
    const CApp_BaseTable& GetGrid() const { return m_grid; }
    // The background of a value cell: the entry's colour, lightened; white for a white entry.
    static COLORREF TintOf(COLORREF colour);

private:
    bool ConvertTable(const CApp_QuantTable_TableAccess& table, int& row, int& column);
    bool ConvertEntries(const CApp_QuantTable_TableAccess& table, int& row, int column);
    // Keeps a cell already there.
    void AddCell(int row, int column, const CGridEntry& cell);
    void SetCell(int row, int column, const CGridEntry& cell);

    uint32_t m_tableId = 0;
    uint32_t m_descriptionId = 0;
    bool m_allSideBySide = false;
    CApp_BaseTable m_grid;
    CGridEntry m_titlePrototype;
    CLSubject m_cells{true};
};
