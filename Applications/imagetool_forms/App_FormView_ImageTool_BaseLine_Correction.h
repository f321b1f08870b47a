#pragma once
// The method of the baseline correction: subtract each channel's minimum, the mean of its background,
// or its autofluorescence level.

#include "Applications/imagetool_forms/App_FormView_ImageTool.h"

class CApp_FormView_ImageTool_BaseLine_Correction : public CApp_FormView_ImageTool {
public:
    explicit CApp_FormView_ImageTool_BaseLine_Correction(CApp_HelpTipMap* helpTipMap);

    // The application's method (0 minimum, 1 mean, 2 autofluorescence) and its enabling flag.
    void ObserveParameters(uint32_t operationId, uint32_t enabledId);

    void UpdateControls() override;
    void UpdateControlStates() override { UpdateGroupState(); }
    void OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) override { OnRadioButton(id); }

private:
    uint32_t m_operationId;
};
