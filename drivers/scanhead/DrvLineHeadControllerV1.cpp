/*
 * Runs a first-generation scan controller by sending text commands and remembering what was last
 * set. Start-up connects, initialises the electronics, reads their limits, sets a default format
 * and then starts a thread that waits for events and, once ArmTrigger has switched polling on,
 * reads the trigger inputs. The scan setters update remembered format, speed and direction, and
 * the limit queries calculate from those values together with storage, data rate and clock. One
 * template serves both generations, with m_v1.gorvan4 choosing commands, defaults and limits. The
 * polling flags and the trigger state are shared between callers and the thread, which must be
 * stopped before the transport is disconnected.
 */
#include "drivers/scanhead/DrvLineHeadControllerV1.h"

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/ScanActuator.h"
#include "drivers/scanhead/DrvGorvan4Controller.h"
#include "drivers/scanhead/DrvKorvathController.h"
#include "drivers/scanhead/Hadrel2CalibrationFile.h"
#include "drivers/scanhead/Hadrel2Capacity.h"
#include "drivers/scanhead/Hadrel2MotorsIdle.h"
#include "drivers/scanhead/Hadrel2ScanCommands.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/ThreadName.h"
#include "platform/ThreadPriority.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Format.h"
#include "platform/classlib/Scan.h"
#include "platform/com/Bstr.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr DWORD kArchiveVersion = 0;
constexpr LONG kMaxChannels = 8;
constexpr LONG kMaxAveraging = 8;
constexpr LONG kMaxLines = 32000;
// An entry within this many Hz of a class's default frequency takes the class.
constexpr LONG kClassNearness = 50;
// Speed classes are positions in the default tables counted from 1, so 4 is the 4000 Hz entry and
// 5 the 8000 Hz one.
constexpr LONG kResonantClass = 4;
constexpr LONG kHighResonantClass = 5;

// Each pair is pixels per line, then lines: {512, 32} is 32 lines of 512 pixels. Lists are
// returned in this order, which is not sorted by size.
constexpr CScanFormat kStandardFormats[] = {
    {16, 16},     {32, 32},     {64, 64},    {128, 128},   {256, 256},   {512, 32},   {512, 64},
    {512, 128},   {512, 256},   {512, 512},  {640, 512},   {1024, 128},  {1024, 256}, {1024, 512},
    {1024, 1024}, {2048, 2048}, {512, 1024}, {4096, 4096}, {6144, 6144}, {8192, 8192}};

// These tables and kClassNames run in parallel, and index + 1 is the speed class, so entries
// cannot be reordered or inserted in one table alone.
constexpr std::array<LONG, 5> kKorvathDefaults = {220, 400, 950, 4000, 8000};
constexpr std::array<LONG, 5> kGorvan4Defaults = {200, 800, 1400, 4000, 8000};
constexpr std::array<const wchar_t*, 5> kClassNames = {L"slow", L"medium", L"high", L"resonant",
                                                       L"high resonant"};

// Rounds up to whole bytes and never goes below one: 8 bits give 1, 12 bits give (12 - 1) / 8 + 1
// = 2, and 0 bits count as 8. The 64-bit result also widens the products that callers build from
// it.
int64_t BytesPerSample(LONG bits) {
    return (std::max<LONG>(bits, 8) - 1) / 8 + 1;
}

// Direction 2 scans both ways and so doubles the data rate; any other value, 0 included, counts as
// one way.
int64_t DirectionFactor(LONG direction) {
    return direction == 2 ? 2 : 1;
}

CString Format(const wchar_t* format, auto... values) {
    return CString(platform::Format(format, values...));
}

} // namespace

template <class B, class A>
TLineHeadControllerV1<B, A>::TLineHeadControllerV1(const SLineHeadV1Generation& v1) : m_v1(v1) {
    const std::array<LONG, 5>& defaults = v1.gorvan4 ? kGorvan4Defaults : kKorvathDefaults;
    this->m_speedMin = v1.gorvan4 ? 1.0 : 0.0;
    this->m_speedMax = v1.gorvan4 ? 1500.0 : 8000.0;
    this->m_speedDevMin = v1.gorvan4 ? 1 : 200;
    this->m_speedDevMax = v1.gorvan4 ? 1500 : 8000;
    this->m_currentSpeed = v1.gorvan4 ? 800 : 400;
    this->m_ethernetVendor = L"Varnok";
    this->m_ethernetProduct = v1.gorvan4 ? L"Mirell-Gorvan4" : L"KORVATH";
    this->m_systemType = this->m_generation.systemType;
    // Seeds the table with the defaults, so speeds can be queried before any connection.
    // RebuildSpeedTable replaces them with the frequencies the electronics report.
    for (size_t index = 0; index < defaults.size(); ++index)
        this->m_speeds.push_back(
            {defaults[index], double(defaults[index]), kClassNames[index], LONG(index + 1), 0});
    OnLinkChanged();
}

template <class B, class A> TLineHeadControllerV1<B, A>::~TLineHeadControllerV1() {
    // The thread works on this object, and destroying a std::thread that is still joinable ends
    // the program.
    StopEventThread();
}

// ---- start-up and shut-down -------------------------------------------------------------------------

template <class B, class A> void TLineHeadControllerV1<B, A>::Initialize() {
    if (this->IsInitialized())
        return;
    this->InitializeOrFail([this] { StartUp(); });
}

template <class B, class A> void TLineHeadControllerV1<B, A>::StartUp() {
    this->Connect();
    Send(L"INIT");
    const CString version = Send(L"GETVERSION");
    CLMessageManager::GetInstance()->AddWarning(E_GENERALMESSAGE, m_v1.unit, __LINE__)->AppendText(version);
    if (!m_v1.gorvan4) {
        // When the electronics report no frequencies, the rebuild changes nothing and the default
        // table stays in use.
        m_clock = 40000000;
        RebuildSpeedTable();
    } else if (CMicroscopeStand* stand = GetMicroscopeStand()) {
        Send(Format(L"sstand %d", stand->GetStandModeFlag(false) ? 0 : 1));
    }
    m_storage = SendForLong(L"GStorage", m_storage);
    // The electronics forgot the format and channels they were given before.
    m_formatX = m_formatY = -1;
    // 0 differs from the one channel requested next, as -1 differs from 512, so neither setter is
    // stopped by its test for an unchanged value. With values left from an earlier session they
    // would return early and the electronics would stay unconfigured.
    m_lastChannels = 0;
    SetChannels(1);
    SetFormat(512, 512);
    if (m_v1.gorvan4) {
        // Both clocks feed ClockBound, which limits the channels on this generation only.
        m_clock = SendForLong(L"GCLK 0", m_clock);
        m_clock1 = SendForLong(L"GCLK 1", m_clock1);
    } else {
        SetScanDirection(1);
        // This relies on the table rebuilt above. With a 4000 Hz entry the scan starts at 4000,
        // with only an 8000 Hz one at 8000, and otherwise at 400.
        const LONG resonance = ResonantClass();
        SetSpeed(resonance == kResonantClass ? 4000 : resonance == kHighResonantClass ? 8000 : 400);
    }
    // Assigning to a std::thread that is still joinable ends the program, so any earlier thread is
    // joined first. The running flag must be set before the new thread starts, or its loop could
    // end at once.
    StopEventThread();
    m_monitorRunning = true;
    m_polling = false;
    m_eventThread = std::thread([this] { TriggerInputLoop(); });
}

// Asks for the number of frequencies with index -2 and then for each one by index. The new table
// is built on the side and moved in at the end, so an exception on the way leaves the old one
// whole. False means that no frequencies were reported and nothing changed.
template <class B, class A> bool TLineHeadControllerV1<B, A>::RebuildSpeedTable() {
    const std::array<LONG, 5>& defaults = m_v1.gorvan4 ? kGorvan4Defaults : kKorvathDefaults;
    const LONG count = SendForLong(L"GFreq -2", 0);
    if (count <= 0)
        return false;
    CDiscreteSpeedArray speeds;
    for (LONG index = 0; index < count; ++index) {
        const LONG frequency = SendForLong(Format(L"GFreq %d", index), 0);
        // The fourth field is the speed class; 0 marks a frequency that belongs to none.
        speeds.push_back({frequency, double(frequency), Format(L"%4d Hz", frequency), 0, 0});
    }
    // The first entry near enough takes the class. With the Korvath defaults, 390 Hz and 430 Hz
    // are both within 50 of 400, so the one listed first gets class 2 and the other keeps 0. The
    // defaults lie more than 100 Hz apart, so no entry can match two classes.
    for (size_t speedClass = 1; speedClass <= defaults.size(); ++speedClass)
        for (CDiscreteSpeed& speed : speeds)
            if (std::abs(int64_t(speed.id) - defaults[speedClass - 1]) <= kClassNearness) {
                speed.scanSpeedCode = LONG(speedClass);
                break;
            }
    this->m_speeds = std::move(speeds);
    return true;
}

template <class B, class A> LONG TLineHeadControllerV1<B, A>::ResonantClass() const {
    // The 4000 Hz class is tried first and wins when the table holds both; 0 means there is no
    // resonant speed.
    for (const LONG speedClass : {kResonantClass, kHighResonantClass})
        if (FindScanSpeedCode(this->m_speeds, speedClass) >= 0)
            return speedClass;
    return 0;
}

template <class B, class A> void TLineHeadControllerV1<B, A>::DeInitialize() {
    // Also true for a start that failed after the transport was attached but before the device
    // counted as initialised. The thread is stopped before disconnecting because it uses the same
    // channel.
    const bool connected = CPhysicalDevice::IsInitialized() || this->m_channel.IsAttached();
    StopEventThread();
    if (connected)
        this->DeInitializeDroppingErrors([this] { this->DisconnectTransport(); });
}

template <class B, class A> void TLineHeadControllerV1<B, A>::Wake() {
    // Taken after the flags changed, so that the thread either sees them or is already waiting.
    { std::lock_guard lock(m_wakeLock); }
    m_wakeEvent.notify_all();
}

template <class B, class A> void TLineHeadControllerV1<B, A>::StopEventThread() {
    // The flag is cleared before the wake-up so that the waiting thread sees it when it tests its
    // condition. Repeated calls do no harm, as the thread is no longer joinable after the first.
    // The event thread must not call this itself, since a thread cannot join itself, and the
    // caller waits until any wait or command in progress there has returned.
    m_monitorRunning = false;
    Wake();
    if (m_eventThread.joinable())
        m_eventThread.join();
}

template <class B, class A> void TLineHeadControllerV1<B, A>::TriggerInputLoop() {
    platform::SetThreadName(m_v1.eventThreadName);
    platform::SetCurrentThreadIdlePriority();
    while (m_monitorRunning) {
        try {
            // The socket transport's wait ends after a short time without an event, the USB one at once.
            this->WaitForEvent();
            // Both flags are tested again because they may have changed during the wait for an
            // event.
            if (m_polling && m_monitorRunning) {
                // The state is replaced only when the reply contains a number, so an unreadable
                // reply keeps the last known inputs. Only the low eight bits are kept.
                LONG state = m_triggerInState;
                if (platform::Scan(this->m_channel.Send(L"gaotftrigin").Str(), L"%d", &state) == 1)
                    m_triggerInState = BYTE(state);
            }
        } catch (const CLErrorPtr&) {
            // Already in the error list; the next round tries again.
        }
        // Read once, so that the test for a positive period and the duration use the same value
        // even if ArmTrigger changes it meanwhile.
        const LONG period = m_pollPeriod;
        std::unique_lock lock(m_wakeLock);
        // Clearing the running flag ends the pause early, so StopEventThread need not sit out a
        // long poll period. With polling off, or a period of 0 or less, kIdlePause keeps the loop
        // from spinning.
        m_wakeEvent.wait_for(lock, m_polling && period > 0 ? std::chrono::milliseconds(period) : kIdlePause,
                             [this] { return !m_monitorRunning; });
    }
}

// ---- archive --------------------------------------------------------------------------------------

template <class B, class A> void TLineHeadControllerV1<B, A>::Serialize(CArchive& archive) {
    // This version covers the generation layer only and stands in front of the base's record in
    // both directions.
    if (archive.IsStoring())
        archive << kArchiveVersion;
    else
        ReadArchiveVersion(archive, kArchiveVersion, m_v1.unit, this->GetName());
    this->SerializeBase(archive);
}

// ---- scan control ---------------------------------------------------------------------------------

template <class B, class A> void TLineHeadControllerV1<B, A>::StartScan() {
    // The second number is 1 for a scan in both directions: three scans with direction 2 send
    // "scan 3,1".
    Send(Format(L"scan %d,%d", this->m_scanCount, this->m_directionX == 2 ? 1 : 0));
}

template <class B, class A> void TLineHeadControllerV1<B, A>::SetChannels(LONG channels) {
    this->CheckInitialized(false);
    // With the line multiplexer on, no channel count is sent. Remembering 0 makes the next normal
    // call send its count even if it equals the one used before.
    if (m_lineMux) {
        m_lastChannels = 0;
        return;
    }
    if (channels == m_lastChannels)
        return;
    m_lastChannels = channels;
    Send(Format(L"schannels %d", channels));
}

template <class B, class A> void TLineHeadControllerV1<B, A>::SetFormat(LONG pixelsPerLine, LONG lines) {
    this->CheckInitialized(false);
    if (pixelsPerLine == m_formatX && lines == m_formatY)
        return;
    m_formatX = pixelsPerLine;
    m_formatY = lines;
    // The command takes the lines first, the reverse of the parameters: 512 pixels by 256 lines is
    // sent as "sformat 256,512".
    Send(Format(L"sformat %d,%d", lines, pixelsPerLine));
}

template <class B, class A> LONG TLineHeadControllerV1<B, A>::GetFormat(LONG& pixelsPerLine, LONG& lines) {
    // Answers from the remembered format without asking the electronics.
    pixelsPerLine = m_formatX;
    lines = m_formatY;
    return 0;
}

template <class B, class A>
int64_t TLineHeadControllerV1<B, A>::ClockBound(int64_t pixels, int64_t frequency) const {
    // For 512 pixels at 800 Hz the divisor is 512 * 800 * 5 = 2,048,000. A pixel count or
    // frequency of 0 gives a bound of 0, so no channel fits and nothing is divided by zero.
    const int64_t divisor = pixels * frequency * 5;
    if (divisor <= 0)
        return 0;
    const int64_t bound = m_clock / divisor;
    return bound > 0 ? m_clock1 / divisor : bound;
}

template <class B, class A>
void TLineHeadControllerV1<B, A>::GetPossibleFormats(CScanFormatList& list, LONG frequency, LONG channels,
                                                     LONG bitsPerSample, LONG direction) {
    const int64_t bytes = BytesPerSample(bitsPerSample);
    list.clear();
    for (const auto& [pixels, lines] : kStandardFormats) {
        // A format must pass the channel count, the storage for one whole frame and the data rate,
        // and on Gorvan4 the clock bound too. For 1024 x 1024 at 16 bits with two channels, the
        // frame needs 1024 * 2 * 1024 * 2 = 4,194,304 bytes; at 400 Hz in both directions the rate
        // is 2 * 2 * 1024 * 400 * 2 = 3,276,800 bytes per second. The 64-bit factors come first so
        // that large formats do not overflow.
        const bool fits = channels <= kMaxChannels &&
                          int64_t(lines) * bytes * pixels * channels <= m_storage &&
                          DirectionFactor(direction) * bytes * pixels * frequency * channels <= RateLimit() &&
                          (!m_v1.gorvan4 || channels <= ClockBound(pixels, frequency));
        if (fits)
            list.emplace_back(pixels, lines);
    }
}

template <class B, class A> LONG TLineHeadControllerV1<B, A>::GetStandardFormats(CScanFormatList& list) {
    list.assign(std::begin(kStandardFormats), std::end(kStandardFormats));
    return LONG(list.size());
}

template <class B, class A>
LONG TLineHeadControllerV1<B, A>::LimitLinesPerTransfer(LONG pixelsPerLine, LONG& lines, LONG bitsPerSample,
                                                        LONG channels) {
    // With 1,000,000 bytes of storage, 512 pixels, 16 bits and two channels, a line takes 2048
    // bytes, 488 lines fit, and a request for 1000 becomes 488. The result is at least 1, even
    // when not a single line fits, and at most kMaxLines. A channel count below 1 is taken as 1.
    const int64_t divisor = BytesPerSample(bitsPerSample) * pixelsPerLine * std::max<LONG>(channels, 1);
    const int64_t fitting = divisor > 0 ? m_storage / divisor : 0;
    lines = LONG(std::clamp<int64_t>(std::min<int64_t>(lines, fitting), 1, kMaxLines));
    return lines;
}

template <class B, class A> LONG TLineHeadControllerV1<B, A>::GetYLength() {
    const LONG length = SendForLong(L"GYLENGTH", 0);
    // Gorvan4 answers with the remembered line count plus 2, so 514 for 512 lines, whatever the
    // electronics reply.
    return m_v1.gorvan4 ? m_formatY + 2 : length;
}

template <class B, class A> void TLineHeadControllerV1<B, A>::SetScanDirection(LONG direction) {
    this->CheckInitialized(false);
    // The stored value is used again later: StartScan passes it on, and ApplyAotfXWindow decides
    // by it whether to send a second window.
    this->m_directionX = direction;
    Send(Format(L"bidir %d", direction == 2 ? 1 : 0));
}

template <class B, class A>
bool TLineHeadControllerV1<B, A>::IsBidirectionalPossible(LONG bitsPerSample, LONG channels,
                                                          LONG pixelsPerLine, LONG frequency) {
    // Korvath rules out scanning both ways at 200 Hz and below, whatever the data rate.
    if (!m_v1.gorvan4 && frequency <= 200)
        return false;
    return BytesPerSample(bitsPerSample) * channels * pixelsPerLine * frequency * 2 <= RateLimit();
}

template <class B, class A>
bool TLineHeadControllerV1<B, A>::IsFormatPossible(LONG bitsPerSample, LONG channels) {
    // Takes the remembered pixel count and speed and applies the test for both directions, so the
    // rate is always counted double here.
    return IsBidirectionalPossible(bitsPerSample, channels, m_formatX, this->m_currentSpeed);
}

template <class B, class A> void TLineHeadControllerV1<B, A>::SetScanDirectionY(LONG direction) {
    // Gorvan4 ignores the call entirely, so its stored Y direction does not change either.
    if (m_v1.gorvan4)
        return;
    this->CheckInitialized(false);
    this->m_directionY = direction;
    Send(Format(L"bidiry %d", direction == 2 ? 1 : 0));
}

template <class B, class A> void TLineHeadControllerV1<B, A>::SetSpeed(LONG frequency) {
    Send(Format(L"sfreq %d", frequency));
    // Stored only after the command went through; if sending throws, the remembered speed stays
    // the last one that was accepted.
    this->m_currentSpeed = frequency;
}

template <class B, class A>
void TLineHeadControllerV1<B, A>::GetPossibleFormatsForSize(CDiscreteSpeedArray& speeds, LONG pixelsPerLine,
                                                            LONG lines, LONG channels, LONG bitsPerSample,
                                                            LONG direction) {
    const int64_t bytes = BytesPerSample(bitsPerSample);
    CDiscreteSpeedArray fitting;
    // The counterpart of GetPossibleFormats: the size is fixed and the speeds vary, with speed.id
    // as the line frequency in Hz. The limits are the same in both and need to be changed
    // together.
    for (const CDiscreteSpeed& speed : this->m_speeds) {
        const bool fits =
            channels <= kMaxChannels && bytes * pixelsPerLine * lines * channels <= m_storage &&
            DirectionFactor(direction) * speed.id * bytes * pixelsPerLine * channels <= RateLimit() &&
            (!m_v1.gorvan4 || channels <= ClockBound(pixelsPerLine, speed.id));
        if (fits)
            fitting.push_back(speed);
    }
    speeds = std::move(fitting);
}

template <class B, class A> void TLineHeadControllerV1<B, A>::SetPhase(LONG phase) {
    Send(Format(L"setphase %d", phase));
}

template <class B, class A> LONG TLineHeadControllerV1<B, A>::GetPhase() {
    return SendForLong(L"getphase", 0);
}

template <class B, class A> void TLineHeadControllerV1<B, A>::SetPhaseY(LONG phase) {
    Send(Format(L"setphasey %d", phase));
}

template <class B, class A> LONG TLineHeadControllerV1<B, A>::GetPhaseY() {
    return SendForLong(L"getphasey", 0);
}

template <class B, class A>
LONG TLineHeadControllerV1<B, A>::GetMaxActuatorGain(CScanActuator* actuator, LONG frequency) {
    if (!actuator)
        return 0;
    return Hadrel2MaxActuatorGain(actuator->GetGainDevMax(), actuator->GetActuatorAxis(), frequency, 0,
                                  false);
}

template <class B, class A>
LONG TLineHeadControllerV1<B, A>::GetMaxChannels(LONG pixelsPerLine, LONG lines, LONG frequency,
                                                 LONG bitsPerSample, LONG direction) {
    const int64_t bytes = BytesPerSample(bitsPerSample);
    const int64_t frameBytes = bytes * lines * pixelsPerLine;
    const int64_t rate = DirectionFactor(direction) * bytes * pixelsPerLine * frequency;
    // Guards the divisions below against a size, frequency or channel-free request that works out
    // at zero or less.
    if (frameBytes <= 0 || rate <= 0)
        return 0;
    // The smallest limit wins. For 512 x 512 at 16 bits, 400 Hz and one direction, a frame takes
    // 524,288 bytes and the rate is 409,600 per channel. With 4,194,304 bytes of storage and a
    // rate limit of 2,000,000, the limits are 8, 8 and 4, so the result is 4.
    int64_t frames = std::min<int64_t>({m_storage / frameBytes, kMaxAveraging, RateLimit() / rate});
    if (m_v1.gorvan4)
        frames = std::min(frames, ClockBound(pixelsPerLine, frequency));
    return LONG(frames);
}

template <class B, class A>
LONG TLineHeadControllerV1<B, A>::GetMaxChannelsNow(LONG bitsPerSample, LONG direction) {
    if (!this->IsInitialized())
        return 0;
    return GetMaxChannels(m_formatX, m_formatY, this->m_currentSpeed, bitsPerSample, direction);
}

template <class B, class A> void TLineHeadControllerV1<B, A>::ArmTrigger(bool on, LONG period) {
    if (!on) {
        m_polling = false;
        return;
    }
    // The period is stored before polling is switched on, so that the thread does not begin with
    // an old one.
    m_pollPeriod = period;
    m_polling = true;
    Wake();
}

template <class B, class A> LONG TLineHeadControllerV1<B, A>::GetTriggerInput(LONG qualifier) {
    // Reads the state from the thread's last poll and sends nothing, so the answer is only as
    // fresh as that poll. A qualifier without an input bit gives -1, which callers must tell apart
    // from 0 for an inactive input.
    const BYTE bit = TriggerQualifierBit(qualifier, eInTrigger1);
    if (!bit)
        return -1;
    return (m_triggerInState & bit) ? 1 : 0;
}

template <class B, class A>
void TLineHeadControllerV1<B, A>::GetInputTriggerQualifiers(CTriggerQualifierList& list) {
    // Appends to the caller's list without clearing it.
    list.insert(list.end(), {eNoTrigger, eInTrigger1, eInTrigger2, eInTrigger3, eInTrigger4});
}

template <class B, class A> LONG TLineHeadControllerV1<B, A>::SetOutputTrigger(LONG qualifier, bool on) {
    const BYTE bit = TriggerQualifierBit(qualifier, eInTrigger1);
    SetTriggerBit(m_triggerInMask, bit, on);
    return bit;
}

template <class B, class A>
void TLineHeadControllerV1<B, A>::GetOutputTriggerQualifiers(CTriggerQualifierList& list) {
    list.insert(list.end(), {eNoTrigger, eOutTrigger4});
}

template <class B, class A>
void TLineHeadControllerV1<B, A>::SetAotfTriggerOut(LONG qualifier, bool on, bool send) {
    const BYTE bit = TriggerQualifierBit(qualifier, eOutTrigger1);
    if (!bit)
        return;
    SetTriggerBit(m_triggerOutMask, bit, on);
    // The command carries the whole mask, so several lines can be changed with send off and then
    // passed on together by a last call with send on.
    if (send)
        Send(Format(L"saotftrigout %d", m_triggerOutMask));
}

template <class B, class A> void TLineHeadControllerV1<B, A>::SetTriggerFirst(LONG first, LONG count) {
    if (m_v1.gorvan4)
        Send(Format(L"STrigFirst %d, %d", first, count));
}

template <class B, class A> LONG TLineHeadControllerV1<B, A>::ReadFcsTrigger() {
    // Korvath gets 0 without any command being sent.
    return m_v1.gorvan4 ? SendForLong(L"ReadFCSTrig", 0) : 0;
}

template <class B, class A> void TLineHeadControllerV1<B, A>::SetStandMode() {
    CMicroscopeStand* stand = GetMicroscopeStand();
    if (!stand)
        return;
    // Unlike start-up, which sends the mode unconditionally, this asks first and writes only on a
    // mismatch. With the flag set the electronics should report 0; if they report 1, "sstand 0" is
    // sent.
    const LONG reported = SendForLong(L"gstand", 1);
    const bool flag = stand->GetStandModeFlag(false);
    // The electronics hold the inverse of the stand's flag.
    if ((!flag && reported == 0) || (flag && reported == 1))
        Send(Format(L"sstand %d", flag ? 0 : 1));
}

template <class B, class A> void TLineHeadControllerV1<B, A>::SetAutoMode(LONG mode) {
    Send(Format(L"SAUTO %d", mode ? 1 : 0));
}

// ---- command channel ------------------------------------------------------------------------------

template <class B, class A>
void TLineHeadControllerV1<B, A>::SetLinearCalPoint(LONG device, LONG index, LONG position, double value) {
    // The calibration point members all work on m_points, the same store that import and export
    // are given. Device and index are passed on without a range check here.
    this->CheckInitialized(false);
    m_points.SetLinear(device, index, position, value);
}
template <class B, class A>
void TLineHeadControllerV1<B, A>::GetLinearCalPoint(LONG device, LONG index, LONG& position, double& value) {
    this->CheckInitialized(false);
    m_points.GetLinear(device, index, position, value);
}
template <class B, class A>
void TLineHeadControllerV1<B, A>::SetSpectralCalPoint(LONG device, LONG index, LONG first, LONG second,
                                                      LONG third) {
    this->CheckInitialized(false);
    m_points.SetSP(device, index, first, second, third);
}
template <class B, class A>
void TLineHeadControllerV1<B, A>::GetSpectralCalPoint(LONG device, LONG index, LONG& first, LONG& second,
                                                      LONG& third) {
    this->CheckInitialized(false);
    m_points.GetSP(device, index, first, second, third);
}
template <class B, class A>
void TLineHeadControllerV1<B, A>::SetDiscreteCalPoint(LONG device, LONG index, LONG position) {
    this->CheckInitialized(false);
    m_points.SetSlot(device, index, position);
}
template <class B, class A>
void TLineHeadControllerV1<B, A>::GetDiscreteCalPoint(LONG device, LONG index, LONG& position) {
    this->CheckInitialized(false);
    m_points.GetSlot(device, index, position);
}

template <class B, class A> bool TLineHeadControllerV1<B, A>::FlashSave() {
    this->CheckInitialized(false);
    return m_flash.SaveToFlash();
}
template <class B, class A> bool TLineHeadControllerV1<B, A>::Burn0() {
    this->CheckInitialized(false);
    return m_flash.Burn0();
}
template <class B, class A> bool TLineHeadControllerV1<B, A>::Burn2() {
    this->CheckInitialized(false);
    return m_flash.Burn2();
}

template <class B, class A>
bool TLineHeadControllerV1<B, A>::StoreImportedBlock(uint16_t /*identity*/, LONG /*dataWords*/,
                                                     uint16_t /*version*/,
                                                     std::span<const CFlashEntry> /*words*/) {
    return true;
}

template <class B, class A>
LONG TLineHeadControllerV1<B, A>::ImportCalibration(const CString& path, CString* log) {
    this->CheckInitialized(false);
    ReadBeamSplitterCalibration();
    // The importer needs a string to write its log to, so a throwaway one is used when the caller
    // passes null.
    CString ignored;
    return hadrel2::ImportCalibrationFile(
        path, log ? *log : ignored, m_points,
        [this](uint16_t identity, LONG dataWords, uint16_t version, std::span<const CFlashEntry> words) {
            return StoreImportedBlock(identity, dataWords, version, words);
        });
}

template <class B, class A>
void TLineHeadControllerV1<B, A>::ExportCalibration(std::ostream& file, CString* summary,
                                                    const CString& buildNumber) {
    this->CheckInitialized(false);
    WriteBeamSplitterCalibration();
    hadrel2::SCalibrationHeader header;
    header.generation = m_v1.title;
    header.serial = GetSystemSerial();
    header.buildNumber = buildNumber;
    header.created = CalibrationCreationTime();
    // Boards 0 to 3 are asked one by one, and the board number is also the index in the header.
    for (LONG board = 0; board < 4; ++board)
        header.versions[size_t(board)] = SendForLong(Format(L"VERSION %d", board), 0);
    // The Korvath electronics keep their blocks in their own flash; the Gorvan4 ones in the file.
    hadrel2::ExportCalibrationFile(file, summary, header, Send(L"mrevue"), m_points,
                                   m_v1.gorvan4 ? nullptr : &m_flash);
}

template <class B, class A> bool TLineHeadControllerV1<B, A>::GetAotfTimingBlock(SAotfTimingBlock* block) {
    // On Korvath a timing block belongs to one line frequency. After a speed change it is replaced
    // by a default block marked with the new frequency, so margins and window limits set before
    // are lost and must be set again. Gorvan4 keeps its block at every speed.
    if (!m_v1.gorvan4 && m_timing.frequency != this->m_currentSpeed) {
        m_timing = SAotfTimingBlock();
        m_timing.frequency = this->m_currentSpeed;
    }
    // Null is allowed and only brings the stored block up to date.
    if (block)
        *block = m_timing;
    return true;
}

template <class B, class A> void TLineHeadControllerV1<B, A>::ApplyAotfXWindow() {
    LONG a = 0, b = 0;
    if (!m_marginsOff) {
        b = m_timing.marginB;
        if (m_timing.x1e == -1)
            a = m_timing.marginA;
    }
    // The margin widens each window at both ends. With a margin of 2 and a window from 100 to 600,
    // a one-way scan sends "saotfx 98,602,-1,-1", where the -1 pair takes the place of the second
    // window. Scanning both ways widens the second window by the same amount.
    const LONG d = a + b;
    if (this->m_directionX == 2)
        Send(Format(L"saotfx %d,%d,%d,%d", m_timing.x1s - d, m_timing.x1e + d, m_timing.x2s - d,
                    m_timing.x2e + d));
    else
        Send(Format(L"saotfx %d,%d,-1,-1", m_timing.x1s - d, m_timing.x1e + d));
}

template <class B, class A> void TLineHeadControllerV1<B, A>::WaitWhileMotorsBusy() {
    hadrel2::WaitMotorsIdle(this->Command(), *m_pClock, m_v1.unit);
}

template <class B, class A> void TLineHeadControllerV1<B, A>::SetXGalvoType(LONG type) {
    if (!m_v1.gorvan4)
        return;
    m_xGalvoType = type;
    Send(Format(L"SXGALVOTYPE %d", type));
    // The scan goes back to one direction before the speed table is read again and a new speed is
    // chosen.
    SetScanDirection(1);
    LONG frequency = 800;
    // If the table cannot be read or holds no resonant class, the speed becomes 800 Hz and the
    // limits stay as they are.
    if (const LONG resonance = RebuildSpeedTable() ? ResonantClass() : 0) {
        // The nominal frequency is used, not the reported one: an entry of 7990 Hz counts as the
        // 8000 Hz class, so 8000 is sent. Minimum and maximum both take this value because a
        // resonant scanner runs at a single frequency.
        frequency = resonance == kResonantClass ? 4000 : 8000;
        this->m_speedMin = this->m_speedMax = double(frequency);
        this->m_speedDevMin = this->m_speedDevMax = frequency;
    }
    SetSpeed(frequency);
}

template <class B, class A> double TLineHeadControllerV1<B, A>::GetFieldScale(LONG corrected) {
    // Without correction, or before a valid line count is known, the scale is 1.0, which also
    // avoids dividing by zero. A corrected format of 512 x 256 gives 2.0.
    if (!corrected || m_formatY <= 0)
        return 1.0;
    return double(m_formatX) / double(m_formatY);
}

template <class B, class A> LONG TLineHeadControllerV1<B, A>::GetClock() {
    // Refreshes only the first clock; on Gorvan4 the second keeps the value read at start-up.
    m_clock = SendForLong(m_v1.gorvan4 ? L"GCLK 0" : L"GCLK", m_clock);
    return m_clock;
}

// ---- automation -----------------------------------------------------------------------------------

template <class B, class A> HRESULT TLineHeadControllerV1<B, A>::put_Sequencer_State(LONG value) {
    return this->AutomationCall([&] {
        Send(Format(L"SEQACTIVATE %d", value));
        // Reached only when the command did not throw, so a failed activation leaves the old state
        // in place.
        m_sequencerState = value;
        return S_OK;
    });
}

template <class B, class A>
HRESULT TLineHeadControllerV1<B, A>::AssignSequencerLine(LONG line, BSTR cmd, LONG par1, LONG par2,
                                                         LONG par3) {
    return this->AutomationCall([&] {
        const CString command(platform::BstrToWide(cmd));
        // The text becomes part of a command line, where a line break or similar character could
        // cut the command short, so it is refused before anything is sent.
        if (hadrel2::HasControlCharacter(command))
            return E_INVALIDARG;
        Send(hadrel2::SequencerLineCommand(line, command, par1, par2, par3));
        return S_OK;
    });
}

template <class B, class A>
HRESULT TLineHeadControllerV1<B, A>::AssignSequencerRamp(LONG chan, LONG x1, LONG x2, LONG y1, LONG y2) {
    return this->AutomationCall([&] {
        Send(Format(L"SEQAOTFRAMP %d,%d,%d,%d,%d", chan, x1, x2, y1, y2));
        return S_OK;
    });
}

// Other source files link against these two instantiations, because the template bodies are
// defined only here.
template class TLineHeadControllerV1<CDrvKorvathController, IDrvKorvathControllerV1>;
template class TLineHeadControllerV1<CDrvGorvan4Controller, IDrvGorvan4ControllerV1>;
