/*
 * Builds the pages on which a free projection is set up. Each page adds named parameters with
 * start values to its own subject and names the outside parameter ids it observes. Its
 * UpdateControls then binds the template's controls to the own parameters by name and sorts them
 * into element groups that are enabled or disabled together. The rotation, animation and light
 * pages also put a 3-D view in place of a template item: the rotation view observes the page's
 * parameters itself, while the light preview is handed its direction by the page. The depth colour
 * page draws its table on a button of its own class.
 */
#include "Applications/imagetool_forms/App_FormView_ImageTool_FreeProjection.h"

#include "Applications/imagetool_forms/FreeProjectionFormTemplates.h"
#include "dialogs/DlgLutSelect.h"
#include "dialogs/LUTPicture.h"
#include "foundation/LChangeManager.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DisplayBuffer.h"
#include "foundation/gui/DrawHelpers.h"
#include "imagemodel/NDLUTDescription.h"
// The colour table parameter compares by the projections' equality.
#include "imagetools/framework/ImageToolProjections.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "platform/dc/WindowHandles.h"
#include "shell/views/GLPreviewWindows.h"

#include <functional>
#include <optional>

namespace T = FreeProjectionFormTemplates;

namespace {

// Number of colours asked for when the table is turned into a row picture, whatever the button's
// width; the picture is then stretched to fit.
constexpr int32_t kLUTEntries = 256;
// Pixels left free on each side between the button's edge and the black frame.
constexpr int32_t kLUTMargin = 2;

// The placeholder item's rectangle, the item hidden; none without the item.
std::optional<QRect> TakePlaceholder(QWidget& form, UINT id) {
    QWidget* placeholder = GetDlgItem(form, id);
    if (!placeholder)
        return std::nullopt;
    // The item is hidden and not deleted, so its geometry can still be read below. That rectangle
    // is relative to the item's parent, so it fits only a view with the same parent.
    placeholder->hide();
    return placeholder->geometry();
}

// A child window of the form in the placeholder's place, with its help.
template <class View>
std::unique_ptr<View> CreateInPlaceholder(CApp_FormView_ImageTool& form, UINT placeholderId, UINT viewId,
                                          const wchar_t* helpKey, const std::function<void(View&)>& prepare) {
    // Without the placeholder no view is made and no help is set, so callers must be ready for a
    // null pointer.
    const std::optional<QRect> place = TakePlaceholder(*form.ItemWindow(), placeholderId);
    if (!place)
        return nullptr;
    // The view is a Qt child of the item window and is also owned by the unique_ptr. It must
    // therefore be deleted while that window still exists: a deleted QWidget leaves its parent's
    // child list, whereas a parent deleted first would delete the view under the pointer.
    auto view = std::make_unique<View>(form.ItemWindow());
    SetDlgCtrlID(*view, viewId);
    // Preparation comes before the view gets its size and is shown, so its parameter ids are in
    // place before it can be painted.
    prepare(*view);
    view->setGeometry(*place);
    view->show();
    // The help goes to the view's own id, since the placeholder is hidden by now.
    form.SetControlValue(viewId, helpKey);
    return view;
}

// Gives one help key to several controls, so that the edit, spin and label of a row answer alike.
void AttachHelp(CApp_FormView& form, std::initializer_list<UINT> ids, const wchar_t* helpKey) {
    for (UINT id : ids)
        form.SetControlValue(id, helpKey);
}

} // namespace

// Options.

CApp_FormView_ImageTool_FreePrj_Options::CApp_FormView_ImageTool_FreePrj_Options(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kOptions, helpTipMap) {
    AddOwnParam(L"doReScaleToMaximum", true);
    AddOwnParam(L"InvertVolume", false);
    AddOwnParam(L"IsEnabled", true);
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_FreePrj_Options::ObserveParameters(uint32_t rescaleId, uint32_t invertId,
                                                                uint32_t enabledId) {
    AddObservedIDs({rescaleId, invertId, enabledId});
}

void CApp_FormView_ImageTool_FreePrj_Options::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    GetAutoElementList()->AddCheckBox(L"doReScaleToMaximum", T::kRescale, group);
    SetControlValue(T::kRescale, L"__FreePrjOptionsRescale");
    GetAutoElementList()->AddCheckBox(L"InvertVolume", T::kInvert, group);
    SetControlValue(T::kInvert, L"__FreePrjOptionsInvert");
    // The frame joins the group of its check boxes, so it is greyed together with them.
    Exchanger().AddToElementGroup(group, T::kOptionsGroup);
}

// Stereo.

CApp_FormView_ImageTool_FreeProjection_Stereo::CApp_FormView_ImageTool_FreeProjection_Stereo(
    CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kStereo, helpTipMap) {
    // No control edits the image name here; it is present because the channel combo box is bound
    // with this parameter's name.
    AddOwnParam(L"Source_Image", CString());
    AddOwnParam(L"StereoEyeAngle", 6.0);
    AddOwnParam(L"StereoProjectionChannel", int32_t{0});
    AddOwnParam(L"IsEnabled", true);
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_FreeProjection_Stereo::ObserveParameters(uint32_t sourceId, uint32_t eyeAngleId,
                                                                      uint32_t channelId,
                                                                      uint32_t enabledId) {
    AddObservedIDs({sourceId, eyeAngleId, channelId, enabledId});
}

void CApp_FormView_ImageTool_FreeProjection_Stereo::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    Exchanger().AddToElementGroup(group, T::kStereoGroup);
    GetAutoElementList()->AddControledEditRange(L"StereoEyeAngle", T::kEyeAngleEdit, T::kEyeAngleSpin,
                                                T::kEyeAngleLabel, true, 1, 400, 1, 0, group);
    AttachHelp(*this, {T::kEyeAngleEdit, T::kEyeAngleSpin, T::kEyeAngleLabel}, L"__FreePrjStereoEyeAngle");
    GetAutoElementList()->AddChannelOption(L"StereoProjectionChannel", T::kChannelCombo, L"Source_Image",
                                           group);
    // AddChannelOption is given the combo box only, so the label has to join the group separately;
    // the edit rows above pass their label along.
    Exchanger().AddToElementGroup(group, T::kChannelLabel);
    AttachHelp(*this, {T::kChannelCombo, T::kChannelLabel}, L"__FreePrjStereoChannel");
}

// Rotation base.

CApp_FormView_ImageTool_FreeProjection_AnimRot::CApp_FormView_ImageTool_FreeProjection_AnimRot(
    CApp_HelpTipMap* helpTipMap, UINT templateId, bool withAnimation)
    : CApp_FormView_ImageTool(templateId, helpTipMap), m_withAnimation(withAnimation) {
    AddOwnParam(L"Source_Image", CString());
    AddOwnParam(L"XRotation", 0.0);
    AddOwnParam(L"YRotation", 0.0);
    AddOwnParam(L"ZRotation", 0.0);
    AddOwnParam(L"DepthFactor", 6.0);
    // These parameters exist only with animation, so ObserveParameters and UpdateControls test the
    // same flag before they use the animation ids.
    if (withAnimation) {
        AddOwnParam(L"AnimationOn", true);
        AddOwnParam(L"AnimationNumber", int32_t{0});
        AddOwnParam(L"ZAnimationDegree", 0.0);
        AddOwnParam(L"Rotation_Option", eITCRotateFullTurn);
        AddOwnParam(L"FreeRotationDegree", 6.0);
    }
    // The subject is left unlocked here; each derived constructor locks it as its last step.
    AddOwnParam(L"IsEnabled", true);
}

// The view is a child of the item window and an observer of the own change manager, both reached
// through the base class, so it is released before the base is torn down. The destructor also has
// to stand in this file, because the header only declares the view's class.
CApp_FormView_ImageTool_FreeProjection_AnimRot::~CApp_FormView_ImageTool_FreeProjection_AnimRot() {
    m_view.reset();
}

void CApp_FormView_ImageTool_FreeProjection_AnimRot::ObserveParameters(const SRotationIds& rotationIds,
                                                                       const SAnimationIds& animationIds,
                                                                       uint32_t enabledId) {
    AddObservedIDs({rotationIds.begin(), rotationIds.end()});
    if (m_withAnimation)
        AddObservedIDs({animationIds.begin(), animationIds.end()});
    AddObservedID(enabledId);
}

void CApp_FormView_ImageTool_FreeProjection_AnimRot::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    CLSubject& own = GetOwnSubject();
    // Looks up the page's own id for a name, not the application's id; a name that was not added
    // gives 0 instead of a null access.
    const auto id = [&own](const wchar_t* name) {
        const CLParam* param = own.FindParamByName(name);
        return param ? param->GetId() : 0u;
    };
    m_view = CreateInPlaceholder<CGLRotationViewWnd>(
        *this, T::kViewPlaceholder, kViewId,
        m_withAnimation ? L"__FreePrjAnimationPreView" : L"__FreePrjRotationPreView",
        [&](CGLRotationViewWnd& view) {
            // The view gets the ids of the page's own subject, so it follows the values as they
            // are edited on this page.
            view.ObserveRotation({id(L"Source_Image"), id(L"XRotation"), id(L"YRotation"), id(L"ZRotation"),
                                  id(L"DepthFactor")},
                                 id(L"IsEnabled"));
            if (m_withAnimation)
                view.ObserveAnimation({id(L"AnimationOn"), id(L"AnimationNumber"), id(L"ZAnimationDegree"),
                                       id(L"Rotation_Option"), id(L"FreeRotationDegree")});
            // Registered last, when all ids are set, so that no change reaches a half-prepared
            // view.
            GetOwnChangeManager().AddObserver(&view);
        });
    // Changes made before the view was registered did not reach it, so it is asked once for an
    // update that depends on no changed id.
    if (m_view)
        m_view->UpdateWithoutIds();
}

// The group is the caller's choice: the rotation page passes its page group, the animation page a
// nested one, so that the free angle can be disabled alone.
void CApp_FormView_ImageTool_FreeProjection_AnimRot::AddAngle(const wchar_t* name, UINT edit, UINT spin,
                                                              UINT label, const wchar_t* helpKey, int group) {
    GetAutoElementList()->AddControledEditRange(name, edit, spin, label, true, -360.0, 360.0, 5.0, 1, group);
    AttachHelp(*this, {edit, spin, label}, helpKey);
}

// Rotation.

CApp_FormView_ImageTool_FreeProjection_Rotation::CApp_FormView_ImageTool_FreeProjection_Rotation(
    CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool_FreeProjection_AnimRot(helpTipMap, T::kRotation, false) {
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_FreeProjection_Rotation::UpdateControls() {
    CApp_FormView_ImageTool_FreeProjection_AnimRot::UpdateControls();
    const int group = CreateGroup();
    // The lower limit of 0.01 keeps the depth factor above zero.
    GetAutoElementList()->AddControledEditRange(L"DepthFactor", T::kDepthEdit, T::kDepthSpin, T::kDepthLabel,
                                                true, 0.01, 50.0, 0.1, 2, group);
    AttachHelp(*this, {T::kDepthEdit, T::kDepthSpin, T::kDepthLabel}, L"__FreePrjRotationDepthFactor");
    AddAngle(L"ZRotation", T::kZEdit, T::kZSpin, T::kZLabel, L"__FreePrjRotationZ", group);
    AddAngle(L"YRotation", T::kYEdit, T::kYSpin, T::kYLabel, L"__FreePrjRotationY", group);
    AddAngle(L"XRotation", T::kXEdit, T::kXSpin, T::kXLabel, L"__FreePrjRotationX", group);
}

// Animation.

CApp_FormView_ImageTool_FreeProjection_Animation::CApp_FormView_ImageTool_FreeProjection_Animation(
    CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool_FreeProjection_AnimRot(helpTipMap, T::kAnimation, true) {
    // The result can be used without a null check because the base was built with animation and
    // has therefore added this parameter. The id is kept since every state update reads the
    // option.
    m_optionId = GetOwnSubject().FindParamByName(L"Rotation_Option")->GetId();
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_FreeProjection_Animation::UpdateControls() {
    CApp_FormView_ImageTool_FreeProjection_AnimRot::UpdateControls();
    const int group = CreateGroup();
    // The radio buttons are bound to the option's id and not through the auto element list, which
    // is why OnControlChanged offers each event to OnRadioButton first.
    BindRadioButtons<EITRotationOptionTyp>(m_optionId,
                                           {T::kFullTurn, T::kHalfTurn, T::kQuarterTurn, T::kFreeAngle}, 0);
    SetControlValue(T::kFullTurn, L"__FreePrjAnimationTurnFull");
    SetControlValue(T::kHalfTurn, L"__FreePrjAnimationTurnHalf");
    SetControlValue(T::kQuarterTurn, L"__FreePrjAnimationTurnQuater");
    SetControlValue(T::kFreeAngle, L"__FreePrjAnimationTurnAngle");
    GetAutoElementList()->AddControledEditRange(L"AnimationNumber", T::kFramesEdit, T::kFramesSpin,
                                                T::kFramesLabel, true, 1, 400, 1, 0, group);
    SetControlValue(T::kFramesLabel, L"__FreePrjAnimationFrameNumber");
    GetAutoElementList()->AddControledEditRange(L"ZAnimationDegree", T::kAxisEdit, T::kAxisSpin,
                                                T::kAxisLabel, true, -360.0, 360.0, 5.0, 1, group);
    SetControlValue(T::kAxisLabel, L"__FreePrjAnimationRotationAxis");
    for (UINT item : {T::kFramesLabel, T::kAxisLabel, T::kTurnGroup})
        Exchanger().AddToElementGroup(group, item);
    // Nested in the page's group, so the free angle has an active state of its own below the
    // page's. Until this line the index is -1, which UpdateControlStates tests.
    m_angleGroup = Exchanger().CreateElementGroup(group);
    AddAngle(L"FreeRotationDegree", T::kAngleEdit, T::kAngleSpin, T::kAngleLabel,
             L"__FreePrjAnimationTurnAngleEditBox", m_angleGroup);
}

void CApp_FormView_ImageTool_FreeProjection_Animation::UpdateControlStates() {
    // Starts as a full turn, so an option that cannot be read leaves the free angle's edit
    // inactive.
    EITRotationOptionTyp option = eITCRotateFullTurn;
    GetOwnSubject().GetValue(m_optionId, option);
    // With the quarter turn chosen the group becomes inactive, with the free angle active. This is
    // set before UpdateGroupState, which finishes the update for the whole page.
    if (m_angleGroup >= 0)
        Exchanger().SetElementGroupActive(m_angleGroup, option == eITCRotateFreeAngle);
    UpdateGroupState();
}

void CApp_FormView_ImageTool_FreeProjection_Animation::OnControlChanged(bool, int32_t id,
                                                                        CLExchangeDialogCtrl*) {
    // A radio button taken by OnRadioButton needs nothing more; a change of another control still
    // has to be passed on through the change manager.
    if (!OnRadioButton(id))
        GetOwnChangeManager().Update();
}

// Light.

CApp_FormView_ImageTool_FreeProjection_SFP::CApp_FormView_ImageTool_FreeProjection_SFP(
    CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kLight, helpTipMap) {
    // Both angle ids are kept because UpdateControlStates reads them for the preview; the other
    // parameters are reached by name only.
    m_xId = AddOwnParam(L"XLightRotation", 35.0);
    m_yId = AddOwnParam(L"YLightRotation", 0.0);
    AddOwnParam(L"ShadowON", false);
    AddOwnParam(L"IsEnabled", true);
    GetOwnSubject().SetLocked(true);
}

// The preview is a child of the item window, so it is released before the base class goes.
CApp_FormView_ImageTool_FreeProjection_SFP::~CApp_FormView_ImageTool_FreeProjection_SFP() {
    m_preview.reset();
}

void CApp_FormView_ImageTool_FreeProjection_SFP::ObserveParameters(uint32_t xLightId, uint32_t yLightId,
                                                                   uint32_t shadowId, uint32_t enabledId) {
    AddObservedIDs({xLightId, yLightId, shadowId, enabledId});
}

void CApp_FormView_ImageTool_FreeProjection_SFP::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    GetAutoElementList()->AddControledEditRange(L"XLightRotation", T::kLightXEdit, T::kLightXSpin,
                                                T::kLightXLabel, true, -180.0, 180.0, 5.0, 1, group);
    AttachHelp(*this, {T::kLightXEdit, T::kLightXSpin, T::kLightXLabel}, L"__FreePrjSFPLightRotX");
    GetAutoElementList()->AddControledEditRange(L"YLightRotation", T::kLightYEdit, T::kLightYSpin,
                                                T::kLightYLabel, true, -180.0, 180.0, 5.0, 1, group);
    AttachHelp(*this, {T::kLightYEdit, T::kLightYSpin, T::kLightYLabel}, L"__FreePrjSFPLightRotY");
    GetAutoElementList()->AddCheckBox(L"ShadowON", T::kCastShadow, group);
    SetControlValue(T::kCastShadow, L"__FreePrjOptionsShadow");
    // Nothing to prepare: this preview observes no parameters and gets its direction from
    // UpdateControlStates.
    m_preview = CreateInPlaceholder<CGLLightPreViewWnd>(*this, T::kLightPlaceholder, kPreviewId,
                                                        L"__FreePrjSFPPreView", [](CGLLightPreViewWnd&) {});
}

void CApp_FormView_ImageTool_FreeProjection_SFP::UpdateControlStates() {
    UpdateGroupState();
    // Without a preview, as before UpdateControls or with no placeholder in the template, only the
    // group state is updated.
    if (!m_preview)
        return;
    double x = 0.0, y = 0.0;
    GetOwnSubject().GetValue(m_xId, x);
    GetOwnSubject().GetValue(m_yId, y);
    // The x angle changes its sign for the preview, y does not: the start values 35 and 0 give
    // (-35, 0, 0).
    m_preview->SetLightDirection(float(-x), float(y), 0.0f);
    m_preview->Redraw();
}

// Depth-colour button.

CApp_Button_DepthLUT::CApp_Button_DepthLUT(QWidget* parent)
    : QPushButton(parent), m_lut(std::make_unique<CNDLUTDescription>()) {}

// Defaulted here, where CNDLUTDescription is complete; the header only declares it, and the
// unique_ptr needs the full type to delete it.
CApp_Button_DepthLUT::~CApp_Button_DepthLUT() = default;

void CApp_Button_DepthLUT::SetLUT(const CNDLUTDescription& description) {
    *m_lut = description;
    // Only schedules the painting, so several new tables set in a row can end in a single paint
    // event.
    update();
}

// Replaces the push button's own drawing entirely: no text and no pressed look, only the framed
// colours on the button face colour.
void CApp_Button_DepthLUT::paintEvent(QPaintEvent*) {
    CDC screen(static_cast<QPaintDevice&>(*this));
    CDisplayBuffer buffer;
    // Everything is drawn into the buffer and copied to the screen in one step at the end, which
    // avoids flicker. Without a buffer the paint is skipped and not counted.
    CDC* dc = buffer.GetDC(screen, width(), height(), GetSysColor(COLOR_BTNFACE));
    if (!dc)
        return;
    // Right and bottom lie one past the last pixel. A button of 100 by 20 gives 2, 2, 98, 18, so
    // the frame runs along columns 2 and 97 and rows 2 and 17.
    const RECT framed{kLUTMargin, kLUTMargin, width() - kLUTMargin, height() - kLUTMargin};
    const LogPen old = dc->SelectPen({PS_SOLID, 1, RGB(0, 0, 0)});
    dc->MoveTo(framed.left, framed.top);
    dc->LineTo(framed.right - 1, framed.top);
    dc->LineTo(framed.right - 1, framed.bottom - 1);
    dc->LineTo(framed.left, framed.bottom - 1);
    dc->LineTo(framed.left, framed.top);
    dc->SelectPen(old);
    // The colours fill the inside of the frame: in the 100 by 20 example they start at 3, 3 and
    // measure 94 by 14. A null picture leaves the plain background inside the frame.
    if (const QImage colours = LUTRowPicture(*m_lut, kLUTEntries); !colours.isNull())
        dc->StretchBlt(framed.left + 1, framed.top + 1, framed.right - framed.left - 2,
                       framed.bottom - framed.top - 2, colours, 0, 0, colours.width(), colours.height(),
                       SRCCOPY);
    buffer.Flush(screen, RECT{0, 0, width(), height()}, true);
    ++m_paints;
}

// Depth colour coding.

CApp_FormView_ImageTool_FreeProjection_HCCDOF::CApp_FormView_ImageTool_FreeProjection_HCCDOF(
    CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_ImageTool(T::kDepthColours, helpTipMap) {
    AddOwnParam(L"Source_Image", CString());
    m_lutId = AddOwnParam(L"HCCDOF_LUT_Desc", CNDLUTDescription());
    AddOwnParam(L"HCCDOFProjectionChannel", int32_t{0});
    AddOwnParam(L"IsEnabled", true);
    GetOwnSubject().SetLocked(true);
}

void CApp_FormView_ImageTool_FreeProjection_HCCDOF::ObserveParameters(const SIds& ids) {
    AddObservedIDs({ids.begin(), ids.end()});
}

CApp_Button_DepthLUT* CApp_FormView_ImageTool_FreeProjection_HCCDOF::GetLUTButton() const {
    // The cast gives null for a missing item and also for one that is not of this button class, so
    // callers have to test the result.
    return dynamic_cast<CApp_Button_DepthLUT*>(GetDlgItem(*ItemWindow(), T::kLUTButton));
}

void CApp_FormView_ImageTool_FreeProjection_HCCDOF::UpdateControls() {
    CApp_FormView_ImageTool::UpdateControls();
    const int group = CreateGroup();
    Exchanger().AddToElementGroup(group, T::kDepthColoursGroup);
    Exchanger().AddToElementGroup(group, T::kLUTLabel);
    // The button stands for no parameter, so it is added to the exchanger directly and its click
    // arrives in OnControlChanged.
    Exchanger().AddButton(T::kLUTButton, group);
    GetAutoElementList()->AddChannelOption(L"HCCDOFProjectionChannel", T::kChannelCombo, L"Source_Image",
                                           group);
    Exchanger().AddToElementGroup(group, T::kChannelLabel);
    AttachHelp(*this, {T::kChannelCombo, T::kChannelLabel}, L"__FreePrjHCCDOFChannel");
    // The button can be reached now, so the check for a changed colour table runs once here
    // without waiting for the next change of the subject.
    OnOwnSubjectChanged();
}

void CApp_FormView_ImageTool_FreeProjection_HCCDOF::OnControlChanged(bool, int32_t id,
                                                                     CLExchangeDialogCtrl*) {
    // The control id arrives signed while the template ids are unsigned, hence the cast.
    if (UINT(id) == T::kLUTButton)
        ChooseLUT();
    else
        GetOwnChangeManager().Update();
}

void CApp_FormView_ImageTool_FreeProjection_HCCDOF::ChooseLUT() {
    CNDLUTDescription current;
    GetOwnSubject().GetValue(m_lutId, current);
    // The dialog starts from a copy of the current table; any result other than IDOK leaves the
    // parameter as it was.
    CDlgLutSelect dialog(current);
    if (dialog.DoModal(platform::HandleOf(this)) != IDOK)
        return;
    // Only the parameter is set here. The button gets the new table in OnOwnSubjectChanged, the
    // same way as for a table that comes from outside.
    GetOwnSubject().SetValue(m_lutId, dialog.GetLUTDescription());
    GetOwnChangeManager().Update();
}

void CApp_FormView_ImageTool_FreeProjection_HCCDOF::OnOwnSubjectChanged() {
    CApp_FormView_ImageTool::OnOwnSubjectChanged();
    // The change count stands in for a comparison of whole tables: with 3 drawn and 4 counted the
    // button gets the table, and at the next call with 4 nothing happens.
    const uint32_t changes = GetOwnSubject().GetParamChangeCount(m_lutId);
    CApp_Button_DepthLUT* button = GetLUTButton();
    // Without a button the drawn count is not moved on, so a change that comes too early is still
    // drawn once the button exists.
    if (!button || changes == m_lutChangesDrawn)
        return;
    m_lutChangesDrawn = changes;
    CNDLUTDescription lut;
    GetOwnSubject().GetValue(m_lutId, lut);
    button->SetLUT(lut);
}
