/*
 * Binds small control forms to an application's parameters. Each form's constructor adds its own
 * parameters, ObserveParameters records the application's ids, and ConnectObservedIDs pairs the
 * two lists by position. A press then runs through OnControlChanged to Command, which writes the
 * own parameter and runs the form's update cycle. In the other direction UpdateGroupState shows
 * the stored values and enables or disables the controls, once UpdateControls has created their
 * group.
 */
#include "Applications/imagetool_forms/App_FormView_ImageTool.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_HelpTipMap.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/imagetool_forms/ImageToolFormTemplates.h"
#include "foundation/gui/ControlId.h"

#include <QAbstractButton>
#include <QWidget>

namespace {

// The template of a form of one command button.
UINT CommandTemplate(bool halfWidth) {
    return halfWidth ? AppFormTemplates::kTriggerHalf : AppFormTemplates::kTrigger;
}

} // namespace

CApp_FormView_ImageTool::CApp_FormView_ImageTool(UINT templateId, CApp_HelpTipMap* helpTipMap)
    : CApp_FormView(templateId, helpTipMap) {
    SIZE size{0, 0};
    ImageToolFormTemplates::Build(templateId, *ItemWindow(), size);
    resize(size.cx, size.cy);
}

CApp_FormView_ImageTool::~CApp_FormView_ImageTool() {
    m_observedIds.clear();
    m_ownIds.clear();
}

void CApp_FormView_ImageTool::AddObservedID(uint32_t id) {
    if (!CLObserver::IsValidChecked(static_cast<CLObserver*>(this)))
        return;
    // The id is kept here as well as in the observer base, because the pairing depends on the
    // order of these calls.
    m_observedIds.push_back(id);
    CLObserver::AddObservedID(id);
}

void CApp_FormView_ImageTool::AddObservedIDs(const std::vector<uint32_t>& ids) {
    for (uint32_t id : ids)
        AddObservedID(id);
}

// Only the lengths are compared: three own parameters and two observed ids give false, but two ids
// handed over in swapped order still connect, each to the wrong parameter. ObserveParameters must
// therefore follow the order of the AddOwnParam calls in the constructor.
bool CApp_FormView_ImageTool::ConnectObservedIDs() {
    if (m_observedIds.size() != m_ownIds.size())
        return false;
    return ConnectSubjectIDLists(m_observedIds, m_ownIds);
}

// Each call makes a new group and replaces the remembered index, so a form calls it once per
// UpdateControls, before adding the controls that belong to it.
int CApp_FormView_ImageTool::CreateGroup() {
    m_group = Exchanger().CreateElementGroup(-1);
    return m_group;
}

bool CApp_FormView_ImageTool::IsFormEnabled() const {
    bool enabled = true;
    const_cast<CApp_FormView_ImageTool*>(this)->GetOwnSubject().GetValueByName(L"IsEnabled", enabled);
    return enabled;
}

void CApp_FormView_ImageTool::UpdateGroupState() {
    // The index is -1 until UpdateControls has run, so an earlier state update has no group to
    // switch.
    if (m_group < 0)
        return;
    ShowRadioButtons();
    // This sets only the group's flag; the call after it carries the flag to the items, so the
    // order matters.
    Exchanger().SetElementGroupActive(m_group, IsFormEnabled());
    Exchanger().EnableElementGroups();
}

void CApp_FormView_ImageTool::ShowRadioButtons() {
    // A form that never called BindRadioButtons has an empty function here, and calling it would
    // throw.
    if (!m_radios.read)
        return;
    // Turns the stored value into a button index: with offset 7, a stored 8 gives 1, the second
    // button. A failed read gives -1 less the offset, which matches no index, so every button ends
    // up unchecked.
    const int selected = m_radios.read() - m_radios.offset;
    const std::unordered_map<UINT, QWidget*> items = MapDlgItems(*ItemWindow());
    for (size_t n = 0; n < m_radios.items.size(); ++n)
        if (const auto found = items.find(m_radios.items[n]);
            auto* button = found == items.end() ? nullptr : dynamic_cast<QAbstractButton*>(found->second)) {
            // Qt refuses to uncheck the checked button of an auto-exclusive set, so exclusiveness
            // is lifted while the state is written and restored afterwards.
            button->setAutoExclusive(false);
            button->setChecked(int(n) == selected);
            button->setAutoExclusive(true);
        }
}

bool CApp_FormView_ImageTool::OnRadioButton(int32_t id) {
    for (size_t n = 0; n < m_radios.items.size(); ++n)
        if (id == int32_t(m_radios.items[n]) && m_radios.write) {
            // The reverse of ShowRadioButtons: with offset 0, the third button writes 2.
            m_radios.write(m_radios.offset + int(n));
            return true;
        }
    return false;
}

// The Do button.

CApp_FormView_ImageTool_DoButton::CApp_FormView_ImageTool_DoButton(CApp_HelpTipMap* helpTipMap, bool halfWidth)
    : CApp_FormView_ImageTool(CommandTemplate(halfWidth), helpTipMap) {
    m_doId = AddOwnParam(L"Do", false);
    AddOwnParam(L"IsEnabled", true);
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_DoButton::ObserveParameters(uint32_t doId, uint32_t enabledId) {
    AddObservedID(doId);
    AddObservedID(enabledId);
}

QWidget* CApp_FormView_ImageTool_DoButton::GetButtonWindow() const {
    return GetDlgItem(*ItemWindow(), kButtonId);
}

void CApp_FormView_ImageTool_DoButton::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    Exchanger().AddButton(kButtonId, CreateGroup());
    // The command name and this fixed text remain in use when there is no manager or the context
    // help has no entry for the name.
    CString caption = m_commandName;
    CString text = L"Stops the calculation";
    CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager();
    CString foundCaption, foundText;
    if (manager && manager->GetContextHelpText(m_commandName, foundCaption, foundText)) {
        caption = foundCaption;
        text = foundText;
    }
    QWidget* button = GetButtonWindow();
    if (!button)
        return;
    AppFormTemplates::SetItemText(*ItemWindow(), kButtonId, caption);
    // The tip's title is read back from the item, so it matches the text the button really
    // carries.
    if (GetHelpTipMap())
        GetHelpTipMap()->AddWindow(
            button, SHelpRecord{AppFormTemplates::GetItemText(*ItemWindow(), kButtonId), text});
}

void CApp_FormView_ImageTool_DoButton::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    if (id == int32_t(kButtonId))
        Command(m_doId, true);
}

// Preview.

CApp_FormView_ImageTool_Preview::CApp_FormView_ImageTool_Preview(CApp_HelpTipMap* helpTipMap, bool halfWidth)
    : CApp_FormView_ImageTool(CommandTemplate(halfWidth), helpTipMap) {
    m_previewId = AddOwnParam(L"Preview", int32_t{0});
    AddOwnParam(L"IsEnabled", true);
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_Preview::ObserveParameters(uint32_t previewId, uint32_t enabledId) {
    AddObservedID(previewId);
    AddObservedID(enabledId);
}

void CApp_FormView_ImageTool_Preview::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    Exchanger().AddButton(kButtonId, CreateGroup());
    AppFormTemplates::SetItemText(*ItemWindow(), kButtonId, L"Preview");
    SetControlValue(kButtonId, L"__PreView");
}

void CApp_FormView_ImageTool_Preview::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    if (id == int32_t(kButtonId))
        Command(m_previewId, int32_t{1});
}

// Reset and Apply.

CApp_FormView_ImageTool_Reset_Apply::CApp_FormView_ImageTool_Reset_Apply(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(ImageToolFormTemplates::kResetApply, helpTipMap) {
    m_resetId = AddOwnParam(L"Reset", int32_t{0});
    m_applyId = AddOwnParam(L"Apply", int32_t{0});
    AddOwnParam(L"IsEnabled", true);
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_Reset_Apply::ObserveParameters(uint32_t applyId, uint32_t resetId,
                                                            uint32_t enabledId) {
    // The ids are recorded with reset first, unlike the argument order, because the constructor
    // added "Reset" before "Apply"; recording them as passed would cross the two buttons.
    AddObservedID(resetId);
    AddObservedID(applyId);
    AddObservedID(enabledId);
}

void CApp_FormView_ImageTool_Reset_Apply::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    Exchanger().AddButton(kResetId, group);
    Exchanger().AddButton(kApplyId, group);
    SetControlValue(kResetId, L"__Reset");
    SetControlValue(kApplyId, L"__Apply");
}

void CApp_FormView_ImageTool_Reset_Apply::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    if (id == int32_t(kApplyId)) {
        Command(m_applyId, int32_t{2});
    } else if (id == int32_t(kResetId)) {
        // Counting up gives every press a new value, 0 to 1 to 2, where a constant would look the
        // same after the first press. If the value can't be read, the count starts from 0 and 1 is
        // written.
        int32_t count = 0;
        GetOwnSubject().GetValue(m_resetId, count);
        Command(m_resetId, count + 1);
    }
}
