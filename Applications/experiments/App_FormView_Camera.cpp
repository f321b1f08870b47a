/*
 * Lays out the two camera forms in dialog units and binds their controls to subject parameters by
 * name. The constructors create the bare controls, SetInitInfo stores the parameter ids and
 * observes those that carry limits or enabling, UpdateControls builds the bindings from them, and
 * UpdateControlStates follows the enabling parameters. SetInitInfo therefore has to come before
 * UpdateControls. An id of 0 means that the form has no such parameter.
 */
#include "Applications/experiments/App_FormView_Camera.h"

#include "Applications/framework/App_FormTemplates.h"
#include "controls/exchange/DialogExchanger.h"
#include "controls/exchange/ExchangeScrollCtrls.h"
#include "controls/exchange/UpDownCtrl.h"
#include "foundation/LSubject.h"
#include "foundation/gui/ControlId.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace {

using AppFormTemplates::Add;

// With the origin at 0, 0 the converted rectangle's right and bottom are the width and height in
// pixels.
void Resize(QWidget& form, int32_t width, int32_t height) {
    const RECT extent = AppFormTemplates::FromDialogUnits(0, 0, width, height);
    form.resize(extent.right, extent.bottom);
}

} // namespace

CApp_FormView_CameraExposure::CApp_FormView_CameraExposure(CApp_HelpTipMap* helpTipMap)
    : CApp_FormViewWidget(kTemplateId, helpTipMap) {
    QWidget& form = *ItemWindow();
    Add<QGroupBox>(form, kGroup, 2, 2, 184, 76);
    Add<QLineEdit>(form, kEdit, 8, 15, 56, 12);
    Add<CLUpDownCtrl>(form, kSpin, 64, 15, 10, 12);
    Add<QLabel>(form, kUnit, 80, 17, 100, 10);
    Add<QSlider>(form, kSlider, 8, 34, 172, 16)->setOrientation(Qt::Horizontal);
    Add<QCheckBox>(form, kCheck, 8, 56, 172, 12);
    Resize(form, 188, 80);
    resize(form.size());
}

CString CApp_FormView_CameraExposure::CaptionOf(const CString& key) {
    const CString caption = GetHelpCaption(key);
    return caption.IsEmpty() ? key : caption;
}

// Only limits and enabling parameters are observed here; the value and the check box are bound by
// name in UpdateControls.
void CApp_FormView_CameraExposure::SetInitInfo(const SInitInfo& info) {
    m_info = info;
    for (uint32_t id : {info.lowerLimitId, info.upperLimitId, info.groupId, info.valueEnableId})
        if (id != 0)
            AddObservedID(id);
}

// The curve is only stored here; its presence makes UpdateControls leave the slider out of the
// edit's description and add a curve slider instead.
void CApp_FormView_CameraExposure::SetInitInfo(const SInitInfo& info, const CScaleCurve& curve) {
    SetInitInfo(info);
    m_curve = curve;
}

// May be called before the controls exist: the text is kept and UpdateControls applies it later.
void CApp_FormView_CameraExposure::SetUnitText(const CString& text) {
    m_info.unitText = text;
    if (HasItem(kUnit))
        SetItemText(kUnit, text);
}

void CApp_FormView_CameraExposure::UpdateControls() {
    CreateAutoElements();
    const int groupA = GetElementGroup();
    // The value group is nested in the form's own group, so that edit, spin, slider and unit can
    // be disabled while the frame and the check box stay usable.
    m_valueGroup = Exchanger().CreateElementGroup(groupA);
    if (!HasItem(kSlider))
        return;
    CITDlgEx_AutoElement_List::SNumEditDesc desc;
    desc.name = ParamName(m_info.valueId);
    desc.editId = kEdit;
    // The edit shows one range and the parameter holds another, for example 10 to 500 shown for
    // 0.01 to 0.5 stored, a factor of 1000.
    desc.min1 = m_info.shownMin;
    desc.max1 = m_info.shownMax;
    desc.min2 = m_info.paramMin;
    desc.max2 = m_info.paramMax;
    desc.decimals = m_info.integerValues ? 0 : m_info.decimals;
    desc.spinId = kSpin;
    // A slider can have one owner only: with a curve it is withheld from the edit and handed to
    // the multi-point slider below.
    desc.sliderId = m_curve ? 0 : kSlider;
    desc.step = m_info.step;
    const CString lower = ParamName(m_info.lowerLimitId);
    const CString upper = ParamName(m_info.upperLimitId);
    const bool sliderFollows = !m_info.limitsForEditOnly;
    // The first two limit names serve the edit, the last two the slider; with limitsForEditOnly
    // the slider gets no limit parameters.
    CITDlgEx_Auto_ControledEdit* edit = GetAutoElementList()->AddControledEdit(
        desc, kGroup, {lower, upper, sliderFollows ? lower : CString(), sliderFollows ? upper : CString()},
        m_valueGroup);
    if (edit && m_curve)
        Exchanger().AddControl(CLExchangeMultiPointSlider::SInitInfo(kSlider, false, edit, *m_curve),
                               m_valueGroup);
    SetUnitText(m_info.unitText);
    SetItemText(kGroup, CaptionOf(m_info.valueHelpKey));
    AttachHelp(kGroup, m_info.valueHelpKey);
    Exchanger().AddToElementGroup(groupA, kGroup);
    Exchanger().AddToElementGroup(m_valueGroup, kUnit);
    GetAutoElementList()->AddCheckBox(ParamName(m_info.checkBoxId), kCheck, groupA);
    SetItemText(kCheck, CaptionOf(m_info.checkBoxHelpKey));
    AttachHelp(kCheck, m_info.checkBoxHelpKey);
    SetActive(true);
}

void CApp_FormView_CameraExposure::UpdateControlStates() {
    // The unit read from the subject replaces the stored text, so it also survives a later
    // UpdateControls.
    if (m_info.unitId != 0)
        if (CLSubject* subject = Subject(); subject && subject->GetValue(m_info.unitId, m_info.unitText))
            SetItemText(kUnit, m_info.unitText);
    const bool groupActive = ReadBool(m_info.groupId, true);
    // Both states are set first and then applied together. A missing group or enable parameter
    // counts as true.
    Exchanger().SetElementGroupActive(GetElementGroup(), groupActive);
    Exchanger().SetElementGroupActive(m_valueGroup, ReadBool(m_info.valueEnableId, true));
    Exchanger().EnableElementGroups();
    // The controlled edit counts its frame among its own items; the frame follows the outer group.
    if (QWidget* frame = GetDlgItem(*ItemWindow(), kGroup))
        frame->setEnabled(groupActive);
}

CApp_FormView_CameraMirror::CApp_FormView_CameraMirror(CApp_HelpTipMap* helpTipMap)
    : CApp_FormViewWidget(kTemplateId, helpTipMap) {
    QWidget& form = *ItemWindow();
    Add<QGroupBox>(form, kGroup, 2, 2, 184, 34);
    Add<QCheckBox>(form, kFirst, 8, 16, 80, 12);
    Add<QCheckBox>(form, kSecond, 96, 16, 80, 12);
    Resize(form, 188, 38);
    resize(form.size());
}

void CApp_FormView_CameraMirror::SetInitInfo(const SInitInfo& info) {
    m_info = info;
    if (info.enableId != 0)
        AddObservedID(info.enableId);
}

void CApp_FormView_CameraMirror::UpdateControls() {
    CreateAutoElements();
    const int group = GetElementGroup();
    GetAutoElementList()->AddCheckBox(ParamName(m_info.firstId), kFirst, group);
    GetAutoElementList()->AddCheckBox(ParamName(m_info.secondId), kSecond, group);
    Exchanger().AddToElementGroup(group, kGroup);
    SetItemText(kFirst, CApp_FormView_CameraExposure::CaptionOf(m_info.firstHelpKey));
    SetItemText(kSecond, CApp_FormView_CameraExposure::CaptionOf(m_info.secondHelpKey));
    SetItemText(kGroup, CApp_FormView_CameraExposure::CaptionOf(m_info.groupHelpKey));
    AttachHelp(kFirst, m_info.firstHelpKey);
    AttachHelp(kSecond, m_info.secondHelpKey);
    SetActive(true);
}

void CApp_FormView_CameraMirror::UpdateControlStates() {
    SetGroupActive(ReadBool(m_info.enableId, true));
}
