/*
 * Builds small forms from templates and ties their items to parameters of the observed subject.
 * The creator first stores the ids, which also registers the ones to observe; UpdateControls then
 * creates the elements, captions and help, and UpdateControlStates enables or disables the items,
 * again after each observed change. Ids are turned into parameter names in UpdateControls, so the
 * ids must be set and the subject reachable by then. Destroying the window drops the elements, and
 * updates are ignored until UpdateControls has run again.
 */
#include "Applications/framework/App_FormWidgets.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_HelpTipMap.h"
#include "Applications/framework/App_FormTemplates.h"
#include "controls/exchange/DialogExchanger.h"
#include "controls/exchange/ExchangeScrollCtrls.h"
#include "foundation/LChangeManager.h"
#include "foundation/LSubject.h"
#include "foundation/gui/ControlId.h"

namespace T = AppFormTemplates;

namespace {

// RECT holds edges while QRect takes a size: left 10, top 20, right 110, bottom 50 becomes a 100
// by 30 rectangle at (10, 20).
QRect ToRect(const RECT& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

UINT SliderEditTemplate(bool withSlider, bool narrow) {
    if (narrow)
        return withSlider ? T::kSliderEditNarrowWithSlider : T::kSliderEditNarrow;
    return withSlider ? T::kSliderEditWithSlider : T::kSliderEdit;
}

} // namespace

// The shared part.

CApp_FormViewWidget::CApp_FormViewWidget(UINT templateId, CApp_HelpTipMap* helpTipMap)
    : CLFormViewEx(templateId), m_helpTipMap(helpTipMap) {
    SIZE size{0, 0};
    T::Build(templateId, *ItemWindow(), size);
    resize(size.cx, size.cy);
}

void CApp_FormViewWidget::OnUpdate(const std::vector<uint32_t>&) {
    // An update can arrive before the first UpdateControls or after the window is gone, when there
    // is no element group to switch.
    if (IsWindowCreated() && m_autoElements)
        UpdateControlStates();
}

bool CApp_FormViewWidget::WindowMessage(CWindowMessageEvent& message) {
    // The elements work on this window's controls, so they go with it, and the group handle
    // returns to its unset value. The message is still reported as not handled, which leaves it to
    // further processing.
    if (message.Message() == WM_DESTROY) {
        m_autoElements.reset();
        m_group = -1;
    }
    return false;
}

// Must come first in each UpdateControls: before it the element list is null and the group is -1.
// The list takes the change manager the form has at this moment.
void CApp_FormViewWidget::CreateAutoElements() {
    m_autoElements = std::make_unique<CITDlgEx_AutoElement_List>(&Exchanger(), GetChangeManager());
    m_group = Exchanger().CreateElementGroup(-1);
}

// Null without a valid change manager; ParamName then gives an empty name and ReadBool its
// fallback.
CLSubject* CApp_FormViewWidget::Subject() const {
    return CLChangeManager::IsValid(GetChangeManager()) ? GetChangeManager()->GetSubject() : nullptr;
}

CString CApp_FormViewWidget::ParamName(uint32_t id) const {
    CLSubject* subject = Subject();
    return subject ? subject->GetParamName(id) : CString();
}

// The caller's fallback decides what a missing parameter means: the trigger button passes false
// and so is disabled, the other widgets pass true and stay enabled.
bool CApp_FormViewWidget::ReadBool(uint32_t id, bool fallback) const {
    CLSubject* subject = Subject();
    bool value = fallback;
    if (id == 0 || !subject || !subject->GetValue(id, value))
        return fallback;
    return value;
}

void CApp_FormViewWidget::SetGroupActive(bool active) {
    Exchanger().SetElementGroupActive(m_group, active);
    Exchanger().EnableElementGroups();
}

bool CApp_FormViewWidget::GetHelpTexts(const CString& key, CString& caption, CString& text) {
    CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager();
    // An empty key or a missing manager ends the test before the lookup, leaving both texts as the
    // caller passed them.
    return !key.IsEmpty() && manager && manager->GetContextHelpText(key, caption, text);
}

CString CApp_FormViewWidget::GetHelpCaption(const CString& key) {
    CString caption, text;
    return GetHelpTexts(key, caption, text) ? caption : CString();
}

void CApp_FormViewWidget::AttachHelpToWindow(QWidget* window, const CString& key) {
    SHelpRecord record;
    // The lookup inside the condition fills the record, so it has to stay ahead of AddWindow. The
    // cheaper checks come first and spare the lookup when there is no map or window.
    if (m_helpTipMap && window && GetHelpTexts(key, record.m_caption, record.m_text))
        m_helpTipMap->AddWindow(window, record);
}

void CApp_FormViewWidget::AttachHelp(UINT itemId, const CString& key) {
    AttachHelpToWindow(GetDlgItem(*ItemWindow(), itemId), key);
}

bool CApp_FormViewWidget::HasItem(UINT id) const {
    return GetDlgItem(*ItemWindow(), id) != nullptr;
}

void CApp_FormViewWidget::SetItemText(UINT id, const CString& text) {
    T::SetItemText(*ItemWindow(), id, text);
}

// Trigger button.

CApp_FormView_TriggerButton::CApp_FormView_TriggerButton(UINT templateId, CApp_HelpTipMap* helpTipMap)
    : CApp_FormViewWidget(templateId, helpTipMap) {}

CApp_FormView_TriggerButton::CApp_FormView_TriggerButton(bool compact, CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_TriggerButton(compact ? T::kTriggerCompact : T::kTrigger, helpTipMap) {}

void CApp_FormView_TriggerButton::SetParams(uint32_t triggerId, uint32_t enableId, int value) {
    m_triggerId = triggerId;
    m_enableId = enableId;
    m_value = value;
    // Only the enable parameter is observed, since the button does not display the trigger's
    // value.
    if (enableId != 0)
        AddObservedID(enableId);
}

void CApp_FormView_TriggerButton::UpdateControls() {
    CreateAutoElements();
    if (!m_helpKey.IsEmpty()) {
        CString caption, text;
        // Without help for the key the button keeps the text of its template.
        if (GetHelpTexts(m_helpKey, caption, text))
            SetItemText(T::kTriggerButton, caption);
        // The help belongs to the whole form and not just to the button item.
        AttachHelpToWindow(this, m_helpKey);
    }
    Exchanger().AddButton(T::kTriggerButton, GetElementGroup());
    SetActive(true);
}

bool CApp_FormView_TriggerButton::IsEnabled() const {
    // A missing enable parameter disables the button.
    return m_enableId == 0 || ReadBool(m_enableId, false);
}

void CApp_FormView_TriggerButton::UpdateControlStates() {
    SetGroupActive(IsEnabled());
}

void CApp_FormView_TriggerButton::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    if (id == int32_t(T::kTriggerButton))
        FireTrigger();
}

void CApp_FormView_TriggerButton::FireTrigger() {
    // Checked here as well because the method is public and can be called without a press of the
    // button.
    if (!IsEnabled())
        return;
    // The access object stays in a local so that it outlives the write made through its subject.
    // An unknown trigger id finds no parameter and nothing is written.
    CLSubjectFullAccess access = GetFullAccess();
    CLSubject* subject = access.GetSubject();
    CLParam* param = subject ? subject->FindParamById(m_triggerId) : nullptr;
    if (CLParam::IsValid(param) && param->IsOfType(typeid(int)))
        param->SetValue(m_value);
}

// Check box.

CApp_FormViewCheckBox::CApp_FormViewCheckBox(bool narrow, bool withButton, CApp_HelpTipMap* helpTipMap)
    : CApp_FormViewCheckBox(withButton ? (narrow ? T::kCheckBoxButtonNarrow : T::kCheckBoxButton)
                                       : (narrow ? T::kCheckBoxNarrow : T::kCheckBox),
                            helpTipMap) {}

CApp_FormViewCheckBox::CApp_FormViewCheckBox(UINT templateId, CApp_HelpTipMap* helpTipMap)
    : CApp_FormViewWidget(templateId, helpTipMap) {}

CApp_FormViewCheckBox* CApp_FormViewCheckBox::MakeHalfWidth(CApp_HelpTipMap* helpTipMap) {
    // Handed out as a raw pointer from new; nothing here keeps or deletes it.
    return new CApp_FormViewCheckBox(T::kCheckBoxHalf, helpTipMap);
}

void CApp_FormViewCheckBox::SetInitInfo(const SInitInfo& info) {
    m_info = info;
    if (info.enableId != 0)
        AddObservedID(info.enableId);
}

void CApp_FormViewCheckBox::UpdateControls() {
    CreateAutoElements();
    GetAutoElementList()->AddCheckBox(ParamName(m_info.valueId), T::kCheck, GetElementGroup());
    Exchanger().AddToElementGroup(GetElementGroup(), T::kGroup);
    // Unlike the trigger button, a key without help blanks the item's text, because GetHelpCaption
    // returns an empty string.
    SetItemText(T::kCheck, GetHelpCaption(m_info.checkBoxHelpKey));
    SetItemText(T::kGroup, m_info.groupText);
    AttachHelp(T::kGroup, m_info.checkBoxHelpKey);
    // Templates without the button item skip this part, so one method serves all the variants.
    if (HasItem(T::kCheckButton)) {
        SetItemText(T::kCheckButton, GetHelpCaption(m_info.buttonHelpKey));
        Exchanger().AddButton(T::kCheckButton, GetElementGroup());
        AttachHelp(T::kCheckButton, m_info.buttonHelpKey);
        // Runs after both captions are in place, so that it works with the final texts.
        T::ShareRowByTexts(*ItemWindow(), T::kCheck, T::kCheckButton);
    }
    SetActive(true);
}

void CApp_FormViewCheckBox::UpdateControlStates() {
    SetGroupActive(ReadBool(m_info.enableId, true));
}

void CApp_FormViewCheckBox::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    // A change of the check box arrives here too and is ignored; only the button goes on, and only
    // with a parameter to set. It writes true and never false.
    if (id != int32_t(T::kCheckButton) || m_info.buttonId == 0)
        return;
    CLSubjectFullAccess access = GetFullAccess();
    if (CLSubject* subject = access.GetSubject())
        subject->SetValue(m_info.buttonId, true);
}

// Combo boxes.

CApp_FormViewComboBox::CApp_FormViewComboBox(bool narrow, CApp_HelpTipMap* helpTipMap)
    : CApp_FormViewWidget(narrow ? T::kComboBoxNarrow : T::kComboBox, helpTipMap) {}

void CApp_FormViewComboBox::SetInitInfo(const SInitInfo& info) {
    m_info = info;
    // The value is observed along with the enable parameter, so a new choice refreshes the control
    // states too.
    AddObservedID(info.valueId);
    if (info.enableId != 0)
        AddObservedID(info.enableId);
}

void CApp_FormViewComboBox::UpdateControls() {
    CreateAutoElements();
    // The derived class creates the combo box here, which needs the element list and the group
    // made just before.
    FillList(ParamName(m_info.valueId));
    Exchanger().AddToElementGroup(GetElementGroup(), T::kGroup);
    SetItemText(T::kGroup, GetHelpCaption(m_info.labelHelpKey));
    AttachHelp(T::kGroup, m_info.labelHelpKey);
    SetActive(true);
}

void CApp_FormViewComboBox::UpdateControlStates() {
    SetGroupActive(ReadBool(m_info.enableId, true));
}

// The base copies only its own part of the record, so the image name id is kept here. The method
// is not virtual: called through a reference to the base class, it would leave the id at 0.
void CApp_FormViewComboBox_DegreeOfFreedom::SetInitInfo(const SInitInfo& info) {
    m_imageNameId = info.imageNameId;
    CApp_FormViewComboBox::SetInitInfo(info);
}

void CApp_FormViewComboBox_DegreeOfFreedom::FillList(const CString& valueName) {
    // Passes the name of the parameter that holds the image name, not the image name itself.
    GetAutoElementList()->AddDirectionOption(valueName, T::kCombo, ParamName(m_imageNameId),
                                             GetElementGroup());
}

void CApp_FormViewComboBox_Predefined::SetInitInfo(const SInitInfo& info) {
    // Kept apart because the base record has no entries; they must be set before UpdateControls
    // calls FillList.
    m_entries = info.entries;
    CApp_FormViewComboBox::SetInitInfo(info);
}

void CApp_FormViewComboBox_Predefined::FillList(const CString& valueName) {
    GetAutoElementList()->AddComboBox(valueName, T::kCombo, GetElementGroup(), m_entries, false);
}

// Position frame.

CApp_FormViewPosition::CApp_FormViewPosition(bool large, bool narrow, CApp_HelpTipMap* helpTipMap)
    : CApp_FormViewPosition(narrow  ? T::kPositionNarrow
                            : large ? T::kPositionShort
                                    : T::kPosition,
                            helpTipMap) {}

CApp_FormViewPosition::CApp_FormViewPosition(UINT templateId, CApp_HelpTipMap* helpTipMap)
    : CApp_FormViewWidget(templateId, helpTipMap) {}

void CApp_FormViewPosition::SetInitInfo(const SInitInfo& info) {
    m_info = info;
    if (info.enableId != 0)
        AddObservedID(info.enableId);
}

void CApp_FormViewPosition::UpdateControls() {
    CreateAutoElements();
    QWidget* frame = GetDlgItem(*ItemWindow(), T::kFrame);
    // The frame item only marks the place for the child window and is not shown itself.
    if (frame)
        frame->hide();
    // The caption found is stored in the record, so a later UpdateControls uses it without another
    // lookup.
    if (m_info.labelText.IsEmpty())
        m_info.labelText = GetHelpCaption(m_info.helpKey);
    SetItemText(T::kGroup, m_info.labelText);
    AttachHelp(T::kGroup, m_info.helpKey);
    // Position and size become edges: a 200 by 100 frame at (8, 16) gives 8, 16, 208, 116.
    // AttachChild needs this, so it has to be called after UpdateControls; before that the
    // rectangle is empty.
    if (frame)
        m_childRect = RECT{frame->x(), frame->y(), frame->x() + frame->width(), frame->y() + frame->height()};
    SetActive(true);
}

void CApp_FormViewPosition::AttachChild(QWidget* window) {
    if (!window)
        return;
    // The new parent comes first because the geometry is relative to it, and because Qt hides a
    // widget when its parent changes, which is why show is needed at the end.
    window->setParent(ItemWindow());
    window->setGeometry(ToRect(m_childRect));
    window->raise();
    window->show();
}

void CApp_FormViewPosition::UpdateControlStates() {
    const bool enabled = ReadBool(m_info.enableId, true);
    setEnabled(enabled);
    // Covers the attached window as well, which is a direct child by now; deeper widgets follow
    // their parents. A direct child that was disabled on its own is enabled again by the next
    // refresh with a true parameter.
    for (QWidget* child : ItemWindow()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setEnabled(enabled);
}

// Slider edit.

CApp_FormViewSliderEdit::CApp_FormViewSliderEdit(bool withSlider, bool narrow, CApp_HelpTipMap* helpTipMap)
    : CApp_FormViewSliderEdit(SliderEditTemplate(withSlider, narrow), withSlider, helpTipMap) {}

CApp_FormViewSliderEdit::CApp_FormViewSliderEdit(UINT templateId, bool withSlider,
                                                 CApp_HelpTipMap* helpTipMap)
    : CApp_FormViewWidget(templateId, helpTipMap), m_withSlider(withSlider && HasItem(T::kSlider)) {}

void CApp_FormViewSliderEdit::SetInitInfo(const SInitInfo& info) {
    // The base has already built the template's items when this member initialization runs, so
    // HasItem can tell whether a slider exists.
    m_info = info;
    // An id of 0 means no parameter and is not observed. The value id is left out because the
    // automatic edit created in UpdateControls is bound to it.
    for (uint32_t id :
         {info.lowerLimitId, info.upperLimitId, info.enableId, info.secondEnableId, info.unitTextId})
        if (id != 0)
            AddObservedID(id);
}

void CApp_FormViewSliderEdit::SetInitInfo(const SInitInfo& info, const CScaleCurve& curve) {
    SetInitInfo(info);
    m_curve = curve;
}

void CApp_FormViewSliderEdit::SetUnit(const CString& text) {
    m_info.unitText = text;
    SetItemText(T::kUnit, text);
}

void CApp_FormViewSliderEdit::UpdateControls() {
    CreateAutoElements();
    CITDlgEx_AutoElement_List::SNumEditDesc desc;
    desc.name = ParamName(m_info.valueId);
    desc.editId = T::kEdit;
    desc.min1 = m_info.editMin;
    desc.max1 = m_info.editMax;
    desc.min2 = m_info.sliderMin;
    desc.max2 = m_info.sliderMax;
    desc.decimals = m_info.integerValues ? 0 : m_info.decimals;
    desc.spinId = T::kUpDown;
    // With a curve the plain slider is left out here, and a slider that maps through the curve is
    // added further down.
    desc.sliderId = m_withSlider && !m_curve ? T::kSlider : 0;
    desc.step = m_info.step;
    const CString lower = ParamName(m_info.lowerLimitId);
    const CString upper = ParamName(m_info.upperLimitId);
    // The four names are the edit's lower and upper limits, then the slider's. With limits "Min"
    // and "Max", following gives Min, Max, Min, Max; independent limits give Min, Max and two
    // empty names, which leave the slider its fixed range.
    const bool follow = !m_info.independentSliderLimits;
    CITDlgEx_Auto_ControledEdit* edit = GetAutoElementList()->AddControledEdit(
        desc, T::kGroup, {lower, upper, follow ? lower : CString(), follow ? upper : CString()},
        GetElementGroup());
    if (edit && (m_info.clipToBounds || m_info.lowerLimitId != 0 || m_info.upperLimitId != 0)) {
        // Limit parameters are bounds: a typed value beyond them is brought back inside.
        CLExchangeNumEditCtrl::SNumEditInfo numbers;
        // The settings are read, changed in one flag and written back, so the rest of what
        // AddControledEdit set up is kept.
        edit->GetNumEditInfo(numbers);
        numbers.clip = true;
        edit->SetNumEditInfo(numbers);
    }
    // The curve slider works through the edit, so it is added only once that edit exists.
    if (edit && m_withSlider && m_curve)
        Exchanger().AddControl(CLExchangeMultiPointSlider::SInitInfo(T::kSlider, false, edit, *m_curve),
                               GetElementGroup());
    SetItemText(T::kGroup, GetHelpCaption(m_info.helpKey));
    SetUnit(m_info.unitText);
    Exchanger().AddToElementGroup(GetElementGroup(), T::kUnit);
    AttachHelp(T::kGroup, m_info.helpKey);
    SetActive(true);
}

void CApp_FormViewSliderEdit::UpdateControlStates() {
    // Both parameters must be true, and an id of 0 counts as true: with no first id and a second
    // one that reads false, the group is disabled.
    const bool enabled = ReadBool(m_info.enableId, true) && ReadBool(m_info.secondEnableId, true);
    // The text is read straight into the record, so a later UpdateControls starts from the latest
    // unit. If the read fails, the item keeps the text it shows.
    if (m_info.unitTextId != 0)
        if (CLSubject* subject = Subject(); subject && subject->GetValue(m_info.unitTextId, m_info.unitText))
            SetItemText(T::kUnit, m_info.unitText);
    SetGroupActive(enabled);
}
