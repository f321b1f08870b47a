/*
 * Ties a form's controls to help tips held either in a map of its own or in one shared with
 * others. Window creation and destruction keep that map in step with the form, and the binder
 * fills it control by control.
 */
#include "Applications/framework/App_FormView.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_HelpTipMap.h"
#include "foundation/gui/ControlId.h"

// Each of the last three members reads the one before it, so the class must declare them in this
// order.
CApp_FormView::CApp_FormView(UINT templateId, CApp_HelpTipMap* sharedMap)
    : TCApp_SubjectWindow(templateId),
      m_ownHelpTipMap(sharedMap ? nullptr : std::make_unique<CApp_HelpTipMap>()),
      m_helpTipMap(sharedMap ? sharedMap : m_ownHelpTipMap.get()),
      m_helpBinder(std::make_unique<CControlHelpBinder>(this, m_helpTipMap)) {}

CApp_FormView::~CApp_FormView() {
    // A window still there ends as a destroyed one does, so that a shared map forgets it.
    DestroyWindow();
}

bool CApp_FormView::WindowMessage(CWindowMessageEvent& message) {
    if (message.Message() == WM_CREATE) {
        CreateAutoElementList();
        if (m_ownHelpTipMap)
            m_ownHelpTipMap->SetRootWindow(this, SHelpRecord{});
    } else if (message.Message() == WM_DESTROY) {
        OnWindowDestroyed();
        // A shared map can outlive this window and must not keep an entry for it.
        if (!m_ownHelpTipMap)
            m_helpTipMap->RemoveWindow(this);
    }
    return false;
}

void CApp_FormView::CControlHelpBinder::SetControlValue(UINT controlId, const CString& helpKey) {
    if (!m_form || !m_form->IsWindowCreated() || !m_map)
        return;
    // The control is looked up in the live window, so calls before creation have no effect.
    QWidget* control = GetDlgItem(*m_form->ItemWindow(), controlId);
    CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager();
    if (!control || !manager)
        return;
    SHelpRecord record;
    if (manager->GetContextHelpText(helpKey, record.m_caption, record.m_text))
        m_map->AddWindow(control, record);
}
