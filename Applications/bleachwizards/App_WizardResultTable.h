#pragma once
// The result table of a wizard's evaluation page: a viewer window laid over the page's table area with a
// table layouter on the page's "Statistic", so the statistics of the evaluation show on the page.

#include "platform/wintypes.h"

#include <memory>

class CApp_FormView;
class CApp_ViewerLayouter_Table;
class CApp_ViewerWnd;

class CApp_WizardResultTable {
public:
    CApp_WizardResultTable();
    CApp_WizardResultTable(const CApp_WizardResultTable&) = delete;
    CApp_WizardResultTable& operator=(const CApp_WizardResultTable&) = delete;
    ~CApp_WizardResultTable();

    // Once per form: the window goes over the item `area`, with the child id 1, and shows the table that
    // the form's parameter `statisticId` names. A later call changes nothing.
    void Create(CApp_FormView& form, UINT area, uint32_t statisticId);
    const CApp_ViewerLayouter_Table* GetLayouter() const { return m_table.get(); }

private:
    CApp_FormView* m_form = nullptr;
    std::unique_ptr<CApp_ViewerLayouter_Table> m_table;
    CApp_ViewerWnd* m_viewer = nullptr; // a child of the form's items, deleted here
};
