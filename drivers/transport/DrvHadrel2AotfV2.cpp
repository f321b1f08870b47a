/*
 * Drives one AOTF, modulator or beam splitter through text commands sent over the base class's
 * controller channel. Initialize picks the X-blanking helper by scan-head kind, reads the current
 * window and sends scale, mode and TTL mask; the X-blanking calls throw until that helper and the
 * channel exist. A region mask goes through PrepareRoiMask, then WriteRoiMaskEntry for its ranges,
 * then EnableRoiMask, which uploads the table and switches the mode. The mode, delay and scale
 * setters compare with one process-wide state and skip a command whose value was the last one
 * sent.
 */
#include "drivers/transport/DrvHadrel2AotfV2.h"

#include "devices/framework/PropertyChoices.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/LaserNames.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>

IMPLEMENT_SERIAL(CDrvHadrel2AotfV2, CDrvHadrel2ControllerV2Device, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvHadrel2AotfV2";
// Serialize writes this number first and reads the later fields by it, so a new field goes at the
// end together with a higher number.
constexpr DWORD kArchiveVersion = 4;
constexpr LONG kLinearXGalvoCode = 2;
constexpr LONG kModulatorTtlBlankOffset = 10;
constexpr LONG kPollStep = 100;
constexpr double kNoTemperature = -273.16;
// The window values: w4 is the AOTF delay, w6 the delay while the table is in use.
constexpr size_t kDelayValue = 4;
constexpr size_t kTableDelayValue = 6;

// What the controller holds once for all its AOTFs.
struct SControllerState {
    // The -1 values mean that nothing has been sent, so the first mode or scale of 0 or more
    // differs from the cache and goes out.
    LONG aotfMode = -1;
    LONG delay = -1;
    LONG scaleX = -1;
    LONG scaleY = -1;
    bool roiMode = true;
    // Each initialised AOTF's bit of the TTL blanking mask.
    std::map<const CDrvHadrel2AotfV2*, DWORD> ttlBits;
};

SControllerState& Shared() {
    static SControllerState state;
    return state;
}

} // namespace

CDrvHadrel2AotfV2::CDrvHadrel2AotfV2() : TScanHeadAotf(kUnit) {}

CDrvHadrel2AotfV2::~CDrvHadrel2AotfV2() {
    // The map is keyed by the raw pointer, so an entry left behind would keep a dead driver's bit
    // in the mask.
    Shared().ttlBits.erase(this);
}

// ---- laser lines -----------------------------------------------------------------------------------

LONG CDrvHadrel2AotfV2::GetControllerChannel(LONG line) const {
    CheckIndex(line);
    switch (m_type) {
    case kUV:
        return m_lines[line].physicalChannel + 8;
    case kModulator:
        return m_lines[line].physicalChannel + 20;
    case kBeamSplitter:
        return m_lines[line].physicalChannel + 12;
    default:
        return m_lines[line].physicalChannel;
    }
}

// The result is a bit position in the TTL blanking mask; -1 for an unknown kind makes
// SendTtlBlankingMask record no bit.
LONG CDrvHadrel2AotfV2::GetBlankingIndex() const {
    switch (m_type) {
    case kVisible:
        return 1;
    case kUV:
        return 0;
    case kModulator:
        return 3;
    case kBeamSplitter:
        return 2;
    default:
        return -1;
    }
}

void CDrvHadrel2AotfV2::GetPhysicalChannelChoices(VARIANT* choices) const {
    CPropertyChoices list;
    for (LONG channel = 0; channel < (m_type == kVisible ? 8 : 4); ++channel)
        list.AddChoice(Formatted(L"%d", channel), channel);
    list.GetAsVariant(choices);
}

// The modulator and the beam splitter get an empty list.
void CDrvHadrel2AotfV2::GetLaserLineChoices(VARIANT* choices) const {
    CPropertyChoices list;
    if (m_type == kUV) {
        for (const LONG line : {351, 364})
            list.AddChoice(Formatted(L"%d (UV)", line), line);
    } else if (m_type == kVisible) {
        for (const LONG line : {458, 476, 488, 501, 514, 520, 568, 633, 647})
            list.AddChoice(Formatted(L"%d (visible)", line), line);
    }
    list.GetAsVariant(choices);
}

// ---- intensities and blanking ----------------------------------------------------------------------

LONG CDrvHadrel2AotfV2::GetIntensity(LONG line, LONG valueSet) {
    CheckInitialized(false);
    CheckIndex(line);
    // Value sets pass the same check as lines, so both indices share one range.
    CheckIndex(valueSet);
    return m_lines.Intensity(line, valueSet);
}

// ---- start-up --------------------------------------------------------------------------------------

DWORD CDrvHadrel2AotfV2::GetTtlBlankingMask() {
    DWORD mask = 0;
    for (const auto& [aotf, bit] : Shared().ttlBits)
        mask |= bit;
    return mask;
}

bool CDrvHadrel2AotfV2::GetRoiMode() {
    return Shared().roiMode;
}

// Records this driver's bit first, since the mask sent is the OR over the registered drivers. With
// a UV AOTF (bit 0) and a visible one (bit 1) both enabled, the mask is 1 | 2 = 3. A driver with
// blanking disabled is stored as 0 and adds nothing.
void CDrvHadrel2AotfV2::SendTtlBlankingMask() {
    const LONG index = GetBlankingIndex();
    Shared().ttlBits[this] = m_ttlBlanking != 0 && index >= 0 ? DWORD(1) << index : 0;
    const DWORD mask = GetTtlBlankingMask();
    SendCommand(Formatted(L"SBLNKMASK %d", mask));
    for (LONG n = 0; n < 8; ++n)
        SendCommand(Formatted(L"SBLNKLMUX %d,%d", n, mask));
}

void CDrvHadrel2AotfV2::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        CDrvHadrel2ControllerV2Device::Initialize();
        // The base start succeeds even when the controller gave no channel. This check throws in
        // that case, before m_pCtrl is dereferenced below.
        CheckInitialized(true);
        m_xGalvoCode = m_pCtrl->GetScanHeadKind();
        // The helper has to exist before the window is selected, because SetAotfDelay calls
        // CheckXBlanking and reads the helper's table.
        if (m_xGalvoCode == kLinearXGalvoCode)
            m_xBlank = std::make_unique<CHadrel2XBlankingNew>();
        else
            m_xBlank = std::make_unique<CHadrel2XBlanking>();
        SendCommand(L"SBLNK 15,1");
        ReadXBlankWindow();
        // Passing the number just read avoids a second read. If the read failed and the number is
        // still -1, this sets the window's delay to 0.
        SelectXBlankWindow(m_xBlankWindowNumber);
        SetXBlankScale(0, 0);
        SetAotfMode(1);
        SendTtlBlankingMask();
        RegisterForPolling();
        if (m_type == kBeamSplitter)
            m_pCtrl->LoadAotfCrystalCalibration();
    });
}

void CDrvHadrel2AotfV2::DeInitialize() {
    // Asks for the device's own flag, not the overridden IsInitialized, which also turns false
    // when the controller is gone or stopped; the driver must still unregister then.
    if (CPhysicalDevice::IsInitialized()) {
        Unregister();
        Shared().ttlBits.erase(this);
    }
    // Forgetting the last mode and delay makes the next start send them again, whichever driver
    // makes it.
    Shared().aotfMode = -1;
    Shared().delay = -1;
    ForgetCrystals();
    CDrvHadrel2ControllerV2Device::DeInitialize();
}

CString CDrvHadrel2AotfV2::GetDescription() const {
    const LONG lines = CountLines();
    switch (m_type) {
    case kVisible:
        return Formatted(L"Visible AOTF-%ld", lines);
    case kUV:
        return Formatted(L"UV AOTF-%ld", lines);
    case kModulator:
        return L"MP EOM";
    case kBeamSplitter:
        return L"Welvar";
    default:
        return Formatted(L"Unknown AOTF-%ld", lines);
    }
}

void CDrvHadrel2AotfV2::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvHadrel2ControllerV2Device::Serialize(archive);
        archive << m_lines.intensityMin << m_lines.intensityMax;
        m_lines.SerializeLines(archive);
        archive << m_type << m_ttlBlankOffset << m_pollPeriod << m_ttlBlanking;
        return;
    }
    // Fields are read in the order they were added, and a field that an older archive lacks keeps
    // its present value, except for the offset of version 1 below.
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvHadrel2ControllerV2Device::Serialize(archive);
    archive >> m_lines.intensityMin >> m_lines.intensityMax;
    m_lines.SerializeLines(archive);
    if (version >= 1)
        archive >> m_type;
    // Version 1 knew the kind but stored no offset, so it is derived: 10 for the modulator, 0 for
    // the others. This must follow the reading of m_type.
    if (version == 1)
        m_ttlBlankOffset = m_type == kModulator ? kModulatorTtlBlankOffset : 0;
    if (version >= 2)
        archive >> m_ttlBlankOffset;
    if (version >= 3)
        archive >> m_pollPeriod;
    if (version >= 4)
        archive >> m_ttlBlanking;
}

// ---- automation ------------------------------------------------------------------------------------

HRESULT CDrvHadrel2AotfV2::put_LaserLineOf(LONG line, LONG value) {
    return LineMember(line, [&](SLaserLine& laser) {
        // Stored before the rename, because the description of a visible or UV AOTF ends in its
        // line count. A negative wavelength leaves the physical channel as it was.
        laser.wavelength = value;
        OnLinkChanged();
        if (value >= 0)
            laser.physicalChannel = line;
        return S_OK;
    });
}
HRESULT CDrvHadrel2AotfV2::get_Type_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        return AnswerChoices(
            choices, {{L"Visible", kVisible}, {L"UV", kUV}, {L"MP", kModulator}, {L"BS", kBeamSplitter}});
    });
}
HRESULT CDrvHadrel2AotfV2::get_PollTempSensorFreq(LONG* value) {
    return GetAutomationValue(value, LONG(m_pollPeriod / kPollStep));
}
// The kind decides what is stored, so it has to be set first: on a beam splitter 5 becomes 500 ms,
// on the other kinds any value becomes 0. The product is formed in 64 bits so the range test sees
// the true value: 21474836 still fits, 21474837 gives 2147483700 and is refused.
HRESULT CDrvHadrel2AotfV2::put_PollTempSensorFreq(LONG value) {
    return AutomationCall([&] {
        const int64_t period = m_type == kBeamSplitter ? int64_t(value) * kPollStep : 0;
        // A period beyond 32 bits is refused rather than wrapped.
        if (period > std::numeric_limits<LONG>::max() || period < std::numeric_limits<LONG>::min())
            return E_INVALIDARG;
        m_pollPeriod = LONG(period);
        return S_OK;
    });
}
HRESULT CDrvHadrel2AotfV2::get_PollTempSensorFreq_Unit(BSTR* unit) {
    return GetAutomationText(unit, L"100ms");
}
HRESULT CDrvHadrel2AotfV2::get_TTLBlankOffset(LONG* value) {
    return GetAutomationValue(value, m_ttlBlankOffset);
}
HRESULT CDrvHadrel2AotfV2::put_TTLBlankOffset(LONG value) {
    return PutAutomationValue(m_ttlBlankOffset, value);
}
HRESULT CDrvHadrel2AotfV2::get_TTLBlanking(LONG* value) {
    if (m_type == kModulator)
        m_ttlBlanking = 1;
    return GetAutomationValue(value, m_ttlBlanking);
}
HRESULT CDrvHadrel2AotfV2::put_TTLBlanking(LONG value) {
    return PutAutomationValue(m_ttlBlanking, value);
}
HRESULT CDrvHadrel2AotfV2::get_TTLBlanking_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Disabled", 0}, {L"Enabled", 1}}); });
}

// ---- X blanking ------------------------------------------------------------------------------------

void CDrvHadrel2AotfV2::CheckXBlanking() const {
    if (!m_xBlank || !m_pCtrl)
        throw CLErrorPtr(NotInitializedError(__LINE__));
}

// The caller passes its own line number, so the message points at the failing divisor and not at
// this helper.
void CDrvHadrel2AotfV2::ThrowDivisionByZero(int line, const wchar_t* what) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_DIVBYZERO, kUnit, line)
                         ->AddParam(GetName())
                         ->AddParam(what));
}

void CDrvHadrel2AotfV2::SetAotfMode(LONG mode) {
    if (mode == Shared().aotfMode)
        return;
    // The cache is updated after the command, so a send that throws leaves the old value and the
    // next call tries again.
    SendCommand(Formatted(L"saotfm %d", mode));
    Shared().aotfMode = mode;
}

void CDrvHadrel2AotfV2::SetAotfDelay(SHORT value) {
    CheckXBlanking();
    LONG delay = value;
    const SHadrel2XBlankTable& table = m_xBlank->Table();
    // The cache holds the divided delay, so switching the table on or off can cause a send for the
    // same argument. With halfShift 1 a delay of 100 goes out as 50.
    if (table.enabled)
        delay /= LONG(1) << table.halfShift;
    if (delay == Shared().delay)
        return;
    SendCommand(Formatted(L"saotfd %d", delay));
    Shared().delay = delay;
}

void CDrvHadrel2AotfV2::SetXBlankScale(LONG x, LONG y) {
    if (x != Shared().scaleX) {
        SendCommand(Formatted(L"saotfscalex %d", x));
        Shared().scaleX = x;
    }
    // This delay is provisional; the call below settles the final one. With x 0 and the table off
    // both are w4, and the second sends nothing.
    SetAotfDelay(SHORT(m_xBlankWindow[kDelayValue] >> x));
    const SHORT tableDelay = m_xBlankWindow[kTableDelayValue];
    // A negative w6 means that the table has no delay of its own, and w4 is used instead.
    SetAotfDelay(m_xBlank->Table().enabled && tableDelay >= 0 ? tableDelay : m_xBlankWindow[kDelayValue]);
    if (y != Shared().scaleY) {
        SendCommand(Formatted(L"saotfscaley %d", y));
        Shared().scaleY = y;
    }
}

// On failure the stored window and its number stay untouched. On success the number becomes the
// speed the controller reports, and the words are narrowed to 16 bits.
bool CDrvHadrel2AotfV2::ReadXBlankWindow() {
    LONG words[kWindowValueCount] = {};
    LONG speed = -1;
    if (!m_pCtrl->GetXBlanking(words, speed))
        return false;
    std::copy(std::begin(words), std::end(words), m_xBlankWindow.begin());
    m_xBlankWindowNumber = speed;
    return true;
}

// An unchanged number reuses the stored values without asking the controller. A failed read leaves
// -1, so the next call with a real number reads again, and the delay falls back to 0.
void CDrvHadrel2AotfV2::SelectXBlankWindow(LONG number) {
    if (number != m_xBlankWindowNumber) {
        const bool read = ReadXBlankWindow();
        m_xBlankWindowNumber = read ? number : -1;
    }
    if (m_xBlankWindowNumber == -1)
        m_xBlankWindow[kDelayValue] = 0;
    SetXBlankScale(0, 0);
    // Settles on w4, even where SetXBlankScale has just chosen w6 because the table is enabled.
    SetAotfDelay(m_xBlankWindow[kDelayValue]);
}

// Chooses the AOTF mode: 0 while ROI mode is off, whatever the argument, 2 with the table in use
// and 1 without it. If no table exists, nothing changes.
void CDrvHadrel2AotfV2::EnableRoiMask(bool on) {
    CheckXBlanking();
    if (!Shared().roiMode) {
        SetAotfMode(0);
        return;
    }
    SHadrel2XBlankTable& table = m_xBlank->Table();
    if (!table.exists)
        return;
    // Set before SetXBlankScale, which picks and divides the delay by this flag.
    table.enabled = on;
    LONG mode = 1;
    if (on) {
        m_pCtrl->SetBlankingShiftOff(true);
        SetXBlankScale(table.halfShift, table.lineShift);
        // The table is uploaded after a change, not at every switch-on. The flag is cleared last,
        // so an upload that throws is repeated next time.
        if (table.changed) {
            m_pCtrl->WriteDataBlock(table.entries.data(), LONG(table.entries.size()));
            SendCommand(Formatted(L"copymask %d", table.entriesPerLine));
            table.changed = false;
        }
        mode = 2;
    } else {
        SetXBlankScale(0, 0);
        m_pCtrl->SetBlankingShiftOff(false);
    }
    SetAotfMode(mode);
    m_pCtrl->SendAotfBlanking();
}

bool CDrvHadrel2AotfV2::WriteRoiMaskEntry(LONG line, LONG y, LONG x0, LONG x1, LONG set) {
    CheckXBlanking();
    const LONG channel = GetControllerChannel(line);
    // A line without a channel has no bit of the mask.
    if (channel < 0 || channel > 31)
        return false;
    // Channel 10, a UV line on physical channel 2, gives the bit 0x400. Both ends move by the same
    // offset, so the range keeps its width: 100 to 200 with offset 10 becomes 110 to 210.
    return m_xBlank->SetBlankRange(DWORD(1) << channel, y, x0 + m_ttlBlankOffset, x1 + m_ttlBlankOffset,
                                   set != 0);
}

// A speed of 0 builds no table and just reports the ROI mode. Otherwise the window is selected
// first, then the table is set up with the line's clock count.
bool CDrvHadrel2AotfV2::PrepareRoiMask(LONG a, LONG b, LONG c) {
    CheckXBlanking();
    if (a == 0)
        return Shared().roiMode;
    SelectXBlankWindow(a);
    return m_xBlank->Init(a, b, c, GetXBlankLineClocks(a, b));
}

void CDrvHadrel2AotfV2::SetRoiMode(bool on) {
    CheckXBlanking();
    Shared().roiMode = on;
    SetAotfMode(on ? 1 : 0);
}

// Integer steps truncate on purpose of the clock grid, and 64 bits keep the products from
// overflowing. With a 400, b 512 and a clock of 40000000, r is 39, the line is 8307 ticks, 106/360
// of it is 2445, halved 1222, and the result is 512 / 1222, about 0.419.
double CDrvHadrel2AotfV2::GetRoiTiming(LONG a, LONG b) {
    CheckXBlanking();
    if (a == 0 || b == 0)
        ThrowDivisionByZero(__LINE__, L"RoiTiming");
    const int64_t t = m_pCtrl->GetClock();
    const int64_t r = t / (int64_t(a) * b * 5);
    // A clock smaller than a * b * 5 truncates r to 0, which would be the next divisor.
    if (r == 0)
        ThrowDivisionByZero(__LINE__, L"RoiTiming");
    int64_t w = ((t / (int64_t(a) * 12)) / r) * r * 106 / 360;
    w /= a < 800 ? 2 : 4;
    if (w == 0)
        ThrowDivisionByZero(__LINE__, L"RoiTiming");
    return double(b) / double(w);
}

LONG CDrvHadrel2AotfV2::GetXBlankLineClocks(LONG a, LONG b) {
    CheckXBlanking();
    if (m_xGalvoCode == kLinearXGalvoCode) {
        // The zeros matter: values that the reply does not supply stay 0. Raw values of 100 and
        // 900 in first and third give 800.
        LONG first = 0, second = 0, third = 0, fourth = 0;
        ReadRawXBlank(first, second, third, fourth);
        return std::abs(third - first);
    }
    if (a == 0 || b == 0)
        ThrowDivisionByZero(__LINE__, L"XBlankLineClocks");
    const int64_t t = m_pCtrl->GetClock();
    const int64_t r = t / (int64_t(a) * b * 5);
    if (r == 0)
        ThrowDivisionByZero(__LINE__, L"XBlankLineClocks");
    // Dividing and multiplying by r rounds down to a whole multiple of it: 8333 with r 39 becomes
    // 213 * 39 = 8307.
    return LONG(((t / (int64_t(a) * 12)) / r) * r);
}

// Stores the window and writes it to the controller but sends no delay. A later SelectXBlankWindow
// with the same number applies these values without reading them back.
void CDrvHadrel2AotfV2::SetXBlankWindow(LONG number, const WindowValues& values) {
    CheckXBlanking();
    m_xBlankWindow = values;
    m_xBlankWindowNumber = number;
    LONG words[kWindowValueCount];
    std::copy(values.begin(), values.end(), words);
    m_pCtrl->WriteXBlanking(words, kWindowValueCount, number);
}

void CDrvHadrel2AotfV2::GetXBlankWindow(LONG number, WindowValues& values) {
    CheckXBlanking();
    ReadXBlankWindow();
    values = m_xBlankWindow;
    m_xBlankWindowNumber = number;
}

void CDrvHadrel2AotfV2::ReadRawXBlank(LONG& a, LONG& b, LONG& c, LONG& d) {
    CheckXBlanking();
    Query(L"gaotfx", L"%d, %d, %d, %d", &a, &b, &c, &d);
}

void CDrvHadrel2AotfV2::SetRawXBlank(LONG a, LONG b, LONG c, LONG d) {
    CheckXBlanking();
    SendCommand(Formatted(L"saotfx %d, %d, %d, %d", a, b, c, d));
}

void CDrvHadrel2AotfV2::SaveToFlash() {
    // Without a channel this does nothing, unlike the window operations, which throw.
    if (m_pCtrl)
        m_pCtrl->SaveToFlash();
}
