/*
 * Three forms of the FLIP wizard: the frame settings for the bleach, a tip on the bleach region,
 * and the results with their commands. Each constructor adds the form's parameters, if it has
 * some, locks the subject and places the items. ConnectParameters then ties the wizard's
 * parameters to the form's own, and UpdateControls binds the controls to them by name. The result
 * form turns its buttons into a command value, which others carry out.
 */
#include "Applications/bleachwizards/App_FormView_FLIP.h"

#include "Applications/core/ResourceManager.h"
#include "Applications/framework/App_FormTemplates.h"
#include "controls/exchange/UpDownCtrl.h"
#include "foundation/LParam.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace T = AppFormTemplates;

// Needed just as the template argument that selects the resource description below. It stands
// outside the unnamed namespace so that it names the program's class and not a new local one.
class CApp_QuantTable;

namespace {

// The time limit is in seconds, as the form's label says: 60 * 24 * 3600 = 5184000.
constexpr double kFramesMaximum = 1000, kTimeMaximum = 5184000; // 60 days

void AddLabel(QWidget& items, UINT id, int32_t x, int32_t y, int32_t width, int32_t height,
              const wchar_t* text) {
    T::Add<QLabel>(items, id, x, y, width, height)->setText(QString::fromWCharArray(text));
}

void Resize(QWidget& form, int32_t width, int32_t height) {
    const RECT size = T::FromDialogUnits(0, 0, width, height);
    form.resize(size.right - size.left, size.bottom - size.top);
}

} // namespace

CApp_FormView_FLIP_Settings::CApp_FormView_FLIP_Settings(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView(kTemplateId, helpTipMap) {
    // The explicit int32_t and the 1.0 fix the parameter types: a whole number of frames, a
    // floating-point time per frame.
    GetOwnSubject().AddParamTyped(L"Frames_Bleach", int32_t(8));
    GetOwnSubject().AddParamTyped(L"tFrames_Bleach", 1.0);
    GetOwnSubject().SetLocked(true);
    QWidget& items = *ItemWindow();
    // The three boxes overlap to draw a small grid. All end at x = 94 and y = 80, while their
    // different left and top edges form the row and column lines.
    T::Add<QGroupBox>(items, 0, 1, 33, 93, 47);
    T::Add<QGroupBox>(items, 0, 1, 54, 93, 26);
    T::Add<QGroupBox>(items, 0, 45, 16, 49, 64);
    AddLabel(items, 0, 54, 25, 37, 10, L"Bleach");
    AddLabel(items, 0, 4, 42, 37, 10, L"Frames");
    AddLabel(items, 0, 4, 63, 39, 10, L"t / frame [s]");
    T::Add<QLineEdit>(items, kFramesEdit, 52, 42, 25, 13);
    T::Add<CLUpDownCtrl>(items, kFramesSpin, 77, 43, 11, 11);
    T::Add<QLineEdit>(items, kTimeEdit, 52, 61, 25, 13);
    T::Add<CLUpDownCtrl>(items, kTimeSpin, 77, 62, 11, 11);
    Resize(*this, 101, 86);
}

// The names must be those added in the constructor, because the found parameters are used without
// a test for null.
void CApp_FormView_FLIP_Settings::ConnectParameters(uint32_t framesId, uint32_t timeId) {
    ConnectSubjectID(framesId, GetOwnSubject().FindParamByName(L"Frames_Bleach")->GetId());
    ConnectSubjectID(timeId, GetOwnSubject().FindParamByName(L"tFrames_Bleach")->GetId());
}

void CApp_FormView_FLIP_Settings::UpdateControls() {
    CApp_FormView::UpdateControls();
    m_group = Exchanger().CreateElementGroup(-1);
    CITDlgEx_AutoElement_List& elements = *GetAutoElementList();
    // At least one frame, at most 1000, in whole steps; the time below may be 0 and takes three
    // decimals.
    elements.AddControledEditRange(L"Frames_Bleach", kFramesEdit, kFramesSpin, 0, true, 1, kFramesMaximum, 1,
                                   0, m_group);
    elements.AddControledEditRange(L"tFrames_Bleach", kTimeEdit, kTimeSpin, 0, true, 0, kTimeMaximum, 1, 3,
                                   m_group);
    SetControlValue(kFramesEdit, L"__FLIP_BLEACH_FRAMES");
    SetControlValue(kTimeEdit, L"__FLIP_BLEACH_TFRAMES");
    UpdateControlStates();
}

// Does nothing as long as m_group is negative, that is, without an element group to enable.
void CApp_FormView_FLIP_Settings::UpdateControlStates() {
    if (m_group >= 0)
        Exchanger().EnableElementGroups();
}

// This form has no parameters: its subject is locked empty and its one item is a line of text.
CApp_FormView_FLIP_Bleach::CApp_FormView_FLIP_Bleach(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView(kTemplateId, helpTipMap) {
    GetOwnSubject().SetLocked(true);
    AddLabel(*ItemWindow(), kTip, 9, 15, 84, 10, L"Tip: Get a bagel ROI ?");
    Resize(*this, 94, 40);
}

void CApp_FormView_FLIP_Bleach::UpdateControls() {
    CApp_FormView::UpdateControls();
    SetControlValue(kTip, L"__FLIP_BAGEL_TIP");
}

CApp_FormView_FLIP_Result::CApp_FormView_FLIP_Result(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView(kTemplateId, helpTipMap) {
    CLSubject& own = GetOwnSubject();
    // The parameter holds a description of the statistics table, not the table itself, and starts
    // with a default one.
    own.AddParamTyped(L"Statistic", TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription{});
    own.AddParamTyped(L"DoCommand", eFLIP_None);
    own.AddParamTyped(L"ShowChartView", false);
    own.SetLocked(true);
    QWidget& items = *ItemWindow();
    T::Add<QGroupBox>(items, kResults, 1, 0, 180, 93, L"Results");
    // Hidden because it is only a placeholder; UpdateControls passes its id when the real table is
    // created.
    T::Add<QFrame>(items, kTableArea, 4, 9, 173, 79)->hide();
    T::Add<QCheckBox>(items, kChartView, 62, 101, 63, 17, L"Chart View");
    T::Add<QPushButton>(items, kSave, 97, 128, 68, 17, L"Save Configuration");
    T::Add<QPushButton>(items, kReport, 22, 128, 68, 17, L"Report");
    Resize(*this, 187, 157);
}

// Gives 0 for a name the form does not have, so callers need no null test of their own.
uint32_t CApp_FormView_FLIP_Result::OwnId(const wchar_t* name) {
    const CLParam* param = GetOwnSubject().FindParamByName(name);
    return param ? param->GetId() : 0;
}

void CApp_FormView_FLIP_Result::ConnectParameters(uint32_t statisticId, uint32_t doCommandId,
                                                  uint32_t showChartViewId) {
    ConnectSubjectID(statisticId, OwnId(L"Statistic"));
    ConnectSubjectID(doCommandId, OwnId(L"DoCommand"));
    ConnectSubjectID(showChartViewId, OwnId(L"ShowChartView"));
}

void CApp_FormView_FLIP_Result::UpdateControls() {
    CApp_FormView::UpdateControls();
    const int group = Exchanger().CreateElementGroup(-1);
    // The statistics of the evaluation over the results box, made once for the form.
    m_table.Create(*this, kTableArea, OwnId(L"Statistic"));
    // The buttons have no parameter behind them; their clicks arrive in OnControlChanged by id.
    // The check box below is bound to ShowChartView instead.
    Exchanger().AddButton(kReport, group);
    Exchanger().AddButton(kSave, group);
    GetAutoElementList()->AddCheckBox(L"ShowChartView", kChartView, group);
    SetControlValue(kChartView, L"__FLIP_ShowChartView");
}

// An id other than the two buttons returns before the write, so a change of the check box does not
// put eFLIP_None over a command.
void CApp_FormView_FLIP_Result::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    EFLIP_Command command = eFLIP_None;
    if (id == int32_t(kReport))
        command = eFLIP_Report;
    else if (id == int32_t(kSave))
        command = eFLIP_SaveConfiguration;
    else
        return;
    GetOwnSubject().SetValue(OwnId(L"DoCommand"), command);
    // Passes the new command on to the parameter connected in ConnectParameters.
    GetOwnChangeManager().Update();
}
