/*
 * Lays a viewer window over one item of a form and fills it from a table layouter that observes
 * the form's change manager. Create ties the three together once, and the destructor unties them,
 * so the form has to outlive this object.
 */
#include "Applications/bleachwizards/App_WizardResultTable.h"

#include "Applications/framework/App_FormView.h"
#include "foundation/gui/ControlId.h"
#include "viewer/appviewer/App_ViewerLayouter_Table.h"
#include "viewer/appviewer/App_ViewerWnd.h"

CApp_WizardResultTable::CApp_WizardResultTable() = default;

CApp_WizardResultTable::~CApp_WizardResultTable() {
    // Both links to the layouter are cut in this body because m_table is freed only after it ends.
    if (m_viewer != nullptr)
        m_viewer->SetViewer(nullptr);
    if (m_table && m_form)
        m_form->GetOwnChangeManager().RemoveObserver(m_table.get());
    delete m_viewer;
}

void CApp_WizardResultTable::Create(CApp_FormView& form, UINT area, uint32_t statisticId) {
    if (m_viewer != nullptr)
        return;
    m_form = &form;
    QWidget& items = *form.ItemWindow();
    m_viewer = new CApp_ViewerWnd(false, false, &items);
    SetDlgCtrlID(*m_viewer, 1);
    if (const QWidget* place = GetDlgItem(items, area)) {
        const QRect rect = place->geometry();
        // QRect's right() is the last pixel inside, RECT's right one past it: left 10 and width
        // 100 give 109, passed as 110.
        m_viewer->MoveTo(RECT{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1});
        m_viewer->StartPlayTimer();
    }
    m_viewer->show();
    m_table = std::make_unique<CApp_ViewerLayouter_Table>();
    m_table->SetTableId(statisticId);
    // The page shows a few rows only: the channels stand side by side, each in sight from its first row.
    m_table->SetAllGroupsSideBySide(true);
    form.GetOwnChangeManager().AddObserver(m_table.get());
    m_table->UpdateWithoutIds();
    m_viewer->SetViewer(m_table.get());
}
