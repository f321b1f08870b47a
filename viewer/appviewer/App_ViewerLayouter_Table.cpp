/*
 * Turns a tree of quantification tables into a flat set of grid cells and shows it in a grid
 * control. OnUpdate fetches the table named by the parent's description, lets ConvertTable walk it
 * recursively into m_cells, and writes the finished set into the own Table parameter, to which the
 * grid is connected. Column 1 is kept for entry names and values start at column 2. The row and
 * column references passed down carry the first free cell in and the last used one out.
 */
#include "viewer/appviewer/App_ViewerLayouter_Table.h"

#include "automation/reports/App_QuantTable.h"
#include "platform/dc/DC.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "workspace/core/ColorFactory.h"

#include "Applications/core/App_ViewGridControl.h"

#include <cmath>

namespace {

constexpr COLORREF kTitleGrey = RGB(204, 202, 198);
// The colour of the entry converted last, by any table: a group title takes its entries' colour.
COLORREF g_groupColour = RGB(234, 232, 228);

COLORREF ButtonFace() {
    CColorFactory colours;
    colours.Initialize();
    return colours.GetButtonFaceColor();
}

CGridEntry Cell(const CString& text, int fontSize, bool bold, COLORREF background, COLORREF border,
                int alignment = CGridEntry::kLeft) {
    CGridEntry cell;
    cell.m_text = text;
    cell.m_fontSize = fontSize;
    cell.m_bold = bold;
    cell.m_background = background;
    cell.m_borderColour = border;
    cell.m_alignment = alignment;
    return cell;
}

// 35 / |v| of one component, 0 where the vector is 0 (a white entry keeps a white cell).
double Scaled(double component, double norm) {
    return norm > 0.0 ? 35.0 * component / norm : 0.0;
}

} // namespace

// The Table parameter must exist before the grid is connected to its id.
CApp_ViewerLayouter_Table::CApp_ViewerLayouter_Table() {
    m_tableId = GetOwnSubject().AddParamTyped<CLSubject>(L"Table", CLSubject());
    m_titlePrototype.m_background = kTitleGrey;
    m_titlePrototype.m_borderColour = ButtonFace();
    m_grid.ConnectTableData(m_tableId, 0);
    GetOwnChangeManager().AddObserver(&m_grid);
}

CApp_ViewerLayouter_Table::~CApp_ViewerLayouter_Table() {
    // The grid is a member and dies before the base part, so it is deregistered here.
    GetOwnChangeManager().RemoveObserver(&m_grid);
}

// The id belongs to the parent's subject, which is where OnUpdate reads it.
void CApp_ViewerLayouter_Table::SetTableId(uint32_t tableDescriptionId) {
    m_descriptionId = tableDescriptionId;
    AddObservedID(tableDescriptionId);
}

// Makes a pale tint by shortening the colour's distance from white to roughly 35. Pure red has the
// distances 0, 255, 255; these become 0, 24.7 and 34.8, which gives RGB(255, 230, 220).
COLORREF CApp_ViewerLayouter_Table::TintOf(COLORREF colour) {
    const double a = 255 - GetRValue(colour);
    const double g = 255 - GetGValue(colour);
    const double b = 255 - GetBValue(colour);
    // Each step uses the components already scaled.
    const double a1 = Scaled(a, std::sqrt(a * a + g * g + b * b));
    const double g1 = Scaled(g, std::sqrt(a1 * a1 + g * g + b * b));
    const double b1 = Scaled(b, std::sqrt(a1 * a1 + g1 * g1 + b * b));
    return RGB(BYTE(255 - a1), BYTE(255 - g1), BYTE(255 - b1));
}

// The first cell written to a place wins. Groups standing side by side offer the same entry names
// for column 1, and the first one supplies them.
void CApp_ViewerLayouter_Table::AddCell(int row, int column, const CGridEntry& cell) {
    const CString name = CApp_BaseTable::CellName(row, column);
    if (!m_cells.HasParam(name))
        m_cells.AddParamTyped<CGridEntry>(name, cell);
}

// Overwrites what is there, unlike AddCell.
void CApp_ViewerLayouter_Table::SetCell(int row, int column, const CGridEntry& cell) {
    const CString name = CApp_BaseTable::CellName(row, column);
    if (!m_cells.SetValueByName(name, cell))
        m_cells.AddParamTyped<CGridEntry>(name, cell);
}

// Writes one row per entry and returns the last row used: three entries from row 2 on fill rows 2
// to 4 and leave row at 4. Children that are no entries or yield no values take up no row, and
// without any entry row ends one below its start.
bool CApp_ViewerLayouter_Table::ConvertEntries(const CApp_QuantTable_TableAccess& table, int& row,
                                               int column) {
    if (table.GetLevel() != 0)
        return false;
    const COLORREF face = ButtonFace();
    int r = row;
    for (int i = 0; i < table.GetChildCount(); ++i) {
        const std::unique_ptr<CApp_QuantTable_Access> access = table.GetChild(i);
        const auto* entry = dynamic_cast<const CApp_QuantTable_EntryAccess*>(access.get());
        CString name, value, unit;
        COLORREF colour = 0;
        if (!entry || !entry->GetValues(name, value, unit, colour))
            continue;
        g_groupColour = colour;
        AddCell(r, 1, Cell(name, 8, true, kTitleGrey, face));
        SetCell(r, column, Cell(value, 8, false, TintOf(colour), face));
        ++r;
    }
    row = r - 1;
    return true;
}

// Puts a title over each child table and its content one row below. From row 1 and column 2, two
// groups of three entries side by side get their titles at (1, 2) and (1, 3) and their values in
// rows 2 to 4, so the result is row 4 and column 3. Stacked children start below the last row of
// the one before.
bool CApp_ViewerLayouter_Table::ConvertTable(const CApp_QuantTable_TableAccess& table, int& row,
                                             int& column) {
    if (table.GetLevel() == 0)
        return ConvertEntries(table, row, column);
    const bool sideBySide = m_allSideBySide || table.GetLevel() == 1;
    int highestRow = row;
    int highestColumn = column;
    int childRow = row;
    int childColumn = column;
    for (int i = 0; i < table.GetChildCount(); ++i) {
        const std::unique_ptr<CApp_QuantTable_Access> access = table.GetChild(i);
        const auto* child = dynamic_cast<const CApp_QuantTable_TableAccess*>(access.get());
        if (!child)
            continue;
        int lastRow = childRow + 1;
        int lastColumn = childColumn;
        // Has to run before the title is made: the span needs the last column, and the title
        // colour is the one left behind by the entries just converted.
        ConvertTable(*child, lastRow, lastColumn);
        CString head, brief;
        int32_t position = 0;
        child->GetHead(head, brief, position);
        if (!brief.IsEmpty())
            head += L" (" + brief + L")";
        CGridEntry title = sideBySide ? Cell(head, 8, true, g_groupColour, ButtonFace(), CGridEntry::kCentred)
                                      : Cell(head, 9, true, kTitleGrey, kTitleGrey);
        // A group title spans every column of its group.
        title.m_span = uint16_t(std::max(lastColumn - childColumn + 1, 1));
        AddCell(childRow, childColumn, title);
        SetCell(childRow, 1, m_titlePrototype);
        highestRow = std::max(highestRow, lastRow);
        highestColumn = std::max(highestColumn, lastColumn);
        if (sideBySide)
            childColumn = lastColumn + 1;
        else
            childRow = lastRow + 1;
    }
    row = highestRow;
    column = highestColumn;
    return true;
}

void CApp_ViewerLayouter_Table::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CApp_ViewerLayouter::OnUpdate(changedIds);
    CLSubject* parent = GetParentSubject();
    CApp_TableManager* tables = CApp_TableManager::GetInstance();
    TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription description;
    // On any of these failures the grid keeps the table it showed before.
    if (!parent || !tables || !parent->GetValue(m_descriptionId, description) || description.id == 0)
        return;
    CApp_QuantTable* table = tables->GetObject(description.id);
    const std::unique_ptr<CApp_QuantTable_TableAccess> root = table ? table->GetTableAccess() : nullptr;
    if (!root)
        return;
    // Needed because AddCell keeps existing cells, so names from the previous table would survive.
    m_cells.RemoveAll();
    int row = 1;
    int column = 2;
    ConvertTable(*root, row, column);
    // A root without children leaves row at 1, and the size is then published as 0 by 0.
    const bool any = row > 1;
    for (const auto& [name, value] :
         {std::pair{L"MaxColumns", any ? column : 0}, {L"MaxRows", any ? row : 0}})
        if (!m_cells.SetValueByName(name, value))
            m_cells.AddParamTyped<int>(name, value);
    CLSubjectFullAccess access = CLSubjectOwner::GetFullAccess();
    // The grid gets the complete table in one step, not cell by cell.
    access->SetValue(m_tableId, m_cells);
}

void CApp_ViewerLayouter_Table::Attach(CApp_ViewerWnd* window, const RECT& rect) {
    // The grid is the window's content; the layouter keeps no host window of its own.
    SetRect(rect);
    m_grid.SetEditable(false);
    m_grid.SetHeaderMode(2);
    m_grid.CreateView(window, kGridWindowId, rect);
}

void CApp_ViewerLayouter_Table::Detach() {
    m_grid.DestroyView();
}

void CApp_ViewerLayouter_Table::Draw(CDC& dc) {
    dc.FillSolidRect(GetRect(), GetBackgroundColor());
    if (QWidget* view = m_grid.GetView())
        view->update();
}

void CApp_ViewerLayouter_Table::SetRect(const RECT& rect) {
    CApp_ViewerLayouter::SetRect(rect);
    // Attach calls this before the view is created, so there may be none to move yet.
    if (QWidget* view = m_grid.GetView())
        view->setGeometry(ToQRect(rect));
}
