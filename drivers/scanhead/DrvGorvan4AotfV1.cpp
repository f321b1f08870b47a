/*
 * Drives one modulator of the scan head through text commands to the controller. Several
 * modulators share the same electronics, so the last values sent and the blanking bits live in one
 * locked state for all instances, and a mode, timing or scale equal to the last one isn't sent
 * again. Initialize picks the X-blanking calculator, reads the timing block and sends scales,
 * timing, mode and mask in that order; the region methods then fill the calculator's table and
 * switch the mode. DeInitialize takes the modulator's share out of the common state.
 */
#include "drivers/scanhead/DrvGorvan4AotfV1.h"

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/LaserNames.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Scan.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>

IMPLEMENT_SERIAL(CDrvGorvan4AotfV1, CDrvGorvan4ControllerV1Device, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvGorvan4AotfV1";
constexpr DWORD kArchiveVersion = 1;
constexpr LONG kLinearXGalvo = 2;
// The timing block's value sent as the timing, and the one sent while the table halves the clock.
constexpr size_t kTimingValue = 4;
// Both are indexes into the word list in SendScales: 4 picks fifth, 6 picks marginB.
constexpr size_t kHalvedTimingValue = 6;
constexpr int32_t kNoTimingBlock = -1;

// One row per modulator type. channelOffset is added to a line's physical channel, and
// blankingIndex is the modulator's bit number in the blanking mask, with -1 for no bit.
struct SKind {
    LONG type;
    const wchar_t* description;
    const wchar_t* choice;
    LONG channelOffset;
    LONG blankingIndex;
};
// Descriptions with "%d" carry the laser-line count.
constexpr SKind kKinds[] = {
    {CDrvGorvan4AotfV1::kVisible, L"Visible AOTF-%d", L"Visible", 0, 1},
    {CDrvGorvan4AotfV1::kUV, L"UV AOTF-%d", L"UV", 8, 0},
    {CDrvGorvan4AotfV1::kModulator, L"MP EOM", L"MP", 20, 3},
    {CDrvGorvan4AotfV1::kBeamSplitter, L"Welvar", L"BS", 12, 2},
    {CDrvGorvan4AotfV1::kVisibleChaser, L"Visible Chaser AOTF-%d", L"Vis Chaser", 22, 4},
    {CDrvGorvan4AotfV1::kUVChaser, L"UV Chaser AOTF-%d", L"UV Chaser", 24, 5},
};
constexpr SKind kUnknownKind = {0, L"Unknown AOTF-%d", nullptr, 0, -1};

// An unknown type gets the fallback row: offset 0 and no blanking bit. Both tables are static, so
// the reference stays valid.
const SKind& KindOf(LONG type) {
    const auto found = std::find_if(std::begin(kKinds), std::end(kKinds),
                                    [type](const SKind& kind) { return kind.type == type; });
    return found == std::end(kKinds) ? kUnknownKind : *found;
}

// What the electronics hold once for all modulators: the last values sent (-1 = none yet), the
// X-blanking switch and each started modulator's bit of the blanking mask.
struct SSharedState {
    std::mutex lock;
    LONG mode = -1;
    LONG timingValue = -1;
    LONG scaleX = -1;
    LONG scaleY = -1;
    bool xBlanking = true;
    std::map<const CDrvGorvan4AotfV1*, DWORD> blankingBits;

    // The caller holds the lock. With the visible modulator (bit 1) and the UV one (bit 0)
    // started, the mask is 2 | 1 = 3.
    DWORD BlankingMask() const {
        DWORD mask = 0;
        for (const auto& [aotf, bit] : blankingBits)
            mask |= bit;
        return mask;
    }
};

SSharedState& Shared() {
    static SSharedState state;
    return state;
}

} // namespace

CDrvGorvan4AotfV1::CDrvGorvan4AotfV1() : TScanHeadAotf(kUnit) {
    m_timing.frequency = kNoTimingBlock;
    // The framework's default name stays until a put or a load names the device.
    SetName(CString());
}

// The map is keyed by address, so an entry left behind would keep a dead modulator's bit in the
// mask.
CDrvGorvan4AotfV1::~CDrvGorvan4AotfV1() {
    std::lock_guard lock(Shared().lock);
    Shared().blankingBits.erase(this);
}

// ---- laser lines -----------------------------------------------------------------------------------

LONG CDrvGorvan4AotfV1::GetControllerChannel(LONG line) const {
    // Physical channel 3 of the UV modulator is controller channel 3 + 8 = 11.
    return GetPhysicalChannel(line) + KindOf(m_type).channelOffset;
}

LONG CDrvGorvan4AotfV1::GetBlankingIndex() const {
    return KindOf(m_type).blankingIndex;
}

// ---- intensities -----------------------------------------------------------------------------------

LONG CDrvGorvan4AotfV1::GetIntensity(LONG line, LONG valueSet) {
    CheckInitialized(false);
    // The line and the value set have the same limit, kLineCount; the first index outside it ends
    // the call.
    for (const LONG index : {line, valueSet}) {
        if (index < 0 || index >= kLineCount) {
            // Recorded in the error list without interrupting the caller, which reads 0.
            CLMessageManager::GetInstance()
                ->AddErrorGeneral(E_VAL_OUTOFRANGE, kUnit, __LINE__)
                ->AddParam(GetName())
                ->AddParam(L"LaserLineIndex")
                ->AddParamInt(index)
                ->AddParamInt(0)
                ->AddParamInt(kLineCount - 1);
            return 0;
        }
    }
    return m_lines.Intensity(line, valueSet);
}

DWORD CDrvGorvan4AotfV1::GetBlankingMask() {
    std::lock_guard lock(Shared().lock);
    return Shared().BlankingMask();
}

// ---- X blanking ------------------------------------------------------------------------------------

void CDrvGorvan4AotfV1::SendMode(LONG mode) {
    // The lock is held over the send, so that two modulators can't interleave and leave the stored
    // mode different from the one sent last.
    std::lock_guard lock(Shared().lock);
    if (mode == Shared().mode)
        return;
    SendCommand(Formatted(L"saotfm %d", int(mode)));
    // Stored after the send: if that throws, the old value stays and the next call tries again.
    Shared().mode = mode;
}

void CDrvGorvan4AotfV1::SendTimingValue(SHORT value) {
    LONG timing = value;
    if (m_xBlank) {
        // An enabled table scales the timing down by a power of two: 400 with a halfShift of 1 is
        // sent as 200. The comparison below is made with the scaled value.
        const SHadrel2XBlankTable& table = m_xBlank->Table();
        if (table.enabled)
            timing /= LONG(1) << table.halfShift;
    }
    std::lock_guard lock(Shared().lock);
    if (timing == Shared().timingValue)
        return;
    SendCommand(Formatted(L"saotfd %d", int(timing)));
    Shared().timingValue = timing;
}

void CDrvGorvan4AotfV1::SendScales(LONG x, LONG y) {
    // Takes the lock for one scale at a time. SendTimingValue locks the same non-recursive mutex,
    // so it must not be called with the lock held.
    const auto sendScale = [this](const wchar_t* format, LONG value, LONG SSharedState::*last) {
        std::lock_guard lock(Shared().lock);
        if (value == Shared().*last)
            return;
        SendCommand(Formatted(format, int(value)));
        Shared().*last = value;
    };
    const SHORT words[] = {m_timing.x1s,   m_timing.x1e,     m_timing.x2s,    m_timing.x2e,
                           m_timing.fifth, m_timing.marginA, m_timing.marginB};
    sendScale(L"saotfscalex %d", x, &SSharedState::scaleX);
    // x serves as a shift count and must lie in 0 to 31. With fifth at 1000 and x at 1, 500 goes
    // out first, followed by the value chosen below.
    SendTimingValue(SHORT(uint32_t(int32_t(words[kTimingValue])) >> x));
    const bool halved = m_xBlank && m_xBlank->Table().enabled;
    const SHORT halvedValue = words[kHalvedTimingValue];
    // marginB is used only with an enabled table and when it isn't negative; otherwise the
    // unshifted fifth goes out.
    SendTimingValue(halved && halvedValue >= 0 ? halvedValue : words[kTimingValue]);
    sendScale(L"saotfscaley %d", y, &SSharedState::scaleY);
}

// The argument plays no part: mode 0 is sent if X blanking is switched off, and nothing otherwise.
// The switch is read in its own block because SendMode takes the lock itself.
void CDrvGorvan4AotfV1::EnableRoiMask(bool) {
    bool on = false;
    {
        std::lock_guard lock(Shared().lock);
        on = Shared().xBlanking;
    }
    if (!on)
        SendMode(0);
}

bool CDrvGorvan4AotfV1::WriteRoiMaskEntry(LONG line, LONG y, LONG xStart, LONG xEnd, LONG on) {
    // The calculator comes with the start.
    CheckInitialized(false);
    CheckIndex(line);
    // The stored channel is tested as well as the sum: a -1 plus the UV offset of 8 would give 7
    // and pass for a real channel.
    const LONG channel = GetControllerChannel(line);
    // A line without a channel, or one beyond the 32 bits of a mask entry, has no bit to mark.
    if (m_lines[line].physicalChannel == -1 || channel < 0 || channel > 31)
        return false;
    return m_xBlank->SetBlankRange(DWORD(1) << channel, y, xStart + m_regionXOffset, xEnd + m_regionXOffset,
                                   on != 0);
}

// A nonzero first argument is answered with true whatever the switch says; with 0 the X-blanking
// switch decides.
bool CDrvGorvan4AotfV1::PrepareRoiMask(LONG a, LONG, LONG) {
    if (a != 0)
        return true;
    std::lock_guard lock(Shared().lock);
    return Shared().xBlanking;
}

void CDrvGorvan4AotfV1::SetRoiMode(bool on) {
    {
        std::lock_guard lock(Shared().lock);
        Shared().xBlanking = on;
    }
    // Sent after the block has released the lock, which SendMode takes again.
    SendMode(on ? 1 : 0);
}

// All steps but the last are integer divisions, so their order matters. With a clock of 40000000,
// a = 1000 and b = 512: d = 15, q = 3333, cut to the multiple 3330 of d, u = 3330 * 106 / 360 =
// 980, r = 980 / 4 = 245, and the result is 512 / 245, about 2.09. Below a = 800, u is halved
// instead of quartered.
double CDrvGorvan4AotfV1::GetRoiTiming(LONG a, LONG b) {
    CheckInitialized(false);
    const int64_t clock = m_pCtrl->GetClock();
    // The line number is passed in, so the error shows which of the three checks failed.
    const auto divisionByZero = [this](int line) {
        return CLErrorPtr(CLMessageManager::GetInstance()
                              ->AddErrorGeneral(E_DIVBYZERO, kUnit, line)
                              ->AddParam(GetName())
                              ->AddParam(L"ClockRatio"));
    };
    if (clock == 0 || a == 0 || b == 0)
        throw divisionByZero(__LINE__);
    // The product is formed in 64 bits. It makes d zero once 5 * a * b exceeds the clock, which
    // the next check catches before q is divided by d.
    const int64_t d = clock / (5 * int64_t(a) * b);
    if (d == 0)
        throw divisionByZero(__LINE__);
    const int64_t q = clock / (12 * int64_t(a));
    const int64_t u = (q / d) * d * 106 / 360;
    const int64_t r = a < 800 ? u / 2 : u / 4;
    if (r == 0)
        throw divisionByZero(__LINE__);
    return double(b) / double(r);
}

// ---- start-up --------------------------------------------------------------------------------------

void CDrvGorvan4AotfV1::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        CLineHeadDeviceDispatch::Initialize();
        CheckInitialized(false);
        // The calculator has to exist before the first timing goes out, as SendTimingValue looks
        // at its table.
        m_xGalvoType = m_pCtrl->GetXGalvoType();
        if (m_xGalvoType == kLinearXGalvo)
            m_xBlank = std::make_unique<CHadrel2XBlankingNew>();
        else
            m_xBlank = std::make_unique<CHadrel2XBlanking>();
        SendCommand(L"SBLNK 15,1");
        m_pCtrl->GetAotfTimingBlock(&m_timing);
        // The frequency still at its preset value means that no block was read; the timing is then
        // 0.
        if (m_timing.frequency == kNoTimingBlock)
            m_timing.fifth = 0;
        SendScales(0, 0);
        SendTimingValue(m_timing.fifth);
        SendMode(1);
        // Each started modulator's bit is in the mask once, however often it starts.
        const LONG index = GetBlankingIndex();
        DWORD mask = 0;
        {
            std::lock_guard lock(Shared().lock);
            // A modulator without the option or without a blanking index is entered with 0, which
            // adds nothing to the mask.
            Shared().blankingBits[this] = m_blankingMaskBit != 0 && index >= 0 ? DWORD(1) << index : 0;
            mask = Shared().BlankingMask();
        }
        // The mask covers the other started modulators too, so this start doesn't switch off their
        // bits.
        SendCommand(Formatted(L"SBLNKMASK %d", int(mask)));
        for (int line = 0; line < kLineCount; ++line)
            SendCommand(Formatted(L"SBLNKLMUX %d,%d", line, int(mask)));
        RegisterForPolling();
        if (m_type == kBeamSplitter)
            m_pCtrl->ReadBeamSplitterCalibration();
    });
}

void CDrvGorvan4AotfV1::DeInitialize() {
    // The qualified call asks the base class directly, past any override. What follows also runs
    // for a device that never started; erasing a missing entry does nothing.
    if (CPhysicalDevice::IsInitialized())
        Unregister();
    {
        std::lock_guard lock(Shared().lock);
        // A stopped modulator takes its bit out of the mask the next start sends.
        Shared().blankingBits.erase(this);
        // The values are common to all modulators, so whichever starts next sends mode and timing
        // anew.
        Shared().mode = -1;
        Shared().timingValue = -1;
    }
    ForgetCrystals();
    CLineHeadDeviceDispatch::DeInitialize();
}

// Four lines give "Visible AOTF-4"; "MP EOM" and "Welvar" have no place for the count.
CString CDrvGorvan4AotfV1::GetDescription() const {
    return Formatted(KindOf(m_type).description, int(CountLines()));
}

// Reading must follow the order of writing exactly. The blanking bit came with version 1, so an
// archive of version 0 ends before it and the member keeps its value.
void CDrvGorvan4AotfV1::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CLineHeadDeviceDispatch::Serialize(archive);
        archive << m_lines.intensityMin << m_lines.intensityMax;
        m_lines.SerializeLines(archive);
        archive << m_type << m_regionXOffset << m_pollPeriod << m_blankingMaskBit;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CLineHeadDeviceDispatch::Serialize(archive);
    archive >> m_lines.intensityMin >> m_lines.intensityMax;
    m_lines.SerializeLines(archive);
    archive >> m_type >> m_regionXOffset >> m_pollPeriod;
    if (version >= 1)
        archive >> m_blankingMaskBit;
}

// ---- automation ------------------------------------------------------------------------------------

HRESULT CDrvGorvan4AotfV1::put_LaserLineOf(LONG line, LONG value) {
    // A wavelength of 0 or more ties the line to the physical channel of the same number; a
    // negative one leaves the channel as it was.
    return LineMember(line, [&](SLaserLine& laser) {
        laser.wavelength = value;
        if (value >= 0)
            laser.physicalChannel = line;
        OnLinkChanged();
        return S_OK;
    });
}
HRESULT CDrvGorvan4AotfV1::get_Type_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        // The texts repeat the choice column of kKinds, so a new type needs an entry in both
        // places.
        return AnswerChoices(choices, {{L"Visible", kVisible},
                                       {L"UV", kUV},
                                       {L"MP", kModulator},
                                       {L"BS", kBeamSplitter},
                                       {L"Vis Chaser", kVisibleChaser},
                                       {L"UV Chaser", kUVChaser}});
    });
}
