/*
 * Shows a box of ROI tool buttons whose selection is held in subject parameters and not in the
 * buttons. A click writes a shape mode or a trigger, and the check marks are then derived from
 * these two values, so changes from outside and clicks end in the same state. Which buttons appear
 * is decided by a list in the parent's subject. When that list changes the box hides, builds
 * itself again from its initial size and notifies its parent, which must give it its new height
 * and show it. BindToParent and SetFrame belong before creation, because the first build uses
 * both.
 */
#include "Applications/quantification/gui/App_Quant_Buttons.h"

#include "Applications/core/FontFactory.h"
#include "Applications/core/ResourceManager.h"
#include "controls/Button.h"
#include "foundation/LChangeManager.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/dc/DC.h"
#include "viewer/appviewer/App_ROI_Buttons.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"
#include "workspace/core/BaseDlgControl.h"
#include "workspace/core/ColorFactory.h"
#include "workspace/core/DescriptorControl.h"

#include <algorithm>

class CApp_ROISet;

namespace {

using EShape = CApp_ViewerDecorator_ROI::EROIShapeMode;
using ETrigger = CApp_ViewerDecorator_ROI::ETriggerMode;
using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;

// A COLORREF keeps blue in the high byte and red in the low one, so this is red 43, green 47, blue
// 55, a dark grey.
constexpr COLORREF kFrameLine = 0x372F2B;
constexpr UINT kWizard = 30017;

} // namespace

// The buttons this box can make, found by control id. The order here has no effect on the screen,
// as BuildButtons follows the parent's list.
const std::vector<CApp_Quant_Buttons::SButtonRecord>& CApp_Quant_Buttons::ButtonTable() {
    static const std::vector<SButtonRecord> table{
        {30012, 502, L"Line", L"_ROILine"},        {30013, 501, L"Rect", L"_ROIRect"},
        {30014, 504, L"Ellip", L"_ROIEllipse"},    {30015, 503, L"Poly", L"_ROIPolygon"},
        {30019, 1246, L"P.Line", L"_ROIPolyLine"}, {30018, 640, L"Range", L"_ROIRange"},
        {kWizard, 645, L"Wiz", L"_ROIWizard"},     {30010, 642, L"Sel.", L"_ROISelAndMove"},
        {30011, 776, L"Rot", L"_ROISelAndRotate"}, {30003, 1191, L"Clear", L"_ROIClear"},
        {30004, 692, L"Cl.All", L"_ROIClearAll"},
    };
    return table;
}

// The parameter names must stay equal to those BindToParent looks up. Ids are kept only for the
// three parameters that this class reads or writes itself.
CApp_Quant_Buttons::CApp_Quant_Buttons(CApp_HelpTipMap* helpTips, QWidget* parent)
    : CApp_Button_Container(helpTips, parent) {
    CLSubject& own = GetOwnSubject();
    own.AddParamTyped(L"IsEnabled", true);
    m_shapeModeId = own.AddParamTyped(L"ROI_ShapeMode", CApp_ViewerDecorator_ROI::eLine);
    own.AddParamTyped(L"ROI_IsEditable", false);
    own.AddParamTyped(L"ROI_CanCopy", false);
    own.AddParamTyped(L"ROI_CanPaste", false);
    m_triggerId = own.AddParamTyped(L"ROI_Trigger", CApp_ViewerDecorator_ROI::eTriggerNone);
    own.AddParamTyped(L"ROI_ROISetDesc", SROISetDescription{});
    m_buttonsId = own.AddParamTyped(L"QuantifyButtons", CLSubject(true));
}

void CApp_Quant_Buttons::BindToParent(const uint32_t (&roiIds)[7], uint32_t buttonsId, uint32_t enabledId) {
    const wchar_t* names[7] = {L"ROI_ShapeMode", L"ROI_IsEditable", L"ROI_CanCopy",   L"ROI_CanPaste",
                               nullptr,          L"ROI_Trigger",    L"ROI_ROISetDesc"};
    CLSubject& own = GetOwnSubject();
    for (int i = 0; i < 7; ++i)
        if (names[i])
            if (const CLParam* param = own.FindParamByName(names[i]))
                ConnectSubjectID(roiIds[i], param->GetId());
    ConnectSubjectID(buttonsId, m_buttonsId);
    // Changes are reported with the parent's id for the list, so OnUpdate needs this one to notice
    // a new list.
    m_parentButtonsId = buttonsId;
    if (enabledId != 0)
        ConnectSubjectID(enabledId, own.FindParamByName(L"IsEnabled")->GetId());
}

void CApp_Quant_Buttons::SetFrame(bool framed, const CString& title) {
    m_framed = framed;
    m_title = title;
}

void CApp_Quant_Buttons::OnCreate() {
    // Fetches the connected values first, as BuildButtons would otherwise see the empty list from
    // the constructor.
    SynchronizeConnectors({});
    BuildButtons();
}

// The value of each parameter in the list is a control id, its name is used just to read it, and
// the order of the list is the order on screen. An id that is not in the table, or the 0 left by a
// value that cannot be read, adds no button, while an id listed twice adds two.
void CApp_Quant_Buttons::BuildButtons() {
    CLSubject buttons(true);
    GetOwnSubject().GetValue(m_buttonsId, buttons);
    for (int i = 0; i < buttons.GetParamCount(); ++i) {
        int32_t id = 0;
        buttons.GetValueByName(buttons.GetNameAt(i), id);
        for (const SButtonRecord& record : ButtonTable())
            if (record.controlId == UINT(id))
                AddButton(MakeStandardButton(record.controlId, SIZE{kButtonSize, kButtonSize}, record.label,
                                             record.bitmapId, true),
                          record.name);
    }
}

std::vector<CString> CApp_Quant_Buttons::GetLabels() const {
    std::vector<CString> labels;
    for (const auto& [button, name] : GetButtons())
        labels.push_back(button->GetText());
    return labels;
}

// Gives the place for the next button and moves the cursor on. In a framed box the buttons fill
// centred rows and the box grows downwards as needed, while without a frame they form one row that
// never wraps.
RECT CApp_Quant_Buttons::GetNextButtonRect(SIZE size) {
    const RECT client{0, 0, width(), height()};
    if (!IsRectEmpty(client) && m_framed) {
        // Finds the width of a full row. With a client 290 wide, buttons of 50 and a gap of 5, the
        // bound is 215 and the row grows to 220, which is four columns. They start at x0 = (290 -
        // 220) / 2 = 35, and a fifth button at 255 would end at 305, beyond 280, so it wraps.
        const LONG bound = (client.right - 20) - size.cx - kGap;
        LONG row = 0;
        while (row < bound)
            row += size.cx + kGap;
        const LONG x0 = (client.right - client.left - row) / 2 + client.left;
        // A cursor at (0, 0) marks the start of a fresh layout, and y = 25 leaves room for the
        // title.
        if (m_cursor.x == 0 && m_cursor.y == 0)
            m_cursor = POINT{x0, 25};
        if (m_cursor.x + size.cx > client.right - 10)
            m_cursor = POINT{x0, m_cursor.y + size.cy + kGap};
        // Continuing the example with a height of 200, a row at y = 190 needs 245, so the box
        // becomes 190 + 50 + 20 = 260 high. It only grows here, and Rebuild is what makes it small
        // again.
        if (m_cursor.y + size.cy + kGap > client.bottom)
            setGeometry(0, 0, int(client.right), int(m_cursor.y + size.cy + 20));
    }
    const RECT rect{m_cursor.x, m_cursor.y, m_cursor.x + size.cx, m_cursor.y + size.cy};
    m_cursor.x += size.cx + kGap;
    return rect;
}

// Derives the check marks from the two parameters: a button is checked when its value equals the
// current trigger or shape, whichever kind it stands for. Choosing another shape therefore clears
// the old shape button without any code for that.
void CApp_Quant_Buttons::UpdateButtonStates() {
    if (!IsCreated())
        return;
    ETrigger trigger = CApp_ViewerDecorator_ROI::eTriggerNone;
    EShape shape = CApp_ViewerDecorator_ROI::eLine;
    GetOwnSubject().GetValue(m_triggerId, trigger);
    GetOwnSubject().GetValue(m_shapeModeId, shape);
    for (const auto& [button, name] : GetButtons()) {
        if (QWidget* window = button->GetWindow())
            window->show();
        // The wizard and unknown ids have no checked state.
        const SROIButtonMeaning meaning = ROIButtonMeaning(button->GetCommandId());
        if (meaning.means != SROIButtonMeaning::kNone) {
            const int32_t current =
                meaning.means == SROIButtonMeaning::kTrigger ? int32_t(trigger) : int32_t(shape);
            const int state = current == meaning.value ? CDescriptorControl::kStateChecked
                                                       : CDescriptorControl::kStateNormal;
            if (state != button->GetState())
                button->SetState(state);
        }
        button->UpdateButton();
    }
}

void CApp_Quant_Buttons::Rebuild() {
    m_cursor = POINT{0, 0};
    hide();
    // Back to the initial size before the buttons are placed, because placing them can only
    // enlarge the box and a shorter list would otherwise keep the old height.
    setGeometry(ToQRect(kInitialRect));
    RemoveAllButtons();
    BuildButtons();
}

void CApp_Quant_Buttons::OnUpdate(const std::vector<uint32_t>& changedIds) {
    // The base class goes first, so that the new list has reached the own subject before Rebuild
    // reads it.
    CApp_Button_Container::OnUpdate(changedIds);
    const bool rebuild =
        IsCreated() && m_parentButtonsId != 0 &&
        std::find(changedIds.begin(), changedIds.end(), m_parentButtonsId) != changedIds.end();
    if (rebuild)
        Rebuild();
    UpdateButtonStates();
    // Sent last, when the buttons are placed and the height is final, because the parent reads the
    // height while it handles the notice.
    if (rebuild && parentWidget())
        SendNotify(parentWidget(), this, UINT(GetDlgCtrlID(*this)), kRebuiltNotice);
}

// A check stores the button's value. A release stores nothing, but UpdateButtonStates then
// restores the check marks from the unchanged values, so the current tool stays marked. Other
// notices are accepted without effect.
bool CApp_Quant_Buttons::OnNotify(const NMHDR& header) {
    if (header.code != CLButton::CLBN_CHECKED && header.code != CLButton::CLBN_RELEASED)
        return true;
    const SROIButtonMeaning meaning = ROIButtonMeaning(UINT(header.idFrom));
    if (header.code == CLButton::CLBN_CHECKED) {
        if (meaning.means == SROIButtonMeaning::kTrigger)
            GetOwnSubject().SetValue(m_triggerId, ETrigger(meaning.value));
        else if (meaning.means == SROIButtonMeaning::kShape)
            GetOwnSubject().SetValue(m_shapeModeId, EShape(meaning.value));
    }
    GetOwnChangeManager().Update();
    UpdateButtonStates();
    return true;
}

void CApp_Quant_Buttons::paintEvent(QPaintEvent* /*event*/) {
    const RECT client{0, 0, width(), height()};
    CDC dc(*this);
    dc.FillSolidRect(client, CColorFactory::kPaleBackground);
    if (!m_framed)
        return;
    // A rounded frame whose top edge the title interrupts.
    const RECT frame{client.left + 2, client.top + 10, client.right - 2, client.bottom - 2};
    dc.SelectPen(LogPen{PS_SOLID, 1, kFrameLine});
    dc.SelectBrush(LogBrush{false, CColorFactory::kPaleBackground});
    dc.RoundRect(frame, POINT{5, 5});
    dc.SelectFont(CBaseDlgControl::GetMainOrSharedFontFactory().GetFontTahoma10Bold()->GetLogFont());
    const std::wstring title = m_title.GetString();
    const SIZE extent = dc.GetTextExtent(title);
    // The title's background, centred on the frame's top edge at y = 10. A title of 80 by 16 gives
    // a band from (10, 2) to (94, 19), which leaves 2 pixels on each side of the text. It must be
    // filled after the frame is drawn, since it is what interrupts the line.
    const RECT band{frame.left + 8, frame.top - extent.cy / 2, frame.left + 12 + extent.cx,
                    frame.top + extent.cy / 2 + 1};
    dc.FillSolidRect(band, CColorFactory::kPaleBackground);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kFrameLine);
    dc.DrawText(title, band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
