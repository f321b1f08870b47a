#pragma once
// The base of the FRAP pages' command forms: a button writes its command into the form's own
// "DoCommand", which is connected to the wizard's, and the application carries it out once. The
// stop-scan form of the scanning page is the smallest of them.

#include "Applications/bleachwizards/App_Validator_FRAP.h"
#include "Applications/framework/App_FormView.h"

class CApp_FormView_FRAP_Command : public CApp_FormView {
public:
    CApp_FormView_FRAP_Command(UINT templateId, CApp_HelpTipMap* helpTipMap);

    // Connects the form's command to the wizard's "DoCommand".
    void ObserveCommand(uint32_t doCommandId);
    void Fire(EFRAP_Command command);

private:
    uint32_t m_commandId;
};

// The scanning page's one button: "DoCommand" := stop the running scan.
class CApp_FormView_FRAP_StopScan : public CApp_FormView_FRAP_Command {
public:
    static constexpr UINT kTemplateId = 1191, kStopButton = 1014;

    explicit CApp_FormView_FRAP_StopScan(CApp_HelpTipMap* helpTipMap);

    void UpdateControls() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;
};
