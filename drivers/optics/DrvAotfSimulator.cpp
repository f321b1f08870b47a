/*
 * Holds the line table, the intensities and the blanking and ROI state in plain members, and
 * checks requests against them instead of passing them to hardware. Intensity and blanking calls
 * first ask for the initialised state, then check their indices, and only then touch the arrays.
 * Initialize registers the device with the poller if its kind is the beam splitter; each poll
 * advances the temperature shared by the process and hands it to the crystals found at that
 * moment. The device name depends on the kind and on the number of configured lines, so the
 * automation setters for these rebuild it. DeInitialize or the destructor ends the polling.
 */
#include "drivers/optics/DrvAotfSimulator.h"

#include "devices/framework/PropertyChoices.h"
#include "devices/logical/AOTFCrystal.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/LaserNames.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <cstdint>
#include <limits>
#include <mutex>

IMPLEMENT_SERIAL(CDrvAotfSimulator, CDrvStateMachineDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvAotfSimulator";
constexpr DWORD kArchiveVersion = 3;
// Versions 0 and 1 held the first four lines only.
constexpr LONG kOldLineCount = 4;
constexpr int32_t kTemperatureContext = 0;

// The simulated temperature in tenths of a degree, so that a cycle has exactly 200 steps.
constexpr int kLowestTenths = 200;
// The upper bound is never handed out: the step that reaches 400 goes back to 200, so the values
// run from 20.0 to 39.9.
constexpr int kHighestTenths = 400;
// Guards the temperature below, which the poller steps while other threads may read it.
std::mutex g_temperatureLock;
int g_temperatureTenths = kLowestTenths;

// Steps first and returns afterwards: the first call in a process gives 20.1, and the call after
// 39.9 gives 20.0.
double NextTemperature() {
    std::lock_guard lock(g_temperatureLock);
    if (++g_temperatureTenths >= kHighestTenths)
        g_temperatureTenths = kLowestTenths;
    return g_temperatureTenths / 10.0;
}

// The board clock that the timing factor is computed with.
constexpr int64_t kTimingClock = 12582912;

struct SLaserLineChoice {
    const wchar_t* text;
    LONG value;
};
constexpr SLaserLineChoice kLaserLineChoices[] = {
    {L"0 (EOM Offset)", 0},  {L"1 (EOM Gain)", 1},    {L"351 (UV)", 351},      {L"364 (UV)", 364},
    {L"458 (visible)", 458}, {L"476 (visible)", 476}, {L"488 (visible)", 488}, {L"501 (visible)", 501},
    {L"514 (visible)", 514}, {L"520 (visible)", 520}, {L"568 (visible)", 568}, {L"647 (visible)", 647}};

} // namespace

CDrvAotfSimulator::CDrvAotfSimulator() {
    // With the default kind 10 and an empty table the device starts out as "Visible AOTF-0 (Sim)".
    OnLinkChanged();
}

CDrvAotfSimulator::~CDrvAotfSimulator() {
    // The poller must never reach a deleted device.
    if (m_polling)
        UnregisterPollableDevice(this, kTemperatureContext);
}

double CDrvAotfSimulator::GetSimulatedTemperature() {
    std::lock_guard lock(g_temperatureLock);
    return g_temperatureTenths / 10.0;
}

// Works in whole numbers until the last division, and each truncation is part of the result. For a
// = b = 400 the product is 800000, q1 is 15 and q2 is 2621. Rounding q2 down to a multiple of 15
// gives 2610, then 2610 * 106 / 360 gives 768, halved to 384, and the answer is 400 / 384, about
// 1.042.
double CDrvAotfSimulator::CalculateTimingFactor(LONG a, LONG b) {
    constexpr double kNoFactor = std::numeric_limits<double>::infinity();
    // Widened before multiplying, since a = b = 30000 already gives 4500000000, more than 32 bits
    // hold.
    const int64_t product = 5 * int64_t(a) * int64_t(b);
    // Otherwise q1 below would be 0 (or the divisors not positive).
    if (a <= 0 || b <= 0 || product > kTimingClock)
        return kNoFactor;
    const int64_t q1 = kTimingClock / product;
    // This can be 0 although q1 is not: a = 2000000 with b = 1 gives q1 = 1 and q2 = 0. The test
    // for r == 0 at the end catches that case.
    const int64_t q2 = kTimingClock / (12 * int64_t(a));
    // Dividing by q1 and multiplying by it again is not a no-op: it rounds q2 down to a multiple
    // of q1. Simplifying it would change the result.
    int64_t r = ((q2 / q1) * q1 * 106) / 360;
    r = a >= 800 ? r / 4 : r / 2;
    return r == 0 ? kNoFactor : double(b) / double(r);
}

void CDrvAotfSimulator::GetPhysicalChannelChoices(CPropertyChoices& choices) {
    for (LONG channel = 0; channel < kLineCount; ++channel) {
        CString text;
        text.Format(L"%d", channel);
        choices.AddChoice(text, channel);
    }
}

void CDrvAotfSimulator::GetLaserLineChoices(CPropertyChoices& choices) {
    for (const SLaserLineChoice& choice : kLaserLineChoices)
        choices.AddChoice(choice.text, choice.value);
}

// The beam splitter needs only a physical channel, since its lines may have no wavelength entered.
// Other kinds need both values, and -1 marks a value that is not set.
bool CDrvAotfSimulator::IsConfigured(const SLine& line) const {
    return line.physicalChannel != -1 && (line.laserLine != -1 || m_aotfType == kBeamSplitter);
}

// The checks below pass their own __LINE__, so the error names the check that failed and not this
// helper. The parameters go in the order device name, quantity, value, minimum, maximum. It never
// returns, which lets the callers index their arrays right after a check.
void CDrvAotfSimulator::ThrowOutOfRange(int sourceLine, const wchar_t* what, LONG value, LONG min,
                                        LONG max) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_VAL_OUTOFRANGE, kUnit, sourceLine)
                         ->AddParam(GetName())
                         ->AddParam(what)
                         ->AddParamInt(value)
                         ->AddParamInt(min)
                         ->AddParamInt(max));
}

void CDrvAotfSimulator::CheckLine(LONG line) const {
    if (line < 0 || line >= kLineCount)
        ThrowOutOfRange(__LINE__, L"LaserLineIndex", line, 0, kLineCount - 1);
}

void CDrvAotfSimulator::CheckValueSet(LONG valueSet) const {
    if (valueSet < 0 || valueSet >= kValueSetCount)
        ThrowOutOfRange(__LINE__, L"ValueSet", valueSet, 0, kValueSetCount - 1);
}

// Both limits are allowed values. They can be changed through automation, and intensities stored
// earlier are not checked again when that happens.
void CDrvAotfSimulator::CheckIntensity(LONG value) const {
    if (value < m_intensityMin || value > m_intensityMax)
        ThrowOutOfRange(__LINE__, L"Intensity", value, m_intensityMin, m_intensityMax);
}

// All checks come before the write, so a refused call leaves the table as it was. The initialised
// state is checked first and therefore wins over a bad index when both apply.
void CDrvAotfSimulator::SetIntensity(LONG line, LONG value, LONG valueSet) {
    CheckInitialized(false);
    CheckLine(line);
    CheckValueSet(valueSet);
    CheckIntensity(value);
    m_intensities[size_t(line)][size_t(valueSet)] = value;
}

LONG CDrvAotfSimulator::GetIntensity(LONG line, LONG valueSet) {
    CheckInitialized(false);
    CheckLine(line);
    CheckValueSet(valueSet);
    return m_intensities[size_t(line)][size_t(valueSet)];
}

void CDrvAotfSimulator::SetLowIntensity(LONG line, LONG value) {
    CheckInitialized(false);
    CheckLine(line);
    CheckIntensity(value);
    m_lowIntensities[size_t(line)] = value;
}

LONG CDrvAotfSimulator::GetLowIntensity(LONG line) {
    CheckInitialized(false);
    CheckLine(line);
    return m_lowIntensities[size_t(line)];
}

// Reads configuration only and so works without initialisation. An unused line gives -1.
LONG CDrvAotfSimulator::GetLaserLine(LONG line) {
    CheckLine(line);
    return m_lines[size_t(line)].laserLine;
}

CString CDrvAotfSimulator::GetLaserLineUnit() {
    return m_aotfType == kModulator ? L"%" : L"nm";
}

CString CDrvAotfSimulator::GetLaserNames() {
    return GetLaserNamesBelow(*this);
}

void CDrvAotfSimulator::EnableBlanking() {
    CheckInitialized(false);
    m_blanking = true;
}

void CDrvAotfSimulator::DisableBlanking() {
    CheckInitialized(false);
    m_blanking = false;
}

void CDrvAotfSimulator::SwitchOn() {
    CheckInitialized(false);
    m_secondBlanking = true;
}

void CDrvAotfSimulator::SwitchOff() {
    CheckInitialized(false);
    m_secondBlanking = false;
}

LONG CDrvAotfSimulator::CountLines() const {
    LONG count = 0;
    while (count < kLineCount && IsConfigured(m_lines[size_t(count)]))
        ++count;
    return count;
}

// Appends without checking the line or the coordinates. The list grows until PrepareRoiMask is
// called with a speed other than 0.
bool CDrvAotfSimulator::WriteRoiMaskEntry(LONG line, LONG y, LONG from, LONG to, LONG on) {
    m_roiSegments.push_back({line, y, from, to, on != 0});
    return true;
}

bool CDrvAotfSimulator::PrepareRoiMask(LONG speed, LONG width, LONG height) {
    if (speed != 0) {
        m_roiSegments.clear();
        m_roiPreparation = {speed, width, height};
    }
    return true;
}

// The temperature moves on even if no crystal is found. Its lock is held only inside
// NextTemperature, not while the crystals are being set, so GetSimulatedTemperature need not wait
// for them.
void CDrvAotfSimulator::Poll(int32_t context) {
    if (context != kTemperatureContext)
        return;
    // Collected anew at each step: the tree may have changed since the last.
    CAOTFCrystalArray crystals;
    GetWelvarCrystals(crystals);
    const double temperature = NextTemperature();
    for (CAOTFCrystal* crystal : crystals)
        crystal->SetTemperature(temperature);
}

// The description includes the line count, so this must run after each change to the kind or to a
// line entry.
void CDrvAotfSimulator::OnLinkChanged() {
    SetName(GetDescription() + L" (Sim)");
}

void CDrvAotfSimulator::DeInitialize() {
    DeInitializeDroppingErrors([this] {
        if (!IsInitialized())
            return;
        // Goes by the flag and not by the kind, because the kind may have been changed since
        // Initialize registered the device. Clearing the flag keeps the destructor from
        // unregistering a second time.
        if (m_polling) {
            UnregisterPollableDevice(this, kTemperatureContext);
            m_polling = false;
        }
        CPhysicalDevice::DeInitialize();
    });
}

void CDrvAotfSimulator::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        CPhysicalDevice::Initialize();
        // The kind is looked at only here: changing it on an initialised device neither starts nor
        // stops the polling until the next Initialize.
        if (m_aotfType == kBeamSplitter) {
            RegisterPollableDevice(this, kTemperatureContext, kTemperaturePeriod);
            // Set after the registration, so that a registration that throws leaves nothing marked
            // for removal.
            m_polling = true;
        }
    });
}

CString CDrvAotfSimulator::GetDescription() const {
    const LONG lines = CountLines();
    // Stays in use for each kind the switch does not name, such as 0. The formats take the line
    // count, so kind 20 with three lines gives "UV AOTF-3"; the modulator and the beam splitter
    // return early with fixed texts.
    const wchar_t* format = L"Unknown AOTF-%ld";
    switch (m_aotfType) {
    case 10:
        format = L"Visible AOTF-%ld";
        break;
    case 20:
        format = L"UV AOTF-%ld";
        break;
    case kModulator:
        return L"MP EOM";
    case kBeamSplitter:
        return L"Welvar";
    case 70:
        format = L"Visible Chaser AOTF-%ld";
        break;
    case 80:
        format = L"UV Chaser AOTF-%ld";
        break;
    default:
        break;
    }
    CString description;
    description.Format(format, lines);
    return description;
}

// One loop serves both directions, which keeps the order of the two fields the same for writing
// and reading.
void CDrvAotfSimulator::SerializeLines(CArchive& archive, LONG count) {
    for (LONG index = 0; index < count; ++index) {
        SLine& line = m_lines[size_t(index)];
        if (archive.IsStoring())
            archive << line.laserLine << line.physicalChannel;
        else
            archive >> line.laserLine >> line.physicalChannel;
    }
}

void CDrvAotfSimulator::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        // The version goes first, since the reader needs it to know what follows. The kind goes
        // last, where version 3 expects it.
        archive << kArchiveVersion;
        CPhysicalDevice::Serialize(archive);
        archive << m_intensityMin << m_intensityMax;
        SerializeLines(archive, kLineCount);
        archive << m_aotfType;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CPhysicalDevice::Serialize(archive);
    archive >> m_intensityMin >> m_intensityMax;
    // Version 0 has one more number at this place. It must be read and dropped, or all later
    // fields would be taken from the wrong position.
    if (version == 0) {
        LONG skipped = 0;
        archive >> skipped;
    }
    SerializeLines(archive, version <= 1 ? kOldLineCount : kLineCount);
    // Version 2 already has ten lines but no kind, so the device keeps its current one.
    if (version == 3)
        archive >> m_aotfType;
}

// ---- automation ----

template <class Body> HRESULT CDrvAotfSimulator::LineMember(LONG line, Body&& body) {
    // Answers a bad index with a result code, where CheckLine would throw. The body receives the
    // entry by reference, so a setter changes the table directly.
    return AutomationCall([&] {
        if (line < 0 || line >= kLineCount)
            return E_INVALIDARG;
        return body(m_lines[size_t(line)]);
    });
}

HRESULT CDrvAotfSimulator::get_IntensityMin(LONG* value) {
    return GetAutomationValue(value, m_intensityMin);
}
HRESULT CDrvAotfSimulator::put_IntensityMin(LONG value) {
    return PutAutomationValue(m_intensityMin, value);
}
HRESULT CDrvAotfSimulator::get_IntensityMax(LONG* value) {
    return GetAutomationValue(value, m_intensityMax);
}
HRESULT CDrvAotfSimulator::put_IntensityMax(LONG value) {
    return PutAutomationValue(m_intensityMax, value);
}
HRESULT CDrvAotfSimulator::get_AotfType(LONG* value) {
    return GetAutomationValue(value, m_aotfType);
}
HRESULT CDrvAotfSimulator::put_AotfType(LONG value) {
    return AutomationCall([&] {
        m_aotfType = value;
        OnLinkChanged();
        return S_OK;
    });
}
HRESULT CDrvAotfSimulator::get_AotfType_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        // The numbers must agree with the cases in GetDescription; "unknown" relies on 0 having no
        // case there.
        return AnswerChoices(choices, {{L"Visible", 10},
                                       {L"UV", 20},
                                       {L"MP", kModulator},
                                       {L"BS", kBeamSplitter},
                                       {L"Vis Chaser", 70},
                                       {L"UV Chaser", 80},
                                       {L"unknown", 0}});
    });
}
HRESULT CDrvAotfSimulator::get_NumberOfLaserLines(LONG* value) {
    return AutomationCall([&] { return ReturnValue(value, GetLaserLineCount()); });
}
HRESULT CDrvAotfSimulator::get_LaserLineOf(LONG line, LONG* value) {
    return LineMember(line, [&](SLine& entry) { return ReturnValue(value, entry.laserLine); });
}
HRESULT CDrvAotfSimulator::put_LaserLineOf(LONG line, LONG value) {
    return LineMember(line, [&](SLine& entry) {
        entry.laserLine = value;
        OnLinkChanged();
        return S_OK;
    });
}
HRESULT CDrvAotfSimulator::get_LaserLineUnitOf(LONG line, BSTR* unit) {
    // The unit is the same for every line; the index is only checked for its range.
    return LineMember(line, [&](SLine&) { return ReturnText(unit, GetLaserLineUnit()); });
}
HRESULT CDrvAotfSimulator::get_PhysicalChannelOf(LONG line, LONG* value) {
    return LineMember(line, [&](SLine& entry) { return ReturnValue(value, entry.physicalChannel); });
}
HRESULT CDrvAotfSimulator::put_PhysicalChannelOf(LONG line, LONG value) {
    return LineMember(line, [&](SLine& entry) {
        entry.physicalChannel = value;
        OnLinkChanged();
        return S_OK;
    });
}
HRESULT CDrvAotfSimulator::get_PhysicalChannelChoicesOf(LONG line, VARIANT* choices) {
    return LineMember(line, [&](SLine&) {
        if (!choices)
            return E_POINTER;
        CPropertyChoices list;
        GetPhysicalChannelChoices(list);
        list.GetAsVariant(choices);
        return S_OK;
    });
}
