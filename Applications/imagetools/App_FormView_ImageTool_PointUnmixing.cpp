/*
 * Shows how many sample points are defined and allowed, and turns three buttons into requests. The
 * form never changes the points itself: a click writes an action into ROIContainerAction, and the
 * new number of points comes back through the observed parameters. UpdateControlStates then
 * refreshes the texts and decides which buttons can be used. It relies on the element groups made
 * in UpdateControls, which has to run first.
 */
#include "Applications/imagetools/App_FormView_ImageTool_PointUnmixing.h"

#include "Applications/framework/App_FormTemplates.h"
#include "Applications/imagetools/App_Application_ImageTool_PointUnmixing.h"
#include "foundation/gui/ControlId.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <utility>

namespace T = PointUnmixingFormTemplates;

namespace {

constexpr int32_t kFormWidth = 188;

using AppFormTemplates::Add;

void Build(QWidget& form) {
    Add<QGroupBox>(form, T::kGroup, 2, 2, kFormWidth - 4, 62, L"Define Sample Points");
    Add<QPushButton>(form, T::kAdd, 8, 14, 54, 14, L"Add");
    Add<QPushButton>(form, T::kClear, 66, 14, 54, 14, L"Clear");
    Add<QPushButton>(form, T::kEditMatrix, 124, 14, 58, 14, L"Edit Matrix");
    Add<QLabel>(form, T::kDefinedLabel, 8, 34, 120, 10, L"Defined Points:");
    Add<QLabel>(form, T::kDefined, 132, 34, 40, 10, L"0");
    Add<QLabel>(form, T::kMaximumLabel, 8, 48, 120, 10, L"Maximum Number of  Points:");
    Add<QLabel>(form, T::kMaximum, 132, 48, 40, 10, L"0");
    const RECT whole = AppFormTemplates::FromDialogUnits(0, 0, kFormWidth, 66);
    form.resize(whole.right, whole.bottom);
}

} // namespace

CApp_FormView_ImageTool_PointUnmixing::CApp_FormView_ImageTool_PointUnmixing(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kForm, helpTipMap) {
    Build(*ItemWindow());
    resize(ItemWindow()->size());
    // With these starting values of 1 and 1, Add is inactive (1 < 1 fails) and Edit Matrix is
    // active, until other values arrive.
    m_numberId = AddOwnParam(L"NumberOfPoints", int32_t{1});
    m_maximumId = AddOwnParam(L"MaxPoints", int32_t{1});
    AddOwnParam(L"IsEnabled", true);
    m_commandId = AddOwnParam(L"ROIContainerAction", ePUnmixingNone);
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_PointUnmixing::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    // Add and Edit Matrix get groups of their own, made from the form's group, because their state
    // depends on the number of points as well. Clear stays in the form's group.
    m_addGroup = Exchanger().CreateElementGroup(group);
    m_editGroup = Exchanger().CreateElementGroup(group);
    Exchanger().AddButton(T::kAdd, m_addGroup);
    Exchanger().AddButton(T::kEditMatrix, m_editGroup);
    Exchanger().AddButton(T::kClear, group);
    Exchanger().AddIdsToElementGroup(
        group, {T::kDefinedLabel, T::kDefined, T::kMaximumLabel, T::kMaximum, T::kGroup});
    SetControlValue(T::kGroup, L"__PointUnmixingDialog");
}

void CApp_FormView_ImageTool_PointUnmixing::UpdateControlStates() {
    int32_t number = 0, maximum = 0;
    GetOwnSubject().GetValue(m_numberId, number);
    GetOwnSubject().GetValue(m_maximumId, maximum);
    // Add ends at the maximum: with 4 points allowed it works for 3 defined points and not for 4.
    // Edit Matrix needs at least one point.
    Exchanger().SetElementGroupActive(m_addGroup, number < maximum);
    Exchanger().SetElementGroupActive(m_editGroup, number >= 1);
    UpdateGroupState();
    // The two numbers are plain labels without a binding, so their texts must be set by hand at
    // each update.
    for (const auto& [id, value] : {std::pair{T::kDefined, number}, std::pair{T::kMaximum, maximum}}) {
        CString text;
        text.Format(L"%d", value);
        AppFormTemplates::SetItemText(*ItemWindow(), id, text);
    }
}

// An id other than these three is ignored.
void CApp_FormView_ImageTool_PointUnmixing::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    if (id == int32_t(T::kAdd))
        Command(m_commandId, ePUnmixingAddPoint);
    else if (id == int32_t(T::kClear))
        Command(m_commandId, ePUnmixingClear);
    else if (id == int32_t(T::kEditMatrix))
        Command(m_commandId, ePUnmixingEditMatrix);
}
