/*
 * Lays out a form of five series rows, each with a frame count and a time per frame, and shows or
 * hides parts of it as the options change. The constructor declares the parameters and places the
 * items, ConnectParameters ties the parameters to the wizard's, UpdateControls binds them to the
 * items and sorts these into element groups, and UpdateControlStates switches the groups. The row
 * number 0 to 4 indexes the name, limit, position and id tables alike. The group indices stay -1
 * until UpdateControls has run.
 */
#include "Applications/bleachwizards/App_FormView_FRAP_Settings.h"

#include "Applications/framework/App_FormTemplates.h"
#include "controls/exchange/UpDownCtrl.h"
#include "foundation/LParam.h"
#include "foundation/gui/ControlId.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <tuple>
#include <utility>

namespace T = AppFormTemplates;

namespace {

// The index is the row on the form, so a new order has to be made in the time names, the minimums,
// the tops and the class's id arrays as well.
const wchar_t* const kFrameNames[5] = {L"Frames_PreBleach", L"Frames_Bleach", L"Frames_PostBleach1",
                                       L"Frames_PostBleach2", L"Frames_PostBleach3"};
const wchar_t* const kTimeNames[5] = {L"tFrames_PreBleach", L"tFrames_Bleach", L"tFrames_PostBleach1",
                                      L"tFrames_PostBleach2", L"tFrames_PostBleach3"};
// The least frame count of each series; post-bleach 3 may be left out.
constexpr double kFrameMinimum[5] = {1, 1, 2, 2, 0};
constexpr double kFrameMaximum = 1000, kTimeMaximum = 5184000; // 60 days
// Dialog units. The wider step from 76 to 110 leaves room for the "Postbleach2,3" check box at 92
// and the top of the lower group box at 102.
constexpr int32_t kRowTop[5] = {34, 55, 76, 110, 129};
constexpr int32_t kFrameX = 61, kTimeX = 108, kEditWidth = 25, kEditHeight = 13;

// A static text; also for the items without an id, which cannot be found by it.
QLabel* AddLabel(QWidget& items, UINT id, int32_t x, int32_t y, int32_t width, int32_t height,
                 const wchar_t* text) {
    auto* label = T::Add<QLabel>(items, id, x, y, width, height);
    label->setText(QString::fromWCharArray(text));
    return label;
}

} // namespace

CApp_FormView_FRAP_Settings::CApp_FormView_FRAP_Settings(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView(kTemplateId, helpTipMap) {
    CLSubject& own = GetOwnSubject();
    for (const wchar_t* name : {L"PostBleachExtended", L"CanDoFastAsCan", L"CanDoUseFlyModeUni",
                                L"UseFastAsCanMode", L"UseFlyModeUni"})
        own.AddParamTyped(name, false);
    own.AddParamTyped(L"CanDoZoomInID", true);
    for (const wchar_t* name : kFrameNames)
        own.AddParamTyped(name, int32_t(4));
    for (const wchar_t* name : kTimeNames)
        own.AddParamTyped(name, 1.0);
    // The lock follows the last added parameter; a new one belongs above it.
    own.SetLocked(true);

    QWidget& items = *ItemWindow();
    // The frames first, so that the items lie over them.
    T::Add<QGroupBox>(items, kFastGroup, 3, 0, 180, 21);
    T::Add<QGroupBox>(items, 0, 3, 0, 180, 103);
    T::Add<QGroupBox>(items, kExtendedGroup, 3, 102, 180, 47);
    T::Add<QCheckBox>(items, kFlyMode, 9, 9, 48, 8, L"FlyMode");
    T::Add<QCheckBox>(items, kUnidirectionalFlyMode, 61, 9, 72, 8, L"Unidir Fly mode");
    AddLabel(items, 0, 61, 24, 38, 9, L"Frames");
    AddLabel(items, kTimeHeading, 108, 24, 40, 9, L"t / frame [s]");
    const wchar_t* const rowLabels[3] = {L"Prebleach", L"Bleach", L"Postbleach1"};
    for (int row = 0; row < 3; ++row)
        AddLabel(items, 0, 9, kRowTop[row], 45, 10, rowLabels[row]);
    AddLabel(items, kPostBleach2Label, 9, kRowTop[3], 41, 13, L"Postbleach2")->setAlignment(Qt::AlignCenter);
    AddLabel(items, kPostBleach3Label, 9, kRowTop[4], 41, 13, L"Postbleach3")->setAlignment(Qt::AlignCenter);
    T::Add<QCheckBox>(items, kExtended, 58, 92, 60, 8, L"Postbleach2,3");
    for (int row = 0; row < 5; ++row) {
        // Row 0 gets its frame edit at x 61 with the spin at 86, and its time edit at 108 with the
        // spin at 133. The spin is 11 high beside an edit of 13, so one unit down centres it.
        for (const auto& [x, edit, spin] : {std::tuple{kFrameX, kFrameEdits[row], kFrameSpins[row]},
                                            std::tuple{kTimeX, kTimeEdits[row], kTimeSpins[row]}}) {
            T::Add<QLineEdit>(items, edit, x, kRowTop[row], kEditWidth, kEditHeight);
            T::Add<CLUpDownCtrl>(items, spin, x + kEditWidth, kRowTop[row] + 1, 11, 11);
        }
    }
    const RECT size = T::FromDialogUnits(0, 0, 187, 151);
    resize(size.right - size.left, size.bottom - size.top);
}

void CApp_FormView_FRAP_Settings::ConnectParameters(const SWizardIds& ids) {
    for (int row = 0; row < 5; ++row) {
        // The wizard's id goes first, the form's own second.
        ConnectSubjectID(ids.frames[row], OwnId(kFrameNames[row]));
        ConnectSubjectID(ids.times[row], OwnId(kTimeNames[row]));
    }
    const std::pair<uint32_t, const wchar_t*> flags[] = {
        {ids.postBleachExtended, L"PostBleachExtended"}, {ids.useFastAsCan, L"UseFastAsCanMode"},
        {ids.canDoFastAsCan, L"CanDoFastAsCan"},         {ids.canDoZoomIn, L"CanDoZoomInID"},
        {ids.useFlyModeUni, L"UseFlyModeUni"},           {ids.canDoUseFlyModeUni, L"CanDoUseFlyModeUni"},
    };
    for (const auto& [wizardId, name] : flags)
        ConnectSubjectID(wizardId, OwnId(name));
}

// The groups form a tree: times, fast and extended hang below main, and the times of rows 3 and 4
// below extended.
void CApp_FormView_FRAP_Settings::UpdateControls() {
    CApp_FormView::UpdateControls();
    CLDialogExchanger& exchanger = Exchanger();
    m_main = exchanger.CreateElementGroup(-1);
    m_times = exchanger.CreateElementGroup(m_main);
    m_fast = exchanger.CreateElementGroup(m_main);
    m_extended = exchanger.CreateElementGroup(m_main);
    m_extendedTimes = exchanger.CreateElementGroup(m_extended);
    CITDlgEx_AutoElement_List& auto_ = *GetAutoElementList();
    auto_.AddCheckBox(L"PostBleachExtended", kExtended, m_main);
    auto_.AddCheckBox(L"UseFastAsCanMode", kFlyMode, m_fast);
    auto_.AddCheckBox(L"UseFlyModeUni", kUnidirectionalFlyMode, m_fast);
    // A scanner without fast acquisition leaves the options' box empty: it goes with them.
    exchanger.AddToElementGroup(m_fast, kFastGroup);
    exchanger.AddIdsToElementGroup(m_extended, {kPostBleach2Label, kPostBleach3Label, kExtendedGroup});
    // The heading is in this group too, so it disappears together with the first three time edits.
    exchanger.AddIdsToElementGroup(m_times, {kTimeEdits[0], kTimeEdits[1], kTimeEdits[2], kTimeSpins[0],
                                             kTimeSpins[1], kTimeSpins[2], kTimeHeading});
    for (int row = 0; row < 5; ++row) {
        // Row 2 goes to m_main with 2 to 1000 frames; row 4 goes to m_extended and may be set to
        // 0.
        const int frameGroup = row < 3 ? m_main : m_extended;
        const int timeGroup = row < 3 ? m_main : m_extendedTimes;
        auto_.AddControledEditRange(kFrameNames[row], kFrameEdits[row], kFrameSpins[row], 0, true,
                                    kFrameMinimum[row], kFrameMaximum, 1, 0, frameGroup);
        auto_.AddControledEditRange(kTimeNames[row], kTimeEdits[row], kTimeSpins[row], 0, true, 0,
                                    kTimeMaximum, 1, 3, timeGroup);
    }
    SetControlValue(kExtended, L"__FRAP_PostBleachExtended");
    SetControlValue(kFlyMode, L"__FRAP_FastAsCan");
    SetControlValue(kUnidirectionalFlyMode, L"__FRAP_FlyModeUni");
    // Comes last: the groups now exist, so the guard in there passes and the items take the state
    // of the current parameters.
    UpdateControlStates();
}

// Gives 0 when the form has no parameter of that name, so the names passed must match those added
// in the constructor.
uint32_t CApp_FormView_FRAP_Settings::OwnId(const wchar_t* name) {
    const CLParam* param = GetOwnSubject().FindParamByName(name);
    return param ? param->GetId() : 0;
}

// False stands both for a stored false and for a value that can't be read. The const_cast is only
// there to reach the subject; nothing is written.
bool CApp_FormView_FRAP_Settings::ReadBool(const wchar_t* name) const {
    bool value = false;
    return const_cast<CApp_FormView_FRAP_Settings*>(this)->GetOwnSubject().GetValueByName(name, value) && value;
}

void CApp_FormView_FRAP_Settings::UpdateControlStates() {
    // Before UpdateControls has created the groups there is nothing to switch.
    if (m_main < 0)
        return;
    const bool canFast = ReadBool(L"CanDoFastAsCan");
    const bool fast = ReadBool(L"UseFastAsCanMode");
    const bool extended = ReadBool(L"PostBleachExtended");
    const bool canUnidirectional = ReadBool(L"CanDoUseFlyModeUni");
    CLDialogExchanger& exchanger = Exchanger();
    exchanger.SetElementGroupActive(m_extended, extended);
    exchanger.SetElementGroupActive(m_fast, canFast);
    // The times go only if both flags are set: with fast on but canFast off they stay, so a
    // leftover option can't hide them.
    exchanger.SetElementGroupActive(m_times, !(fast && canFast));
    // Stays on by itself; whether these times appear is decided by the parent group, m_extended.
    exchanger.SetElementGroupActive(m_extendedTimes, true);
    exchanger.EnableElementGroups();
    exchanger.ShowElementGroups();
    // This check box is also in m_fast, so its own state has to be set after the group calls. With
    // canUnidirectional on and fast off it is visible but greyed.
    if (QWidget* unidirectional = GetDlgItem(*ItemWindow(), kUnidirectionalFlyMode)) {
        unidirectional->setVisible(canUnidirectional);
        unidirectional->setEnabled(canUnidirectional && fast);
    }
}
