#pragma once
// The calculation's forms: the choice of the operation (seven arithmetic or three logical ones) and
// the grey-value options of raw arithmetic (rescale, absolute value; the clipping flag is carried
// without a control).

#include "Applications/imagetool_forms/App_FormView_ImageTool.h"

class CApp_FormView_ImageTool_Calulation_Operations : public CApp_FormView_ImageTool {
public:
    CApp_FormView_ImageTool_Calulation_Operations(bool isLogical, CApp_HelpTipMap* helpTipMap);

    void ObserveParameters(uint32_t operationId, uint32_t enabledId);
    void UpdateControls() override;
    void UpdateControlStates() override { UpdateGroupState(); }
    void OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) override { OnRadioButton(id); }

private:
    bool m_isLogical;
    uint32_t m_operationId;
};

class CApp_FormView_ImageTool_Calulation_RAWOptions : public CApp_FormView_ImageTool {
public:
    explicit CApp_FormView_ImageTool_Calulation_RAWOptions(CApp_HelpTipMap* helpTipMap);

    void ObserveParameters(uint32_t cutAtMaximumId, uint32_t absoluteValueId, uint32_t rescaleId,
                           uint32_t enabledId);
    void UpdateControls() override;
    void UpdateControlStates() override { UpdateGroupState(); }
};
