#pragma once
// The set-up page's two command buttons, "Load Configuration" and "Offline Quant.".

#include "Applications/bleachwizards/App_FormView_FRAP_Command.h"

class CApp_FormView_FRAP_Config : public CApp_FormView_FRAP_Command {
public:
    static constexpr UINT kTemplateId = 1245, kLoadButton = 2310, kOfflineButton = 2311;

    explicit CApp_FormView_FRAP_Config(CApp_HelpTipMap* helpTipMap);

    void UpdateControls() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;
};
