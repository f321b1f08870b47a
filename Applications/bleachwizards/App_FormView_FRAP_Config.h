#pragma once
// The set-up page's two command buttons, "Load Configuration" and "Offline Quant.": each writes its
// command into the form's "DoCommand", which is connected to the wizard's.

#include "Applications/bleachwizards/App_Validator_FRAP.h"
#include "Applications/framework/App_FormView.h"

class CApp_FormView_FRAP_Config : public CApp_FormView {
public:
    static constexpr UINT kTemplateId = 1245, kLoadButton = 2310, kOfflineButton = 2311;

    explicit CApp_FormView_FRAP_Config(CApp_HelpTipMap* helpTipMap);

    // Connects the form's command to the wizard's "DoCommand".
    void ObserveCommand(uint32_t doCommandId);

    void UpdateControls() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    void Fire(EFRAP_Command command);

    uint32_t m_commandId;
};
