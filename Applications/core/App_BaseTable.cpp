/*
 * Connects an owner's table parameter to the grid view that shows it. The view observes this
 * object's own change manager, not the owner's, so table data reaches it by way of the mirrored
 * subject.
 */
#include "Applications/core/App_BaseTable.h"

#include "Applications/core/App_ViewGridControl.h"
#include "foundation/LChangeManager.h"

CApp_BaseTable::CApp_BaseTable() : CLObserverWithSubject(true) {
    m_isEnabledId = GetOwnSubject().AddParamTyped<bool>(L"IsEnabled", true);
}

CApp_BaseTable::~CApp_BaseTable() {
    m_view.reset();
}

CString CApp_BaseTable::CellName(int row, int column) {
    CString name;
    CApp_ViewGridControl::FormatCellName(row, column, name);
    return name;
}

void CApp_BaseTable::ConnectTableData(uint32_t tableId, uint32_t enableId) {
    MapParentID(tableId);
    if (enableId != 0)
        ConnectSubjectID(enableId, m_isEnabledId);
}

bool CApp_BaseTable::CreateView(QWidget* parent, UINT childId, const RECT& rect) {
    DestroyView();
    // The owner's table as it stands, before the view first reads it.
    UpdateWithoutIds();
    auto view = std::make_unique<CApp_ViewGridControl>();
    // The view is an observer before its window exists, so a failed creation has to take it off
    // again before the pointer is dropped.
    GetOwnChangeManager().AddObserver(view.get());
    view->SetEditable(m_editable);
    view->SetHeaderMode(m_headerMode);
    if (!view->Create(rect, parent, childId)) {
        GetOwnChangeManager().RemoveObserver(view.get());
        return false;
    }
    view->show();
    m_view = std::move(view);
    return true;
}

void CApp_BaseTable::DestroyView() {
    if (!m_view)
        return;
    // Deregistering comes before the deletion, so that the change manager keeps no pointer to a
    // deleted view.
    GetOwnChangeManager().RemoveObserver(m_view.get());
    m_view.reset();
}
