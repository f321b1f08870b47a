/*
 * Passes a button press to the wizard as a parameter value: Fire stores the command in the form's
 * own parameter and then runs the change manager's update. ObserveCommand has to be called before
 * that, or the value has no wizard parameter to go to.
 */
#include "Applications/bleachwizards/App_FormView_FRAP_Command.h"

#include "Applications/framework/App_FormTemplates.h"

#include <QPushButton>

namespace T = AppFormTemplates;

// The subject is left unlocked here, so that a derived constructor can add parameters of its own
// before it calls SetLocked.
CApp_FormView_FRAP_Command::CApp_FormView_FRAP_Command(UINT templateId, CApp_HelpTipMap* helpTipMap)
    : CApp_FormView(templateId, helpTipMap),
      m_commandId(GetOwnSubject().AddParamTyped(L"DoCommand", eFRAP_None)) {}

void CApp_FormView_FRAP_Command::ObserveCommand(uint32_t doCommandId) {
    ConnectSubjectID(doCommandId, m_commandId);
}

void CApp_FormView_FRAP_Command::Fire(EFRAP_Command command) {
    GetOwnSubject().SetValue(m_commandId, command);
    GetOwnChangeManager().Update();
}

CApp_FormView_FRAP_StopScan::CApp_FormView_FRAP_StopScan(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_FRAP_Command(kTemplateId, helpTipMap) {
    GetOwnSubject().SetLocked(true);
    T::Add<QPushButton>(*ItemWindow(), kStopButton, 4, 4, 180, 22, L"Stop Scan");
    const RECT size = T::FromDialogUnits(0, 0, 188, 30);
    resize(size.right - size.left, size.bottom - size.top);
}

void CApp_FormView_FRAP_StopScan::UpdateControls() {
    CApp_FormView::UpdateControls();
    Exchanger().AddButton(kStopButton, Exchanger().CreateElementGroup(-1));
    SetControlValue(kStopButton, L"__FRAP_StopScan");
}

void CApp_FormView_FRAP_StopScan::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    if (id == int32_t(kStopButton))
        Fire(eFRAP_StopScan);
}
