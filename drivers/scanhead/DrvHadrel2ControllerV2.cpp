#include "drivers/scanhead/DrvHadrel2ControllerV2.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/ScanActuator.h"
#include "drivers/optics/core/WelvarCalibration.h"
#include "drivers/scanhead/Hadrel2AotfBlanking.h"
#include "drivers/scanhead/Hadrel2CalibrationFile.h"
#include "drivers/scanhead/Hadrel2FlashBlocks.h"
#include "drivers/scanhead/Hadrel2MotorsIdle.h"
#include "drivers/scanhead/Hadrel2PhaseCalibration.h"
#include "drivers/scanhead/Hadrel2ScanCommands.h"
#include "drivers/scanhead/Hadrel2SpeedList.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/ThreadName.h"
#include "platform/ThreadPriority.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Format.h"
#include "platform/classlib/Scan.h"
#include "platform/com/Bstr.h"

#include <cmath>
#include <limits>

IMPLEMENT_SERIAL(CDrvHadrel2ControllerV2, CDrvHadrel2Controller, 1)

std::atomic<LONG> CDrvHadrel2ControllerV2::s_instances{0};

namespace {

constexpr const wchar_t* kUnit = L"DrvHadrel2ControllerV2";
constexpr DWORD kArchiveVersion = 2;

constexpr CScanFormat kAllFormats[] = {
    {64, 32},   {64, 64},    {128, 128},  {256, 256},  {512, 32},    {512, 64},   {512, 128},   {512, 256},
    {512, 512}, {1024, 128}, {1024, 256}, {1024, 512}, {1024, 1024}, {2048, 512}, {2048, 2048}, {4096, 4096}};

// The faults a negative reply to "INIT" names.
constexpr std::pair<LONG, const wchar_t*> kInitFaults[] = {
    {-4, L"GALVO: ERROR_BAD_CALIBRATION"}, {-50, L"ERROR_FPGA_NO_SOURCE"}, {-51, L"ERROR_FPGA_NO_CHIP"},
    {-52, L"ERROR_FPGA_NOT_RUNNING"},      {-55, L"ERROR_DP_UNRELIABLE"},  {-58, L"ERROR_AOTF_UNRELIABLE"},
    {-60, L"ERROR_GALVO_UNKOWN_CODE"},     {-61, L"ERROR_GALVO_INIT"}};

// A period or count from a real number: rounded, and held to the 32-bit range.
LONG Rounded(double value) {
    const double rounded = std::floor(value + 0.5);
    if (!(rounded > double(std::numeric_limits<LONG>::min())))
        return std::numeric_limits<LONG>::min();
    if (rounded >= double(std::numeric_limits<LONG>::max()))
        return std::numeric_limits<LONG>::max();
    return LONG(rounded);
}

[[noreturn]] void ThrowDivisionByZero(const CString& name, int line) {
    throw CLErrorPtr(
        CLMessageManager::GetInstance()->AddErrorGeneral(E_DIVBYZERO, kUnit, line)->AddParam(name));
}

} // namespace

CDrvHadrel2ControllerV2::CDrvHadrel2ControllerV2() {
    m_speedMin = 0.0;
    m_speedMax = 8000.0;
    m_speedDevMin = 200;
    m_speedDevMax = 8000;
    m_phaseDevMin = 8;
    m_phaseDevMax = 65535;
    m_currentSpeed = 400;
    m_scsiVendor = L"Varnok";
    m_scsiProduct = L"Mirell-Eldrin";
    m_systemType = eMirell_Arvoka2;
    m_speeds = {{220, 220.0, L"slow", 1, 0},
                {400, 400.0, L"medium", 2, 0},
                {950, 950.0, L"high", 3, 0},
                {4000, 4000.0, L"resonant", 4, 0},
                {8000, 8000.0, L"high resonant", 5, 0}};
    OnLinkChanged();
}

CDrvHadrel2ControllerV2::~CDrvHadrel2ControllerV2() {
    DeInitialize();
    StopTriggerThread();
}

void CDrvHadrel2ControllerV2::OnLinkChanged() {
    SetName(L"Hadrel2 Controller");
}

CString CDrvHadrel2ControllerV2::GetRevision() const {
    return CString(platform::Format(L"Version %d", m_controllerVersion));
}

// ---- start-up and shut-down -------------------------------------------------------------------------

void CDrvHadrel2ControllerV2::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] { StartUp(); });
}

void CDrvHadrel2ControllerV2::StartUp() {
    Connect();
    CheckInitReply(m_channel.SendForLong(L"INIT", 0));
    CheckVersions();
    if (CMicroscopeStand* stand = GetMicroscopeStand())
        m_channel.Send(CString(platform::Format(L"sstand %d", stand->GetStandModeFlag(false) ? 0 : 1)));
    m_storage = m_channel.SendForLong(L"GStorage", LONG(m_storage));
    m_clock = m_channel.SendForLong(L"GCLK", m_clock);
    SetChannels(1);
    SetFormat(512, 512);
    m_channel.Send(L"mhome -1");
    m_realtimeTick = m_channel.SendForDouble(L"RPeriod", m_realtimeTick);

    StopTriggerThread();
    m_threadRunning = true;
    m_polling = false;
    ++s_instances;
    m_triggerThread = std::thread([this] { TriggerInputLoop(); });
}

void CDrvHadrel2ControllerV2::CheckInitReply(LONG reply) {
    if (reply >= 0)
        return;
    CString name(platform::Format(L"Unspecified code: %d !", reply));
    for (const auto& [code, fault] : kInitFaults)
        if (code == reply)
            name = fault;
    hadrel2::ThrowGenericError(L"Microcontroller Init Error!\nPlease restart.\nError Code: " + name, kUnit,
                               __LINE__);
}

void CDrvHadrel2ControllerV2::ReadVersions(LONG& controller, LONG& fpga0, LONG& fpga1, LONG& fpga2) {
    const CHadrel2CommandChannel& channel = Command();
    controller = channel.SendForLong(L"VERSION 0", controller);
    fpga0 = channel.SendForLong(L"VERSION 1", fpga0);
    fpga1 = channel.SendForLong(L"VERSION 2", fpga1);
    fpga2 = channel.SendForLong(L"VERSION 3", fpga2);
}

void CDrvHadrel2ControllerV2::CheckVersions() {
    CLMessageManager* messages = CLMessageManager::GetInstance();
    m_controllerVersion = m_channel.SendForLong(L"version 0", m_controllerVersion);
    for (LONG board = 0; board < 3; ++board) {
        LONG& version = m_fpgaVersions[size_t(board)];
        version = m_channel.SendForLong(CString(platform::Format(L"version %d", board + 1)), version);
        const CString info = m_channel.Send(CString(platform::Format(L"fpgakey %d,-1", board)));
        messages->AddWarning(E_GENERALMESSAGE, kUnit, __LINE__)
            ->AppendText(CString(platform::Format(L"FPGA%d Config Info: ", board)) + info);
    }
    messages->AddWarning(E_GENERALMESSAGE, kUnit, __LINE__)
        ->AppendText(CString(platform::Format(L"Versions \u00b5C %d, FPGA0 %d, FPGA1 %d, FGPA2 %d",
                                              m_controllerVersion, m_fpgaVersions[0], m_fpgaVersions[1],
                                              m_fpgaVersions[2])));
    const CDeviceContainer* container = GetContainer();
    if (!container)
        return;
    const SExpectedVersions expected = container->GetExpectedVersions();
    if (expected.check != 1)
        return;
    if (m_controllerVersion != expected.controller) {
        messages->AddErrorCritical(E_PHD_HADREL2_WRONGFWVERSION, kUnit, __LINE__)
            ->AddParamInt(m_controllerVersion)
            ->AddParamInt(expected.controller)
            ->Show(L"Critical Quorvel Error");
    } else {
        for (LONG board = 0; board < 3; ++board) {
            const LONG actual = m_fpgaVersions[size_t(board)];
            const LONG wanted = expected.fpga[size_t(board)];
            if (actual != wanted) {
                messages->AddErrorCritical(E_PHD_HADREL2_WRONGFPGAVERSION, kUnit, __LINE__)
                    ->AddParamInt(board)
                    ->AddParamInt(actual)
                    ->AddParamInt(wanted)
                    ->Show(L"Critical Quorvel Error");
                break;
            }
        }
    }
    for (const LONG version : m_fpgaVersions)
        if (version == 0)
            hadrel2::ThrowGenericError(L"FPGA Board(s) not found !\nPlease restart electronics.", kUnit,
                                       __LINE__);
}

void CDrvHadrel2ControllerV2::DeInitialize() {
    const bool connected = CPhysicalDevice::IsInitialized() || m_channel.IsAttached();
    if (m_triggerThread.joinable())
        --s_instances;
    StopTriggerThread();
    if (connected)
        DeInitializeDroppingErrors([this] { DisconnectTransport(); });
}

void CDrvHadrel2ControllerV2::WakeTriggerThread() {
    // Taken after the flags changed, so that the thread either sees them or is already waiting.
    { std::lock_guard lock(m_wakeLock); }
    m_wakeEvent.notify_all();
}

void CDrvHadrel2ControllerV2::StopTriggerThread() {
    m_threadRunning = false;
    WakeTriggerThread();
    if (m_triggerThread.joinable())
        m_triggerThread.join();
}

void CDrvHadrel2ControllerV2::TriggerInputLoop() {
    platform::SetThreadName("Hadrel2TrigIn");
    platform::SetCurrentThreadIdlePriority();
    while (m_threadRunning) {
        if (m_polling) {
            try {
                LONG state = m_triggerInState;
                m_triggerInState = BYTE(m_channel.SendForLong(L"gaotftrigin", state));
            } catch (const CLErrorPtr&) {
                // Already in the error list; the next poll tries again.
            }
        }
        std::unique_lock lock(m_wakeLock);
        // Both waits end as soon as the device is de-initialised.
        if (const LONG period = m_pollPeriod; period > 0)
            m_wakeEvent.wait_for(lock, std::chrono::milliseconds(period),
                                 [this] { return !m_threadRunning; });
        m_wakeEvent.wait(lock, [this] { return m_polling || !m_threadRunning; });
    }
}

// ---- archive --------------------------------------------------------------------------------------

void CDrvHadrel2ControllerV2::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        SerializeSettings(archive);
        archive << m_scanHeadKind;
        return;
    }
    DWORD version = 0;
    archive >> version;
    if (version == 2 || version == 1) {
        SerializeSettings(archive);
        if (version == 2)
            archive >> m_scanHeadKind;
        return;
    }
    DWORD layout = 0;
    if (version == 0)
        archive >> layout;
    if (version != 0 || layout > 2)
        ThrowArchiveVersion(kUnit, __LINE__);
    LoadOldLayout(archive, int(layout));
}

// ---- scan control ---------------------------------------------------------------------------------

void CDrvHadrel2ControllerV2::StartScan() {
    Command().Send(CString(platform::Format(L"scan %d,%d", m_scanCount, m_directionX == 2 ? 1 : 0)));
}

void CDrvHadrel2ControllerV2::SetChannels(LONG channels) {
    const CHadrel2CommandChannel& channel = Command();
    if (m_channelLock) {
        m_channels = -1;
        return;
    }
    if (channels == m_channels)
        return;
    m_channels = channels;
    channel.Send(CString(platform::Format(L"schannels %d", channels)));
}

void CDrvHadrel2ControllerV2::SetFormat(LONG pixelsPerLine, LONG lines) {
    const CHadrel2CommandChannel& channel = Command();
    if (pixelsPerLine == m_formatX && lines == m_formatY)
        return;
    m_formatX = pixelsPerLine;
    m_formatY = lines;
    channel.Send(CString(platform::Format(L"sformat %d,%d", lines, pixelsPerLine)));
}

LONG CDrvHadrel2ControllerV2::GetFormat(LONG& pixelsPerLine, LONG& lines) {
    pixelsPerLine = m_formatX;
    lines = m_formatY;
    return 0;
}

void CDrvHadrel2ControllerV2::GetPossibleFormats(CScanFormatList& list, LONG speed, LONG channels,
                                                 LONG bitsPerSample, LONG direction) {
    const CHadrel2Capacity capacity = Capacity();
    list.clear();
    for (const auto& [x, y] : kAllFormats)
        if (capacity.Passes(x, y, speed, channels, bitsPerSample, direction))
            list.emplace_back(x, y);
}

LONG CDrvHadrel2ControllerV2::GetStandardFormats(CScanFormatList& list) {
    list.assign(std::begin(kAllFormats), std::end(kAllFormats));
    return LONG(list.size());
}

LONG CDrvHadrel2ControllerV2::LimitLinesPerTransfer(LONG pixelsPerLine, LONG& lines, LONG bitsPerSample,
                                                    LONG channels) {
    lines = Capacity().LimitLineCount(pixelsPerLine, lines, bitsPerSample, channels);
    return lines;
}

LONG CDrvHadrel2ControllerV2::GetYLength() {
    return Command().SendForLong(L"GYLENGTH", 0);
}

void CDrvHadrel2ControllerV2::SetScanDirection(LONG direction) {
    const CHadrel2CommandChannel& channel = Command();
    m_directionX = direction;
    channel.Send(CString(platform::Format(L"bidir %d", direction == 2 ? 1 : 0)));
    RefreshXBlanking();
    SendAotfBlanking();
}

bool CDrvHadrel2ControllerV2::IsBidirectionalPossible(LONG bitsPerSample, LONG channels, LONG pixelsPerLine,
                                                      LONG speed) {
    return Capacity().FitsFormat(bitsPerSample, channels, pixelsPerLine, speed);
}

bool CDrvHadrel2ControllerV2::IsFormatPossible(LONG bitsPerSample, LONG channels) {
    return IsBidirectionalPossible(bitsPerSample, channels, m_formatX, m_currentSpeed);
}

void CDrvHadrel2ControllerV2::SetScanDirectionY(LONG direction) {
    const CHadrel2CommandChannel& channel = Command();
    m_directionY = direction;
    channel.Send(CString(platform::Format(L"bidiry %d", direction == 2 ? 1 : 0)));
}

void CDrvHadrel2ControllerV2::SetSpeed(LONG speed) {
    Command().Send(CString(platform::Format(L"sfreq %d", speed)));
    m_currentSpeed = speed;
    RefreshXBlanking();
    SendAotfBlanking();
}

void CDrvHadrel2ControllerV2::GetPossibleFormatsForSize(CDiscreteSpeedArray& speeds, LONG pixelsPerLine,
                                                        LONG lines, LONG channels, LONG bitsPerSample,
                                                        LONG direction) {
    const CHadrel2Capacity capacity = Capacity();
    speeds.clear();
    for (const CDiscreteSpeed& speed : m_speeds)
        if (capacity.Passes(pixelsPerLine, lines, speed.id, channels, bitsPerSample, direction, false))
            speeds.push_back(speed);
}

void CDrvHadrel2ControllerV2::SetPhase(LONG phase) {
    Command().Send(CString(platform::Format(L"setphase %d", phase)));
}

LONG CDrvHadrel2ControllerV2::GetPhase() {
    return Command().SendForLong(L"getphase", 0);
}

void CDrvHadrel2ControllerV2::SetPhaseY(LONG phase) {
    Command().Send(CString(platform::Format(L"setphasey %d", phase)));
}

LONG CDrvHadrel2ControllerV2::GetPhaseY() {
    return Command().SendForLong(L"getphasey", 0);
}

void CDrvHadrel2ControllerV2::GetAxisFormatLimits(LONG speed, LONG& width, LONG& height) {
    if (m_scanHeadKind != hadrel2::kHighSpeedHeadKind)
        return;
    width = speed <= 1200 ? 2048 : 1024;
    height = 512;
}

bool CDrvHadrel2ControllerV2::LoadPhaseTable(CPhaseArray* table) {
    CheckInitialized(false);
    return table && hadrel2::SavePhaseCalibration(m_flash, *table);
}

void CDrvHadrel2ControllerV2::SetPhaseTable(CPhaseArray* table) {
    CheckInitialized(false);
    if (table)
        hadrel2::LoadPhaseCalibration(m_channel, m_flash, *table);
}

void CDrvHadrel2ControllerV2::SetPhaseCorrectionMode(bool on) {
    Command().Send(CString(platform::Format(L"SPhaseCMode %d", on ? 0 : 1)));
}

LONG CDrvHadrel2ControllerV2::GetMaxActuatorGain(CScanActuator* actuator, LONG speed) {
    if (!actuator)
        return 0;
    return Hadrel2MaxActuatorGain(actuator->GetGainDevMax(), actuator->GetActuatorAxis(), speed,
                                  m_scanHeadKind, m_calibrating);
}

LONG CDrvHadrel2ControllerV2::GetMaxChannels(LONG pixelsPerLine, LONG lines, LONG speed, LONG bitsPerSample,
                                             LONG direction) {
    return Capacity().MaxChannels(pixelsPerLine, lines, speed, bitsPerSample, direction);
}

LONG CDrvHadrel2ControllerV2::GetMaxChannelsNow(LONG bitsPerSample, LONG direction) {
    if (!IsInitialized())
        return 0;
    return GetMaxChannels(m_formatX, m_formatY, m_currentSpeed, bitsPerSample, direction);
}

void CDrvHadrel2ControllerV2::ArmTrigger(bool on, LONG period) {
    if (!on) {
        m_polling = false;
        return;
    }
    m_pollPeriod = period;
    m_polling = true;
    WakeTriggerThread();
}

LONG CDrvHadrel2ControllerV2::GetTriggerInput(LONG qualifier) {
    const BYTE bit = TriggerQualifierBit(qualifier, eInTrigger1);
    if (!bit)
        return -1;
    return (m_triggerInState & bit) ? 1 : 0;
}

void CDrvHadrel2ControllerV2::GetInputTriggerQualifiers(CTriggerQualifierList& list) {
    list = {eNoTrigger, eInTrigger1, eInTrigger2, eInTrigger3, eInTrigger4};
}

LONG CDrvHadrel2ControllerV2::SetOutputTrigger(LONG qualifier, bool on) {
    const BYTE bit = TriggerQualifierBit(qualifier, eInTrigger1);
    SetTriggerBit(m_triggerInMask, bit, on);
    return bit;
}

void CDrvHadrel2ControllerV2::GetOutputTriggerQualifiers(CTriggerQualifierList& list) {
    list = {eNoTrigger, eOutTrigger4};
}

void CDrvHadrel2ControllerV2::SetAotfTriggerOut(LONG qualifier, bool on, bool send) {
    const BYTE bit = TriggerQualifierBit(qualifier, eOutTrigger1);
    if (!bit)
        return;
    SetTriggerBit(m_triggerOutMask, bit, on);
    if (send)
        Command().Send(CString(platform::Format(L"saotftrigout %d", m_triggerOutMask)));
}

void CDrvHadrel2ControllerV2::SetAotfTriggerMask(LONG qualifier) {
    Command().Send(
        CString(platform::Format(L"SAOTFTRIGMSK %d", TriggerQualifierBit(qualifier, eInTrigger1))));
}

void CDrvHadrel2ControllerV2::SetTriggerFirst(LONG first, LONG count) {
    Command().Send(
        CString(platform::Format(L"STrigFirst %d, %d", first < -1 ? 0 : first + 1, count < 0 ? 0 : count)));
}

LONG CDrvHadrel2ControllerV2::ReadFcsTrigger() {
    const CString reply = Command().Send(L"ReadFCSTrig");
    LONG value = 0;
    if (platform::Scan(reply.Str(), L"%d", &value) != 1)
        return 0;
    m_triggerInState = BYTE(value);
    return value;
}

LONG CDrvHadrel2ControllerV2::GetRealtimePeriodLow() {
    const LONG length = GetYLength();
    const double perUnit = 2.0 * m_currentSpeed * m_realtimeTick;
    if (!(perUnit > 0.0))
        ThrowDivisionByZero(GetName(), __LINE__);
    return Rounded(length / perUnit);
}

void CDrvHadrel2ControllerV2::SetRealtimePeriod(LONG period) {
    if (period < GetRealtimePeriodLow() || period > GetMaxRealtimePeriod())
        hadrel2::ThrowGenericError(L"Set Realtime Period: Value out of range!", kUnit, __LINE__);
    Command().Send(CString(platform::Format(L"SPeriod %d", period)));
    m_realtimePeriod = period;
}

void CDrvHadrel2ControllerV2::SendRealtimePeriod() {
    Command().Send(L"SPeriod 0");
    m_realtimePeriod = 0;
}

LONG CDrvHadrel2ControllerV2::SecondsToRealtimePeriod(double seconds) {
    if (!(m_realtimeTick > 0.0))
        ThrowDivisionByZero(GetName(), __LINE__);
    return Rounded(seconds / m_realtimeTick);
}

void CDrvHadrel2ControllerV2::SetStandMode() {
    CMicroscopeStand* stand = GetMicroscopeStand();
    if (!stand)
        return;
    const LONG reported = Command().SendForLong(L"gstand", 1);
    const bool flag = stand->GetStandModeFlag(false);
    if ((!flag && reported == 0) || (flag && reported == 1))
        m_channel.Send(CString(platform::Format(L"sstand %d", flag ? 0 : 1)));
}

void CDrvHadrel2ControllerV2::SetAutoMode(LONG mode) {
    Command().Send(CString(platform::Format(L"SAUTO %d", mode ? 1 : 0)));
}

bool CDrvHadrel2ControllerV2::IsInterlockActive() {
    return Command().SendForLong(L"GINTERLOCK", 0) == 0;
}

void CDrvHadrel2ControllerV2::EnableBeamParking() {
    const CHadrel2CommandChannel& channel = Command();
    channel.Send(L"sgalvogain 0,0");
    channel.Send(L"sgalvogain 1,0");
}

// ---- command channel ------------------------------------------------------------------------------

void CDrvHadrel2ControllerV2::SetCalibPointLinear(LONG device, LONG point, LONG position, double value) {
    CheckInitialized(false);
    m_points.SetLinear(device, point, position, value);
}
void CDrvHadrel2ControllerV2::GetCalibPointLinear(LONG device, LONG point, LONG& position, double& value) {
    CheckInitialized(false);
    m_points.GetLinear(device, point, position, value);
}
void CDrvHadrel2ControllerV2::SetCalibPointSP(LONG device, LONG point, LONG a, LONG b, LONG c) {
    CheckInitialized(false);
    m_points.SetSP(device, point, a, b, c);
}
void CDrvHadrel2ControllerV2::GetCalibPointSP(LONG device, LONG point, LONG& a, LONG& b, LONG& c) {
    CheckInitialized(false);
    m_points.GetSP(device, point, a, b, c);
}
void CDrvHadrel2ControllerV2::SetCalibPointSlot(LONG device, LONG point, LONG value) {
    CheckInitialized(false);
    m_points.SetSlot(device, point, value);
}
void CDrvHadrel2ControllerV2::GetCalibPointSlot(LONG device, LONG point, LONG& value) {
    CheckInitialized(false);
    m_points.GetSlot(device, point, value);
}

bool CDrvHadrel2ControllerV2::SaveToFlash() {
    CheckInitialized(false);
    return m_flash.SaveToFlash();
}
bool CDrvHadrel2ControllerV2::Burn0() {
    CheckInitialized(false);
    return m_flash.Burn0();
}
bool CDrvHadrel2ControllerV2::Burn2() {
    CheckInitialized(false);
    return m_flash.Burn2();
}

std::vector<IDrvWelvarCalibration*> CDrvHadrel2ControllerV2::CrystalControllers() const {
    CheckInitialized(false);
    std::vector<IDrvWelvarCalibration*> crystals;
    if (const CDeviceContainer* container = GetContainer())
        container->CollectDrivers(crystals);
    return crystals;
}

void CDrvHadrel2ControllerV2::SaveAotfCrystalCalibration() {
    for (IDrvWelvarCalibration* crystal : CrystalControllers())
        hadrel2::WriteWelvarCalibration(m_flash, crystal->GetCalibrationCrystal(),
                                        crystal->GetCalibrationTable());
}

void CDrvHadrel2ControllerV2::LoadAotfCrystalCalibration() {
    for (IDrvWelvarCalibration* crystal : CrystalControllers()) {
        CWelvarCalibrationTable table = crystal->GetCalibrationTable();
        if (hadrel2::ReadWelvarCalibration(m_flash, crystal->GetCalibrationCrystal(), table))
            crystal->SetCalibrationTable(table);
    }
}

LONG CDrvHadrel2ControllerV2::ImportFlashData(const CString& path, CString& log) {
    CheckInitialized(false);
    return hadrel2::ImportCalibrationFile(path, log, m_points, m_flash);
}

void CDrvHadrel2ControllerV2::ExportFlashData(std::ostream& file, CString* copy, const CString& buildNumber) {
    CheckInitialized(false);
    hadrel2::SCalibrationHeader header;
    header.serial = GetSystemSerial();
    header.buildNumber = buildNumber;
    header.created = CalibrationCreationTime();
    ReadVersions(header.versions[0], header.versions[1], header.versions[2], header.versions[3]);
    hadrel2::ExportCalibrationFile(file, copy, header, m_channel.Send(L"mrevue"), m_points, &m_flash);
}

void CDrvHadrel2ControllerV2::ExportCalibration(std::ostream& file, const CString& header) {
    ExportFlashData(file, nullptr, header);
}

void CDrvHadrel2ControllerV2::RefreshXBlanking() {
    if (m_currentSpeed == m_blankingSpeed)
        return;
    m_blankingSpeed = hadrel2::ReadXBlanking(m_flash, m_currentSpeed, m_xBlanking) ? m_currentSpeed : -1;
}

bool CDrvHadrel2ControllerV2::GetXBlanking(LONG words[7], LONG& speed) {
    CheckInitialized(false);
    RefreshXBlanking();
    std::copy(m_xBlanking.begin(), m_xBlanking.end(), words);
    speed = m_blankingSpeed;
    return true;
}

void CDrvHadrel2ControllerV2::WriteXBlanking(const LONG* words, LONG count, LONG speed) {
    CheckInitialized(false);
    hadrel2::WriteXBlanking(m_flash, speed, std::span(words, size_t(std::max<LONG>(count, 0))));
}

void CDrvHadrel2ControllerV2::SendAotfBlanking() {
    Command().Send(
        hadrel2::AotfBlankingCommand(m_xBlanking, m_scanHeadKind, m_directionX, m_blankingShiftOff));
}

void CDrvHadrel2ControllerV2::WaitMotorsIdle() {
    hadrel2::WaitMotorsIdle(Command(), *m_pClock);
}

void CDrvHadrel2ControllerV2::SetScanHeadKind(LONG kind) {
    if (kind != m_scanHeadKind) {
        m_phaseDevMin = 0;
        if (kind == 2)
            m_phaseDevMax = 3072;
        else if (kind == 4)
            m_phaseDevMax = 65535;
        else if (kind == 5)
            m_phaseDevMax = 10000;
    }
    m_scanHeadKind = kind;
    SetScanDirection(1);
    SetSpeed(hadrel2::RebuildSpeedList(Command(), m_flash, m_scanHeadKind, m_speeds));
}

double CDrvHadrel2ControllerV2::GetPixelAspect(bool corrected) {
    if (!corrected || m_formatY <= 0)
        return 1.0;
    return double(m_formatX) / double(m_formatY);
}

// ---- automation -----------------------------------------------------------------------------------

HRESULT CDrvHadrel2ControllerV2::get_FPGA0_Version(LONG* value) {
    return GetAutomationValue(value, m_fpgaVersions[0]);
}
HRESULT CDrvHadrel2ControllerV2::get_FPGA1_Version(LONG* value) {
    return GetAutomationValue(value, m_fpgaVersions[1]);
}
HRESULT CDrvHadrel2ControllerV2::get_FPGA2_Version(LONG* value) {
    return GetAutomationValue(value, m_fpgaVersions[2]);
}
HRESULT CDrvHadrel2ControllerV2::get_Sequencer_State(LONG* value) {
    return GetAutomationValue(value, m_sequencerState);
}
HRESULT CDrvHadrel2ControllerV2::put_Sequencer_State(LONG value) {
    return AutomationCall([&] {
        CString reply;
        SendCommand(CString(platform::Format(L"SEQACTIVATE %d", value)), reply);
        m_sequencerState = value;
        return S_OK;
    });
}
HRESULT CDrvHadrel2ControllerV2::AssignSequencerLine(LONG line, BSTR cmd, LONG par1, LONG par2, LONG par3) {
    return AutomationCall([&] {
        const CString command(platform::BstrToWide(cmd));
        if (hadrel2::HasControlCharacter(command))
            return E_INVALIDARG;
        CString reply;
        SendCommand(hadrel2::SequencerLineCommand(line, command, par1, par2, par3), reply);
        return S_OK;
    });
}
HRESULT CDrvHadrel2ControllerV2::AssignSequencerRamp(LONG chan, LONG x1, LONG x2, LONG y1, LONG y2) {
    return AutomationCall([&] {
        CString reply;
        SendCommand(CString(platform::Format(L"SEQAOTFRAMP %d,%d,%d,%d,%d", chan, x1, x2, y1, y2)), reply);
        return S_OK;
    });
}
HRESULT CDrvHadrel2ControllerV2::InvokeSaveAotfCrystalCalibration() {
    return AutomationCall([&] {
        SaveAotfCrystalCalibration();
        return S_OK;
    });
}
