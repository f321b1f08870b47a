/*
 * Provides two forms for image calculations: a choice of one operation and a set of options. The
 * operation form serves either the arithmetic or the logical operations, using one range of
 * control ids, one help table and one enumeration for both. The options form ties its check boxes
 * to own parameters by name.
 */
#include "Applications/imagetool_forms/App_FormView_ImageTool_Calculation.h"

#include "Applications/imagetool_forms/ImageToolFormTemplates.h"
#include "imagetools/framework/core/ImageToolEnums.h"

namespace T = ImageToolFormTemplates;

namespace {

// Indexed by control id less kFirstOperation, so the entries must stay in the order of the control
// ids, arithmetic before logical.
const wchar_t* const kOperationHelp[] = {
    L"__CalculationAddition", L"__CalculationSubstraction", L"__CalculationMultiplication",
    L"__CalculationDivision", L"__CalculationMax",          L"__CalculationMin",
    L"__CalculationAverage",  L"__CalculationAND",          L"__CalculationOR",
    L"__CalculationXOR"};

} // namespace

CApp_FormView_ImageTool_Calulation_Operations::CApp_FormView_ImageTool_Calulation_Operations(
    bool isLogical, CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(isLogical ? T::kLogicalOperations : T::kArithmeticOperations, helpTipMap),
      m_isLogical(isLogical) {
    m_operationId = AddOwnParam(L"Operation", EITCalculationOperationTyp{});
    AddOwnParam(L"IsEnabled", true);
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_Calulation_Operations::ObserveParameters(uint32_t operationId,
                                                                      uint32_t enabledId) {
    AddObservedID(operationId);
    AddObservedID(enabledId);
}

void CApp_FormView_ImageTool_Calulation_Operations::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    const UINT first = m_isLogical ? T::kFirstLogicalOperation : T::kFirstOperation;
    // The arithmetic range ends just before the first logical id, so the two forms share no
    // button.
    const UINT last = m_isLogical ? T::kLastOperation : T::kFirstLogicalOperation - 1;
    std::vector<UINT> items;
    // Relies on the operation ids being consecutive, as each id in the range becomes a button and
    // a table index.
    for (UINT id = first; id <= last; ++id) {
        items.push_back(id);
        SetControlValue(id, kOperationHelp[id - T::kFirstOperation]);
    }
    // The offset makes both forms write into the same enumeration: if the logical ids start 7
    // after kFirstOperation, the second logical button writes 8, not 1.
    BindRadioButtons<EITCalculationOperationTyp>(m_operationId, items, int(first - T::kFirstOperation));
    Exchanger().AddToElementGroup(group, T::kOperationGroup);
}

CApp_FormView_ImageTool_Calulation_RAWOptions::CApp_FormView_ImageTool_Calulation_RAWOptions(
    CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kRawOptions, helpTipMap) {
    // No check box is made for this parameter, yet it has to stay first: the pairing goes by
    // position, and ObserveParameters hands over cutAtMaximumId first.
    AddOwnParam(L"CutAtMaximum", true);
    AddOwnParam(L"AbsoluteValue", false);
    AddOwnParam(L"DoRescale", false);
    AddOwnParam(L"IsEnabled", true);
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_Calulation_RAWOptions::ObserveParameters(uint32_t cutAtMaximumId,
                                                                      uint32_t absoluteValueId,
                                                                      uint32_t rescaleId,
                                                                      uint32_t enabledId) {
    AddObservedIDs({cutAtMaximumId, absoluteValueId, rescaleId, enabledId});
}

void CApp_FormView_ImageTool_Calulation_RAWOptions::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    // The boxes find their parameters by name, so their order here is free, unlike that of the
    // AddOwnParam calls.
    GetAutoElementList()->AddCheckBox(L"DoRescale", T::kRescale, group);
    GetAutoElementList()->AddCheckBox(L"AbsoluteValue", T::kAbsoluteValue, group);
    Exchanger().AddToElementGroup(group, T::kRawGroup);
    SetControlValue(T::kRescale, L"__CalculationDoRescale");
    SetControlValue(T::kAbsoluteValue, L"__CalculationAbsoluteValue");
}
