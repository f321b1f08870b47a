/*
 * Edits the size of a linear filter's kernel on one page, and on another switches the filter on or
 * off for one dimension. The main page takes over the operation's parameters from its caller and
 * shows the cut-off wavelength that belongs to the kernel size. The dimension page keeps a check
 * box value of its own next to the connected dimension info, which holds the same flag. Its
 * validator keeps the two equal, using the check box's change count to decide which side gives
 * way.
 */
#include "Applications/imagetool_forms/App_FormView_ImageTool_LinearFilter.h"

#include "Applications/framework/App_FormTemplates.h"
#include "Applications/imagetool_forms/LinearFilterFormTemplates.h"
#include "Applications/imagetool_forms/core/ExchangeComboBoxLists.h"
#include "Applications/imagetool_forms/core/ITDlgEx_AutoElement.h"
#include "foundation/LChangeManager.h"

#include <cmath>

namespace T = LinearFilterFormTemplates;

namespace {

// Together with the spin's step of 2 the lower limit gives odd sizes: 3, 5, 7 and so on up to 301.
constexpr int32_t kSmallestKernel = 3, kLargestKernel = 301;
// The cut-off wavelength of a binomial kernel grows with the square root of its size.
constexpr double kWavelengthPerRootSize = 0.5 * 5.3367;

} // namespace

// Main form.

CApp_FormView_ImageTool_LinearFilter::CApp_FormView_ImageTool_LinearFilter(
    CApp_HelpTipMap* helpTipMap, const CLSubject& operationParameters)
    : CApp_FormView_ImageTool(T::kLinearFilter, helpTipMap) {
    // KernelSize and Source_Image, used by name below, are not added here and have to come with
    // the caller's parameters.
    AddOwnParams(operationParameters);
    m_editAllowedId = AddOwnParam(L"EditAllowed", true);
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_LinearFilter::ObserveParameters(const std::vector<uint32_t>& parameterIds,
                                                             uint32_t enabledId) {
    AddObservedIDs(parameterIds);
    // An id of 0 stands for no enabling parameter, and nothing is observed for it.
    if (enabledId != 0)
        AddObservedID(enabledId);
}

// A size of 3 gives 2.66835 * sqrt(2), about 3.77 pixels, and a size of 5 gives 5.34. Size 1 gives
// 0, and smaller sizes return 0 before the root of a negative number is taken.
double CApp_FormView_ImageTool_LinearFilter::CutOffWavelength(int32_t kernelSize) {
    return kernelSize >= 1 ? kWavelengthPerRootSize * std::sqrt(double(kernelSize - 1)) : 0.0;
}

void CApp_FormView_ImageTool_LinearFilter::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    GetAutoElementList()->AddControledEditRange(L"KernelSize", T::kKernelEdit, T::kKernelSpin,
                                                T::kKernelFrame, true, kSmallestKernel, kLargestKernel, 2, 0,
                                                group);
    SetControlValue(T::kKernelEdit, L"__FilterKernelSize");
    SetControlValue(T::kKernelSpin, L"__FilterKernelSize");
    // Fills in the wavelength and the enabled state at once, without waiting for a first change.
    UpdateControlStates();
}

void CApp_FormView_ImageTool_LinearFilter::UpdateControlStates() {
    CString sourceName;
    GetOwnSubject().GetValueByName(L"Source_Image", sourceName);
    bool editAllowed = true;
    GetOwnSubject().GetValue(m_editAllowedId, editAllowed);
    // The name must not be empty and must also belong to an image that can be found; an empty name
    // skips the search.
    const bool hasImage = !sourceName.IsEmpty() && CExchangeComboBoxImageNameList::FindImage(sourceName);
    CString wavelength;
    if (hasImage) {
        int32_t kernelSize = 0;
        GetOwnSubject().GetValueByName(L"KernelSize", kernelSize);
        wavelength.Format(L"%s %.2f Pixel", L"", CutOffWavelength(kernelSize));
    }
    // The text is set without an image too, so that an old wavelength is cleared. It also comes
    // before the group test, since it needs no group.
    AppFormTemplates::SetItemText(*ItemWindow(), T::kWavelengthValue, wavelength);
    if (GetGroup() < 0)
        return;
    Exchanger().SetElementGroupActive(GetGroup(), hasImage && editAllowed);
    Exchanger().EnableElementGroups();
}

// Dimension form.

CApp_FormView_ImageTool_LinearFilter_Dimension::CApp_FormView_ImageTool_LinearFilter_Dimension(
    CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kFilterDimension, helpTipMap),
      m_infoId(GetOwnSubject().AddParamTyped(L"FilterDimInfo", SFilterDimInfo{})),
      m_checkedId(GetOwnSubject().AddParamTyped(L"IsChecked", true)),
      m_enabledId(GetOwnSubject().AddParamTyped(L"IsEnabled", true)), m_validator(m_infoId, m_checkedId) {
    // The parameters are added in the initialiser list because the validator takes two of their
    // ids. Members are initialised in the order of their declaration, so both ids must be declared
    // before the validator.
    GetOwnSubject().SetLocked(true);
    // Set before the Update below, so that the validator is already in place for it.
    GetOwnChangeManager().SetValidator(&m_validator);
    GetOwnChangeManager().Update();
    // The scroll container stacks its forms by this size.
    SetScrollSizes(SIZE{width(), height()});
}

// The validator is a member and is destroyed before the base class, so it is detached first and
// the change manager keeps no dangling pointer.
CApp_FormView_ImageTool_LinearFilter_Dimension::~CApp_FormView_ImageTool_LinearFilter_Dimension() {
    GetOwnChangeManager().SetValidator(nullptr);
}

// Only the info and the enabled flag are connected to outside ids. The check box value stays local
// and gets out through the info, by way of the validator.
void CApp_FormView_ImageTool_LinearFilter_Dimension::Connect(uint32_t key, uint32_t enabledId) {
    m_key = key;
    ConnectSubjectID(key, m_infoId);
    if (enabledId != 0)
        ConnectSubjectID(enabledId, m_enabledId);
}

void CApp_FormView_ImageTool_LinearFilter_Dimension::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int outer = CreateGroup();
    // The check box sits in a group nested in the page's outer group.
    GetAutoElementList()->AddCheckBox(L"IsChecked", T::kDimensionCheck,
                                      Exchanger().CreateElementGroup(outer));
    ShowCaption();
    UpdateControlStates();
}

void CApp_FormView_ImageTool_LinearFilter_Dimension::UpdateControlStates() {
    // The name comes from the connected info and can change with it, so the caption is set again
    // at each state update.
    ShowCaption();
    UpdateGroupState();
}

void CApp_FormView_ImageTool_LinearFilter_Dimension::ShowCaption() {
    SFilterDimInfo info;
    GetOwnSubject().GetValue(m_infoId, info);
    AppFormTemplates::SetItemText(*ItemWindow(), T::kDimensionCheck, L"  " + info.name + L" - Dimension");
}

void CApp_FormView_ImageTool_LinearFilter_Dimension::CValidator::Check() {
    CLSubject* subject = GetSubject();
    SFilterDimInfo info;
    bool checked = true;
    // Leaving early keeps the remembered count, so a change of the check box that is not handled
    // now is still noticed later.
    if (!subject || !subject->GetValue(m_infoId, info) || !subject->GetValue(m_checkedId, checked))
        return;
    const uint32_t count = subject->GetParamChangeCount(m_checkedId);
    // An unchanged count means the check box was not touched, so the info wins: with filter false
    // and the box checked, the box is cleared.
    if (count == m_seenCheckedCount) {
        if (checked != info.filter)
            subject->SetValue(m_checkedId, info.filter);
        // Read again after the write above, so that the validator's own change is not taken for a
        // user's click at the next check.
        m_seenCheckedCount = subject->GetParamChangeCount(m_checkedId);
        return;
    }
    // The check box was changed since the last check, so now it wins and its value goes into the
    // info.
    m_seenCheckedCount = count;
    if (info.filter != checked) {
        // The info was read in full above, so writing it back changes the flag and keeps the rest,
        // such as the name.
        info.filter = checked;
        subject->SetValue(m_infoId, info);
    }
}
