/*
 * Sets up the scan settings responder, keeps its state in step with the hardware and takes it down
 * again. The constructor creates the configurators and subscribes to the bus, but most work waits
 * for Initialize, which reads the device state, builds the mode list and registers the responder
 * for other code to find. Before that, some methods throw through CheckInitialized while others
 * answer with false or 0, and bus messages are dropped. Device calls go through the shared low
 * level. Changes of stand and objective are first held under a lock and taken over later by
 * HandlePendingHardwareChange.
 */
#include "scanning/settings/ScanSettingsResponder.h"

#include "devices/framework/DeviceMessages.h"
#include "devices/logical/AiryDiscConfigurator.h"
#include "devices/logical/DetectionUnitMessages.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Filter.h"
#include "devices/logical/FilterWheel.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/Objective.h"
#include "devices/logical/Rotator.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/QuantityRange.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDTimeInfo.h"
#include "platform/UiHooks.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/configurators/HighLevelXYZCalibration.h"
#include "scanning/configurators/YSelectionConfigurator.h"
#include "scanning/core/NoDetectorReason.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/engine/ScanND.h"
#include "scanning/engine/ScanRecords.h"
#include "scanning/lowlevel/PositionInterface.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/InstrumentSettingFile.h"
#include "scanning/settings/ScanFormats.h"
#include "scanning/settings/ScanProperties.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/settings/StepSizer.h"
#include "scanning/settings/XYStageConfigurator.h"
#include "workspace/core/MessageBox.h"

#include <fmt/xchar.h>

#include <utility>

namespace {

const wchar_t* const kSource = L"ScanSettingsResponder";

// Filter wheel kinds the responder checks at its start.
constexpr LONG kBeamExpanderWheel = 120;
constexpr LONG kExtensionFilterWheel = 140;
constexpr LONG kTimeOnlySystemType = 7;
constexpr double kMagnificationWithoutObjective = 10.0;

// The subscriptions, in the order they are made; the second stand subscription is deliberate.
struct SSubscription {
    const std::type_info& type;
    int mode;
};
const SSubscription kSubscriptions[] = {
    {typeid(TM_SCN_UpdateProperties), kSubscribeDecoupled},
    {typeid(TM_HW_CurrentMicroscopeStand), kSubscribeDecoupled},
    {typeid(TM_HW_Objective), kSubscribeDecoupled},
    {typeid(TM_SCN_Positioner), kSubscribeDecoupled},
    {typeid(TM_HW_CurrentMicroscopeStand), kSubscribeDecoupled},
    {typeid(TM_SCN_Sequential), kSubscribeDecoupled},
    {typeid(TM_HW_DetectionUnitActivate), kSubscribeDirect},
    {typeid(TM_HW_FilterSettingChanged), kSubscribeDirect},
};
// Holds the same types as the table above, with the stand twice to match its two subscriptions. A
// type added to one table belongs in the other too.
const std::type_info* const kUnsubscriptions[] = {
    &typeid(TM_SCN_UpdateProperties),
    &typeid(TM_HW_FilterSettingChanged),
    &typeid(TM_HW_CurrentMicroscopeStand),
    &typeid(TM_HW_Objective),
    &typeid(TM_SCN_Positioner),
    &typeid(TM_HW_CurrentMicroscopeStand),
    &typeid(TM_SCN_Sequential),
    &typeid(TM_HW_DetectionUnitActivate),
};

// FindByName gives an index, so 0 is a hit and a negative value means the name is absent.
bool HasFilterNamed(CFilterWheel& wheel, const CString& name) {
    CFilterArray filters;
    wheel.BuildFilterArray(filters);
    return filters.FindByName(name) >= 0;
}

// A system without this wheel passes silently; the warning comes only when the wheel exists but
// lacks the filter. The text is a format string checked at run time, so its placeholder must match
// the single name argument.
void CheckWheelFilter(LONG kind, const CString& name, const wchar_t* text) {
    CFilterWheel* wheel = GetFilterWheel(kind);
    if (wheel && !HasFilterNamed(*wheel, name))
        ShowMessageBox(fmt::format(fmt::runtime(text), name.Str()), nullptr, SMessageBoxStyle::kWarningBox);
}

} // namespace

// Each interface gets a raw pointer to its configurator, so the configurator must exist first. C++
// initializes members in the order the class declares them, not in the order written here, so that
// declaration order must be kept. Several configurators receive this object while it is still
// under construction. The burst callbacks run later and count a missing engine as idle.
CScanSettingsResponder::CScanSettingsResponder(CScanND* owner)
    : m_engine(owner), m_lowLevel(CScanLowLevel::GetInstance()),
      m_modeRecord(std::make_unique<SModeRecord>()),
      m_positionInterface(std::make_unique<CPositionInterface>()),
      m_sequentialConfigurator(std::make_unique<CSequentialConfigurator>(*this)),
      m_sequentialInterface(std::make_unique<CSequentialInterface>(m_sequentialConfigurator.get())),
      m_lutConfigurator(std::make_unique<CLutConfigurator>(*this)),
      m_lutInterface(std::make_unique<CLutInterface>(m_lutConfigurator.get())),
      m_burstConfigurator(std::make_unique<CBurstConfigurator>(
          SBurstScanState{[this] { return GetFrameTime().GetSeconds(); },
                          [this] { return !m_engine || m_engine->GetScanState() == 0; }})),
      m_burstInterface(std::make_unique<CBurstInterface>(m_burstConfigurator.get())),
      m_roiConfigurator(std::make_unique<CRoiConfigurator>(*this)),
      m_roiInterface(std::make_unique<CRoiInterface>(m_roiConfigurator.get())),
      m_zoomInConfigurator(std::make_unique<CZoomInConfigurator>(*this)),
      m_zoomInInterface(std::make_unique<CZoomInInterface>(m_zoomInConfigurator.get())),
      m_zoomRoiConfigurator(std::make_unique<CZoomRoiConfigurator>(*this)),
      m_xyStageConfigurator(std::make_unique<CXYStageConfigurator>(*this)),
      m_airyDiscConfigurator(std::make_unique<CAiryDiscConfigurator>()),
      m_airyDiscInterface(std::make_unique<CAiryDiscInterface>(m_airyDiscConfigurator.get())),
      m_highLevelCalibration(std::make_unique<CHighLevelXYZCalibration>(*this)),
      m_ipsMask(std::make_unique<CInstrumentSettingsMask>(CInstrumentSettingsMask::kInstrumentSetting)),
      m_applyMask(std::make_unique<CInstrumentSettingsMask>(CInstrumentSettingsMask::kInstrumentSetting)),
      m_timeLapseMask(std::make_unique<CInstrumentSettingsMask>(CInstrumentSettingsMask::kInstrumentSetting)),
      m_multiPassMask(std::make_unique<CInstrumentSettingsMask>(CInstrumentSettingsMask::kSequentialMode1)),
      m_lineMask(std::make_unique<CInstrumentSettingsMask>(CInstrumentSettingsMask::kSequentialMode0)) {
    // Subscribing comes last, when all members exist. A message that arrives before Initialize is
    // dropped by OnMessage.
    for (const SSubscription& subscription : kSubscriptions)
        Subscribe(subscription.type, subscription.mode);
}

// Unsubscribes first so that no new message is handed to an object that Shutdown is taking apart.
CScanSettingsResponder::~CScanSettingsResponder() {
    for (const std::type_info* type : kUnsubscriptions)
        Unsubscribe(*type);
    Shutdown();
}

// Guards the methods that have no sensible answer before Initialize; the error goes through the
// message manager and is thrown as a CLErrorPtr. Methods with a harmless default test
// m_initialized themselves instead.
void CScanSettingsResponder::CheckInitialized() const {
    if (!m_initialized)
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
            L"ScanSettingsResponder not initialized", kSource, __LINE__));
}

// Works without a control unit too: the format then keeps its present values and the system type
// is 0. The order of the steps matters, because later ones read what earlier ones set.
void CScanSettingsResponder::Initialize() {
    CDevicePtr<CScanCtrlUnit> ctrl;
    const bool hasCtrl = m_lowLevel->GetScanCtrlUnit(ctrl) && ctrl != nullptr;
    // Preset with the present format, so that the values stay usable when no control unit fills
    // them.
    LONG width = m_formatWidth;
    LONG height = m_formatHeight;
    if (hasCtrl)
        ctrl->GetFormat(width, height);
    m_formatWidth = width;
    m_formatHeight = height;
    m_lineModeHeight = height;
    m_lines = height;
    m_pages = 1;
    m_sections = 1;
    m_lambdaSections = 1;
    m_repeatActions = 1;
    m_timePeriod = SYSTEMTIME{};
    CDevicePtr<CScanActuator> xActuator;
    if (m_lowLevel->GetActuatorForDimension(NDKind::X, xActuator) && xActuator != nullptr)
        m_zoomGain = xActuator->GetGain();
    m_beginValid = m_endValid = false;
    m_begin = m_end = 0;
    m_lambdaBeginValid = m_lambdaEndValid = false;
    m_minimizeInForce = false;
    m_minimizeAllowed = true;
    m_maxLinesXt = true;
    m_periodEntryMode = 3;
    m_stageTilesX = m_stageTilesY = 2;
    m_timeOnlyFactors[0] = m_timeOnlyFactors[1] = 1;
    m_modeRecord->flag = false;
    // Must come before BuildScanModes, which offers the time-only modes by this type.
    m_systemType = hasCtrl ? ctrl->GetSystemType() : 0;

    BuildScanModes();
    // Current and previous mode start out equal. With nothing supported both are empty, and the
    // activation below is skipped.
    m_currentMode = m_previousMode = m_scanModes.empty() ? SScanModes() : m_scanModes.front();

    // The z galvo wins over the z drive of the stand when both are present. With neither,
    // m_zUseMode keeps its value.
    CDevicePtr<CScanActuator> zActuator;
    if (m_lowLevel->GetActuatorForDimension(NDKind::Z, zActuator) && zActuator != nullptr)
        m_zUseMode = kZUseGalvo;
    else if (m_lowLevel->GetStandZDrive())
        m_zUseMode = kZUseWide;

    if (!m_currentMode.m_dimensions.empty())
        m_lowLevel->ActivateActuators(m_currentMode);
    m_sequentialConfigurator->Initialize();
    InitializeMasks();
    m_burstConfigurator->Initialize();
    m_roiConfigurator->Initialize();
    m_zoomInConfigurator->Initialize();
    m_xyStageConfigurator->BindStage();
    m_airyDiscConfigurator->Init();
    // Set before the two registrations, so that whoever reaches the responder through them finds
    // CheckInitialized passing. From here on OnMessage also acts on messages.
    m_initialized = true;
    CScanSettingsFace::Register(this);
    CInterScanSettingsFace::Register(this);

    // The stand must be known first, since UpdateObjective asks it for the current objective.
    m_stand = GetMicroscopeStand();
    UpdateObjective();
    CheckBeamExpander(L"Beam Exp 6");
    CheckExtensionFilter(L"Mirror");
    m_highLevelCalibration->Load();
    CStepSizer::GetInstance()->Reset();
    CYSelectionConfigurator::GetInstance()->Initialize();
    ApplyStartUpSetting();
}

// All masks go through their own Initialize first; two of them are then reshaped. In the other
// order Initialize could undo the group choices made here.
void CScanSettingsResponder::InitializeMasks() {
    for (CInstrumentSettingsMask* mask :
         {m_ipsMask.get(), m_applyMask.get(), m_timeLapseMask.get(), m_multiPassMask.get(), m_lineMask.get()})
        mask->Initialize();
    // Between lines only the laser lines switch.
    m_lineMask->ClearAll();
    m_lineMask->SetGroup(CInstrumentSettingsMask::kGroupAotf, true);
    m_lineMask->SetGroup(CInstrumentSettingsMask::kGroupWelvar, true);
    // A setting applies everything but the switch that keeps detectors on.
    m_applyMask->SetAllGroups();
    m_applyMask->SetGroup(CInstrumentSettingsMask::kGroupPmtsKeepOn, false);
}

// Releases the configurators, stores the calibration and drops the cached lists. It also runs from
// the destructor, so nothing here may rely on a fully started responder.
void CScanSettingsResponder::Shutdown() {
    m_sequentialConfigurator->Release();
    for (CInstrumentSettingsMask* mask :
         {m_ipsMask.get(), m_applyMask.get(), m_multiPassMask.get(), m_lineMask.get(), m_timeLapseMask.get()})
        mask->ClearAll();
    m_burstConfigurator->ClearModes();
    m_roiConfigurator->Release();
    m_zoomInConfigurator->Release();
    m_sequentialConfigurator->Release();
    m_xyStageConfigurator->Reset();
    m_highLevelCalibration->Save();
    CStepSizer::Release();
    CYSelectionConfigurator::DeleteInstance();
    m_scanModes.clear();
    // An empty pointer makes ValueList build the list again after the next start.
    m_frameAverageList.reset();
    m_accumulationList.reset();
    m_lineAverageList.reset();
    m_sectionsList.reset();
    m_lambdaSectionsList.reset();
    m_objective = nullptr;
    m_initialized = false;
    // Clears the registration only if it still points here; another responder that has registered
    // since then keeps its place.
    if (CScanSettingsFace::GetInstance() == this)
        CScanSettingsFace::Register(nullptr);
    if (CInterScanSettingsFace::GetInstance() == this)
        CInterScanSettingsFace::Register(nullptr);
}

// Switching between lines has a mask of its own; every other mode shares the multi-pass mask,
// whose context SetSequentialMode adjusts.
CInstrumentSettingsMask& CScanSettingsResponder::GetSequentialMask(LONG mode) {
    return mode == CSequentialConfigurator::kBetweenLines ? *m_lineMask : *m_multiPassMask;
}

// Between lines selects context 0, between stacks context 2, and any other value context 1. The
// mask gets its context before the configurator switches, so that it already fits the new mode
// when the configurator starts to act.
void CScanSettingsResponder::SetSequentialMode(LONG mode) {
    DWORD context = CInstrumentSettingsMask::kSequentialMode1;
    if (mode == CSequentialConfigurator::kBetweenLines)
        context = CInstrumentSettingsMask::kSequentialMode0;
    else if (mode == CSequentialConfigurator::kBetweenStacks)
        context = CInstrumentSettingsMask::kSequentialMode2;
    m_multiPassMask->SetContext(context);
    m_sequentialConfigurator->SetSequentialMode(mode);
}

// The result of Save only tells listeners whether the file is new; it does not affect the return
// value, which is true whenever the call returns.
bool CScanSettingsResponder::SaveSettingFile(CFilterSetting& filter, CScannerSetting& scanner,
                                             const CString& path, bool notify) {
    const bool newFile = instrument_setting_file::Save(filter, scanner, path);
    if (notify)
        PublishNew(new TM_SCN_FILTERSETTING_SAVED(path, newFile));
    return true;
}

bool CScanSettingsResponder::LoadSettingFile(CFilterSetting& filter, CScannerSetting& scanner,
                                             const CString& path) {
    instrument_setting_file::Load(filter, scanner, path);
    return true;
}

// The position decides which setting supplies the size, because the same kind can lie in the field
// or in the series. With a 512 x 256 format and 20 sections, Z gives 256 at position 1 and 20 at
// position 2. An unknown kind returns false and leaves count untouched.
bool CScanSettingsResponder::GetDimensionCount(LONG position, uint32_t kind, LONG& count) {
    switch (kind) {
    case NDKind::X:
        count = m_formatWidth;
        return true;
    case NDKind::Y:
        count = position < 2 ? m_formatHeight : m_sections;
        return true;
    case NDKind::Z:
        count = position < 2 ? m_formatHeight : m_sections;
        return true;
    case NDKind::Channel:
        count = GetChannelCount();
        return true;
    case NDKind::T:
        // Time as the first dimension runs along the width, as the second along the lines, and
        // from the third on it counts the repeats.
        count = position == 0 ? m_formatWidth : position == 1 ? m_lineModeHeight : m_repeatActions;
        return true;
    case NDKind::LogicalT:
        count = position == 1 ? m_formatHeight : m_pages;
        return true;
    case NDKind::LogicalT2:
        count = m_timeOnlyFactors[1];
        return true;
    case NDKind::Lambda:
        count = m_lambdaSections;
        return true;
    // The kinds packed from capital letters differ from NDKind::X and NDKind::Y: they stand for
    // stage tiles and take their counts from the tile settings.
    case NDKind::Pack(L'X'):
        count = m_stageTilesX;
        return true;
    case NDKind::Pack(L'Y'):
        count = m_stageTilesY;
        return true;
    default:
        return false;
    }
}

// A null mode means the current one. Bit depth and the sequential setup always come from the
// present settings, even when another mode is passed in.
bool CScanSettingsResponder::BuildImageDescription(CNDImageDescription& description, const SScanModes* mode) {
    CheckInitialized();
    const SScanModes& scanMode = mode ? *mode : m_currentMode;
    const LONG bits = GetScanBits();
    auto dimensions = std::make_unique<CNDDimensionArray>();
    for (int32_t position = 0; position < scanMode.GetDimensionCount(); ++position) {
        CNDDimensionSingle dimension;
        dimension.SetDegreeOfFreedom(CNDDegreeOfFreedom(scanMode.KindAt(position)));
        LONG count = 1;
        CQuantityRange range;
        // A dimension without a known range keeps its default range. The size is raised to at
        // least 1, so a count of 0 still describes one element instead of an empty image.
        if (GetDimensionRange(position, scanMode.KindAt(position), count, range))
            dimension.SetRange(range);
        dimension.SetSize(uint32_t(std::max<LONG>(count, 1)));
        dimensions->Add(dimension, 0);
    }
    // The local array is given away here, so the time info below must fetch it from the
    // description instead of using the moved pointer.
    description.SetDimensionArray(std::move(dimensions));
    CNDTimeInfo* time = description.GetTimeInfo();
    time->SetDimensionArray(description.GetDimensionArray());
    if (scanMode.GetDimensionCount() > 1)
        time->SetTimeDimension(2);
    CNDSampleDescription& sample = description.GetSampleDescription();
    // The largest sample value for the depth: 8 bits give 255 and 12 bits give 4095. The 64-bit
    // constant keeps the shift from overflowing at 31 or 32 bits.
    const double maximum = double((1LL << bits) - 1);
    sample.SetMinimumValue(0.0, L"");
    sample.SetMaximumValue(maximum, L"");
    description.SetBytesPerSample(GetBytesPerPixel());
    description.SetBitsPerSample(bits);
    m_sequentialConfigurator->PrepareImageDescription(description);
    DescribeSpectralChannels(*description.GetChannelAttachment());
    if (scanMode.GetDimensionCount() > 1)
        m_lutConfigurator->DescribeLuts(description);
    return true;
}

// An empty string means the scan may start; otherwise the first reason that applies is returned as
// text for the user. Readiness is tested first because the later tests ask the low level and the
// sequential configurator.
CString CScanSettingsResponder::WhyNotScan(LONG kind) const {
    if (!m_initialized)
        return L"Greyed until the scanner is ready: its devices have not finished starting";
    // A stack between the marks needs both: with one of them only it would have no length.
    if (kind == kSeries && IsStackMode() && m_beginValid != m_endValid)
        return L"Greyed while the stack has one mark only: set the other in the Series scan panel";
    // Without a sequential scan the active channels alone decide, so everything below concerns
    // sequential scans only.
    if (!m_sequentialConfigurator->IsSequential())
        return m_lowLevel->GetActiveChannelCount() > 0 ? CString()
                                                       : L"Greyed while " + CString(kNoActiveDetectorReason);
    if (m_sequentialConfigurator->GetTotalChannelCount() == 0)
        return L"Greyed while the sequential scan has no setting with an active channel: add one in the "
               L"Sequential Scan panel (Acquire > Sequential scan...), or switch the sequential scan off";
    // Settings changed between frames or stacks make one image of several passes, which only a series
    // takes.
    if (m_sequentialConfigurator->IsMultiPassSequential() && kind != kSeries)
        return L"Greyed while the sequential scan changes its settings between frames or stacks: scan with "
               L"Series, or set the sequential scan between lines";
    return CString();
}

// A value outside 0 to 2 leaves the lock as it was. The argument is handed back either way, so the
// result does not show whether it was taken.
LONG CScanSettingsResponder::SetDirectionLock(LONG value) {
    if (value >= 0 && value <= 2)
        m_directionLock = value;
    return value;
}

LONG CScanSettingsResponder::GetScanDirection() const {
    return m_initialized ? m_lowLevel->GetScanDirection() : 0;
}

LONG CScanSettingsResponder::GetScanDirectionY() const {
    return m_initialized ? m_lowLevel->GetScanDirectionY() : 0;
}

// Asks the engine alone; IsScanIdle is the form that also requires a finished Initialize.
bool CScanSettingsResponder::IsScanIdleState() const {
    return m_engine->GetScanState() == CScanND::kIdle;
}

bool CScanSettingsResponder::IsScanIdle() const {
    return m_initialized && IsScanIdleState();
}

// Asks the control unit one yes-or-no question, given as a member function pointer. The chain
// stops at the first missing condition, so the pointer is called only on a unit that exists and is
// initialized; in all other cases the answer is false.
bool CScanSettingsResponder::AskScanCtrlUnit(bool (CScanCtrlUnit::*flag)() const) const {
    CDevicePtr<CScanCtrlUnit> ctrl;
    return m_initialized && m_lowLevel->GetScanCtrlUnit(ctrl) && ctrl != nullptr && ctrl->IsInitialized() &&
           (ctrl.Get()->*flag)();
}

bool CScanSettingsResponder::GetLowLevelFlag1() const {
    return AskScanCtrlUnit(&CScanCtrlUnit::HasFormatList);
}

bool CScanSettingsResponder::GetLowLevelFlag2() const {
    return AskScanCtrlUnit(&CScanCtrlUnit::IsLineCountEditable);
}

bool CScanSettingsResponder::GetLowLevelFlag3() const {
    return AskScanCtrlUnit(&CScanCtrlUnit::IsPixelCountEditable);
}

// A result of 0 means that no control unit is ready to tell the step, so test for it before
// dividing or rounding by the step.
LONG CScanSettingsResponder::GetPixelStep() const {
    CDevicePtr<CScanCtrlUnit> ctrl;
    if (!m_initialized || !m_lowLevel->GetScanCtrlUnit(ctrl) || ctrl == nullptr || !ctrl->IsInitialized())
        return 0;
    return ctrl->GetFormatStep();
}

// The questions about a shutter's presence answer false before Initialize, while those about its
// open state further down throw.
bool CScanSettingsResponder::HasVisibleShutter() const {
    return m_initialized && m_lowLevel->HasShutter(CScanLowLevel::kVisible);
}
bool CScanSettingsResponder::HasUVShutter() const {
    return m_initialized && m_lowLevel->HasShutter(CScanLowLevel::kUV);
}
bool CScanSettingsResponder::HasMPShutter() const {
    return m_initialized && m_lowLevel->HasShutter(CScanLowLevel::kMP);
}
bool CScanSettingsResponder::HasVisibleChaserShutter() const {
    return m_initialized && m_lowLevel->HasShutter(CScanLowLevel::kChaserVisible);
}
bool CScanSettingsResponder::HasUVChaserShutter() const {
    return m_initialized && m_lowLevel->HasShutter(CScanLowLevel::kChaserUV);
}

bool CScanSettingsResponder::IsVisibleShutterOpen() const {
    CheckInitialized();
    return m_lowLevel->GetUseShutter(CScanLowLevel::kVisible);
}
bool CScanSettingsResponder::IsUVShutterOpen() const {
    CheckInitialized();
    return m_lowLevel->GetUseShutter(CScanLowLevel::kUV);
}
bool CScanSettingsResponder::IsMPShutterOpen() const {
    CheckInitialized();
    return m_lowLevel->GetUseShutter(CScanLowLevel::kMP);
}
bool CScanSettingsResponder::IsVisibleChaserShutterOpen() const {
    CheckInitialized();
    return m_lowLevel->GetUseShutter(CScanLowLevel::kChaserVisible);
}
bool CScanSettingsResponder::IsUVChaserShutterOpen() const {
    CheckInitialized();
    return m_lowLevel->GetUseShutter(CScanLowLevel::kChaserUV);
}

// While a scan runs, the change is applied at once whatever the caller asked for; applyNow makes a
// difference only when the scanner is idle.
void CScanSettingsResponder::SetShutter(int group, bool open, bool applyNow) {
    CheckInitialized();
    m_lowLevel->SetUseShutter(CScanLowLevel::ELaserGroup(group), open, applyNow || !IsScanIdleState());
}

void CScanSettingsResponder::SetVisibleShutter(bool open, bool applyNow) {
    SetShutter(CScanLowLevel::kVisible, open, applyNow);
}
// With automatic rotation set in the scan properties, the scan field is turned back on opening and
// closing alike, after the shutter has been set.
void CScanSettingsResponder::SetUVShutter(bool open, bool applyNow) {
    SetShutter(CScanLowLevel::kUV, open, applyNow);
    if (m_engine->GetScanProperties()->bAutoUVScanFieldRotation)
        TurnScanFieldBack();
}
void CScanSettingsResponder::SetMPShutter(bool open, bool applyNow) {
    SetShutter(CScanLowLevel::kMP, open, applyNow);
}
void CScanSettingsResponder::SetVisibleChaserShutter(bool open, bool applyNow) {
    SetShutter(CScanLowLevel::kChaserVisible, open, applyNow);
}
void CScanSettingsResponder::SetUVChaserShutter(bool open, bool applyNow) {
    SetShutter(CScanLowLevel::kChaserUV, open, applyNow);
}

// Physical angle 0 need not be device position 0, so it is converted first. Without a rotator
// nothing happens.
void CScanSettingsResponder::TurnScanFieldBack() const {
    if (CRotator* rotator = GetRotator())
        rotator->SetDevPosition(rotator->PhysicalToDevAngle(0.0), true);
}

// Must run after each change of m_stand; otherwise m_objective would still point to an objective
// of the former stand. Without a stand it becomes null.
CObjective* CScanSettingsResponder::UpdateObjective() {
    m_objective = m_stand ? m_stand->GetCurrentObjective() : nullptr;
    return m_objective;
}

// Multiplies the objective by the factor of the stand: 40 with a factor of 1.5 gives 60. Without
// an objective 10 is assumed, so the same stand gives 15. A stand that is not initialized
// contributes no factor.
double CScanSettingsResponder::GetTotalMagnification() const {
    double magnification = m_objective ? m_objective->GetMagnification() : kMagnificationWithoutObjective;
    if (m_stand && m_stand->IsInitialized())
        magnification *= m_stand->GetMagnificationFactor();
    return magnification;
}

double CScanSettingsResponder::GetFormatRatio() const {
    return scan_formats::FormatRatio(m_formatWidth, m_formatHeight);
}

void CScanSettingsResponder::CheckBeamExpander(const CString& filterName) const {
    CheckWheelFilter(kBeamExpanderWheel, filterName,
                     L"Beam-Expander '{}' not found. Please check hardware configuration");
}

void CScanSettingsResponder::CheckExtensionFilter(const CString& filterName) const {
    CheckWheelFilter(kExtensionFilterWheel, filterName,
                     L"Extension-Filter '{}' not found. Please check hardware configuration");
}

// A negative value means not asked yet. The low level is asked once and the answer kept as 0 or 1,
// so a later change in the hardware is not noticed here. HasPhysiologyDevice works the same way.
bool CScanSettingsResponder::IsAotfTriggerMaskSupported() {
    if (m_triggerMaskSupport < 0)
        m_triggerMaskSupport = m_lowLevel->IsAotfTriggerMaskSupported() ? 1 : 0;
    return m_triggerMaskSupport == 1;
}

bool CScanSettingsResponder::HasPhysiologyDevice() {
    if (m_physiologyDevice < 0)
        m_physiologyDevice = m_lowLevel->IsFeatureAvailable() ? 1 : 0;
    return m_physiologyDevice == 1;
}

void CScanSettingsResponder::SetBleachSettingsFlag(bool on) {
    m_bleachSettingsFlag = on;
    RevalidateTiming();
}

void CScanSettingsResponder::SetBleachLines(LONG first, LONG second) {
    m_lowLevel->SetBleachLines(first, second);
}

LONG CScanSettingsResponder::GetBleachLine(LONG index) const {
    return m_lowLevel->GetBleachLine(index);
}

void CScanSettingsResponder::SetLowLevelValue(LONG value) {
    m_lowLevel->SetBleachValue(value);
}

LONG CScanSettingsResponder::GetLowLevelValue() const {
    return m_lowLevel->GetBleachValue();
}

bool CScanSettingsResponder::GetBleachCapability() const {
    return m_lowLevel->CanBleachRegions();
}

// Raises values that are too low instead of refusing them: a line of -5 is stored as -1 and a
// value of -3 as 0.
void CScanSettingsResponder::SetAotfTriggerOut(LONG line, LONG value) {
    m_triggerOutLine = std::max<LONG>(line, -1);
    m_triggerOutValue = std::max<LONG>(value, 0);
}

LONG CScanSettingsResponder::GetAotfTriggerOut(LONG& value) const {
    value = m_triggerOutValue;
    return m_triggerOutLine;
}

// Needs all of these at once: a time dimension in the mode, no sequential scan of several passes,
// and the stored availability.
bool CScanSettingsResponder::IsMinimizeAvailable() const {
    return m_initialized && m_currentMode.ContainsT() && !m_sequentialConfigurator->IsMultiPassSequential() &&
           m_minimizeAvailable;
}

// Sends 1 only if minimize mode is in force, allowed and not suppressed. In every other case 0 is
// sent, so that an automatic mode set earlier is switched off. A control unit without this mode
// gets nothing.
void CScanSettingsResponder::SendMinimize(bool suppress) {
    CDevicePtr<CScanCtrlUnit> ctrl;
    if (!m_lowLevel->GetScanCtrlUnit(ctrl) || ctrl == nullptr || !ctrl->HasAutoMode())
        return;
    ctrl->SetAutoMode(!suppress && m_minimizeInForce && m_minimizeAllowed ? 1 : 0);
}

bool CScanSettingsResponder::IsSequential() const {
    return m_sequentialConfigurator->IsSequential();
}

// Finds the message type by a chain of casts and acts on the first match.
void CScanSettingsResponder::OnMessage(CLSubscriptive* message) {
    if (!m_initialized)
        return;
    if (dynamic_cast<TM_HW_DetectionUnitActivate*>(message)) {
        // Another set of channels makes the spectral bands meaningless.
        m_lambdaBeginValid = m_lambdaEndValid = false;
        // The lists are emptied along with the flags; with fewer than two entries PublishLambda
        // sends zero bands instead of the old ones.
        m_lambdaBeginLeft.clear();
        m_lambdaBeginRight.clear();
        m_lambdaEndLeft.clear();
        m_lambdaEndRight.clear();
    } else if (dynamic_cast<TM_SCN_Sequential*>(message)) {
        // The sequential mode affects the period and the choice of minimize mode only when the
        // scan has a time dimension.
        if (HasTimeDimension()) {
            RevalidatePeriod();
            PublishMinimizeAvailability();
        }
    } else if (dynamic_cast<TM_HW_Objective*>(message) ||
               dynamic_cast<TM_HW_CurrentMicroscopeStand*>(message)) {
        // Null for an objective message. In that case a stand held from an earlier message stays
        // in place and is still taken over later.
        auto* stand = dynamic_cast<TM_HW_CurrentMicroscopeStand*>(message);
        {
            // The block ends before the handler is called, because the handler takes the same
            // lock; holding it across the call would block on a mutex that is not recursive.
            const std::lock_guard lock(m_heldChangeLock);
            if (stand)
                m_heldStand = stand->GetStand();
            m_hardwareChangePending = true;
        }
        // A running measurement keeps its optics until it handles the change between two passes.
        if (m_physiologyFlag)
            HandlePendingHardwareChange();
    }
}

// Switching the flag on takes over a change that is already waiting, and while it stays on
// OnMessage applies new ones at once. Switching it off only stores the flag.
void CScanSettingsResponder::SetPhysiologyFlag(bool on) {
    m_physiologyFlag = on;
    if (on)
        HandlePendingHardwareChange();
}

// Takes over the held change and returns true, or returns false if none is waiting. The optional
// separates two cases: empty means that only the objective changed, while a held null pointer
// means that the stand itself is gone.
bool CScanSettingsResponder::HandlePendingHardwareChange() {
    std::optional<CMicroscopeStand*> stand;
    {
        const std::lock_guard lock(m_heldChangeLock);
        if (!m_hardwareChangePending)
            return false;
        m_hardwareChangePending = false;
        // Taken out and cleared under the lock, so each held stand is used once. The work that
        // follows runs without the lock, and a message arriving meanwhile sets the pending flag
        // again for the next call.
        stand = std::exchange(m_heldStand, std::nullopt);
    }
    if (stand) {
        m_xyStageConfigurator->BindStage();
        m_stand = *stand;
    }
    // Runs last and for both kinds of change, so that the objective is read from the stand now in
    // use.
    UpdateObjective();
    return true;
}

bool CScanSettingsResponder::SetRoiScanFlag(bool on) {
    return GetRoiInterface().SetRoiScanFlag(on);
}

void CScanSettingsResponder::SetRoiHoldMark(bool hold) {
    GetRoiInterface().SetHoldMark(hold);
}
