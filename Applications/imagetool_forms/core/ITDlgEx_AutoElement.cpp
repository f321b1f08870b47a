/*
 * Moves values between named parameters of a subject and the controls of a dialog, in both
 * directions. The list creates a control on the exchanger, registers it with the change manager as
 * an observer and has it show its value at once. From then on a parameter change arrives through
 * OnUpdate and ends in Exchange(true), while an operator's change arrives through OnChanged and
 * CommitFromControl, which calls Exchange(false) and then runs the update. Each Exchange checks
 * the subject, the dialog item and the parameter's type first and answers false when one does not
 * fit.
 */
#include "Applications/imagetool_forms/core/ITDlgEx_AutoElement.h"

#include "controls/exchange/DialogExchanger.h"
#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/ExchangeScrollCtrls.h"
#include "controls/exchange/RadioGroup.h"
#include "foundation/LChangeManager.h"
#include "foundation/LSubject.h"

#include <QComboBox>
#include <algorithm>
#include <cmath>

namespace {

// False for a null subject or an unknown id as well as for another type, so callers need no
// separate check that the parameter exists.
template <typename T> bool IsOf(const CLSubject* subject, uint32_t id) {
    const CLParam* param = subject ? subject->FindParamById(id) : nullptr;
    return param && param->IsOfType(typeid(T));
}

bool Contains(const std::vector<uint32_t>& ids, uint32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

CITDlgEx_AutoElement::CITDlgEx_AutoElement(const SAutoElmInit& init, UINT itemId)
    : m_subject(init.subject), m_paramName(init.name), m_itemId(itemId) {
    // The name is looked up once, here; later exchanges use the id. An unknown name leaves the id
    // 0.
    const CLParam* param = m_subject ? m_subject->FindParamByName(init.name) : nullptr;
    m_paramId = param ? param->GetId() : 0;
    AddObservedID(m_paramId);
    SetActive(true);
}

// The ids do not matter here: whatever changed, the control is filled again from the parameter.
void CITDlgEx_AutoElement::OnUpdate(const std::vector<uint32_t>&) {
    Exchange(true);
}

// On a mismatch itemId is left as it was. The id answered is the one given to the constructor: the
// control's own for check boxes and radio groups, the separate name window's for combo boxes and
// numeric edits.
bool CITDlgEx_AutoElement::FindByName(const CString& name, UINT& itemId) const {
    if (name != m_paramName)
        return false;
    itemId = m_itemId;
    return true;
}

void CITDlgEx_AutoElement::CommitFromControl() {
    // The update cycle runs only after Exchange reports success; a control without a usable value
    // starts none.
    if (Exchange(false))
        UpdateNow(false);
}

CLSubject* CITDlgEx_AutoElement::Subject() const {
    // The subject is borrowed, so its validity is asked on every use rather than once; callers
    // must expect null.
    return CLSubject::IsValid(m_subject) ? m_subject : nullptr;
}

// The id is added to those already observed, so a change of either parameter reaches the same
// OnUpdate.
uint32_t CITDlgEx_AutoElement::ObserveFurther(const CString& name) {
    const CLParam* param = name.IsEmpty() || !Subject() ? nullptr : Subject()->FindParamByName(name);
    if (!param)
        return 0;
    AddObservedID(param->GetId());
    return param->GetId();
}

// Check box.

std::unique_ptr<CLExchangeDialogCtrl> CITDlgEx_Auto_CheckBox::SInitInfo::CreateControl() const {
    return std::make_unique<CITDlgEx_Auto_CheckBox>(*this);
}

CITDlgEx_Auto_CheckBox::CITDlgEx_Auto_CheckBox(const SInitInfo& info)
    : CLExchangeButton(info), CITDlgEx_AutoElement(info, info.id) {}

bool CITDlgEx_Auto_CheckBox::Exchange(bool toControl) {
    CLSubject* subject = Subject();
    if (!subject || !CLExchangeDialogCtrl::IsValid() || !IsOf<bool>(subject, GetParamId()))
        return false;
    if (!toControl)
        return subject->SetValue(GetParamId(), GetCheck() == BST_CHECKED);
    bool value = false;
    subject->GetValue(GetParamId(), value);
    SetCheck(value ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

// Radio buttons.

std::unique_ptr<CLExchangeDialogCtrl> CITDlgEx_Auto_RadioButton_Group::SInitInfo::CreateControl() const {
    return std::make_unique<CITDlgEx_Auto_RadioButton_Group>(*this);
}

// The exchange control is bound to the first button alone; the ids of the whole group are kept
// because reading and writing need all the buttons.
CITDlgEx_Auto_RadioButton_Group::CITDlgEx_Auto_RadioButton_Group(const SInitInfo& info)
    : CLExchangeButton(info), CITDlgEx_AutoElement(info, info.id), m_ids(info.ids), m_offset(info.offset) {}

bool CITDlgEx_Auto_RadioButton_Group::Exchange(bool toControl) {
    CLSubject* subject = Subject();
    if (!subject || !CLExchangeDialogCtrl::IsValid() || !IsOf<int>(subject, GetParamId()))
        return false;
    if (toControl) {
        // With an offset of 1, a parameter value of 3 checks the button at position 2, the third;
        // reading that button back gives 2 + 1 = 3.
        int value = 0;
        subject->GetValue(GetParamId(), value);
        // A value outside the group checks no button.
        WriteRadioGroup(*GetDialog(), m_ids, value - m_offset);
        return true;
    }
    int position = -1;
    // When no position can be read the parameter keeps its value, rather than receiving -1 plus
    // the offset.
    if (!ReadRadioGroup(*GetDialog(), m_ids, position))
        return false;
    return subject->SetValue(GetParamId(), position + m_offset);
}

std::unique_ptr<CLExchangeDialogCtrl> CITDlgEx_Auto_RadioButton::SInitInfo::CreateControl() const {
    return std::make_unique<CITDlgEx_Auto_RadioButton>(*this);
}

void CITDlgEx_Auto_RadioButton::OnChanged() {
    // The group is a borrowed pointer to another control, so it is checked before the click is
    // passed on. The group then reads all its buttons, this one included.
    if (CLObserver::IsValid(m_group))
        m_group->OnMemberClicked();
}

// Combo box of given texts.

std::unique_ptr<CLExchangeDialogCtrl> CITDlgEx_Auto_PreDefineComboBox::SInitInfo::CreateControl() const {
    return std::make_unique<CITDlgEx_Auto_PreDefineComboBox>(*this);
}

CITDlgEx_Auto_PreDefineComboBox::CITDlgEx_Auto_PreDefineComboBox(const SInitInfo& info)
    : CLExchangeComboBox(info), CITDlgEx_AutoElement(info, info.nameWndId), m_texts(info.texts),
      m_editable(info.editable) {}

QComboBox* CITDlgEx_Auto_PreDefineComboBox::Combo() const {
    // Null until the control is bound to an item, and also when that item is no combo box;
    // Exchange then refuses.
    return CLExchangeDialogCtrl::IsValid() ? qobject_cast<QComboBox*>(GetItem()) : nullptr;
}

void CITDlgEx_Auto_PreDefineComboBox::OnAttached() {
    // Both bases hear of their attachment here: the items are added once, when the item is bound.
    if (Combo() && GetCount() == 0)
        for (const CString& text : m_texts)
            AddString(text.GetString());
}

void CITDlgEx_Auto_PreDefineComboBox::SetTexts(const CStringQue& texts) {
    m_texts = texts;
    // Emptying the box loses the selection, so the exchange at the end selects again from the
    // parameter. With an int parameter the same position may now show a different text.
    ResetContent();
    for (const CString& text : m_texts)
        AddString(text.GetString());
    Exchange(true);
}

// Selects by trial, as SelectString itself moves the selection. With the items "100 %" and "100",
// the text "100" first meets "100 %", which only begins with it, then the second item, which
// equals it. The text "10" equals neither: the walk reaches the second item, the next search wraps
// to the first, and the second is selected as a mere beginning.
CITDlgEx_Auto_PreDefineComboBox::EMatch CITDlgEx_Auto_PreDefineComboBox::SelectText(const CString& text) {
    // Every item begins with an empty text: the walk below would end on the last one.
    int found = text.IsEmpty() ? CB_ERR : SelectString(-1, text.GetString());
    if (found == CB_ERR) {
        // Without a match the first item is selected, so the box shows a valid choice even though
        // the parameter holds something else. The answer eNone tells the caller so.
        SetCurSel(0);
        return EMatch::eNone;
    }
    // Walk forward through the items beginning with the text until one equals it; a wrap ends the
    // walk with the last one found.
    const int first = found;
    while (true) {
        std::wstring item;
        GetLBText(found, item);
        if (CString(item).CompareNoCase(text.GetString()) == 0)
            return EMatch::eEqual;
        const int next = SelectString(found, text.GetString());
        if (next == CB_ERR || next <= found || next == first) {
            // The last search has already moved the selection to the wrapped item, or found none;
            // this puts it back on the last match.
            SetCurSel(found);
            return EMatch::eBeginning;
        }
        found = next;
    }
}

bool CITDlgEx_Auto_PreDefineComboBox::Exchange(bool toControl) {
    CLSubject* subject = Subject();
    QComboBox* combo = Combo();
    if (!subject || !combo)
        return false;
    if (IsOf<CString>(subject, GetParamId())) {
        if (toControl) {
            CString value;
            subject->GetValue(GetParamId(), value);
            // An editable box shows a value that only begins an item as it stands.
            if (SelectText(value) == EMatch::eBeginning && m_editable && combo->isEditable())
                combo->setEditText(QString::fromStdWString(value.GetString()));
            return true;
        }
        // An editable box hands over what stands in its edit field, whether or not it is one of
        // the items.
        if (m_editable && combo->isEditable())
            return subject->SetValue(GetParamId(), CString(combo->currentText().toStdWString()));
        std::wstring item;
        // Without a selection there is no text to store, and the parameter stays as it is.
        if (GetCurSel() < 0 || GetLBText(GetCurSel(), item) == CB_ERR)
            return false;
        return subject->SetValue(GetParamId(), CString(item));
    }
    if (IsOf<int>(subject, GetParamId())) {
        if (toControl) {
            int value = 0;
            subject->GetValue(GetParamId(), value);
            // The position is turned into its text and selected by that. A negative or too large
            // value becomes an empty text, which selects the first item.
            SelectText(value >= 0 && size_t(value) < m_texts.size() ? m_texts[size_t(value)] : CString());
            return true;
        }
        std::wstring item;
        if (GetCurSel() < 0 || GetLBText(GetCurSel(), item) == CB_ERR)
            return false;
        // The position comes from m_texts, not from the box's index, so the order of the items in
        // the control does not matter. For a text listed twice the first position is stored.
        const auto position = std::find(m_texts.begin(), m_texts.end(), CString(item));
        if (position == m_texts.end())
            return false;
        return subject->SetValue(GetParamId(), int(position - m_texts.begin()));
    }
    return false;
}

// Numeric edit.

std::unique_ptr<CLExchangeDialogCtrl> CITDlgEx_Auto_ControledEdit::SInitInfo::CreateControl() const {
    return std::make_unique<CITDlgEx_Auto_ControledEdit>(*this);
}

CITDlgEx_Auto_ControledEdit::CITDlgEx_Auto_ControledEdit(const SInitInfo& info)
    : CLExchangeNumEditCtrl(info), CITDlgEx_AutoElement(info, info.nameWndId), m_rangeCheck(info.rangeCheck) {
    // At most four names are used. A missing, empty or unknown name leaves its id 0, which stands
    // for no limit on that side.
    for (size_t i = 0; i < 4 && i < info.limitNames.size(); ++i) {
        const CLParam* param = info.limitNames[i].IsEmpty() || !Subject()
                                   ? nullptr
                                   : Subject()->FindParamByName(info.limitNames[i]);
        m_limitIds[i] = param ? param->GetId() : 0;
    }
    // The second range's bounds are watched only where they differ from the first's.
    AddObservedID(m_limitIds[0]);
    AddObservedID(m_limitIds[1]);
    if (m_limitIds[2] != m_limitIds[0])
        AddObservedID(m_limitIds[2]);
    if (m_limitIds[3] != m_limitIds[1])
        AddObservedID(m_limitIds[3]);
}

void CITDlgEx_Auto_ControledEdit::OnUpdate(const std::vector<uint32_t>& changedIds) {
    // An empty list of ids says nothing about what changed, so the limits are read again to be
    // sure.
    const bool limitsChanged =
        changedIds.empty() || std::any_of(std::begin(m_limitIds), std::end(m_limitIds),
                                          [&](uint32_t id) { return id != 0 && Contains(changedIds, id); });
    // The limits go in before the value, so that a value changed together with its limits is shown
    // under the new range and not the old one.
    if (limitsChanged)
        ApplyLimits();
    Exchange(true);
}

void CITDlgEx_Auto_ControledEdit::ApplyLimits() {
    CLSubject* subject = Subject();
    // Without limit parameters the edit keeps the ranges it was given, mapped or not.
    if (!subject || (m_limitIds[0] == 0 && m_limitIds[1] == 0))
        return;
    SNumEditInfo info;
    // Starting from the edit's present settings keeps the decimals and clipping, and also a bound
    // that has no limit parameter.
    GetNumEditInfo(info);
    // Accepts a limit held as a double or as an int; when neither can be read the bound stays
    // unchanged.
    const auto read = [subject](uint32_t id, double& bound) {
        if (id == 0)
            return;
        double value = 0;
        int whole = 0;
        if (subject->GetValue(id, value))
            bound = value;
        else if (subject->GetValue(id, whole))
            bound = whole;
    };
    // The edit shows the value unmapped: both of its ranges follow the first limits.
    read(m_limitIds[0], info.valueMin);
    read(m_limitIds[1], info.valueMax);
    info.shownMin = info.valueMin;
    info.shownMax = info.valueMax;
    double current = 0;
    const bool hasValue = GetValue(current);
    // With the range check on, limits that would shut out the current value are not taken over: at
    // a value of 50, new limits of 0 to 40 leave the edit's earlier ranges in force.
    if (m_rangeCheck && hasValue && (current < info.valueMin || current > info.valueMax))
        return;
    SetNumEditInfo(info);
    // The value is set again after the ranges, so the edit shows it under the new settings.
    if (hasValue)
        SetValue(current);
}

bool CITDlgEx_Auto_ControledEdit::Exchange(bool toControl) {
    CLSubject* subject = Subject();
    if (!subject || !CLExchangeDialogCtrl::IsValid())
        return false;
    const bool whole = IsOf<int>(subject, GetParamId());
    // Only int and double parameters can be exchanged; whole remembers which, as both pass through
    // the edit as a double.
    if (!whole && !IsOf<double>(subject, GetParamId()))
        return false;
    if (toControl) {
        double value = 0;
        int wholeValue = 0;
        if (whole && subject->GetValue(GetParamId(), wholeValue))
            value = wholeValue;
        else
            subject->GetValue(GetParamId(), value);
        return SetValue(value);
    }
    double value = 0;
    if (!GetValue(value))
        return false;
    // An int parameter drops the fraction towards zero: 3.9 is stored as 3 and -3.9 as -3.
    return whole ? subject->SetValue(GetParamId(), int(std::trunc(value)))
                 : subject->SetValue(GetParamId(), value);
}

// The list.

CLSubject* CITDlgEx_AutoElement_List::Subject() const {
    // The subject is asked of the manager each time and is null once the manager is gone. Register
    // tests the manager itself before creating anything, so such a null reaches no control.
    return CLChangeManager::IsValid(m_manager) ? m_manager->GetSubject() : nullptr;
}

// The exchanger comes first, as it creates the control that is then observed; the pointer returned
// is borrowed from it. Observing starts before the first update, so no parameter change between
// the two is missed. A control that is not an auto element is not registered, and null is
// answered.
CLExchangeDialogCtrl* CITDlgEx_AutoElement_List::Register(const CLExchangeDialogCtrl::SInitInfoBase& info,
                                                          int group) {
    if (!m_exchanger || !CLChangeManager::IsValid(m_manager))
        return nullptr;
    CLExchangeDialogCtrl* control = m_exchanger->AddControl(info, group);
    auto* element = dynamic_cast<CITDlgEx_AutoElement*>(control);
    if (!element)
        return nullptr;
    m_manager->AddObserver(element);
    element->UpdateWithoutIds();
    return control;
}

bool CITDlgEx_AutoElement_List::AddCheckBox(const CString& name, UINT id, int group) {
    return Register(CITDlgEx_Auto_CheckBox::SInitInfo(id, {Subject(), name}), group) != nullptr;
}

void CITDlgEx_AutoElement_List::AddRadioButtons(const CString& name, const std::vector<UINT>& ids, int offset,
                                                int group) {
    if (ids.size() < 2 || !m_exchanger)
        return;
    // Only the first button is tied to the parameter. The others are added afterwards because they
    // need its pointer to forward their clicks; if it could not be made, none of them is added.
    auto* first = dynamic_cast<CITDlgEx_Auto_RadioButton_Group*>(
        Register(CITDlgEx_Auto_RadioButton_Group::SInitInfo(ids[0], {Subject(), name}, ids, offset), group));
    if (!first)
        return;
    for (size_t i = 1; i < ids.size(); ++i)
        m_exchanger->AddControl(CITDlgEx_Auto_RadioButton::SInitInfo(ids[i], first), group);
}

bool CITDlgEx_AutoElement_List::AddComboBox(const CString& name, UINT id, int group, const CStringQue& texts,
                                            bool editable) {
    return Register(CITDlgEx_Auto_PreDefineComboBox::SInitInfo(id, {Subject(), name, id}, texts, editable),
                    group) != nullptr;
}

CITDlgEx_Auto_ControledEdit*
CITDlgEx_AutoElement_List::AddControledEdit(const SNumEditDesc& desc, UINT frameId,
                                            const std::vector<CString>& limitNames, int group) {
    if (desc.editId < 1 || !m_exchanger)
        return nullptr;
    CLExchangeNumEditCtrl::SNumEditInfo numbers;
    numbers.shownMin = desc.min1;
    numbers.shownMax = desc.max1;
    // The parameter's own range, where one is given, which the edit converts the shown range into.
    const bool ownRange = desc.max2 > desc.min2;
    numbers.valueMin = ownRange ? desc.min2 : desc.min1;
    numbers.valueMax = ownRange ? desc.max2 : desc.max1;
    numbers.clip = desc.rangeCheck;
    numbers.decimals = desc.decimals;
    auto* edit = dynamic_cast<CITDlgEx_Auto_ControledEdit*>(
        Register(CITDlgEx_Auto_ControledEdit::SInitInfo(desc.editId, numbers, {Subject(), desc.name, frameId},
                                                        limitNames, desc.rangeCheck),
                 group));
    // Slider and spin button are built on the edit's pointer, so neither is added without it.
    if (!edit)
        return nullptr;
    // The slider spans the edit's value range, so its thumb stands where the edit's value lies within
    // the bounds that the limit parameters give.
    if (desc.sliderId > 0)
        m_exchanger->AddControl(CLExchangeNumEditSlider::SInitInfo(desc.sliderId, false, edit), group);
    if (desc.spinId > 0)
        m_exchanger->AddControl(
            CLExchangeNumEditUpDownCtrl::SInitInfo(desc.spinId, false, edit, desc.step, true), group);
    // The frame joins the edit's group only where both are real, with ids from 1 up; the default
    // group of -1 leaves it out.
    if (frameId >= 1 && group >= 1)
        m_exchanger->AddToElementGroup(group, frameId);
    return edit;
}

CITDlgEx_Auto_ControledEdit* CITDlgEx_AutoElement_List::AddPlainControledEdit(const SNumEditDesc& desc,
                                                                              UINT frameId, int group) {
    return AddControledEdit(desc, frameId, {}, group);
}

void CITDlgEx_AutoElement_List::AddRadioButtons(const CString& name, int offset, int group, UINT id1,
                                                UINT id2, UINT id3, UINT id4, UINT id5, UINT id6) {
    std::vector<UINT> ids;
    for (UINT id : {id1, id2, id3, id4, id5, id6}) {
        // The first 0 ends the list even if ids follow: 5, 6, 0, 7 gives the group 5 and 6. With
        // only one id left, the call below adds nothing.
        if (id == 0)
            break;
        ids.push_back(id);
    }
    AddRadioButtons(name, ids, offset, group);
}

CITDlgEx_Auto_ControledEdit*
CITDlgEx_AutoElement_List::AddControledEditRange(const CString& name, UINT editId, UINT spinId, UINT frameId,
                                                 bool rangeCheck, double minimum, double maximum, double step,
                                                 int decimals, int group) {
    SNumEditDesc desc;
    desc.name = name;
    desc.editId = editId;
    desc.spinId = spinId;
    // Equal ranges mean that the edit shows the parameter's value without conversion. The slider
    // id keeps its default of 0, so no slider is added.
    desc.min1 = desc.min2 = minimum;
    desc.max1 = desc.max2 = maximum;
    desc.rangeCheck = rangeCheck;
    desc.step = step;
    desc.decimals = decimals;
    return AddPlainControledEdit(desc, frameId, group);
}
