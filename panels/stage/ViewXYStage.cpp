/*
 * Turns operator input and bus messages into changes of the stage map, and the map's committed
 * target into a stage command. Buttons and the map report through WM_COMMAND, which event() hands
 * to OnCommand; arrows and a typed position shift the target in m_area, and
 * MoveStageToAreaPosition sends it to the stage once the map reports it committed. In the other
 * direction, OnMessage and RefreshFromStage bring the stage's real position and the scan field's
 * size back into the map. Stage access depends on CheckStageInterface, whose flag keeps a lost
 * stage from raising a message on each call. m_nZoomLevel mirrors the map's zoom, so the two have
 * to change together.
 */
#include "panels/stage/ViewXYStage.h"

#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelMicroscope.h"
#include "automation/hardware/ModelStage.h"
#include "automation/hardware/StageInterfaces.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/StageCommands.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/ErrorBox.h"
#include "controls/PressBtnCtrl.h"
#include "controls/exchange/ExchangeNotifications.h"
#include "controls/pictures/StageControl.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/XYZStage.h"
#include "dialogs/PanelDialogs.h"
#include "foundation/NumberHelpers.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "jobs/JobMessages.h"
#include "jobs/ModelScanner.h"
#include "jobs/core/ScanModes.h"
#include "panels/core/StageButton.h"
#include "panels/stage/StagePanelParts.h"
#include "panels/stage/ViewXYStageBioMap.h"
#include "platform/UiHooks.h"
#include "proppages/PropSheetSettings.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/settings/ScanFieldMessages.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "workspace/core/ColorFactory.h"
#include "workspace/core/MessageBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <cmath>
#include <vector>

IMPLEMENT_DYNCREATE(CViewXYStage, CObject)

namespace {

// The constructor subscribes with this table and the destructor unsubscribes with it, so the two
// cannot drift apart. A new branch in OnMessage needs its type listed here too, or the message
// does not arrive.
const std::type_info* const kMessages[] = {
    &typeid(TM_SCN_ImageSize),    &typeid(TM_HW_StagePosition), &typeid(TM_HW_CurrentMicroscopeStand),
    &typeid(TM_JobBioMapWorking), &typeid(TM_JobBioMapFinish),  &typeid(TM_SCN_ScanMode),
    &typeid(TM_SCN_Begin),        &typeid(TM_SCN_End),          &typeid(TM_SCN_SectionsCount),
    &typeid(TM_SCN_ScanFormat),   &typeid(TM_HW_Speed),         &typeid(TM_SCN_YBidirectional),
    &typeid(TM_SCN_ScanState)};

// The scan settings that change how long a time lapse over the marked positions takes.
bool ChangesCompleteTime(CLSubscriptive* message) {
    return dynamic_cast<TM_SCN_Begin*>(message) != nullptr ||
           dynamic_cast<TM_SCN_SectionsCount*>(message) != nullptr ||
           dynamic_cast<TM_SCN_ScanFormat*>(message) != nullptr ||
           dynamic_cast<TM_HW_Speed*>(message) != nullptr ||
           dynamic_cast<TM_SCN_YBidirectional*>(message) != nullptr;
}

// Left, top, right and bottom, not a size: the map is 325 - 20 = 305 pixels wide and high.
constexpr RECT kAreaRect{20, 20, 325, 325};
// The part of a travel limit that is kept; the remaining 0.5 % is the margin PullLimitInward takes
// off.
constexpr double kLimitShare = 0.995;
// The map's timer 1 ticks once a second until its delay has run out.
constexpr int32_t kDelayTickMs = 1000;

// Null when there is no hardware model; callers have to test the result.
CModelMicroscope* MicroscopeOrNull() {
    CModelHardware* hardware = TheApplication().GetHardware();
    return hardware ? hardware->GetMicroscope() : nullptr;
}

// Passes a missing microscope on as null, so the constructor can run on a system without a stage.
CModelStage* StageOrNull() {
    CModelMicroscope* microscope = MicroscopeOrNull();
    return microscope ? microscope->GetStageModel() : nullptr;
}

} // namespace

// m_pStage may be null from here on, which is why IsStageUsable tests the pointer before it asks
// the model.
CViewXYStage::CViewXYStage() : m_pStage(StageOrNull()), m_pScanner(TheApplication().GetScanner()) {
    SubscribeDecoupled(*this, kMessages);
    // One tick a second for the remaining-time countdown. The interval is set here, but the timer
    // is not started.
    m_remainingTimeTimer.setInterval(1000);
    connect(&m_remainingTimeTimer, &QTimer::timeout, this, [this] { OnTimer(kRemainingTimeTimerId); });
    SetSeriesTakeover(this);
}

CViewXYStage::~CViewXYStage() {
    // Another object may have registered itself since the constructor ran; its registration must
    // not be wiped out by this panel's end.
    if (GetSeriesTakeover() == this)
        SetSeriesTakeover(nullptr);
    if (m_pBioMap) {
        // The scan is asked to stop first, then the page's output choices are handed over, because
        // SaveAll comes after them and would otherwise write without the latest choices.
        m_pBioMap->RequestStop();
        m_pBioMap->SetMergeOutputs(m_nTopo, m_nProj, m_nRaw);
        // A settings file that cannot be written must not escape the panel's end.
        try {
            m_pBioMap->SaveAll();
        } catch (const CLErrorPtr& error) {
            ShowErrorBox(error);
        }
    }
    // Takes the scanner out of the stage loop, so that scans after the panel's end no longer visit
    // the marked positions.
    if (m_bMarkAndFindMode)
        SetMarkAndFindMode(0);
    UnsubscribeAll(*this, kMessages);
}

// A failed CreatePanel returns before the map exists, so m_area stays null; DrawContent and
// RefreshFromStage test for that.
int CViewXYStage::OnCreate() {
    if (CreatePanel(L"Dialog_Stage_Control", kCloseButtonId, kPanelId, kClosedCode) != 0)
        return -1;
    m_area = new CLStageControl(this);
    SetDlgCtrlID(*m_area, kAreaId);
    SetUpStageArea();
    CreateCloseButton(kCloseButtonId);
    CreateButtons();
    // SetUpStageArea has already run this check through GetStageLimits. A stage that was unusable
    // then has set the error flag, so this call does not show the message a second time.
    CheckStageInterface();
    // RECT holds edges while setGeometry takes a width and a height, hence the subtractions.
    m_area->setGeometry(kAreaRect.left, kAreaRect.top, kAreaRect.right - kAreaRect.left,
                        kAreaRect.bottom - kAreaRect.top);
    m_area->show();
    AddHelpWindow(L"__Control_Stage_Area", m_area);
    // A 4 x 4 block of fields fits into the map.
    m_nZoomLevel = m_area->FitZoomForTiles(3, 3);
    RefreshFromStage();
    return 0;
}

// Loads the map with the stage's travel, position and field. The values start at 0 because
// GetStageLimits leaves its arguments untouched when the stage cannot be used. OnUpdatePosition
// calls this again once a lost stage is back, so it must stay repeatable.
void CViewXYStage::SetUpStageArea() {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0, x = 0, y = 0, width = 0, height = 0, depth = 0;
    GetStageLimits(xMin, yMin, xMax, yMax);
    ReadStagePosition(x, y);
    GetScanFieldSize(width, height, depth);
    m_area->SetTravelLimits(xMin, xMax, yMin, yMax);
    m_area->SetUnit(kDefaultUnit);
    m_area->SetBackgroundColour(CColorFactory::kLightBackground);
    m_area->SetAreaColour(RGB(128, 128, 128));
    m_area->SetOutlineColour(0);
    m_area->SetFieldOfViewColour(RGB(234, 58, 28));
    m_area->SetFieldOfViewSize(width, height);
    m_area->SetKeyDelay(1);
    m_area->SetReleaseDelay(1);
    m_area->SetZoom(m_nZoomLevel);
    m_area->SetPosition(x, y, true);
}

void CViewXYStage::CreateButtons() {
    struct SArrow {
        UINT id;
        RECT rect;
        WORD normal, pressed;
    };
    // The ids run in the same order as modes below, which is read with the same index: a row moved
    // here must be moved there as well. m_arrows has room for four.
    static constexpr SArrow arrows[] = {{kUpId, {375, 20, 415, 60}, 931, 926},
                                        {kDownId, {375, 70, 415, 110}, 930, 922},
                                        {kLeftId, {330, 45, 370, 85}, 943, 942},
                                        {kRightId, {420, 45, 460, 85}, 932, 919}};
    static constexpr int32_t modes[] = {CPressBtnCtrl::kModeUp, CPressBtnCtrl::kModeDown,
                                        CPressBtnCtrl::kModeLeft, CPressBtnCtrl::kModeRight};
    for (size_t i = 0; i < std::size(arrows); ++i) {
        const SArrow& arrow = arrows[i];
        m_arrows[i] = new CPressBtnCtrl;
        // The bitmaps when the program has them, else the drawn arrows.
        const bool pictured = !LoadBitmapResource(arrow.normal).isNull();
        m_arrows[i]->Create(arrow.rect.left, arrow.rect.top, arrow.rect.right, arrow.rect.bottom, this,
                            arrow.id, pictured ? CPressBtnCtrl::kModeBitmap : modes[i], arrow.normal,
                            arrow.pressed);
        AddHelpWindow(L"__Button_Arrows", m_arrows[i]);
    }
    struct SButton {
        UINT id;
        RECT rect;
        const wchar_t* caption;
        const wchar_t* help;
    };
    static constexpr SButton buttons[] = {
        {kSetPositionId, {335, 120, 455, 145}, L"__ButtonText_Set_Position", L"__Button_Set_Position"},
        {kUpdatePositionId,
         {335, 150, 455, 175},
         L"__ButtonText_Update_Position",
         L"__Button_Update_Position"},
        {kZeroPositionId, {335, 180, 455, 205}, L"__ButtonText_Set_Zero_Position", L"__Button_Zero_Position"},
        {kSettingsId, {335, 210, 455, 235}, L"__ButtonText_Settings", L"__Button_Settings"}};
    for (size_t i = 0; i < std::size(buttons); ++i) {
        m_buttons[i] = new CStageButton;
        m_buttons[i]->Create(GetHelpText(buttons[i].caption), this, buttons[i].rect, buttons[i].id, 0);
        AddHelpWindow(buttons[i].help, m_buttons[i]);
    }
    CreateTileScanOption();
    // No member keeps the zoom buttons; OnCommand knows them by their ids. Both bitmap arguments
    // are the same, so a pressed button shows the same picture.
    static constexpr struct {
        UINT id;
        RECT rect;
        WORD bitmap;
        const wchar_t* help;
    } zooms[] = {{kZoomInId, {350, 245, 390, 285}, 923, L"__Button_Zoom_In"},
                 {kZoomOutId, {400, 245, 440, 285}, 938, L"__Button_Zoom_Out"}};
    for (const auto& zoom : zooms) {
        auto* button = new CPressBtnCtrl;
        button->Create(zoom.rect.left, zoom.rect.top, zoom.rect.right, zoom.rect.bottom, this, zoom.id,
                       CPressBtnCtrl::kModeBitmap, zoom.bitmap, zoom.bitmap);
        button->SetRepeatInterval(50);
        AddHelpWindow(zoom.help, button);
    }
    CreatePageControls();
    CreateMarkAndFindControls();
}

// The one test of whether m_pStage may be used; it shows no message, so painting code such as
// FormatInAreaUnit can call it freely.
bool CViewXYStage::IsStageUsable() const {
    return m_pStage != nullptr && m_pStage->IsStageAvailable();
}

// Example: the first call without a stage sets the flag and shows a message, and the second finds
// the flag set and just returns false. A call that finds the stage usable clears the flag, so the
// next loss is reported again.
bool CViewXYStage::CheckStageInterface() {
    bool usable = IsStageUsable();
    if (!usable && !m_bStageInterfaceError) {
        // Set before the box opens, so that a call arriving while the box is still up does not
        // open another.
        m_bStageInterfaceError = true;
        const CString caption = GetHelpText(L"__ErrorCaption_Stage_Interface");
        // A stage the operator declined can still be initialised, so this case gets a question;
        // for other causes there is just the error text.
        if (CModelMicroscope* microscope = MicroscopeOrNull(); microscope && microscope->IsStageDeclined())
            usable = OfferStageInitialization(*microscope, caption);
        else
            ShowMessageBox(GetHelpText(L"__ErrorText_Stage_Interface").Str(), caption.GetString(), 0);
    }
    if (usable)
        m_bStageInterfaceError = false;
    return usable;
}

bool CViewXYStage::OfferStageInitialization(CModelMicroscope& microscope, const CString& caption) {
    if (ShowMessageBox(GetHelpText(L"__QuestionText_Stage_Initialize").Str(), caption.GetString(),
                       SMessageBoxStyle::kButtonsYesNo | SMessageBoxStyle::kIconQuestion) !=
        kMessageBoxFirstButton)
        return false;
    try {
        // Lives inside the try block, so the normal cursor is back before the catch shows its
        // error box.
        const platform::WaitCursor wait;
        microscope.InitializeDeclinedStage();
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
    // The stage's own state decides, not the absence of an error.
    return IsStageUsable();
}

void CViewXYStage::OnUpdatePosition() {
    // A stage that could not be used is asked for again, and once it can be, the map takes its travel.
    if (!IsStageUsable()) {
        // Without this reset CheckStageInterface would return false silently, and the operator's
        // request would bring neither a message nor the offer to initialise.
        m_bStageInterfaceError = false;
        if (!CheckStageInterface())
            return;
        SetUpStageArea();
        m_nZoomLevel = m_area->FitZoomForTiles(3, 3);
    }
    RefreshFromStage();
}

// Example with an X travel of 200000 steps: a minimum of -100000 becomes -99500 and a maximum of
// 100000 becomes 99500. A minimum of 0 has no size of its own to take a share of, so it moves by
// 0.5 % of the travel, to 1000.
LONG CViewXYStage::PullLimitInward(LONG value, bool minimum, LONG xTravel) {
    // The kept part is cut to whole steps, so the margin rounds up: 10 steps keep 9 and give a
    // margin of 1. A span above 0 thus yields at least one step.
    const auto share = [](LONG span) { return LONG(span - LONG(span * kLimitShare)); };
    const LONG inward = value == 0 ? share(xTravel) : share(std::labs(value));
    return minimum ? value + inward : value - inward;
}

// Leaves the four values as the caller set them when the stage cannot be used, so callers must
// initialise them.
void CViewXYStage::GetStageLimits(double& xMin, double& yMin, double& xMax, double& yMax) {
    if (!CheckStageInterface())
        return;
    try {
        LONG minimum[3] = {}, maximum[3] = {};
        m_pStage->GetMinPositionSteps(minimum[0], minimum[1], minimum[2]);
        m_pStage->GetMaxPositionSteps(maximum[0], maximum[1], maximum[2]);
        // The X travel also serves the Y limits. With X from 0 to 200000 and Y from 0 to 100000,
        // Y's minimum moves to 1000 and its maximum to 99500.
        const LONG xTravel = maximum[0] - minimum[0];
        // The margin is taken in steps, before the conversion, since PullLimitInward works on
        // whole steps.
        xMin = m_pStage->StepsToPosition(PullLimitInward(minimum[0], true, xTravel), eAxisX);
        yMin = m_pStage->StepsToPosition(PullLimitInward(minimum[1], true, xTravel), eAxisY);
        xMax = m_pStage->StepsToPosition(PullLimitInward(maximum[0], false, xTravel), eAxisX);
        yMax = m_pStage->StepsToPosition(PullLimitInward(maximum[1], false, xTravel), eAxisY);
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
}

// Fills x and y in both outcomes: with the fresh position and true, or with the last one read and
// false. Before a first successful read that last position is 0, 0.
bool CViewXYStage::ReadStagePosition(double& x, double& y) {
    try {
        if (CheckStageInterface()) {
            LONG steps[3] = {};
            m_pStage->GetPositionSteps(steps[0], steps[1], steps[2]);
            // Stored after the read has succeeded, so a read that throws leaves the previous steps
            // in place. Steps and converted positions are kept side by side.
            m_nLastStepsX = steps[0];
            m_nLastStepsY = steps[1];
            m_dLastX = m_pStage->StepsToPosition(steps[0], eAxisX);
            m_dLastY = m_pStage->StepsToPosition(steps[1], eAxisY);
            x = m_dLastX;
            y = m_dLastY;
            return true;
        }
    } catch (const CLErrorPtr& error) {
        // During a scan the stage is busy: the last position stands without a message.
        if (m_pScanner != nullptr && !m_pScanner->IsScanActive()) {
            m_bPositionRequestFailed = true;
            ShowErrorBox(error);
        }
    }
    x = m_dLastX;
    y = m_dLastY;
    return false;
}

void CViewXYStage::GetScanFieldSize(double& width, double& height, double& depth) const {
    width = height = depth = 0.0;
    if (m_pScanner == nullptr)
        return;
    // GetImageSize fills extents and mode together; the place of a dimension in the mode is the
    // index of its extent.
    std::vector<double> extents;
    SScanModes mode;
    m_pScanner->GetImageSize(extents, mode);
    // A dimension the mode lacks, or one without an extent, gives 0. The sign is dropped because
    // the map needs a size: -0.0002 becomes 0.0002.
    const auto extent = [&](uint32_t kind) {
        const int32_t at = mode.FindDimension(kind);
        return at >= 0 && size_t(at) < extents.size() ? std::abs(extents[size_t(at)]) : 0.0;
    };
    width = extent(NDKind::X);
    // In a mode that is neither XY nor XZ, height and depth keep the 0 set at the top and only the
    // width is filled.
    if (mode.IsXY()) {
        height = extent(NDKind::Y);
        depth = extent(NDKind::Z);
    } else if (mode.IsXZ()) {
        depth = extent(NDKind::Z);
        height = extent(NDKind::Y);
    }
}

void CViewXYStage::RefreshFromStage() {
    double x = 0, y = 0;
    if (m_area == nullptr)
        return;
    // Even without a position the texts are repainted, so that they change to the dash when the
    // stage is lost.
    if (!CheckStageInterface() || !ReadStagePosition(x, y)) {
        InvalidateTexts();
        return;
    }
    double width = 0, height = 0, depth = 0;
    GetScanFieldSize(width, height, depth);
    m_area->SetFieldOfViewSize(width, height);
    m_area->SetPosition(x, y, false);
    m_area->Recentre(true);
    InvalidateTexts();
    if (m_bMarkAndFindMode)
        SelectStagePosition();
}

void CViewXYStage::MoveStageToAreaPosition() {
    if (!CheckStageInterface())
        return;
    double x = 0, y = 0;
    m_area->GetPosition(x, y);
    const platform::WaitCursor wait;
    try {
        // The command is created inside the test, so without a command logic there is nothing to
        // release.
        if (CCommandLogic* logic = GetCommandLogic())
            logic->ExecuteAndRelease(new CCmdSetStagePos(x, y, 0.0));
    } catch (const CLErrorPtr& error) {
        ShowHelpText(GetHelpText(L"__ErrorText_Set_Position_Failed"));
        ShowErrorBox(error);
    }
}

bool CViewXYStage::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        // The low word of the parameter carries the control's id and the high word its
        // notification code. Other messages go on to the base class.
        if (message.Message() == WM_COMMAND) {
            OnCommand(LOWORD(message.WParam()), HIWORD(message.WParam()));
            message.SetResult(0);
            return true;
        }
    }
    return CPanelView::event(event);
}

void CViewXYStage::OnCommand(UINT id, UINT code) {
    // A changed target only refreshes the texts, for instance during a drag; the stage moves on
    // the committed notice in the next branch. Merging the two would send a stage command for each
    // intermediate position.
    if (id == kAreaId && code == CLStageControl::kPositionChanged) {
        InvalidateTexts();
    } else if (id == kAreaId && code == CLStageControl::kPositionCommitted) {
        MoveStageToAreaPosition();
        // The arrows and the edits are matched by id range, here 101 to 104 and below 134 to 138,
        // so a new id inside a range would be routed with them.
        InvalidateTexts();
    } else if (id >= kUpId && id <= kRightId && code == CPressBtnCtrl::kCommandCode) {
        OnArrowPressed(id);
    } else if ((id == kZoomInId || id == kZoomOutId) && code == CPressBtnCtrl::kCommandCode) {
        Zoom(id == kZoomInId ? 1 : -1);
    } else if (id == kTileListId && code == CBN_SELCHANGE) {
        OnGotoTilePosition();
    } else if ((id == kMapXId || id == kMapYId) && code == CStageButton::kEditUpdate) {
        OnUpdateMapCount(id == kMapXId);
    } else if (id == kPositionListId && code == CBN_SELCHANGE) {
        OnPositionSelected();
    } else if (id >= kCycleCountId && id <= kWaitSecondsId && code == CStageButton::kEditUpdate) {
        OnMarkAndFindEdit(id);
    } else if (code == CStageButton::kClicked) {
        OnClicked(id);
    }
}

void CViewXYStage::OnClicked(UINT id) {
    switch (id) {
    case kSetPositionId:
        OnSetPosition();
        break;
    case kUpdatePositionId:
        OnUpdatePosition();
        break;
    case kZeroPositionId:
        OnZeroPosition();
        break;
    case kSettingsId:
        OnSettings();
        break;
    case kTileScanOptionId:
        OnTileScanOption();
        break;
    case kMarkTileId:
        OnMarkTilePosition();
        break;
    case kCalculateMapId:
        OnCalculateMap();
        break;
    case kClearTilesId:
        OnClearTilePositions();
        break;
    case kStartId:
        OnStartStop();
        break;
    case kOptionsId:
        // The map scan object may not exist yet, in which case the click does nothing.
        if (m_pBioMap)
            m_pBioMap->ShowProperties(0);
        break;
    case kRawId:
    case kProjId:
    case kTopoId:
        OnOutputChecked(id);
        break;
    default:
        // Ids not named above belong to the Mark and Find page, which has its own dispatch.
        OnMarkAndFindClicked(id);
        break;
    }
}

void CViewXYStage::OnArrowPressed(UINT id) {
    // Moves just the target in the map. The timer started below lets the map's delay run, and the
    // commit that follows it moves the stage, so repeated presses are gathered into one move.
    m_area->NudgePixel(int32_t(id));
    m_area->SetMoved(true);
    m_area->CommitKeyDelay();
    m_area->StartTimer(1, kDelayTickMs);
}

void CViewXYStage::OnSetPosition() {
    double x = 0, y = 0;
    m_area->GetPosition(x, y);
    // The rounded values are kept because the comparison after the dialog needs exactly the
    // numbers it was given. Example: 12.34567 is shown as 12.346; if 12.346 comes back, the target
    // stays at 12.34567.
    const double shownX = RoundToDecimals(m_area->ToDisplayUnit(x), 3);
    const double shownY = RoundToDecimals(m_area->ToDisplayUnit(y), 3);
    CDlgSetValues dialog(this);
    dialog.SetPositions(shownX, shownY);
    dialog.SetUnitText(CString(m_area->GetUnitText()));
    if (dialog.DoModal() != IDOK)
        return;
    // An axis left as shown stays where it is: its shown value is rounded, and moving to it would
    // shift the stage by the rounding.
    const double newX = dialog.GetX() == shownX ? x : m_area->FromDisplayUnit(dialog.GetX());
    const double newY = dialog.GetY() == shownY ? y : m_area->FromDisplayUnit(dialog.GetY());
    if (newX == x && newY == y)
        return;
    // The view follows a position outside it; the move stays inside the travel.
    m_area->SetPosition(newX, newY, false);
    m_area->Recentre(true);
    // The map is put into the state of a move in progress, so that the typed target takes the same
    // delayed commit as an arrow press.
    m_area->SetDragging(true);
    m_area->SetMoved(true);
    m_area->CommitKeyDelay();
    m_area->StartTimer(1, kDelayTickMs);
    InvalidateTexts();
}

// The caller picks the reading by member pointer, so the null test, the failure value and the
// factor of 1000 stand in one place: 0.02 is returned as 20.
double CViewXYStage::ReadSpeed(HRESULT (CModelStage::*read)(EAxisType, double*)) const {
    double speed = 0;
    if (m_pStage == nullptr || FAILED((m_pStage->*read)(eAxisX, &speed)))
        return 0;
    return speed * 1000.0;
}

void CViewXYStage::OnSettings() {
    CPropSheetSettings::SValues values;
    values.unit = m_area->GetUnit();
    double x = 0, y = 0;
    m_area->GetPosition(x, y);
    values.sample = m_area->ToDisplayUnit(x);
    values.minimumSpeed = ReadSpeed(&CModelStage::GetSpeedMin);
    values.maximumSpeed = ReadSpeed(&CModelStage::GetSpeedMax);
    values.actualSpeed = ReadSpeed(&CModelStage::GetSpeed);
    LONG timeout = 0;
    if (m_pStage != nullptr && SUCCEEDED(m_pStage->get_Timeout(&timeout)))
        values.timeout = timeout / 1000;
    values.mouseDelay = m_area->GetReleaseDelay();
    values.keyboardDelay = m_area->GetKeyDelay();
    CPropSheetSettings sheet(QString::fromStdWString(GetHelpText(L"__ButtonText_Settings").Str()), this, 0,
                             values);
    if (sheet.DoModal() != IDOK)
        return;
    m_area->SetUnit(sheet.GetUnitPage().GetUnit());
    if (m_pStage != nullptr)
        m_pStage->SetDisplayUnit(sheet.GetUnitPage().GetUnitText(), sheet.GetUnitPage().GetFactor());
    InvalidateTexts();
    CCommandLogic* logic = GetCommandLogic();
    // Both commands exist before the loop starts, so each pass has to run or release its own. The
    // sheet's values are scaled back here: a speed of 20 goes out as 0.02 and a timeout of 5 as
    // 5000.
    const struct {
        CCommand* command;
        const wchar_t* failure;
    } commands[] = {{new CCmdSetAxisSpeed(sheet.GetSpeedPage().GetActualSpeed() * 0.001),
                     L"__ErrorText_Axis_Speed_Failed"},
                    {new CCmdSetPosTimeout(sheet.GetSpeedPage().GetTimeout() * 1000),
                     L"__ErrorText_Set_Position_Failed"}};
    for (const auto& [command, failure] : commands) {
        if (logic == nullptr) {
            ReleaseCommand(command);
            continue;
        }
        // The try block stands inside the loop, so a speed that cannot be set does not keep the
        // timeout from being sent.
        try {
            logic->ExecuteAndRelease(command);
        } catch (const CLErrorPtr& error) {
            ShowHelpText(GetHelpText(failure));
            ShowErrorBox(error);
        }
    }
    m_area->SetReleaseDelay(sheet.GetDelayPage().GetMouseDelay());
    m_area->SetKeyDelay(sheet.GetDelayPage().GetKeyboardDelay());
}

void CViewXYStage::OnZeroPosition() {
    // During a drag the map's position is still changing and cannot serve as the new origin.
    if (m_area->IsDragging() || m_pStage == nullptr)
        return;
    // Read before SetPosition(0, 0) below overwrites it; AddOffset needs the old target.
    double x = 0, y = 0;
    m_area->GetPosition(x, y);
    try {
        m_pStage->SetZeroPosition();
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
    m_area->AddOffset(x, y);
    m_area->SetPosition(0, 0, false);
    m_area->Recentre(false);
    MoveStageToAreaPosition();
    InvalidateTexts();
}

// Level 1 is the lowest. Example: at 3 a zoom in tries 4, and if ApplyZoom refuses it, the member
// goes back to 3.
void CViewXYStage::Zoom(int32_t step) {
    if (step < 0 && m_nZoomLevel <= 1)
        return;
    double width = 0, height = 0, depth = 0;
    GetScanFieldSize(width, height, depth);
    m_nZoomLevel += step;
    m_area->SetZoom(m_nZoomLevel);
    m_area->SetFieldOfViewSize(width, height);
    if (!m_area->ApplyZoom(true, true))
        m_nZoomLevel -= step;
}

void CViewXYStage::keyPressEvent(QKeyEvent* event) {
    // Only the arrows move the map: any other key the map leaves would come back here through its parent
    // without end.
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) {
        CPanelView::keyPressEvent(event);
        return;
    }
    // With the focus on the map, the following key presses reach it directly and skip this detour.
    // sendEvent returns after the event is handled, so a copy on the stack is enough.
    m_area->setFocus(Qt::OtherFocusReason);
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat());
    QCoreApplication::sendEvent(m_area, &copy);
}

void CViewXYStage::OnMessage(CLSubscriptive* message) {
    if (dynamic_cast<TM_SCN_ImageSize*>(message) != nullptr) {
        // The message serves as a signal; the size itself is read from the scanner, the same way
        // RefreshFromStage gets it.
        double width = 0, height = 0, depth = 0;
        GetScanFieldSize(width, height, depth);
        m_area->SetFieldOfViewSize(width, height);
        if (!m_area->Recentre(false)) {
            // The new field does not fit at this zoom: the whole travel again.
            ShowHelpText(GetHelpText(L"__ErrorText_Out_Of_Range"));
            ShowMessageBox(GetHelpText(L"__ErrorText_Reset_Zoom_Mode").Str(), nullptr, 0);
            m_nZoomLevel = 1;
            m_area->SetZoom(m_nZoomLevel);
            m_area->ApplyZoom(true, true);
        }
    } else if (auto* position = dynamic_cast<TM_HW_StagePosition*>(message)) {
        m_area->SetPosition(position->GetX(), position->GetY(), false);
        m_area->Recentre(false);
        InvalidateTexts();
        if (m_bMarkAndFindMode) {
            // The message's tag is used as the index of the marked position, both in the list and
            // for its settings.
            PositionList()->setCurrentIndex(int(position->GetTag()));
            ShowPositionSettings(position->GetTag());
        }
    } else if (dynamic_cast<TM_HW_CurrentMicroscopeStand*>(message) != nullptr) {
        SendCloseNotice();
    } else if (auto* working = dynamic_cast<TM_JobBioMapWorking*>(message)) {
        OnBioMapWorking(*working);
    } else if (auto* finish = dynamic_cast<TM_JobBioMapFinish*>(message)) {
        OnBioMapFinish(*finish);
    } else if (auto* mode = dynamic_cast<TM_SCN_ScanMode*>(message)) {
        OnScanModeMessage(mode->GetScanMode().m_name);
    } else if (auto* state = dynamic_cast<TM_SCN_ScanState*>(message)) {
        OnScanState(state->GetState());
    } else if (ChangesCompleteTime(message)) {
        OnCompleteTimeChanged();
    }
}

// Needs an existing map, as it reads the position from m_area without a null test. The rectangles
// are the ones DrawContent paints into, so moving a field means changing just the shared constant.
void CViewXYStage::InvalidateTexts() {
    for (const RECT& rect : {kXPositionRect, kYPositionRect, kXRangeRect, kYRangeRect})
        update(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // The position and the ranges are painted: the map, whose field stands there, is named by the
    // position and described by the ranges for whoever reads the screen.
    double x = 0, y = 0;
    m_area->GetPosition(x, y);
    const auto named = [this](const wchar_t* label, const QString& value) {
        return QString::fromStdWString(GetHelpText(label).Str()) + u' ' + value;
    };
    m_area->setAccessibleName(named(L"__StaticText_X_Pos", FormatInAreaUnit(x)) + u' ' +
                              named(L"__StaticText_Y_Pos", FormatInAreaUnit(y)));
    double rangeX = 0, rangeY = 0;
    m_area->GetMaxPosition(rangeX, rangeY);
    m_area->setAccessibleDescription(named(L"__StaticText_X_Range", FormatInAreaUnit(rangeX)) + u' ' +
                                     named(L"__StaticText_Y_Range", FormatInAreaUnit(rangeY)));
}

QString CViewXYStage::FormatInAreaUnit(double metres) const {
    static const wchar_t* const formats[] = {L"%.0f %s", L"%.0f %s", L"%.3f %s", L"%.6f %s", L"%.9f %s"};
    // Without a stage the map holds no position or travel of one: a dash, not the map's own values.
    if (!IsStageUsable())
        return QStringLiteral("\u2013");
    // The unit is an index into formats, so a new unit of the map needs a format here; an index
    // outside gives an empty text. Example with unit 2 as millimetres: 0.0123456 m becomes "12.346
    // mm".
    const int32_t unit = m_area->GetUnit();
    if (unit < 0 || unit >= int32_t(std::size(formats)))
        return {};
    CString text;
    text.Format(formats[unit], m_area->ToDisplayUnit(metres), m_area->GetUnitText().c_str());
    return QString::fromStdWString(text.Str());
}

void CViewXYStage::DrawValue(CDC& dc, const RECT& rect, COLORREF fill, double metres) {
    // The fill comes first and wipes out the previous number; the text is then drawn over it.
    dc.FillSolidRect(rect, fill);
    dc.DrawText(FormatInAreaUnit(metres).toStdWString(), rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CViewXYStage::DrawContent(CDC& dc) {
    // A paint can come while OnCreate has not made the map yet.
    if (m_area == nullptr)
        return;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(0);
    dc.SelectFont(ArialBold(14));
    DrawGroupBox(dc, RECT{30, 330, 260, 395}, GetHelpText(L"__BorderText_Current_Position"));
    dc.DrawText(GetHelpText(L"__StaticText_X_Pos").Str(), RECT{40, 340, 95, 360},
                DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    dc.DrawText(GetHelpText(L"__StaticText_Y_Pos").Str(), RECT{40, 370, 95, 390},
                DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    double x = 0, y = 0;
    // Painted from the map's target, not from the stage, so during a drag or a pending move the
    // numbers run ahead of the stage.
    m_area->GetPosition(x, y);
    dc.SelectFont(ArialBold(14));
    DrawValue(dc, kXPositionRect, RGB(160, 160, 160), x);
    DrawValue(dc, kYPositionRect, RGB(160, 160, 160), y);
    dc.SelectFont(ArialBold(10));
    DrawGroupBox(dc, RECT{280, 345, 470, 395}, GetHelpText(L"__BorderText_Virtual_Range"));
    dc.DrawText(GetHelpText(L"__StaticText_X_Range").Str(), RECT{290, 355, 335, 370},
                DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    dc.DrawText(GetHelpText(L"__StaticText_Y_Range").Str(), RECT{290, 375, 335, 390},
                DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    double rangeX = 0, rangeY = 0;
    m_area->GetMaxPosition(rangeX, rangeY);
    DrawValue(dc, kXRangeRect, RGB(200, 200, 200), rangeX);
    DrawValue(dc, kYRangeRect, RGB(200, 200, 200), rangeY);
    // The pages paint over the same context after the basic panel, and just while their option is
    // on; the option captions below are drawn in both cases.
    if (m_bTileScanMode)
        DrawTileScanPage(dc);
    if (m_bMarkAndFindMode)
        DrawMarkAndFindPage(dc);
    DrawOptionCaptions(dc);
    DrawMarkAndFindCaption(dc);
}
