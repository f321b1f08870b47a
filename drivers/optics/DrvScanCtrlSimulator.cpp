/*
 * Acts as a scan controller without hardware: setters store what they are given, and queries are
 * answered from those values, a fixed format table, a 16 MiB memory limit and a 400 Hz speed
 * threshold. The frame format lives in two static atomics, so a format set through one instance is
 * seen by the others, while speed, phase and trigger masks belong to the object. Initialize brings
 * up the base device, applies the default settings through the ordinary setters and starts the
 * trigger thread last. From then on that thread writes the trigger-input state, which
 * GetTriggerInput reads from the caller's thread. DeInitialize and the destructor stop the thread
 * again.
 */
#include "drivers/optics/DrvScanCtrlSimulator.h"

#include "devices/framework/PropertyChoices.h"
#include "devices/logical/ScanActuator.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <algorithm>
#include <chrono>
#include <random>

IMPLEMENT_SERIAL(CDrvScanCtrlSimulator, CPhysicalDevice, 1)

std::atomic<LONG> CDrvScanCtrlSimulator::s_formatX{-1};
std::atomic<LONG> CDrvScanCtrlSimulator::s_formatY{-1};

namespace {

constexpr const wchar_t* kUnit = L"DrvScanCtrlSimulator";
constexpr DWORD kArchiveVersion = 5;
constexpr LONG kBidirectionalSpeed = 400;

// The order here is the order in which GetStandardFormats and GetPossibleFormats hand the formats
// out.
constexpr CScanFormat kAllFormats[] = {{64, 64},   {128, 128}, {256, 256},   {512, 32},    {512, 64},
                                       {512, 512}, {640, 512}, {1024, 1024}, {2048, 2048}, {4096, 4096}};

// Builds the error but leaves the throw to the caller. The parameters are added in the order
// device name, quantity, value, minimum, maximum.
CLErrorPtr OutOfRange(int line, const CString& name, const wchar_t* what, LONG value, LONG min, LONG max) {
    return CLErrorPtr(CLMessageManager::GetInstance()
                          ->AddErrorGeneral(E_VAL_OUTOFRANGE, kUnit, line)
                          ->AddParam(name)
                          ->AddParam(what)
                          ->AddParamInt(value)
                          ->AddParamInt(min)
                          ->AddParamInt(max));
}

} // namespace

CDrvScanCtrlSimulator::CDrvScanCtrlSimulator() {
    // A positive format set through another instance survives the construction of a further one;
    // only zero or a negative value is brought back to -1, the mark for "not set".
    if (s_formatX <= 0)
        s_formatX = -1;
    if (s_formatY <= 0)
        s_formatY = -1;
    OnLinkChanged();
}

CDrvScanCtrlSimulator::~CDrvScanCtrlSimulator() {
    DeInitialize();
    // DeInitialize returns early for a device that is not initialized, so the poller is stopped
    // here in that case too. Its callback writes members through this and must not outlive them.
    m_triggerPoller.Stop();
}

void CDrvScanCtrlSimulator::GetCurrentFormat(LONG& pixelsPerLine, LONG& lines) {
    pixelsPerLine = s_formatX;
    lines = s_formatY;
}

LONG CDrvScanCtrlSimulator::ReadRaw() {
    // The counter is raised before it is returned, so a new object reads 1 first, goes on to 100
    // and then gives 0: 101 readings per cycle.
    if (++m_photoDiodeCounter > 100)
        m_photoDiodeCounter = 0;
    return m_photoDiodeCounter;
}

void CDrvScanCtrlSimulator::SetChannels(LONG channels) {
    CheckInitialized(false);
    m_channels = channels;
}

void CDrvScanCtrlSimulator::SetFormat(LONG pixelsPerLine, LONG lines) {
    CheckInitialized(false);
    s_formatX = pixelsPerLine;
    s_formatY = lines;
}

LONG CDrvScanCtrlSimulator::GetFormat(LONG& pixelsPerLine, LONG& lines) {
    GetCurrentFormat(pixelsPerLine, lines);
    return 0;
}

// Replaces the list with the table entries that pass both the memory test and the rate test. For
// example, 1024 x 1024 with 2 channels of 8 bits takes 2 MiB and passes at 333 Hz, but fails the
// rate test at 666 Hz.
void CDrvScanCtrlSimulator::GetPossibleFormats(CScanFormatList& list, LONG speed, LONG channels,
                                               LONG bitsPerSample, LONG /*direction*/) {
    list.clear();
    // Rounds up to whole bytes: 8 bits give 1, 12 or 16 bits give 2.
    const int64_t bytes = (bitsPerSample - 1) / 8 + 1;
    for (const CScanFormat& format : kAllFormats) {
        const auto [x, y] = format;
        // The 64-bit product keeps large frames from overflowing. The limit is inclusive: 4096 x
        // 4096 with one 8-bit channel is exactly 16 MiB and fits, while 12 bits would double it
        // and fail.
        const bool fits = int64_t(x) * y * bytes * channels <= kMemoryBytes && channels < 8;
        // One channel passes at any width, and so do widths below 512. With more channels, 512
        // needs at most 4 of them or a speed below 400, and 1024 upwards needs both at most 3 and
        // a speed below 400. Width 640 meets none of the later terms, so it is offered for a
        // single channel only.
        const bool rate = channels == 1 || x < 512 ||
                          (x == 512 && (channels <= 4 || speed < kBidirectionalSpeed)) ||
                          (x >= 1024 && channels <= 3 && speed < kBidirectionalSpeed);
        if (fits && rate)
            list.push_back(format);
    }
}

LONG CDrvScanCtrlSimulator::GetStandardFormats(CScanFormatList& list) {
    list.assign(std::begin(kAllFormats), std::end(kAllFormats));
    return LONG(list.size());
}

// Changes lines in place and also returns it. Width 640 is set to 512 lines whatever was asked,
// and 512 x 32 passes unchanged.
LONG CDrvScanCtrlSimulator::LimitLinesPerTransfer(LONG pixelsPerLine, LONG& lines, LONG bitsPerSample,
                                                  LONG channels) {
    if (pixelsPerLine == 640) {
        lines = 512;
    } else if (!(pixelsPerLine == 512 && lines == 32)) {
        const int64_t bytes = bitsPerSample == 8 ? 1 : 2;
        const int64_t perLine = bytes * std::max<int64_t>(pixelsPerLine, 1) * std::max(channels, LONG(1));
        // With 4096 pixels, 12 bits and 2 channels a line takes 16384 bytes, so at most 1024 lines
        // fit.
        lines = LONG(std::min<int64_t>(lines, kMemoryBytes / perLine));
    }
    // Covers zero or negative requests and lines so long that the division gives 0.
    lines = std::max(lines, LONG(1));
    return lines;
}

LONG CDrvScanCtrlSimulator::GetYLength() {
    const LONG y = s_formatY;
    // Must stay sorted from large to small, because the first entry not above the line count wins:
    // 512 lines give 675, and 100 lines match the entry for 64 and give 209. Fewer than 32 lines,
    // including the unset -1, give 200.
    constexpr std::pair<LONG, LONG> kTurnarounds[] = {{1024, 194}, {512, 163}, {256, 148},
                                                      {128, 142},  {64, 109},  {32, 62}};
    for (const auto& [from, extra] : kTurnarounds)
        if (y >= from)
            return y + extra;
    return 200;
}

bool CDrvScanCtrlSimulator::IsBidirectionalPossible(LONG /*bitsPerSample*/, LONG /*channels*/,
                                                    LONG /*pixelsPerLine*/, LONG speed) {
    return speed >= kBidirectionalSpeed;
}

bool CDrvScanCtrlSimulator::IsFormatPossible(LONG pixelsPerLine, LONG channels) {
    return IsBidirectionalPossible(pixelsPerLine, channels, 512, m_speed);
}

void CDrvScanCtrlSimulator::SetSpeed(LONG speed) {
    CheckInitialized(false);
    // Both limits are allowed, and any value between them is taken, not just the discrete speeds.
    // A refused value leaves m_speed as it was.
    if (speed < m_speedMin || speed > m_speedMax)
        throw OutOfRange(445, GetName(), L"Speed", speed, m_speedMin, m_speedMax);
    m_speed = speed;
}

void CDrvScanCtrlSimulator::CheckSpeedIndex(LONG index, int line) {
    if (index < GetFirstSpeedIndex() || index > GetLastSpeedIndex())
        throw OutOfRange(line, GetName(), L"SpeedIndex", index, GetFirstSpeedIndex(), GetLastSpeedIndex());
}

CString CDrvScanCtrlSimulator::GetSpeedName(LONG index) {
    CheckSpeedIndex(index, 459);
    return CString(L"Speed ") + CString(std::to_wstring(index).c_str()) + L" ";
}

LONG CDrvScanCtrlSimulator::GetSpeedScanSpeedCode(LONG index) {
    CheckSpeedIndex(index, 473);
    // Index 1 maps to eSpeed1 itself; the codes that follow are taken as consecutive.
    return eSpeed1 + index - 1;
}

LONG CDrvScanCtrlSimulator::GetSpeedId(LONG index) {
    CheckSpeedIndex(index, 809);
    const LONG count = GetLastSpeedIndex() - GetFirstSpeedIndex() + 1;
    // Integer division: the default maximum of 1000 gives a step of 333, so the three speeds are
    // 333, 666 and 999, and the maximum itself is not reached.
    LONG step = m_speedMax / count;
    if (step < m_speedMin)
        step = (m_speedMax - m_speedMin) / count;
    return step * index;
}

void CDrvScanCtrlSimulator::GetPossibleFormatsForSize(CDiscreteSpeedArray& speeds, LONG pixelsPerLine,
                                                      LONG lines, LONG channels, LONG bitsPerSample,
                                                      LONG direction) {
    CDiscreteSpeedArray all;
    GetDiscreteSpeeds(all);
    speeds.clear();
    for (const CDiscreteSpeed& speed : all) {
        CScanFormatList formats;
        GetPossibleFormats(formats, speed.id, channels, bitsPerSample, direction);
        // Width and lines must both match a table entry, so a size outside kAllFormats leaves
        // speeds empty.
        if (std::find(formats.begin(), formats.end(), CScanFormat(pixelsPerLine, lines)) != formats.end())
            speeds.push_back(speed);
    }
}

void CDrvScanCtrlSimulator::GetDiscreteSpeeds(CDiscreteSpeedArray& speeds) {
    speeds.clear();
    for (LONG index = GetFirstSpeedIndex(); index <= GetLastSpeedIndex(); ++index)
        speeds.push_back({GetSpeedId(index), GetSpeedValueAt(index), GetSpeedName(index),
                          GetSpeedScanSpeedCode(index), index});
}

void CDrvScanCtrlSimulator::SetPhaseDevRange(LONG min, LONG max) {
    m_phaseMin = min;
    m_phaseMax = max;
}

LONG CDrvScanCtrlSimulator::GetMaxActuatorGain(CScanActuator* actuator, LONG speed) {
    constexpr LONG kXAxis = 1;
    // A null actuator is accepted and gets 4095.
    return speed >= kBidirectionalSpeed && actuator && actuator->GetActuatorAxis() == kXAxis ? 1023 : 4095;
}

LONG CDrvScanCtrlSimulator::GetMaxChannels(LONG pixelsPerLine, LONG lines, LONG speed, LONG bitsPerSample,
                                           LONG /*direction*/) {
    // Depths below 8 bits count as one byte, and the lower bound of 1 on lines and pixels keeps
    // the divisor positive even for the unset format -1.
    const int64_t bytes = (std::max(bitsPerSample, LONG(8)) - 1) / 8 + 1;
    const int64_t frame = bytes * std::max<int64_t>(lines, 1) * std::max<int64_t>(pixelsPerLine, 1);
    // A 512 x 512 frame at 12 bits would fit 32 times and is capped at 8 channels, or 3 from 400
    // Hz. A 4096 x 4096 frame at 12 bits does not fit once and gives 0.
    LONG channels = LONG(std::min<int64_t>(kMemoryBytes / frame, 8));
    if (speed >= kBidirectionalSpeed)
        channels = std::min(channels, LONG(3));
    return channels;
}

LONG CDrvScanCtrlSimulator::GetMaxChannelsNow(LONG bitsPerSample, LONG direction) {
    if (!IsInitialized())
        return 0;
    return GetMaxChannels(s_formatX, s_formatY, m_speed, bitsPerSample, direction);
}

void CDrvScanCtrlSimulator::ArmTrigger(bool on, LONG period) {
    m_triggerPoller.Arm(on, period);
}

LONG CDrvScanCtrlSimulator::GetTriggerInput(LONG qualifier) {
    const BYTE bit = TriggerQualifierBit(qualifier, eInTrigger1);
    if (!bit)
        return -1;
    return (m_triggerInState & bit) ? 1 : 0;
}

void CDrvScanCtrlSimulator::GetInputTriggerQualifiers(CTriggerQualifierList& list) {
    // Appends without clearing, unlike the format and speed lists.
    list.insert(list.end(), {eNoTrigger, eInTrigger3, eInTrigger4});
}

LONG CDrvScanCtrlSimulator::SetOutputTrigger(LONG qualifier, bool on) {
    const BYTE bit = TriggerQualifierBit(qualifier, eInTrigger1);
    // The change is made in a local copy and stored once. Load, change and store are separate
    // steps, so callers must not change the mask from two threads at once.
    BYTE mask = m_triggerInMask;
    SetTriggerBit(mask, bit, on);
    m_triggerInMask = mask;
    return bit;
}

LONG CDrvScanCtrlSimulator::ReadFcsTrigger() {
    // Counts every call, including those that report nothing.
    ++m_fcsTriggerReads;
    // Reports the enabled lines from m_triggerInMask, not the random states in m_triggerInState.
    return m_triggerPoller.IsArmed() && !m_fcsTriggerHeld ? LONG(m_triggerInMask) : 0;
}

void CDrvScanCtrlSimulator::GetOutputTriggerQualifiers(CTriggerQualifierList& list) {
    list.insert(list.end(), {eNoTrigger, eOutTrigger1, eOutTrigger2, eOutTrigger3, eOutTrigger4});
}

void CDrvScanCtrlSimulator::SetAotfTriggerOut(LONG qualifier, bool on, bool /*send*/) {
    BYTE mask = m_triggerOutMask;
    SetTriggerBit(mask, TriggerQualifierBit(qualifier, eOutTrigger1), on);
    m_triggerOutMask = mask;
}

LONG CDrvScanCtrlSimulator::GetSystemType() {
    // Asking for the type also stores it, replacing a value loaded from an archive or put by
    // automation; get_SystemType returns the stored value without this step.
    m_systemType = kSystemType;
    return kSystemType;
}

void CDrvScanCtrlSimulator::OnLinkChanged() {
    SetName(L"Scan Control (Sim)");
}

void CDrvScanCtrlSimulator::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        // Comes first because SetChannels, SetFormat and SetSpeed check the initialized state.
        // SetFormat then resets the format shared by all instances.
        CPhysicalDevice::Initialize();
        SetChannels(1);
        SetFormat(512, 512);
        SetScanDirection(1);
        SetSpeed(GetSpeedId(1));
        StartTriggerThread();
    });
}

void CDrvScanCtrlSimulator::DeInitialize() {
    if (!CPhysicalDevice::IsInitialized())
        return;
    DeInitializeDroppingErrors([this] { CPhysicalDevice::DeInitialize(); });
    m_triggerPoller.Stop();
}

void CDrvScanCtrlSimulator::StartTriggerThread() {
    // Every sample counts down to the next change, which the sample before it drew.
    m_triggerPoller.Start(
        "SimTrigIn", [this, random = std::minstd_rand(), countdown = LONG(200), pending = BYTE(0)]() mutable {
            // The first 200 samples leave the state alone, and the next one sets it to the initial
            // pending 0. After that a change comes every 10 to 109 samples. The generator has its
            // default seed and lives in the callback, so each start repeats the same sequence.
            if (countdown == 0) {
                m_triggerInState = pending;
                const auto drawn = random();
                pending = BYTE(drawn & 0x0F);
                countdown = LONG(drawn % 100) + 10;
            }
            --countdown;
            return true;
        });
}

void CDrvScanCtrlSimulator::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        // The version goes ahead of the base data because loading needs it first. Fields must be
        // written in the order in which the loading branch reads them.
        archive << kArchiveVersion;
        CPhysicalDevice::Serialize(archive);
        archive << m_speedMin << m_speedMax << m_phaseMin << m_phaseMax << m_internalMagnification
                << m_systemType;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CPhysicalDevice::Serialize(archive);
    archive >> m_speedMin >> m_speedMax;
    if (version >= 1)
        archive >> m_phaseMin >> m_phaseMax;
    // Versions 2 and 3 hold two doubles that are no longer kept; they must still be read to reach
    // the fields behind them. Version 3 has the magnification after them.
    if (version == 2 || version == 3) {
        double discarded = 0;
        archive >> discarded >> discarded;
    }
    if (version >= 3)
        archive >> m_internalMagnification;
    // Older archives leave m_systemType at its current value. The test is for exactly 5, so
    // raising kArchiveVersion means revisiting it.
    if (version == 5)
        archive >> m_systemType;
}

HRESULT CDrvScanCtrlSimulator::get_SpeedDevMin(LONG* value) {
    return GetAutomationValue(value, m_speedMin);
}
HRESULT CDrvScanCtrlSimulator::put_SpeedDevMin(LONG value) {
    return PutAutomationValue(m_speedMin, value);
}
HRESULT CDrvScanCtrlSimulator::get_SpeedDevMax(LONG* value) {
    return GetAutomationValue(value, m_speedMax);
}
// The discrete speeds follow this limit: 1200 would give 400, 800 and 1200, all at or above the
// bidirectional threshold. The current m_speed is not checked again.
HRESULT CDrvScanCtrlSimulator::put_SpeedDevMax(LONG value) {
    return PutAutomationValue(m_speedMax, value);
}
HRESULT CDrvScanCtrlSimulator::get_PhaseDevMin(LONG* value) {
    return GetAutomationValue(value, GetPhaseDevMin());
}
HRESULT CDrvScanCtrlSimulator::put_PhaseDevMin(LONG value) {
    return PutAutomationValue(m_phaseMin, value);
}
HRESULT CDrvScanCtrlSimulator::get_PhaseDevMax(LONG* value) {
    return GetAutomationValue(value, GetPhaseDevMax());
}
HRESULT CDrvScanCtrlSimulator::put_PhaseDevMax(LONG value) {
    return PutAutomationValue(m_phaseMax, value);
}
HRESULT CDrvScanCtrlSimulator::get_InternalMagnification(double* value) {
    return GetAutomationValue(value, GetInternalMagnification());
}
HRESULT CDrvScanCtrlSimulator::put_InternalMagnification(double value) {
    return PutAutomationValue(m_internalMagnification, value);
}
HRESULT CDrvScanCtrlSimulator::get_SystemType(LONG* value) {
    return GetAutomationValue(value, m_systemType);
}
HRESULT CDrvScanCtrlSimulator::put_SystemType(LONG value) {
    return PutAutomationValue(m_systemType, value);
}
HRESULT CDrvScanCtrlSimulator::get_SystemType_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        // A null pointer is refused before the list is built.
        if (!choices)
            return E_POINTER;
        CPropertyChoices list;
        list.AddChoice(L"Mirell-Belmor", eMirell_Belmor);
        list.AddChoice(L"Mirell-Arvoka", eMirell_Arvoka);
        list.GetAsVariant(choices);
        return S_OK;
    });
}
