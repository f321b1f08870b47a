/*
 * Builds a row of tool buttons from small tables and ties each one to a parameter value through
 * its command id. A press is translated by ROIButtonMeaning and written to the bar's own shape or
 * trigger parameter. The same translation serves the other direction: UpdateButtonStates compares
 * the parameters with each button's meaning and sets the checked look. Buttons are first placed
 * from the left edge and then shifted as a block to the right margin, again on every resize.
 */
#include "viewer/appviewer/App_ROI_Buttons.h"

#include "Applications/core/ResourceManager.h"
#include "controls/Button.h"
#include "foundation/LChangeManager.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"
#include "workspace/core/ColorFactory.h"
#include "workspace/core/DescriptorControl.h"

#include <QPainter>

#include <algorithm>
#include <optional>

// Serves only as the template argument of SROISetDescription, so a declaration is enough. It must
// stay outside the unnamed namespace, where it would declare a different type.
class CApp_ROISet;

namespace {

using EShape = CApp_ViewerDecorator_ROI::EROIShapeMode;
using ETrigger = CApp_ViewerDecorator_ROI::ETriggerMode;
using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;

// The command id must have a case in ROIButtonMeaning; without one, a press writes nothing and the
// button's state is not set from the parameters.
struct SButton {
    const wchar_t* name;
    UINT commandId;
    UINT bitmapId;
};

constexpr SButton kAlways[] = {{L"_ROISelAndMove", 30010, 642},
                               {L"_ROISelAndRotate", 30011, 776},
                               {L"_ROIClear", 30003, 1191},
                               {L"_ROIClearAll", 30004, 692}};
constexpr SButton kShapes[] = {
    {L"_ROIRect", 30013, 501}, {L"_ROIEllipse", 30014, 504}, {L"_ROIPolygon", 30015, 503}};
constexpr SButton kRange{L"_ROIRange", 30018, 640};

} // namespace

// The value is a plain integer taken from one of two enums, so it has a meaning only together with
// the means field that names the enum. Some ids here, such as 30001 or 30012, have no button in
// this bar's tables. An unknown id gives kNone.
SROIButtonMeaning ROIButtonMeaning(UINT commandId) {
    using E = SROIButtonMeaning;
    switch (commandId) {
    case 30001:
        return {E::kTrigger, CApp_ViewerDecorator_ROI::eTriggerCopy};
    case 30002:
        return {E::kTrigger, CApp_ViewerDecorator_ROI::eTriggerPaste};
    case 30003:
        return {E::kTrigger, CApp_ViewerDecorator_ROI::eTriggerDeleteSelected};
    case 30004:
        return {E::kTrigger, CApp_ViewerDecorator_ROI::eTriggerDeleteAll};
    case 30010:
        return {E::kShape, CApp_ViewerDecorator_ROI::eSelectAndMove};
    case 30011:
        return {E::kShape, CApp_ViewerDecorator_ROI::eSelectAndRotate};
    case 30012:
        return {E::kShape, CApp_ViewerDecorator_ROI::eLine};
    case 30013:
        return {E::kShape, CApp_ViewerDecorator_ROI::eRectangle};
    case 30014:
        return {E::kShape, CApp_ViewerDecorator_ROI::eEllipse};
    case 30015:
        return {E::kShape, CApp_ViewerDecorator_ROI::ePolygon};
    case 30016:
        return {E::kShape, CApp_ViewerDecorator_ROI::ePoint};
    case 30018:
        return {E::kShape, CApp_ViewerDecorator_ROI::eXTSquare};
    case 30019:
        return {E::kShape, CApp_ViewerDecorator_ROI::ePolyline};
    default:
        return {E::kNone, 0};
    }
}

CApp_ROI_Buttons::CApp_ROI_Buttons(bool withShapeButtons, CApp_HelpTipMap* helpTips, QWidget* parent)
    : CApp_ROI_Buttons(withShapeButtons, false, helpTips, parent) {}

CApp_ROI_Buttons::CApp_ROI_Buttons(bool withShapeButtons, bool withRangeButton, CApp_HelpTipMap* helpTips,
                                   QWidget* parent)
    : CApp_Button_Container(helpTips, parent), m_withShapeButtons(withShapeButtons),
      m_withRangeButton(withRangeButton) {
    CLSubject& own = GetOwnSubject();
    m_enabledId = own.AddParamTyped<bool>(L"IsEnabled", true);
    // The places 0 to 3 match the first four places of the array passed to SetSubjects, which
    // connects them by index.
    m_roiIds[0] = own.AddParamTyped<EShape>(L"ROI_ShapeMode", CApp_ViewerDecorator_ROI::eLine);
    m_roiIds[1] = own.AddParamTyped<bool>(L"ROI_IsEditable", false);
    m_roiIds[2] = own.AddParamTyped<bool>(L"ROI_CanCopy", false);
    m_roiIds[3] = own.AddParamTyped<bool>(L"ROI_CanPaste", false);
    m_triggerId = own.AddParamTyped<ETrigger>(L"ROI_Trigger", CApp_ViewerDecorator_ROI::eTriggerNone);
    m_roiSetId = own.AddParamTyped<SROISetDescription>(L"ROI_ROISetDesc", {});
}

CApp_ROI_Buttons_XT::CApp_ROI_Buttons_XT(CApp_HelpTipMap* helpTips, QWidget* parent)
    : CApp_ROI_Buttons(false, true, helpTips, parent) {}

void CApp_ROI_Buttons::SetSubjects(const uint32_t (&ids)[7], uint32_t enableId) {
    for (int i = 0; i < 4; ++i)
        ConnectSubjectID(ids[i], m_roiIds[i]);
    ConnectSubjectID(ids[5], m_triggerId);
    ConnectSubjectID(ids[6], m_roiSetId);
    // Without an enable id the own parameter stays unconnected and keeps its default of true.
    if (enableId != 0)
        ConnectSubjectID(enableId, m_enabledId);
}

RECT CApp_ROI_Buttons::GetNextButtonRect(SIZE size) {
    // Only x advances, so the buttons form a single row. Two buttons 24 wide get 0 to 24 and 29 to
    // 53, with the gap of 5 between them.
    const RECT rect{m_nextX, m_nextY, m_nextX + size.cx, m_nextY + size.cy};
    m_nextX += size.cx + kButtonGap;
    return rect;
}

void CApp_ROI_Buttons::OnCreate() {
    SynchronizeConnectors({});
    std::vector<SButton> buttons(std::begin(kAlways), std::end(kAlways));
    if (m_withShapeButtons)
        buttons.insert(buttons.end(), std::begin(kShapes), std::end(kShapes));
    if (m_withRangeButton)
        buttons.push_back(kRange);
    for (const SButton& button : buttons)
        AddButton(MakeButtonDescriptor(button.commandId, button.bitmapId), button.name);
    // Comes after the last button is added, because the shift is measured from the rightmost edge
    // of the whole row.
    AlignRight();
}

void CApp_ROI_Buttons::AlignRight() {
    int32_t right = 0;
    for (const auto& [button, name] : GetButtons())
        right = std::max(right, int32_t(button->GetRect().right));
    // The shift is relative to where the row stands now. With a width of 400 and a rightmost edge
    // of 150 it is 240; a second call at that width finds the edge at 390 and moves nothing. It is
    // negative when the bar has become narrower.
    const int32_t shift = width() - kRightMargin - right;
    if (shift == 0 || GetButtons().empty())
        return;
    for (const auto& [button, name] : GetButtons()) {
        RECT rect = button->GetRect();
        rect.left += shift;
        rect.right += shift;
        button->SetRect(rect);
        // The descriptor's rectangle and the child window are separate, so the window has to be
        // moved along with it.
        if (QWidget* window = button->GetWindow())
            window->setGeometry(ToQRect(rect));
    }
}

void CApp_ROI_Buttons::UpdateButtonStates() {
    if (!IsCreated())
        return;
    CLSubject& own = GetOwnSubject();
    ETrigger trigger = CApp_ViewerDecorator_ROI::eTriggerNone;
    EShape shape = CApp_ViewerDecorator_ROI::eSelectAndMove;
    own.GetValue(m_triggerId, trigger);
    own.GetValue(m_roiIds[0], shape);
    for (const auto& [button, name] : GetButtons()) {
        const SROIButtonMeaning meaning = ROIButtonMeaning(button->GetCommandId());
        if (QWidget* window = button->GetWindow())
            window->show();
        if (meaning.means != SROIButtonMeaning::kNone) {
            // Each shape value belongs to one command id, so in rectangle mode only button 30013
            // is checked among the shape buttons. A trigger button is checked just as long as the
            // trigger parameter holds its value.
            const int32_t current =
                meaning.means == SROIButtonMeaning::kShape ? int32_t(shape) : int32_t(trigger);
            const int state = current == meaning.value ? CDescriptorControl::kStateChecked
                                                       : CDescriptorControl::kStateNormal;
            if (state != button->GetState())
                button->SetState(state);
        }
        button->UpdateButton();
    }
}

void CApp_ROI_Buttons::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CApp_Button_Container::OnUpdate(changedIds);
    UpdateButtonStates();
}

bool CApp_ROI_Buttons::OnNotify(const NMHDR& header) {
    if (header.code != CLButton::CLBN_CHECKED && header.code != CLButton::CLBN_RELEASED)
        return true;
    const SROIButtonMeaning meaning = ROIButtonMeaning(header.idFrom);
    CLSubject& own = GetOwnSubject();
    // Only the checked code writes. Releasing the button of the current shape therefore leaves the
    // mode as it is, and the refresh below gives the button its checked look back.
    if (header.code == CLButton::CLBN_CHECKED && meaning.means == SROIButtonMeaning::kTrigger)
        own.SetValue(m_triggerId, ETrigger(meaning.value));
    else if (header.code == CLButton::CLBN_CHECKED && meaning.means == SROIButtonMeaning::kShape)
        own.SetValue(m_roiIds[0], EShape(meaning.value));
    GetOwnChangeManager().Update(nullptr);
    // Runs after the change manager's update, so the buttons show what that update left in the
    // parameters rather than what was pressed.
    UpdateButtonStates();
    return true;
}

void CApp_ROI_Buttons::paintEvent(QPaintEvent*) {
    CColorFactory colours;
    colours.Initialize();
    const COLORREF face = colours.GetButtonFaceColor();
    QPainter(this).fillRect(rect(), QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
}

void CApp_ROI_Buttons::resizeEvent(QResizeEvent* event) {
    CApp_Button_Container::resizeEvent(event);
    // Qt has already applied the new size when this event arrives, so width() gives the value the
    // row must be aligned to.
    AlignRight();
}
