// The Mark and Find page of the XY stage panel: marked stage positions with their own z stacks and
// time lapses, shown and edited here, saved and loaded as position files; the page's options become
// the scanner's stage loop and scan mode.

#include "panels/stage/ViewXYStage.h"

#include "automation/ModelApplication.h"
#include "automation/core/StagePoint.h"
#include "automation/hardware/ModelStage.h"
#include "automation/hardware/StageInterfaces.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/ScanSettingCommands.h"
#include "commands/core/ErrorBox.h"
#include "controls/pictures/StageControl.h"
#include "foundation/LTime.h"
#include "foundation/gui/ControlId.h"
#include "jobs/ModelScanner.h"
#include "panels/stage/StagePanelParts.h"
#include "panels/stage/ViewXYStageBioMap.h"
#include "platform/DialogHook.h"
#include "platform/UiHooks.h"
#include "scanning/settings/XYStageConfigurator.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/ValueFormatHelper.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <span>

namespace {

// The option's box and its caption lie side by side, 5 pixels apart. The caption is painted by
// DrawMarkAndFindCaption, so both rectangles must be moved together.
constexpr RECT kOptionBox{335, 315, 350, 330};
constexpr RECT kOptionCaption{355, 315, 455, 330};
// Description and pattern are separated by a bar and the list ends with two, the form the Windows
// file dialogs expect.
constexpr const wchar_t* kPositionFilter = L"XML-File (*.xml) | *.xml||";
constexpr const wchar_t* kMicrons = L"\u00B5m";

// Selects the creation call in CreateMarkAndFindControls; a new kind needs a case there.
enum class EKind { Button, List, Edit, Check, CheckWithText, Radio };

struct SMarkAndFindControl {
    UINT id;
    EKind kind;
    const wchar_t* caption;
    const wchar_t* help;
};

// Each row becomes one hidden control. A new control also needs a place in LayoutMarkAndFindPage,
// which looks up every id of this table, and a case in OnMarkAndFindClicked if clicking it should
// do something.
constexpr SMarkAndFindControl kControls[] = {
    {CViewXYStage::kMarkId, EKind::Button, L"Mark", L"__Button_MarkandFind_AddPos"},
    {CViewXYStage::kNextId, EKind::Button, L"Next", L"__Button_MarkandFind_NextPos"},
    {CViewXYStage::kClearId, EKind::Button, L"Clear", L"__Button_MarkandFind_RemovePos"},
    {CViewXYStage::kPositionListId, EKind::List, L"Goto Pos", L"__Button_MarkandFind_GoPos"},
    {CViewXYStage::kClearAllId, EKind::Button, L"Clear All", L"__Button_MarkandFind_ClearAll"},
    {CViewXYStage::kBetweenStacksId, EKind::Radio, L"ChangePosbStacks", L"__Button_MarkandFind_PosbStacks"},
    {CViewXYStage::kBetweenFramesId, EKind::Radio, L"ChangePosbFrames", L"__Button_MarkandFind_Posbframes"},
    {CViewXYStage::kStackApplyId, EKind::Button, L"Apply", L"__Button_MarkandFind_StackSet"},
    {CViewXYStage::kCycleApplyId, EKind::Button, L"Apply", L"__Button_MarkandFind_CycleSet"},
    {CViewXYStage::kCycleCountId, EKind::Edit, L"Count", L"__Button_MarkandFind_CycleCount"},
    {CViewXYStage::kCycleMinutesId, EKind::Edit, L"TimeMin", L"__Button_MarkandFind_CycleMin"},
    {CViewXYStage::kCycleSecondsId, EKind::Edit, L"TimeSec", L"__Button_MarkandFind_CycleSec"},
    {CViewXYStage::kWaitMinutesId, EKind::Edit, L"WaitTimeMin", L"__Button_MarkandFind_WaitTimeMin"},
    {CViewXYStage::kWaitSecondsId, EKind::Edit, L"WaitTimeSec", L"__Button_MarkandFind_WaitTimeSec"},
    {CViewXYStage::kSeparateCyclesId, EKind::Check, L"TMLEACHPOS", L"__Button_MarkandFind_SeparateCycles"},
    {CViewXYStage::kSaveId, EKind::Button, L"Save", L"__Button_MarkandFind_SavePos"},
    {CViewXYStage::kLoadId, EKind::Button, L"Load", L"__Button_MarkandFind_LoadPos"},
    {CViewXYStage::kUseXYOnlyId, EKind::Check, L"Use xy only", L"__Button_MarkandFind_UseXYOnly"},
    {CViewXYStage::kSameStackId, EKind::Check, L"Same stack", L"__Button_MarkandFind_SameStack"},
    {CViewXYStage::kDoNotUseId, EKind::Check, L"DoNotUse", L"__Button_MarkandFind_DoNotUse"},
    {CViewXYStage::kZStacksId, EKind::CheckWithText, L"Z-Stacks", L"__Button_MarkandFind_ZStack"},
    {CViewXYStage::kTimeLapseId, EKind::CheckWithText, L"Time Lapse", L"__Button_MarkandFind_TimeLapse"},
    {CViewXYStage::kWaitBetweenLapsesId, EKind::Check, L"WaitbLapse",
     L"__Button_MarkandFind_TimeLapse_WaitLapse"},
    {CViewXYStage::kSameSettingsId, EKind::Check, L"SameSettings",
     L"__Button_MarkandFind_TimeLapse_SameSettings"},
    {CViewXYStage::kXZModeId, EKind::Check, L"Use xz-mode", L"__Button_MarkandFind_Use_XZ_Mode"}};

// A cycle or waiting time split into whole minutes and the seconds beyond them.
void SplitMinutes(double totalSeconds, LONG& minutes, double& seconds) {
    // The fraction is cut off before the integer division, and the seconds keep it: 150.5 s gives
    // 150 / 60 = 2 minutes and 150.5 - 120 = 30.5 seconds.
    minutes = LONG(totalSeconds) / 60;
    seconds = totalSeconds - 60.0 * minutes;
}

// Only the milliseconds are padded: 1 h, 5 min, 3 s and 7 ms read "1:5:3:007".
CString TimeText(LONG hours, LONG minutes, LONG seconds, LONG milliseconds) {
    CString text;
    text.Format(L"%0d:%0d:%0d:%03d", hours, minutes, seconds, milliseconds);
    return text;
}

// A length of the z positioner in micrometres: "%.2f " and the unit.
CString LengthText(double value, const CString& unit) {
    // The conversion returns value and unit together, and the text uses the returned unit, so
    // number and unit always belong to each other.
    const SConvertedValue shown = CValueFormatHelper::ConvertLength(value, unit, kMicrons);
    CString text;
    text.Format(L"%.2f %s", shown.value, shown.unit.GetString());
    return text;
}

// Adding 0.5 rounds to the nearest millisecond: 90.25 s becomes 90250 ms, hence 1 min, 30 s and
// 250 ms. The hours are not reduced to a day, so 25 hours are held as wHour 25 and only the time
// fields are filled.
SYSTEMTIME SecondsAsTime(double seconds) {
    SYSTEMTIME time{};
    const auto milliseconds = int64_t(seconds * 1000.0 + 0.5);
    time.wHour = WORD(milliseconds / 3600000);
    time.wMinute = WORD(milliseconds / 60000 % 60);
    time.wSecond = WORD(milliseconds / 1000 % 60);
    time.wMilliseconds = WORD(milliseconds % 1000);
    return time;
}

// Run here, not through the command logic: the page's choice is no operator command of its own. The
// command shows a mode the settings refuse.
void RunScanModeCommand(const CString& name) {
    CCmdSetScanMode command(name);
    command.Execute(true);
}

// The inverse of SecondsAsTime; the date fields are ignored. 1 h, 1 min, 30 s and 250 ms give 3600
// + 60 + 30 + 0.25 = 3690.25.
double TimeAsSeconds(const SYSTEMTIME& time) {
    return time.wHour * 3600.0 + time.wMinute * 60.0 + time.wSecond + time.wMilliseconds / 1000.0;
}

// The labels of the page's columns: what follows a column starts beyond its widest text.
constexpr const wchar_t* kZStackLabels[] = {L"Begin:", L"End:", L"Total:", L"Sections:"};
// These label arrays are measured for the layout and also drawn by MarkAndFindTexts. A longer text
// therefore moves the edits and boxes beside it without further changes.
constexpr const wchar_t* kCycleLabels[] = {L"Cycle Count:", L"Cycle Time:"};
constexpr const wchar_t* kTimeLabels[] = {L"Complete Time: ", L"Remaining Time:"};
constexpr const wchar_t* kSeparateCycleLabels[] = {L"Waiting time between position",
                                                   L"Use same settings for each position"};

// A column's width in bold Arial of that height: the least width given, or the widest text's.
int32_t LabelColumnWidth(int32_t fontHeight, int32_t leastWidth, std::span<const wchar_t* const> texts) {
    // Measured in the same bold font that DrawMarkAndFindPage selects; another font here would let
    // texts run into the controls beside them.
    const QFontMetrics metrics(ToQFont(ArialBold(fontHeight)));
    int32_t width = leastWidth;
    for (const wchar_t* text : texts)
        width = std::max(width, int32_t(metrics.horizontalAdvance(QString::fromWCharArray(text))));
    return width;
}

// The offset from the time-lapse group's left at which the cycle row's edits start.
int32_t CycleEditsOffset() {
    // Label inset 20, the label column, then a gap of 5. With labels no wider than 60 the edits
    // start at 85. LayoutMarkAndFindPage places the edits by it and MarkAndFindTexts the units.
    return 20 + LabelColumnWidth(10, 60, kCycleLabels) + 5;
}

// The offset from the time-lapse group's left at which the complete and remaining times' boxes start.
int32_t TimeBoxesOffset() {
    // Inset 55, column, gap 5: at the least width of 80 the boxes start at 140.
    return 55 + LabelColumnWidth(10, 80, kTimeLabels) + 5;
}

// The time-lapse group's width for its widest row, with a margin before its frame.
int32_t TimeLapseGroupWidth() {
    // The right ends of three rows are compared: the indented labels, the cycle edits up to the
    // seconds unit (155 beyond their start) and the time boxes (80 wide). At least widths these
    // are 230, 240 and 220, so the group is 240 + 10 = 250 wide.
    const int32_t separateCycles = 55 + LabelColumnWidth(10, 175, kSeparateCycleLabels);
    return std::max({separateCycles, CycleEditsOffset() + 155, TimeBoxesOffset() + 80}) + 10;
}

// The positions group's columns beside the list: Clear to Load, then the options with their labels.
int32_t ButtonsColumn(const RECT& positions, int32_t listWidth) {
    // The list starts 20 inside the group, so 30 leaves a gap of 10 between it and the buttons.
    return positions.left + 30 + listWidth;
}
int32_t OptionsColumn(const RECT& positions, int32_t listWidth) {
    // The buttons are 100 wide, which leaves 30 before the options. A wider list pushes both
    // columns to the right.
    return ButtonsColumn(positions, listWidth) + 130;
}

} // namespace

// The controls are made once with empty rectangles and kept hidden; LayoutMarkAndFindPage gives
// them their places. The option's own check box is not put in m_markAndFindControls, so
// HideMarkAndFindPage leaves it visible.
void CViewXYStage::CreateMarkAndFindControls() {
    m_markAndFindOption = new CStageButton;
    m_markAndFindOption->CreatePlainCheckBox(L"Mark and Find", this, kOptionBox, kMarkAndFindOptionId);
    AddHelpWindow(L"__Button_MarkAndFind", m_markAndFindOption->GetControl());
    for (const SMarkAndFindControl& control : kControls) {
        auto* holder = new CStageButton;
        const RECT none{};
        switch (control.kind) {
        case EKind::Button:
            holder->Create(control.caption, this, none, control.id, 0);
            break;
        case EKind::List:
            holder->CreateDropDownList(control.caption, this, none, control.id);
            break;
        case EKind::Edit:
            holder->CreateEdit(control.caption, this, none, control.id);
            break;
        case EKind::Check:
            holder->CreatePlainCheckBox(control.caption, this, none, control.id);
            break;
        case EKind::CheckWithText:
            holder->CreateCheckBox(control.caption, this, none, control.id);
            break;
        case EKind::Radio:
            holder->CreateRadioButton(control.caption, this, none, control.id);
            break;
        }
        Window(*holder).hide();
        m_markAndFindControls.push_back(holder);
    }
}

// A missing control, or one that is no button, counts as unchecked.
bool CViewXYStage::IsChecked(UINT id) const {
    const auto* button = qobject_cast<const QAbstractButton*>(GetDlgItem(*this, id));
    return button != nullptr && button->isChecked();
}

void CViewXYStage::SetChecked(UINT id, bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(*this, id)))
        button->setChecked(checked);
}

QComboBox* CViewXYStage::PositionList() const {
    return qobject_cast<QComboBox*>(GetDlgItem(*this, kPositionListId));
}

// The result is -1 when nothing is selected, and callers test for that before using it as a stage
// point index. The list control must already exist.
LONG CViewXYStage::SelectedPosition() const {
    return PositionList()->currentIndex();
}

// 0 switches the scanner's stage loop off; the other modes used here, 1, 2 and 4, are chosen in
// ApplyMarkAndFindOptions.
void CViewXYStage::SetMarkAndFindMode(LONG mode) {
    if (m_pScanner != nullptr)
        m_pScanner->SetStageValue(CXYStageConfigurator::kStageModeValue, mode);
}

// Entering the page locks the tile scan option, widens the panel, lays out the controls and hands
// the page's options to the scanner; leaving it undoes these steps. The check boxes keep their
// state while the page is closed, so entering shows the parts that belong to the boxes still
// checked.
void CViewXYStage::OnMarkAndFindOption() {
    if (m_bPositionRequestFailed) {
        ShowMessageBox(kPositionRequestFailed, nullptr, kWarningStyle);
        return;
    }
    m_bMarkAndFindMode = IsChecked(kMarkAndFindOptionId);
    if (m_bMarkAndFindMode) {
        EnableControl(kTileScanOptionId, false);
        // Measured once and kept in listWidth, because leaving the page must take back exactly the
        // width added here. Measuring again could give another number once the stage limits have
        // changed.
        m_markAndFind.listWidth = PositionListWidth();
        WidenPanel(kMarkAndFindWidening + m_markAndFind.listWidth - kPositionListLeastWidth);
        LayoutMarkAndFindPage();
        // All dependent controls are hidden first; the tests below then show those whose check
        // boxes are set.
        ShowControls({kBetweenStacksId, kBetweenFramesId, kStackApplyId, kCycleApplyId, kCycleCountId,
                      kCycleMinutesId, kCycleSecondsId, kWaitMinutesId, kWaitSecondsId, kSeparateCyclesId,
                      kSameStackId, kWaitBetweenLapsesId, kSameSettingsId},
                     false);
        RebuildPositionList();
        if (IsChecked(kZStacksId))
            ShowZStackChoices(true);
        if (IsChecked(kTimeLapseId))
            ShowCycleControls(true);
        // This also makes the panel taller, so the same two conditions are tested on leaving to
        // take the height back.
        if (IsChecked(kSeparateCyclesId) && IsChecked(kTimeLapseId))
            ShowWaitTimeControls(true);
        if (m_pScanner != nullptr)
            m_pScanner->SetStageOption(CXYStageConfigurator::kKeepCurrentZOption, IsChecked(kUseXYOnlyId));
        ChooseScanMode();
        if (!m_pBioMap)
            m_pBioMap = std::make_unique<CViewXYStageBioMap>();
        // The scans at the positions build no merged images.
        m_pBioMap->GetMergeOutputs(m_nTopo, m_nProj, m_nRaw);
        // The former switches were read into m_nTopo, m_nProj and m_nRaw just before, as this call
        // overwrites them. They are put back when the page is left.
        m_pBioMap->SetMergeOutputs(0, 0, 0);
        ApplyMarkAndFindOptions();
    } else {
        HideMarkAndFindPage();
        // The extra height was given only with both boxes checked, so it is taken back under the
        // same condition.
        if (IsChecked(kTimeLapseId) && IsChecked(kSeparateCyclesId))
            ShowWaitTimeControls(false);
        // The scanner must stop visiting the marked positions before the tile scan option becomes
        // available again.
        SetMarkAndFindMode(0);
        EnableControl(kTileScanOptionId, true);
        WidenPanel(-(kMarkAndFindWidening + m_markAndFind.listWidth - kPositionListLeastWidth));
        if (m_pBioMap)
            m_pBioMap->SetMergeOutputs(m_nTopo, m_nProj, m_nRaw);
    }
    TheApplication().UpdateGUI();
}

// Computes the three group rectangles first, since the controls, the painted labels and the frames
// are all placed from them. It must run after the panel has been widened, because it starts from
// the current client size.
void CViewXYStage::LayoutMarkAndFindPage() {
    // QRect's right and bottom are the last pixel inside, so 1 is added below to get the exclusive
    // edges a RECT uses.
    const QRect client = rect();
    RECT& p = m_markAndFind.positions;
    p = RECT{kXRangeRect.right + 30, 25, client.right() + 1 - 25, 160};
    // The groups part left of the middle, further when the time-lapse group's texts need it.
    const int32_t m = std::min(p.left + (p.right - p.left) / 2 - 25, p.right - TimeLapseGroupWidth() - 5);
    // With p.left 500 and p.right 1000 the middle gives 725. If the time-lapse group needs 300,
    // the other bound is 1000 - 300 - 5 = 695 and wins, so that group runs from 700 to 1000 and
    // this one ends at 690.
    m_markAndFind.zStacks = RECT{p.left, p.bottom + 10, m - 5, client.bottom() + 1 - 80};
    m_markAndFind.timeLapse = RECT{m + 5, p.bottom + 10, p.right, client.bottom() + 1 - 80};
    const RECT& z = m_markAndFind.zStacks;
    const RECT& t = m_markAndFind.timeLapse;
    const int32_t cycleEdits = t.left + CycleEditsOffset();
    const int32_t list = m_markAndFind.listWidth, buttons = ButtonsColumn(p, list),
                  options = OptionsColumn(p, list);
    // The last column tells whether the control belongs to the basic page. Those with false only
    // get their place here and are shown later by the methods for z stacks, cycles and waiting
    // times.
    const struct {
        UINT id;
        int32_t left, top, width, height;
        bool shown;
    } places[] = {{kMarkId, p.left + 20, p.top + 10, 100, 25, true},
                  {kPositionListId, p.left + 20, p.top + 65, list, 22, true},
                  {kNextId, p.left + 20, p.top + 100, 100, 25, true},
                  {kClearId, buttons, p.top + 10, 100, 25, true},
                  {kClearAllId, buttons, p.top + 40, 100, 25, true},
                  {kSaveId, buttons, p.top + 70, 100, 25, true},
                  {kLoadId, buttons, p.top + 100, 100, 25, true},
                  {kUseXYOnlyId, options, p.top + 35, 25, 25, true},
                  {kDoNotUseId, options, p.top + 65, 25, 25, true},
                  {kXZModeId, options, p.top + 95, 25, 25, true},
                  {kZStacksId, p.left + 20, p.bottom + 15, 130, 25, true},
                  {kTimeLapseId, m + 10, p.bottom + 15, 130, 25, true},
                  {kBetweenStacksId, z.left + 20, p.bottom + 148, 20, 20, false},
                  {kBetweenFramesId, z.left + 100, p.bottom + 148, 20, 20, false},
                  {kSameStackId, z.left + 20, p.bottom + 175, 20, 20, false},
                  {kStackApplyId, z.right - 65, z.bottom - 25, 60, 20, false},
                  {kCycleCountId, cycleEdits, p.bottom + 100, 50, 20, false},
                  {kCycleMinutesId, cycleEdits, p.bottom + 125, 50, 20, false},
                  {kCycleSecondsId, cycleEdits + 85, p.bottom + 125, 50, 20, false},
                  {kSeparateCyclesId, t.left + 20, p.bottom + 160, 15, 15, false},
                  {kWaitBetweenLapsesId, t.left + 35, p.bottom + 185, 15, 15, false},
                  {kSameSettingsId, t.left + 35, p.bottom + 205, 15, 15, false},
                  {kWaitMinutesId, t.left + 20, p.bottom + 250, 50, 20, false},
                  {kWaitSecondsId, t.left + 100, p.bottom + 250, 50, 20, false},
                  {kCycleApplyId, t.right - 65, t.bottom - 25, 60, 20, false}};
    for (const auto& place : places) {
        QWidget* window = GetDlgItem(*this, place.id);
        window->setGeometry(place.left, place.top, place.width, place.height);
        if (place.shown)
            window->show();
    }
    for (UINT id : {kPositionListId, kZStacksId, kTimeLapseId, kCycleCountId, kCycleMinutesId,
                    kCycleSecondsId, kWaitMinutesId, kWaitSecondsId})
        GetDlgItem(*this, id)->setFont(PageFont());
    // Each opening starts with position changes between stacks. The choice between frames is
    // disabled until Same stack is checked.
    SetChecked(kBetweenStacksId, true);
    SetChecked(kBetweenFramesId, false);
    GetDlgItem(*this, kBetweenFramesId)->setEnabled(false);
    // The lower captions stay empty until a position is shown, since their frames appear only with
    // their check boxes.
    SetGroupCaptions(L"Positions", L"", L"");
    for (const SMarkAndFindControl& control : kControls) {
        // The help area is resized to the control's new size; only where that reports false is it
        // added.
        QWidget* window = GetDlgItem(*this, control.id);
        if (!SetHelpRegionRect(control.help, RECT{0, 0, window->width(), window->height()}))
            AddHelpWindow(control.help, window);
    }
    update();
}

// The timer is stopped first so that no tick updates texts of a closed page.
void CViewXYStage::HideMarkAndFindPage() {
    m_remainingTimeTimer.stop();
    for (CStageButton* holder : m_markAndFindControls) {
        Window(*holder).hide();
        Window(*holder).setGeometry(0, 0, 0, 0);
    }
}

// The repaint is needed because labels and frames are painted by the panel, not by the controls,
// and appear with the same choices.
void CViewXYStage::ShowControls(std::initializer_list<UINT> ids, bool show) {
    for (UINT id : ids)
        GetDlgItem(*this, id)->setVisible(show);
    update();
}

void CViewXYStage::ShowZStackChoices(bool show) {
    ShowControls({kBetweenStacksId, kBetweenFramesId, kStackApplyId, kSameStackId}, show);
}

// Separate cycles cannot be combined with changing positions between frames, so their box is
// disabled while that choice is set.
void CViewXYStage::ShowCycleControls(bool show) {
    ShowControls({kCycleApplyId, kCycleCountId, kCycleMinutesId, kCycleSecondsId, kSeparateCyclesId}, show);
    if (show)
        GetDlgItem(*this, kSeparateCyclesId)->setEnabled(!IsChecked(kBetweenFramesId));
}

// The size changes by a fixed amount relative to the present one, so each call with true needs
// exactly one with false. Two calls in the same direction would leave the panel too tall or too
// short. Callers therefore test that both time lapse and separate cycles are checked.
void CViewXYStage::ShowWaitTimeControls(bool show) {
    const int32_t growth = show ? kWaitTimeGrowth : -kWaitTimeGrowth;
    if (QWidget* frame = parentWidget())
        frame->resize(frame->width(), frame->height() + growth);
    // The frame was resized just before; the panel follows by the same amount, and the stored
    // client rectangle and close button are then brought in line with it.
    setGeometry(0, 0, width(), height() + growth);
    StoreClientRect();
    PlaceCloseButton();
    // The stored group rectangle grows as well, since the frame is painted from it and the Apply
    // button hangs on its lower right corner.
    RECT& t = m_markAndFind.timeLapse;
    t.bottom += growth;
    ShowControls({kWaitMinutesId, kWaitSecondsId, kWaitBetweenLapsesId, kSameSettingsId}, show);
    GetDlgItem(*this, kCycleApplyId)->setGeometry(t.right - 65, t.bottom - 25, 60, 20);
}

void CViewXYStage::EnableWaitTimeEdits(bool enable) {
    for (UINT id : {kWaitMinutesId, kWaitSecondsId})
        GetDlgItem(*this, id)->setEnabled(enable);
}

void CViewXYStage::EnableCycleEdits(bool enable) {
    for (UINT id : {kCycleCountId, kCycleMinutesId, kCycleSecondsId})
        GetDlgItem(*this, id)->setEnabled(enable);
}

// Derives the scanner's stage loop from the check boxes alone, so it can be called after any
// change and in any order. It needs both scanner and stage and does nothing without them.
void CViewXYStage::ApplyMarkAndFindOptions() {
    if (m_pScanner == nullptr || m_pStage == nullptr)
        return;
    try {
        // Returns before the placement and the switch are touched, so they keep their last values
        // until the box is cleared and this method runs again.
        if (IsChecked(kDoNotUseId)) {
            SetMarkAndFindMode(0);
            return;
        }
        const bool zStacks = IsChecked(kZStacksId), timeLapse = IsChecked(kTimeLapseId);
        const bool frames = IsChecked(kBetweenFramesId), separate = IsChecked(kSeparateCyclesId);
        // Applies only with z stacks: 2 when all positions share the scanner's stack, 4 when each
        // has its own. Without z stacks the mode is 1.
        const LONG stackMode = IsChecked(kSameStackId) ? 2 : 4;
        // The first matching case wins. Z stacks between frames without separate cycles give 1,
        // also with a time lapse; a time lapse between stacks without separate cycles gives 2.
        // Separate cycles, or no time lapse with changes between stacks, leave 3.
        LONG change = 3;
        if (zStacks && frames && !(timeLapse && separate))
            change = 1;
        else if (timeLapse && !separate)
            change = 2;
        m_pScanner->SetStageValue(CXYStageConfigurator::kPlacementValue, change);
        SetMarkAndFindMode(zStacks ? stackMode : 1);
        // On only when each position brings its own cycle settings; with the same settings for
        // all, the scanner's values are used.
        m_pStage->SetStagePointSwitchA(timeLapse && separate && !IsChecked(kSameSettingsId));
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
}

// The xz box decides first, then the time lapse. Z stacks matter only with a time lapse: without
// one the name is xyz whether or not they are checked.
void CViewXYStage::ChooseScanMode() {
    const bool timeLapse = IsChecked(kTimeLapseId);
    CString& name = m_markAndFind.scanModeName;
    if (IsChecked(kXZModeId))
        name = timeLapse ? L"xzt" : L"xzy";
    else if (!timeLapse)
        name = L"xyz";
    else
        name = IsChecked(kZStacksId) ? L"xyzt" : L"xyt";
    // The name is kept in the page even when no command runs, because OnScanModeMessage compares
    // later choices with it. A mode already in force is not set again.
    if (m_pScanner == nullptr || m_pScanner->GetScanMode().CompareNoCase(name) == 0)
        return;
    RunScanModeCommand(name);
}

void CViewXYStage::SetGroupCaptions(const CString& positions, const CString& zStacks,
                                    const CString& timeLapse) {
    // The order is the one DrawMarkAndFindPage reads: positions, z stacks, time lapse.
    m_markAndFind.captions[0] = positions;
    m_markAndFind.captions[1] = zStacks;
    m_markAndFind.captions[2] = timeLapse;
}

// Fills the texts and edits from the marked position where it has settings of its own, otherwise
// from the scanner. An index of -1 means no position is selected, and the scanner's values are
// shown.
void CViewXYStage::ShowPositionSettings(LONG index) {
    if (m_pScanner == nullptr || m_pStage == nullptr)
        return;
    SMarkAndFind& page = m_markAndFind;
    try {
        SStagePoint record;
        // The index is tested first, so the stage is not asked for point -1.
        const bool exists = index >= 0 && m_pStage->GetStagePoint(index, record);
        // Three cases for the cycles: the position's own, the scanner's when its time dimension
        // index is 3 or 4, or else the numbers already in the page, which are just shown again.
        if (IsChecked(kSeparateCyclesId) && index >= 0 && !IsChecked(kSameSettingsId)) {
            page.cycleCount = record.CycleCount;
            SplitMinutes(record.CycleTime, page.cycleMinutes, page.cycleSeconds);
        } else if (const LONG t = m_pScanner->GetTimeDimensionIndex(); t == 3 || t == 4) {
            m_pScanner->GetTimePeriod(page.cyclePeriod, page.cycleCount, page.totalPeriod);
            SplitMinutes(TimeAsSeconds(page.cyclePeriod), page.cycleMinutes, page.cycleSeconds);
        }
        const auto show = [this](UINT id, const QString& text) {
            qobject_cast<QLineEdit*>(GetDlgItem(*this, id))->setText(text);
        };
        show(kCycleCountId, QString::number(page.cycleCount));
        show(kCycleMinutesId, QString::number(page.cycleMinutes));
        show(kCycleSecondsId, QString::asprintf("%.2f", page.cycleSeconds));
        // Waiting times are kept per position, so without one the edits and numbers stay as they
        // are.
        if (index >= 0) {
            SplitMinutes(record.WaitTime, page.waitMinutes, page.waitSeconds);
            show(kWaitMinutesId, QString::number(page.waitMinutes));
            show(kWaitSecondsId, QString::asprintf("%.2f", page.waitSeconds));
        }
        const CString unit = m_pScanner->GetZPositionUnit();
        CString sectionsText;
        // With the same stack for all, or without a position, the scanner's begin and end marks
        // are shown instead of the record's.
        if (!IsChecked(kSameStackId) && index >= 0) {
            // A position whose stack was never applied has no meaningful limits and shows dashes.
            if (record.ValidStack) {
                const double begin = m_pScanner->GetZPosition(record.Begin, true);
                const double end = m_pScanner->GetZPosition(record.End, true);
                page.begin = LengthText(begin, unit);
                page.end = LengthText(end, unit);
                // The end may lie below the beginning, so the total is taken as an absolute
                // length.
                page.total = LengthText(std::abs(end - begin), unit);
                sectionsText.Format(L"%6d", record.Sections);
                page.sections = sectionsText;
            } else {
                page.begin = page.end = page.total = page.sections = L"-";
            }
        } else {
            const double begin = m_pScanner->GetZPosition(m_pScanner->GetBeginMark(), true);
            const double end = m_pScanner->GetZPosition(m_pScanner->GetEndMark(), true);
            page.begin = LengthText(begin, unit);
            page.end = LengthText(end, unit);
            page.total = LengthText(std::abs(end - begin), unit);
            sectionsText.Format(L"%6d", m_pScanner->GetSections());
            page.sections = sectionsText;
        }
        // The stored z height is shown only when it is in use; with xy only, or without a stored
        // point, the present height of the z positioner is shown.
        if (!IsChecked(kUseXYOnlyId) && exists) {
            CString text;
            text.Format(L"%.2f %s", m_pStage->ZToMicrons(record.PosZNonStage, index), kMicrons);
            page.zValue = text;
        } else {
            page.zValue = LengthText(m_pScanner->GetZPosition(m_pScanner->QueryZPositioner(), true), unit);
        }
        // Positions are counted from 1 on screen and from 0 in the stage: index 0 reads "Position
        // 1". Without an index no number is given.
        CString caption = L"Position";
        if (index >= 0)
            caption.Format(L"Position%4d", index + 1);
        SetGroupCaptions(caption, caption, caption);
        update();
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
}

// The stage works out the length of the whole series from the period and the count, so it is
// called after anything that changes cycles, separate cycles or the positions' use.
void CViewXYStage::UpdateCompleteTime() {
    if (!IsChecked(kTimeLapseId) || m_pStage == nullptr || m_pScanner == nullptr)
        return;
    const LONG t = m_pScanner->GetTimeDimensionIndex();
    // The scanner's period per cycle is used with a time dimension index of 3 or 4, otherwise the
    // total period.
    const SYSTEMTIME& period = t == 3 || t == 4 ? m_markAndFind.cyclePeriod : m_markAndFind.totalPeriod;
    SStageSeriesDuration complete;
    // The period is passed in milliseconds: 2 min 30 s is 150 s, hence 150000.
    m_pStage->GetStagePointRecord(complete, LONG(TimeAsSeconds(period) * 1000.0), m_markAndFind.cycleCount);
    m_markAndFind.completeTime =
        TimeText(complete.hours, complete.minutes, complete.seconds, complete.milliseconds);
    ShowPositionSettings(SelectedPosition());
}

void CViewXYStage::UpdateRemainingTime() {
    if (!IsChecked(kTimeLapseId) || m_pScanner == nullptr)
        return;
    // Rounded to whole milliseconds before splitting. 90061.5 s become 25 h, 1 min, 1 s and 500
    // ms, shown as "25:1:1:500".
    const auto milliseconds = int64_t(m_pScanner->GetRemainingTime().GetSeconds() * 1000.0 + 0.5);
    // Whole hours: a time lapse may run beyond a day.
    m_markAndFind.remainingTime = TimeText(LONG(milliseconds / 3600000), LONG(milliseconds / 60000 % 60),
                                           LONG(milliseconds / 1000 % 60), LONG(milliseconds % 1000));
    // Only the box itself is repainted, as this runs on each timer tick.
    const RECT box = RemainingTimeBox();
    update(box.left, box.top, box.right - box.left, box.bottom - box.top);
}

// Painting and the partial repaint both take the box from here; if they differed, old digits would
// remain on screen.
RECT CViewXYStage::RemainingTimeBox() const {
    const RECT& p = m_markAndFind.positions;
    const RECT& t = m_markAndFind.timeLapse;
    const int32_t left = t.left + TimeBoxesOffset();
    return RECT{left, p.bottom + 70, left + 80, p.bottom + 85};
}

// State 3 starts the repeating update and every other state stops it. The text is refreshed once
// in both cases, so the value at the end of a run is shown too.
void CViewXYStage::OnScanState(LONG state) {
    if (!m_bMarkAndFindMode || m_pStage == nullptr || m_pScanner == nullptr || !IsChecked(kTimeLapseId))
        return;
    if (state == 3)
        m_remainingTimeTimer.start();
    else
        m_remainingTimeTimer.stop();
    UpdateRemainingTime();
}

// The panel may receive other timers' ids here, which are ignored.
void CViewXYStage::OnTimer(UINT id) {
    if (id == kRemainingTimeTimerId)
        UpdateRemainingTime();
}

void CViewXYStage::ClearMarkAndFindTexts() {
    SMarkAndFind& page = m_markAndFind;
    // Only the edits are emptied. The numbers behind them stay in m_markAndFind, and OnApplyCycles
    // reads those, not the edits.
    if (IsChecked(kTimeLapseId))
        for (UINT id : {kCycleCountId, kCycleMinutesId, kCycleSecondsId, kWaitMinutesId, kWaitSecondsId})
            qobject_cast<QLineEdit*>(GetDlgItem(*this, id))->clear();
    page.zValue.Empty();
    if (IsChecked(kZStacksId)) {
        for (CString* text :
             {&page.begin, &page.end, &page.total, &page.sections, &page.completeTime, &page.remainingTime})
            text->Empty();
    }
    update();
}

// The stage's list is the source; the combo box is emptied and filled from it, so indexes in both
// agree. Marking, clearing and loading rely on that agreement.
void CViewXYStage::RebuildPositionList() {
    RefreshFromStage();
    QComboBox* list = PositionList();
    list->clear();
    if (m_pStage == nullptr)
        return;
    try {
        LONG x = 0, y = 0, z = 0;
        m_pStage->GetPositionSteps(x, y, z);
        CStagePointList points;
        m_pStage->GetStagePointList(points);
        for (size_t i = 0; i < points.size(); ++i) {
            const CString text = PositionEntry(LONG(i), points[i].PosX, points[i].PosY);
            list->insertItem(int(i), QString::fromStdWString(text.Str()));
            // Steps are compared exactly, so an entry is selected only when the stage stands on
            // it. If several points share the place, the last one stays selected.
            if (points[i].PosX == x && points[i].PosY == y)
                list->setCurrentIndex(int(i));
        }
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
}

// The number is counted from 1 and metres become micrometres: index 0 at 0.0012 m and -0.0005 m
// reads "1:(1200.0,-500.0)". The stage must exist; callers have tested it.
CString CViewXYStage::PositionEntry(LONG index, LONG stepsX, LONG stepsY) const {
    CString text;
    text.Format(L"%d:(%.1f,%.1f)", index + 1, m_pStage->StepsToPosition(stepsX, eAxisX) * 1e6,
                m_pStage->StepsToPosition(stepsY, eAxisY) * 1e6);
    return text;
}

// The widest entry is estimated from the stage's limits, so the list need not be resized when
// positions are added.
int32_t CViewXYStage::PositionListWidth() const {
    // Shown as 99, the widest number with two digits, because the entry adds 1.
    constexpr LONG kMeasuredIndex = 98;
    const QComboBox* list = PositionList();
    if (m_pStage == nullptr || list == nullptr)
        return kPositionListLeastWidth;
    int widest = 0;
    try {
        LONG minimum[3] = {}, maximum[3] = {};
        m_pStage->GetMinPositionSteps(minimum[0], minimum[1], minimum[2]);
        m_pStage->GetMaxPositionSteps(maximum[0], maximum[1], maximum[2]);
        // All four corners of the travel range are tried: the extremes have the most digits, and a
        // minus sign can make the smaller one wider.
        for (const LONG x : {minimum[0], maximum[0]})
            for (const LONG y : {minimum[1], maximum[1]})
                widest = std::max(widest, list->fontMetrics().horizontalAdvance(QString::fromStdWString(
                                              PositionEntry(kMeasuredIndex, x, y).Str())));
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
    // The text alone is not enough: the style adds the room for its frame and arrow.
    QStyleOptionComboBox option;
    option.initFrom(list);
    const QSize needed =
        list->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, list->height()), list);
    return std::max(kPositionListLeastWidth, int32_t(needed.width()));
}

// Follows a stage movement: the first point at the last known steps is selected. Without one, -1
// clears the selection and the captions lose their number.
void CViewXYStage::SelectStagePosition() {
    if (m_pStage == nullptr)
        return;
    CStagePointList points;
    m_pStage->GetStagePointList(points);
    int found = -1;
    for (size_t i = 0; i < points.size() && found < 0; ++i)
        if (points[i].PosX == m_nLastStepsX && points[i].PosY == m_nLastStepsY)
            found = int(i);
    PositionList()->setCurrentIndex(found);
    CString caption = L"Position";
    if (found >= 0)
        caption.Format(L"Position%4d", found + 1);
    SetGroupCaptions(caption, caption, caption);
}

// Buttons that act at once have a method each. Check boxes and radio buttons share
// OnMarkAndFindOptionChanged, which reads their new state from the control. The edits and the
// position list have no case here.
void CViewXYStage::OnMarkAndFindClicked(UINT id) {
    switch (id) {
    case kMarkAndFindOptionId:
        OnMarkAndFindOption();
        break;
    case kMarkId:
        OnMarkPosition();
        break;
    case kNextId:
        OnNextPosition();
        break;
    case kClearId:
        OnClearPosition();
        break;
    case kClearAllId:
        OnClearPositionList();
        break;
    case kSaveId:
        OnSavePositions();
        break;
    case kLoadId:
        OnLoadPositions();
        break;
    case kStackApplyId:
        OnApplyZStack();
        break;
    case kCycleApplyId:
        OnApplyCycles();
        break;
    case kUseXYOnlyId:
    case kSeparateCyclesId:
    case kBetweenStacksId:
    case kBetweenFramesId:
    case kSameStackId:
    case kDoNotUseId:
    case kZStacksId:
    case kTimeLapseId:
    case kWaitBetweenLapsesId:
    case kSameSettingsId:
    case kXZModeId:
        OnMarkAndFindOptionChanged(id);
        break;
    default:
        break;
    }
}

void CViewXYStage::OnMarkPosition() {
    if (!m_bMarkAndFindMode || m_pStage == nullptr || m_pScanner == nullptr)
        return;
    try {
        // The stage takes the position itself and returns its index; the point is read back so
        // that the entry shows the steps really stored.
        const LONG index = m_pStage->AddCurrentPositionAsStagePoint();
        SStagePoint record;
        if (m_pStage->GetStagePoint(index, record)) {
            const CString text = PositionEntry(index, record.PosX, record.PosY);
            QComboBox* list = PositionList();
            // Index 0 means the stage's list was empty, so entries still in the box belong to no
            // point and are dropped.
            if (index == 0)
                list->clear();
            list->insertItem(int(index), QString::fromStdWString(text.Str()));
            list->setCurrentIndex(int(index));
            RefreshFromStage();
            ShowPositionSettings(index);
            if (const LONG t = m_pScanner->GetTimeDimensionIndex(); (t == 3 || t == 4) && index >= 0)
                EnableCycleEdits(true);
        }
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
    TheApplication().UpdateGUI();
}

void CViewXYStage::OnNextPosition() {
    if (!m_bMarkAndFindMode || m_pStage == nullptr || m_pScanner == nullptr)
        return;
    const platform::WaitCursor wait;
    QComboBox* list = PositionList();
    LONG index = list->currentIndex();
    if (index != -1 && list->count() >= 1) {
        // Steps round the list: with 3 entries, index 2 goes to (2 + 1) % 3 = 0.
        index = (index + 1) % list->count();
        list->setCurrentIndex(int(index));
        try {
            m_pStage->GoToStagePoint(index, 0);
        } catch (const CLErrorPtr& error) {
            ShowErrorBox(error);
        }
    }
    // Runs also when the movement failed or nothing was selected; -1 then shows the scanner's own
    // settings.
    ShowPositionSettings(index);
}

void CViewXYStage::OnPositionSelected() {
    if (!m_bMarkAndFindMode || m_pStage == nullptr || m_pScanner == nullptr)
        return;
    const platform::WaitCursor wait;
    // Selecting an entry moves the stage, so code that only means to mark an entry must set the
    // index without coming through here.
    const LONG index = SelectedPosition();
    if (index == -1 || PositionList()->count() < 1)
        return;
    try {
        m_pStage->GoToStagePoint(index, 0);
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
    ShowPositionSettings(index);
}

void CViewXYStage::OnClearPosition() {
    if (!m_bMarkAndFindMode || m_pStage == nullptr || m_pScanner == nullptr)
        return;
    // The points are left alone while a scan runs, since it visits them by this list.
    if (m_pScanner->IsScanRunning()) {
        ShowMessageBox(L"Stop scan...", nullptr, kWarningStyle);
        return;
    }
    const LONG index = SelectedPosition();
    if (index >= 0) {
        // Entry and stage point are removed under the same index. The entries behind it still
        // carry their old numbers, which is why the list is rebuilt below.
        PositionList()->removeItem(int(index));
        try {
            m_pStage->RemoveStagePointAt(index);
        } catch (const CLErrorPtr& error) {
            ShowErrorBox(error);
        }
        if (index == 0)
            EnableWaitTimeEdits(false);
    }
    SetGroupCaptions(L"Positions", L"Z-Stacks", L"Time Lapse");
    ClearMarkAndFindTexts();
    RebuildPositionList();
    TheApplication().UpdateGUI();
}

void CViewXYStage::OnClearPositionList() {
    if (!m_bMarkAndFindMode || m_pStage == nullptr || m_pScanner == nullptr)
        return;
    if (m_pScanner->IsScanRunning()) {
        ShowMessageBox(L"Stop scan...", nullptr, kWarningStyle);
        return;
    }
    m_pStage->RemoveAllStagePoints();
    PositionList()->clear();
    SetGroupCaptions(L"Positions", L"Z-Stacks", L"Time Lapse");
    ClearMarkAndFindTexts();
    // The list is already empty; rebuilding it also refreshes the panel from the stage.
    RebuildPositionList();
    TheApplication().UpdateGUI();
}

void CViewXYStage::OnSavePositions() {
    if (!m_bMarkAndFindMode || m_pStage == nullptr || m_pScanner == nullptr)
        return;
    platform::FileDialogOptions options;
    options.open = false;
    options.title = L"Save As";
    options.filter = kPositionFilter;
    options.defaultExtension = L"XML";
    options.overwritePrompt = true;
    std::wstring chosen;
    if (platform::DoFileDialog(options, chosen) != IDOK)
        return;
    // A new name gets a folder of its own beside the chosen place; every path stays absolute and the
    // process's current directory is never changed.
    std::filesystem::path target = std::filesystem::absolute(std::filesystem::path(chosen));
    // Choosing "scans/run.xml" where no such file exists saves to "scans/run/run.xml". An existing
    // file is overwritten where it is, so saving again does not nest folders.
    if (!std::filesystem::exists(target)) {
        const std::filesystem::path folder = target.parent_path() / target.stem();
        std::error_code error;
        // A failure to make the folder does not throw and is not tested here; the user is told by
        // the outcome of the save.
        std::filesystem::create_directories(folder, error);
        target = folder / target.filename();
    }
    try {
        if (!m_pStage->SaveStagePoints(CString::FromUtf8(target.string())))
            ShowMessageBox(L"Saving file failed.", nullptr, kWarningStyle);
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
}

void CViewXYStage::OnLoadPositions() {
    if (!m_bMarkAndFindMode || m_pStage == nullptr || m_pScanner == nullptr)
        return;
    platform::FileDialogOptions options;
    options.title = L"Open";
    options.filter = kPositionFilter;
    options.pathMustExist = true;
    std::wstring chosen;
    if (platform::DoFileDialog(options, chosen) != IDOK)
        return;
    // Stays false when the stage throws, so an error box is then followed by the general message,
    // and the shown list is left as it was.
    bool loaded = false;
    try {
        loaded = m_pStage->LoadStagePoints(
            CString::FromUtf8(std::filesystem::absolute(std::filesystem::path(chosen)).string()));
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
    if (!loaded) {
        ShowMessageBox(L"Loading file failed.", nullptr, kWarningStyle);
        return;
    }
    // The entries come from the stage after loading, not from the file, so the box shows what the
    // stage accepted.
    RebuildPositionList();
    TheApplication().UpdateGUI();
}

// Copies the scanner's present stack into the selected position. Only that position changes; the
// others keep their own stacks.
void CViewXYStage::OnApplyZStack() {
    const LONG index = SelectedPosition();
    SStagePoint record;
    if (index < 0 || m_pStage == nullptr || m_pScanner == nullptr || !m_pStage->GetStagePoint(index, record))
        return;
    try {
        // Both ends must be set for a stack to exist. Otherwise the record is stored back with the
        // stack it had.
        if (m_pScanner->IsBeginSet() && m_pScanner->IsEndSet()) {
            record.Begin = m_pScanner->GetBeginMark();
            record.End = m_pScanner->GetEndMark();
            record.ValidStack = true;
            record.StepSize = m_pScanner->GetStepSize().GetValue();
            record.Sections = m_pScanner->GetSections();
            record.PosZNonStage = m_pScanner->QueryZPositioner();
            record.ZMode = m_pScanner->GetZUseMode();
        }
        // The update is given only the index and so works on the stored point; the record has to
        // be replaced before it.
        m_pStage->ReplaceStagePoint(index, record);
        if (m_pStage->UpdateStagePointStacks(index))
            ShowPositionSettings(index);
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
}

void CViewXYStage::OnApplyCycles() {
    if (m_pStage == nullptr || m_pScanner == nullptr)
        return;
    SMarkAndFind& page = m_markAndFind;
    const LONG index = SelectedPosition();
    // Taken from the numbers that OnMarkAndFindEdit stored: 2 min and 30.5 s give 150.5 s. An edit
    // with unreadable text therefore applies the last valid number.
    const double cycleTime = page.cycleMinutes * 60.0 + page.cycleSeconds;
    const double waitTime = page.waitMinutes * 60.0 + page.waitSeconds;
    SStagePoint record;
    const bool separate = IsChecked(kSeparateCyclesId);
    try {
        // Two targets: with separate cycles and own settings the selected position's record is
        // changed, otherwise the scanner's common period.
        if (index >= 0 && separate && !IsChecked(kSameSettingsId)) {
            if (m_pStage->GetStagePoint(index, record)) {
                record.CycleCount = page.cycleCount;
                record.CycleTime = cycleTime;
                // Without a wait between lapses the record keeps its former waiting time.
                if (IsChecked(kWaitBetweenLapsesId))
                    record.WaitTime = waitTime;
                try {
                    m_pStage->ReplaceStagePoint(index, record);
                    m_pStage->UpdateStagePointStacks(index);
                } catch (const CLErrorPtr& error) {
                    // The point's own store failing leaves the rest of the command to run.
                    ShowErrorBox(error);
                }
            }
        } else {
            // The scanner takes a period only with a time dimension index of 3 or 4; in other
            // modes nothing is set.
            if (const LONG t = m_pScanner->GetTimeDimensionIndex(); t == 3 || t == 4) {
                page.cyclePeriod = SecondsAsTime(cycleTime);
                m_pScanner->SetTimePeriod(page.cyclePeriod, page.cycleCount, page.totalPeriod, 3);
            }
            // Even with common cycle settings the waiting time belongs to the position, so it
            // still goes into the selected record.
            if (separate && IsChecked(kWaitBetweenLapsesId) && index >= 0 &&
                m_pStage->GetStagePoint(index, record)) {
                record.WaitTime = waitTime;
                m_pStage->ReplaceStagePoint(index, record);
            }
        }
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
        return;
    }
    // The period or the record has just changed, so the series' length is asked for again before
    // the page is shown.
    UpdateCompleteTime();
    ShowPositionSettings(index);
    GetDlgItem(*this, kCycleApplyId)->setFocus();
}

// Each case first brings dependent controls into a permitted state and then passes the result to
// the scanner. ApplyMarkAndFindOptions reads the check boxes, so it has to follow any SetChecked
// that should count.
void CViewXYStage::OnMarkAndFindOptionChanged(UINT id) {
    const bool checked = IsChecked(id);
    switch (id) {
    case kUseXYOnlyId:
        EnableWaitTimeEdits(!checked);
        if (m_pScanner != nullptr)
            m_pScanner->SetStageOption(CXYStageConfigurator::kKeepCurrentZOption, checked);
        break;
    case kBetweenStacksId:
        EnableWaitTimeEdits(checked);
        // Acts only when this choice is being set; when it is cleared, the case for frames does
        // the work.
        if (checked) {
            ApplyMarkAndFindOptions();
            if (IsChecked(kTimeLapseId))
                GetDlgItem(*this, kSeparateCyclesId)->setEnabled(true);
        }
        break;
    case kBetweenFramesId:
        EnableWaitTimeEdits(!checked);
        ApplyMarkAndFindOptions();
        // Separate cycles need whole stacks at each position, so the box is disabled while
        // positions change between frames.
        if (checked && IsChecked(kTimeLapseId))
            GetDlgItem(*this, kSeparateCyclesId)->setEnabled(false);
        break;
    case kWaitBetweenLapsesId:
        EnableWaitTimeEdits(checked);
        if (m_pStage != nullptr)
            m_pStage->SetStagePointSwitchB(checked);
        break;
    case kSeparateCyclesId:
        // The box is shown only during a time lapse, so one change of height per click stays
        // balanced with the time-lapse case and with leaving the page.
        ShowWaitTimeControls(checked);
        if (checked)
            EnableWaitTimeEdits(IsChecked(kWaitBetweenLapsesId));
        ApplyMarkAndFindOptions();
        UpdateCompleteTime();
        break;
    case kSameStackId:
        // One common stack makes changing between frames possible and leaves nothing to apply per
        // position, so the stack's Apply button goes.
        if (checked) {
            GetDlgItem(*this, kBetweenFramesId)->setEnabled(true);
            GetDlgItem(*this, kStackApplyId)->hide();
        } else {
            // Positions with their own stacks cannot be changed between frames, so the choice
            // falls back to stacks before the options are applied.
            GetDlgItem(*this, kBetweenFramesId)->setEnabled(false);
            SetChecked(kBetweenFramesId, false);
            SetChecked(kBetweenStacksId, true);
            GetDlgItem(*this, kStackApplyId)->show();
            ApplyMarkAndFindOptions();
            if (IsChecked(kTimeLapseId))
                GetDlgItem(*this, kSeparateCyclesId)->setEnabled(true);
        }
        // The z box changes its source with this option, from the position's stack to the
        // scanner's or back.
        ShowPositionSettings(SelectedPosition());
        ApplyMarkAndFindOptions();
        break;
    case kDoNotUseId:
        if (checked) {
            // The page and its list stay open; only the scanner stops using the positions.
            SetMarkAndFindMode(0);
        } else {
            ApplyMarkAndFindOptions();
            UpdateCompleteTime();
        }
        TheApplication().UpdateGUI();
        break;
    case kZStacksId:
        ChooseScanMode();
        ShowZStackChoices(checked);
        if (m_pScanner != nullptr) {
            // Without z stacks the scan runs one section; the operator's count comes back with them.
            if (checked) {
                // A count other than 1 was set in the meantime and is kept. Switching off with 20
                // sections saves 20 and sets 1; switching on finds 1 and sets 20 again, provided
                // both marks are still set.
                if (m_pScanner->GetSections() == 1 && m_pScanner->IsBeginSet() && m_pScanner->IsEndSet() &&
                    m_markAndFind.savedSections >= 1)
                    m_pScanner->SetSections(m_markAndFind.savedSections);
            } else {
                m_markAndFind.savedSections = m_pScanner->GetSections();
                // A single section needs no change and is just remembered.
                if (m_markAndFind.savedSections >= 2)
                    m_pScanner->SetSections(1);
            }
            ApplyMarkAndFindOptions();
            ShowPositionSettings(SelectedPosition());
        }
        break;
    case kTimeLapseId:
        ChooseScanMode();
        ApplyMarkAndFindOptions();
        if (checked) {
            ShowCycleControls(true);
            // The panel grows here only if the waiting times are to be seen; the branch for
            // switching off takes the height back under the same test.
            if (IsChecked(kSeparateCyclesId))
                ShowWaitTimeControls(true);
            UpdateCompleteTime();
        } else {
            if (IsChecked(kSeparateCyclesId))
                ShowWaitTimeControls(false);
            ShowCycleControls(false);
        }
        break;
    case kSameSettingsId:
        ApplyMarkAndFindOptions();
        // The selected position's cycles become the common ones: they are passed to the scanner so
        // that all positions run with them.
        if (checked && m_pScanner != nullptr && m_pStage != nullptr) {
            SStagePoint record;
            const LONG index = SelectedPosition();
            if (index >= 0 && m_pStage->GetStagePoint(index, record)) {
                try {
                    m_markAndFind.cyclePeriod = SecondsAsTime(record.CycleTime);
                    // A local copy, so cycleCount in the page changes only after the scanner has
                    // accepted the call.
                    LONG count = record.CycleCount;
                    m_pScanner->SetTimePeriod(m_markAndFind.cyclePeriod, count, m_markAndFind.totalPeriod, 3);
                    m_markAndFind.cycleCount = count;
                } catch (const CLErrorPtr&) {
                    // The position's own settings stay; the complete time follows what the scanner has.
                }
            }
        }
        UpdateCompleteTime();
        break;
    case kXZModeId:
        // The xz mode excludes z stacks and always keeps the present z, so both boxes are set
        // accordingly and locked.
        if (checked) {
            SetChecked(kZStacksId, false);
            ShowZStackChoices(false);
            GetDlgItem(*this, kZStacksId)->setEnabled(false);
            if (!IsChecked(kUseXYOnlyId)) {
                SetChecked(kUseXYOnlyId, true);
                // Setting the box alone would not tell the scanner, so its case is run directly.
                // This goes one level deep, as that case calls nothing back.
                OnMarkAndFindOptionChanged(kUseXYOnlyId);
            }
            GetDlgItem(*this, kUseXYOnlyId)->setEnabled(false);
        } else {
            // Leaving the mode only unlocks the boxes; z stacks stay off and xy only stays on
            // until the operator changes them.
            GetDlgItem(*this, kUseXYOnlyId)->setEnabled(true);
            GetDlgItem(*this, kZStacksId)->setEnabled(true);
        }
        ChooseScanMode();
        ApplyMarkAndFindOptions();
        ShowPositionSettings(SelectedPosition());
        break;
    default:
        break;
    }
}

// Turns the text into the page's number while the operator types. Nothing reaches the scanner or a
// position before OnApplyCycles.
void CViewXYStage::OnMarkAndFindEdit(UINT id) {
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(*this, id));
    const std::string text = edit->text().trimmed().toStdString();
    double value = 0;
    // Reads the longest valid number at the start, with a decimal point whatever the locale: "12a"
    // gives 12. Spaces are trimmed beforehand, since from_chars does not skip them.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || text.empty()) {
        // The waiting seconds keep what stands before the caret.
        if (id == kWaitSecondsId)
            edit->setText(edit->text().left(edit->cursorPosition()));
        else if (!edit->text().isEmpty())
            edit->clear();
        // The number stored before stays in force when the text cannot be read.
        return;
    }
    // Clamped before the whole minutes and counts are taken, so a long number cannot wrap.
    const auto whole = [](double number) {
        // Converting a double outside the range of LONG is undefined in C++. 1e12 becomes the
        // largest LONG, and 2.7 becomes 2, as the fraction is cut off.
        return LONG(std::clamp(number, double(std::numeric_limits<LONG>::min()),
                               double(std::numeric_limits<LONG>::max())));
    };
    SMarkAndFind& page = m_markAndFind;
    switch (id) {
    case kCycleCountId:
        page.cycleCount = whole(value);
        break;
    case kCycleMinutesId:
        page.cycleMinutes = whole(value);
        break;
    case kCycleSecondsId:
        page.cycleSeconds = value;
        break;
    case kWaitMinutesId:
        page.waitMinutes = whole(value);
        break;
    case kWaitSecondsId:
        page.waitSeconds = value;
        break;
    default:
        break;
    }
}

// Collects every painted text with its place, and DrawMarkAndFindPage draws the list. The offsets
// repeat those in LayoutMarkAndFindPage, so a control moved there needs its label moved here.
std::vector<CViewXYStage::SPageText> CViewXYStage::MarkAndFindTexts() const {
    const SMarkAndFind& page = m_markAndFind;
    const RECT& p = page.positions;
    const RECT& z = page.zStacks;
    const RECT& t = page.timeLapse;
    const bool zStacks = IsChecked(kZStacksId), timeLapse = IsChecked(kTimeLapseId);
    const bool separate = IsChecked(kSeparateCyclesId);
    std::vector<SPageText> texts;
    // A label from (left, top) over at least that width, widened to its text.
    const auto label = [&texts](const wchar_t* text, int32_t fontHeight, int32_t left, int32_t top,
                                int32_t leastWidth, int32_t height) {
        // Returns the right edge actually used, so a value box can start behind a label however
        // wide its font turns out.
        const int32_t width = LabelColumnWidth(fontHeight, leastWidth, std::span(&text, 1));
        texts.push_back({text, fontHeight, RECT{left, top, left + width, top + height}, EPageText::Label});
        return left + width;
    };
    const auto value = [&texts](const CString& text, const RECT& box) {
        texts.push_back({text, 10, box, EPageText::Value});
    };
    const auto centred = [&texts](const wchar_t* text, const RECT& place) {
        texts.push_back({text, 10, place, EPageText::Unit});
    };
    if (timeLapse) {
        label(L"Timelapse at each position", 10, t.left + 45, p.bottom + 160, 135, 35);
        if (separate) {
            label(kSeparateCycleLabels[0], 10, t.left + 55, p.bottom + 185, 155, 35);
            label(kSeparateCycleLabels[1], 10, t.left + 55, p.bottom + 205, 175, 35);
        }
    }
    // The option boxes are 25 wide, so their labels start right beside them.
    const int32_t options = OptionsColumn(p, page.listWidth) + 25;
    label(L"Use xy only", 10, options, p.top + 40, 75, 25);
    label(L"Do not use", 10, options, p.top + 65, 85, 15);
    label(L"position list", 10, options, p.top + 80, 85, 15);
    label(L"Use xz mode", 10, options, p.top + 100, 75, 25);
    label(L"Find Position:", 12, p.left + 20, p.top + 40, 100, 15);
    const int32_t zRight = label(L"Z-Position", 12, options, p.top + 10, 65, 40);
    value(page.zValue, RECT{zRight, p.top + 10, zRight + 70, p.top + 25});
    if (zStacks) {
        const CString* values[] = {&page.begin, &page.end, &page.total, &page.sections};
        // One width for all four labels keeps the value boxes in a straight column.
        const int32_t width = LabelColumnWidth(10, 45, kZStackLabels);
        for (int i = 0; i < 4; ++i) {
            // Rows are 20 apart, starting 45 below the positions group: the fourth, with i = 3,
            // lies at 45 + 60 = 105.
            const int32_t y = p.bottom + 45 + 20 * i;
            const int32_t boxLeft = label(kZStackLabels[i], 10, z.left + 20, y, width, 25) + 10;
            value(*values[i], RECT{boxLeft, y, boxLeft + 70, y + 15});
        }
        label(L"Change Positions between:", 10, z.left + 20, p.bottom + 135, 220, 15);
        label(L"Stacks", 10, z.left + 40, p.bottom + 150, 40, 15);
        label(L"Frames", 10, z.left + 120, p.bottom + 150, 40, 15);
        label(L"Same Stack", 10, z.left + 40, p.bottom + 177, 120, 15);
    }
    if (timeLapse) {
        const int32_t width = LabelColumnWidth(10, 60, kCycleLabels);
        label(kCycleLabels[0], 10, t.left + 20, p.bottom + 100, width, 25);
        label(kCycleLabels[1], 10, t.left + 20, p.bottom + 125, width, 25);
        const int32_t edits = t.left + CycleEditsOffset();
        // The minutes edit ends at 50 and the seconds edit covers 85 to 135, so the units fill the
        // gaps at 55 to 80 and 135 to 155.
        centred(L"min", RECT{edits + 55, p.bottom + 125, edits + 80, p.bottom + 150});
        centred(L"s", RECT{edits + 135, p.bottom + 125, edits + 155, p.bottom + 150});
        if (separate) {
            label(L"Time interval at each position:", 10, t.left + 20, p.bottom + 230, 180, 25);
            // Minutes occupy 20 to 70 and seconds 100 to 150 from the group's left; each unit
            // stands behind its edit.
            centred(L"min", RECT{t.left + 75, p.bottom + 250, t.left + 95, p.bottom + 270});
            centred(L"s", RECT{t.left + 150, p.bottom + 250, t.left + 170, p.bottom + 270});
        }
        const int32_t timeWidth = LabelColumnWidth(10, 80, kTimeLabels);
        label(kTimeLabels[0], 10, t.left + 55, p.bottom + 50, timeWidth, 15);
        label(kTimeLabels[1], 10, t.left + 55, p.bottom + 70, timeWidth, 15);
        // The complete time takes its left and right edges from this box too, which keeps the two
        // times aligned.
        const RECT remainingBox = RemainingTimeBox();
        value(page.completeTime, RECT{remainingBox.left, p.bottom + 50, remainingBox.right, p.bottom + 65});
        value(page.remainingTime, remainingBox);
    }
    return texts;
}

// Frames and texts depend on the same check boxes as the controls, so a change of those needs a
// repaint, which ShowControls requests.
void CViewXYStage::DrawMarkAndFindPage(CDC& dc) {
    const SMarkAndFind& page = m_markAndFind;
    DrawGroupBox(dc, page.positions, page.captions[0]);
    if (IsChecked(kZStacksId))
        DrawGroupBox(dc, page.zStacks, page.captions[1]);
    if (IsChecked(kTimeLapseId))
        DrawGroupBox(dc, page.timeLapse, page.captions[2]);
    for (const SPageText& text : MarkAndFindTexts()) {
        dc.SelectFont(ArialBold(text.fontHeight));
        // The grey ground is filled before the text is drawn, as it would cover the text
        // otherwise.
        if (text.kind == EPageText::Value)
            dc.FillSolidRect(text.place, RGB(200, 200, 200));
        // Labels start at their left edge; values and units are centred in their boxes.
        const UINT alignment = text.kind == EPageText::Label ? DT_LEFT : DT_CENTER;
        dc.DrawText(text.text.Str(), text.place, alignment | DT_SINGLELINE);
    }
}

void CViewXYStage::DrawMarkAndFindCaption(CDC& dc) {
    dc.SelectFont(ArialBold(12));
    dc.DrawText(L"Mark and Find", kOptionCaption, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void CViewXYStage::OnScanModeMessage(const CString& modeName) {
    // While the page runs the scans, its scan mode stands against other choices.
    if (!m_bMarkAndFindMode || m_pScanner == nullptr || m_pStage == nullptr)
        return;
    // A message naming the page's own mode runs no command. A stage mode of 0, as with Do not use,
    // means the positions are not being scanned, and another choice is then accepted.
    if (modeName != m_markAndFind.scanModeName &&
        m_pScanner->GetStageValue(CXYStageConfigurator::kStageModeValue) != 0) {
        RunScanModeCommand(m_markAndFind.scanModeName);
    }
}

// Asks the stage again only while the page is open with a time lapse and the scanner's stage loop
// is on; otherwise the shown time is left as it is.
void CViewXYStage::OnCompleteTimeChanged() {
    if (m_bMarkAndFindMode && m_pScanner != nullptr && m_pStage != nullptr && IsChecked(kTimeLapseId) &&
        m_pScanner->GetStageValue(CXYStageConfigurator::kStageModeValue) != 0)
        UpdateCompleteTime();
}
