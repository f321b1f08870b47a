/*
 * Offers the correction methods as three radio buttons over a single integer parameter, with the
 * base class showing the stored value and writing the clicked one.
 */
#include "Applications/imagetool_forms/App_FormView_ImageTool_BaseLine_Correction.h"

#include "Applications/imagetool_forms/PointOperationFormTemplates.h"

namespace T = PointOperationFormTemplates;

CApp_FormView_ImageTool_BaseLine_Correction::CApp_FormView_ImageTool_BaseLine_Correction(
    CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kBaseLineCorrection, helpTipMap) {
    m_operationId = AddOwnParam(L"Operation", int32_t{0});
    AddOwnParam(L"IsEnabled", true);
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_BaseLine_Correction::ObserveParameters(uint32_t operationId,
                                                                    uint32_t enabledId) {
    AddObservedIDs({operationId, enabledId});
}

void CApp_FormView_ImageTool_BaseLine_Correction::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    // Must come before BindRadioButtons, which adds the buttons to the group remembered here.
    CreateGroup();
    SetControlValue(T::kBaseLineMinimum, L"__BaseLineMinimum");
    SetControlValue(T::kBaseLineMean, L"__BaseLineMean");
    SetControlValue(T::kBaseLineAutofluorescence, L"__BaseLineAutofluorescence");
    // The position in this list is the stored value, so a click on the autofluorescence button
    // writes 2; reordering the items would change what the application receives.
    BindRadioButtons<int32_t>(m_operationId,
                              {T::kBaseLineMinimum, T::kBaseLineMean, T::kBaseLineAutofluorescence}, 0);
    Exchanger().AddToElementGroup(GetGroup(), T::kBaseLineGroup);
}
