/*
 * Drives one galvanometer by formatting numbered text commands for its controller, and converts
 * between scan-field size and gain in device units. The kind in m_type steers nearly everything:
 * kinds from kX up are addressed by number, while the older kinds 0 to 2 get a zoom index or no
 * numbered command. Initialize must run before the commands, because it reads the galvanometer
 * code, the calibration and, for Y and Z, the offset. The gain, offset and position ranges are
 * shared by the checks, the conversions, the Z settling delay and the knob's step table, which is
 * a derived copy and has to be refilled after they change.
 */
#include "drivers/transport/DrvHadrel2GalvoV2.h"

#include "drivers/transport/core/Range.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <thread>

IMPLEMENT_SERIAL(CDrvHadrel2GalvoV2, CDrvHadrel2ControllerV2Device, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvHadrel2GalvoV2";
// Serialize writes this number itself, so it must go up with each appended field, together with a
// matching read branch.
constexpr DWORD kArchiveVersion = 5;
constexpr LONG kLinearCode = 2;
constexpr LONG kPiezoCode = 516;
// How far a converted gain may lie beyond its range and still count as its bound.
constexpr double kGainTolerance = 2e-15;

// Set by the scan engine for resonant mirrors; one flag for every galvanometer.
std::atomic<bool> s_codeFlag{false};

// trunc(value + 0.5), kept within 32 bits.
LONG RoundToLong(double value) {
    const double rounded = std::trunc(value + 0.5);
    // The negated comparisons also catch NaN, for which each comparison is false: NaN ends here as
    // the smallest LONG, and plus infinity ends at the largest one below. Without them the cast of
    // such a value would be undefined.
    if (!(rounded > double(std::numeric_limits<LONG>::min())))
        return std::numeric_limits<LONG>::min();
    if (!(rounded < double(std::numeric_limits<LONG>::max())))
        return std::numeric_limits<LONG>::max();
    return LONG(rounded);
}

// The "SZOOM" index of a gain of the older kinds.
LONG ZoomIndex(LONG gain) {
    // Gains outside 0 to 2730 get index 0; within the range a smaller gain gives a higher index,
    // up to 6 for 0 to 584.
    if (gain > 2730 || gain < 0)
        return 0;
    // The bounds must stay in descending order, since the first one reached decides. A gain of
    // 1000 fails 1638 and 1170, reaches 910 at index 2, and so returns 3.
    constexpr LONG kLowerBounds[] = {1638, 1170, 910, 745, 585};
    for (LONG index = 0; index < LONG(std::size(kLowerBounds)); ++index)
        if (gain >= kLowerBounds[index])
            return index + 1;
    return 6;
}

} // namespace

CDrvHadrel2GalvoV2::CDrvHadrel2GalvoV2()
    : m_settlingWait([](std::chrono::milliseconds delay) { std::this_thread::sleep_for(delay); }) {
    // Fills the step table from the default ranges, so that the knob has steps before an archive
    // or SetRanges supplies others.
    UpdatePanelBoxSelectivity(1.0);
}

// Until Initialize has read a code, m_galvoCode is 0 and the text is "unknown".
CString CDrvHadrel2GalvoV2::CodeText(LONG code) {
    switch (code) {
    case 2:
        return L"C6210";
    case 3:
        return L"G325D";
    case 4:
        return L"G120D";
    case 5:
        return L"CRS4";
    case 6:
        return L"CRS8";
    case kPiezoCode:
        return L"4Pi Piezo";
    default:
        return L"unknown";
    }
}

// Number() always fills the first placeholder, so a format needs one more than there are values.
// For kY, SetGalvoCalibration(1, 2, 3, 4) yields "SGALVOCAL 1,1,2,3,4". The values go through a
// printf-style argument list, so their types must fit the placeholders. The template is defined
// here and can therefore be instantiated only from this source file.
template <typename... Values>
CString CDrvHadrel2GalvoV2::NumberedCommand(const wchar_t* format, Values... values) const {
    CString command;
    if (IsOnController())
        command.Format(format, Number(), values...);
    return command;
}

// ---- calibration -----------------------------------------------------------------------------------

void CDrvHadrel2GalvoV2::SetGalvoCalibration(LONG a, LONG b, LONG c, LONG d) {
    CheckInitialized(false);
    SendCommand(NumberedCommand(L"SGALVOCAL %ld,%ld,%ld,%ld,%ld", a, b, c, d));
}

void CDrvHadrel2GalvoV2::GetGalvoCalibration(LONG& a, LONG& b, LONG& c, LONG& d) {
    CheckInitialized(false);
    Query(NumberedCommand(L"GGALVOCAL %d"), L"%ld,%ld,%ld,%ld", &a, &b, &c, &d);
}

void CDrvHadrel2GalvoV2::SetOffsetCalibration(LONG a, LONG b, LONG c, LONG d) {
    CheckInitialized(false);
    SendCommand(NumberedCommand(L"SGALVOOFFSCAL %d,%d,%d,%d,%d", a, b, c, d));
    // Kept only once the command has gone out, so an exception leaves the earlier value.
    // GetOffsetCalibration does not refresh this copy.
    m_offsetCal = a;
}

void CDrvHadrel2GalvoV2::GetOffsetCalibration(LONG& a, LONG& b, LONG& c, LONG& d) {
    CheckInitialized(false);
    Query(NumberedCommand(L"GGALVOOFFSCAL %d"), L"%ld,%ld,%ld,%ld", &a, &b, &c, &d);
}

bool CDrvHadrel2GalvoV2::Calibrate() {
    CheckInitialized(false);
    // Starts negative so that a reply from which no number is read counts as a failed run.
    LONG result = -1;
    platform::Scan(SendCommandTimed(NumberedCommand(L"GCalibrate %d"), kCalibrationTimeout).Str(), L"%ld",
                   &result);
    return result >= 0;
}

void CDrvHadrel2GalvoV2::SaveCalibrationValue() {
    // Without a controller the call does nothing and reports nothing.
    if (m_pCtrl)
        m_pCtrl->Burn2();
}

// ---- activation and gain ---------------------------------------------------------------------------

void CDrvHadrel2GalvoV2::SendActivation(const wchar_t* mode) {
    CString command;
    command.Format(L"ACTIVATE %d, %s", Number(), mode);
    SendCommand(command);
}

void CDrvHadrel2GalvoV2::Activate() {
    m_active = true;
    SendActivation(L"01");
    // Sends the stored gain again, which is also range-checked again and throws if the ranges have
    // since been narrowed past it.
    SetGain(m_gain);
}

void CDrvHadrel2GalvoV2::Deactivate() {
    m_active = false;
    SendActivation(L"03");
    // SetGain also stores what it sends, so a later Activate starts from the largest gain unless
    // another one is set in between.
    SetGain(m_gainDevMax);
}

void CDrvHadrel2GalvoV2::SwitchOff() {
    SetGain(GetGainDevMin());
    SendActivation(L"0");
}

// Checks the range before anything is sent. Controller kinds receive the gain itself, older kinds
// only its zoom index, so there all gains from 910 to 1169 send the same "SZOOM 3".
void CDrvHadrel2GalvoV2::SetGain(LONG gain) {
    CheckInitialized(false);
    CheckGain(gain);
    CString command;
    if (IsOnController())
        command.Format(L"sgalvogain %d,%ld", Number(), gain);
    else
        command.Format(L"SZOOM %ld", ZoomIndex(gain));
    SendCommand(command);
    // Stored last, so a rejected gain or a failed command keeps the previous one for Activate. The
    // exact gain is kept even where only an index was sent.
    m_gain = gain;
}

void CDrvHadrel2GalvoV2::CheckGain(LONG gain) {
    if (!IsInRange(gain, GetGainDevMin(), GetGainDevMax()))
        ThrowOutOfRange(kUnit, __LINE__, L"Gain", gain, GetGainDevMin(), GetGainDevMax());
}

// These are zoom factors, not device gains, and the list depends only on the kind, not on
// m_gainMin and m_gainMax.
void CDrvHadrel2GalvoV2::GetGainChoices(std::vector<double>& zooms) {
    zooms.clear();
    if (IsOnController())
        zooms = {1, 2, 4, 8, 16, 32};
    else
        zooms = {1, 2, 3, 4, 5, 6, 7, 8};
}

double CDrvHadrel2GalvoV2::ZoomRatio() const {
    // The flag is false for X, whose number is 0, and true for Y and Z. m_pCtrl is not tested
    // here, so callers must do that first, as both conversions below do.
    return m_pCtrl->GetPixelAspect(Number() != 0);
}

// The caller passes its own __LINE__, so the error points to the failing division rather than to
// this helper.
void CDrvHadrel2GalvoV2::ThrowDivisionByZero(int line, const wchar_t* what) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_DIVBYZERO, kUnit, line)
                         ->AddParam(GetName())
                         ->AddParam(what));
}

double CDrvHadrel2GalvoV2::GetScanFieldSize(LONG gain) {
    // The conversion to double comes before the addition, so the largest LONG cannot overflow.
    const double a = double(gain) + 1.0;
    const double b = double(m_gainDevMax) + 1.0;
    if (a == 0.0)
        ThrowDivisionByZero(__LINE__, L"Gain");
    // This is the zoom that belongs to the device gain. With the defaults, gain 4095 gives 4096 *
    // 1 / 4096 = 1 and the full 0.01 m field; gain 2047 gives 4096 / 2048 = 2 and 0.005 m, both
    // for a zoom ratio of 1.
    const double g = b * m_gainMin / a;
    // A missing controller counts as ratio 0 and is thus reported as a division by zero, whereas
    // GetGainForScanFieldSize reports it as not initialized.
    const double z = m_pCtrl ? ZoomRatio() : 0.0;
    if (g == 0.0 || z == 0.0)
        ThrowDivisionByZero(__LINE__, L"ScanFieldSize");
    return (m_offsetMax - m_offsetMin) / g / z;
}

LONG CDrvHadrel2GalvoV2::GetGainForScanFieldSize(double size) {
    if (size == 0.0)
        ThrowDivisionByZero(__LINE__, L"ScanFieldSize");
    if (!m_pCtrl)
        throw CLErrorPtr(NotInitializedError(__LINE__));
    // Computes the zoom for the wanted size. With the defaults and a ratio of 1, 0.005 m gives
    // 0.01 / 0.005 = 2, and then 4095 / 2 = 2047.5, which rounds to 2048. The +1 terms of
    // GetScanFieldSize are absent here, so a round trip can differ by one step.
    double g = (m_offsetMax - m_offsetMin) / size / ZoomRatio();
    if (!IsInRange(g, m_gainMin, m_gainMax)) {
        // Rounding in the divisions can push a size at the edge of the range just past its bound.
        // With a minimum of 1.0, a result of 1 - 1e-15 is set to 1.0 instead of being refused.
        if (g > m_gainMax && g - m_gainMax < kGainTolerance)
            g = m_gainMax;
        else if (g < m_gainMin && m_gainMin - g < kGainTolerance)
            g = m_gainMin;
        else
            ThrowOutOfRange(kUnit, __LINE__, L"Gain", g, m_gainMin, m_gainMax);
    }
    // Reachable only if the configured gain range admits 0.
    if (g == 0.0)
        ThrowDivisionByZero(__LINE__, L"Gain");
    return RoundToLong(m_gainDevMax * m_gainMin / g);
}

// ---- position --------------------------------------------------------------------------------------

void CDrvHadrel2GalvoV2::SetOffset(LONG position) {
    CheckInitialized(false);
    if (IsOnController()) {
        CString command;
        command.Format(L"SGalvoOffs %d,%d", Number(), position);
        SendCommand(command);
    }
    if (m_type == kZ) {
        // Widened to 64 bits before subtracting, since the difference of two LONG values may not
        // fit in 32 bits. m_position must still hold the old position at this point.
        const int64_t distance = std::abs(int64_t(m_position) - position);
        const int64_t span = std::abs(int64_t(m_positionDevMax) - m_positionDevMin);
        // An empty position range has no distance to scale the delay by.
        if (distance > m_farMoveThreshold && span > 0) {
            // m_zFarMoveDelay is the wait for a move across the whole position range, and shorter
            // moves get their share: 200 ms, a distance of 2000 and a span of 4000 give 100 ms.
            // The division truncates, so a share below 1 ms means no wait, as does the default
            // delay of 0.
            const int64_t delay = int64_t(m_zFarMoveDelay) * distance / span;
            if (delay > 0)
                m_settlingWait(std::chrono::milliseconds(delay));
        }
    }
    m_position = position;
}

// SetOffset does not call this, unlike SetGain, which calls CheckGain itself; the caller has to
// check an offset before setting it.
void CDrvHadrel2GalvoV2::CheckOffset(LONG offset) {
    if (!IsInRange(offset, GetOffsetDevMin(), GetOffsetDevMax()))
        ThrowOutOfRange(kUnit, __LINE__, L"Offset", offset, GetOffsetDevMin(), GetOffsetDevMax());
}

// Copies the bounds unchecked and leaves the step table alone; UpdatePanelBoxSelectivity has to
// follow for the knob to use them.
void CDrvHadrel2GalvoV2::SetRanges(const SScanActuatorRanges& ranges) {
    m_gainDevMin = ranges.GainDevMin;
    m_gainDevMax = ranges.GainDevMax;
    m_gainMin = ranges.GainMin;
    m_gainMax = ranges.GainMax;
    m_offsetDevMin = ranges.OffsetDevMin;
    m_offsetDevMax = ranges.OffsetDevMax;
    m_offsetMin = ranges.OffsetMin;
    m_offsetMax = ranges.OffsetMax;
    m_positionDevMin = ranges.PositionDevMin;
    m_positionDevMax = ranges.PositionDevMax;
}

void CDrvHadrel2GalvoV2::UpdatePanelBoxSelectivity(double turnsFactor) {
    // The list is positional, so two neighbours of the same type can be swapped without a compile
    // error.
    m_stepTable.FillForScanRanges({m_gainDevMin, m_gainDevMax, m_gainMin, m_gainMax, m_offsetDevMin,
                                   m_offsetDevMax, m_offsetMin, m_offsetMax, m_positionDevMin,
                                   m_positionDevMax},
                                  turnsFactor);
}

// The linear code is true regardless of the shared flag, the resonant code follows the flag, and
// every other code is false.
bool CDrvHadrel2GalvoV2::GetModeFlag() {
    if (m_galvoCode == kLinearCode)
        return true;
    return m_galvoCode == kResonantCode && s_codeFlag.load();
}

void CDrvHadrel2GalvoV2::SetModeFlag(bool flag) {
    s_codeFlag = flag;
}

// ---- device ----------------------------------------------------------------------------------------

const wchar_t* CDrvHadrel2GalvoV2::AxisLetter() const {
    switch (m_type) {
    case 0:
    case kX:
        return L"X";
    case 1:
    case kY:
        return L"Y";
    case 2:
    case kZ:
        return L"Z";
    default:
        return L"?";
    }
}

CString CDrvHadrel2GalvoV2::GetDescription() const {
    return AxisLetter() + CString(L" Scan Actuator");
}

void CDrvHadrel2GalvoV2::OnLinkChanged() {
    // An unknown kind is named without the resonant suffix.
    const bool known = std::wstring_view(AxisLetter()) != L"?";
    // A resonant Y becomes "Y Galvo Resonant (Hadrel2)", an unknown kind "? Galvo (Hadrel2)". The
    // name depends on m_type and m_resonant, so this has to run after either changes.
    SetName(AxisLetter() + CString(L" Galvo") + (m_resonant && known ? L" Resonant" : L"") + L" (Hadrel2)");
}

void CDrvHadrel2GalvoV2::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        // The base class goes first, because the queries and the untested use of m_pCtrl below
        // rely on the controller link.
        CDrvHadrel2ControllerV2Device::Initialize();
        // Zero is not an accepted code, so a query that leaves it unchanged ends in the
        // invalid-code error.
        LONG code = 0;
        CString command;
        command.Format(L"GGalvoCode %d", Number());
        Query(command, L"%d", &code);
        if (code == kResonantCode)
            m_resonant = true;
        else if (code == kLinearCode || code == 3 || code == 4 || code == kPiezoCode)
            m_resonant = false;
        else
            throw CLErrorPtr(CLMessageManager::GetInstance()
                                 ->AddErrorGeneral(E_PHD_HADREL2_INVALIDGALVOCODE, kUnit, __LINE__)
                                 ->AddParamInt(code));
        // Stored only after the code was accepted; a refused one leaves the previous value.
        m_galvoCode = code;
        if (m_type == kX)
            m_pCtrl->SetScanHeadKind(code);
        // b starts with the current value, so m_gainCalValue survives if the query does not fill
        // it.
        LONG a = 0, b = m_gainCalValue, c = 0, d = 0;
        GetGalvoCalibration(a, b, c, d);
        m_gainCalValue = b;
        OnLinkChanged();
        if (m_type == kY || m_type == kZ) {
            // Sends the mode alone; Activate would also set m_active and send the gain.
            SendActivation(L"01");
            command.Format(L"GGalvoOffs %d", Number());
            Query(command, L"%d", &m_offsetCal);
            // The threshold is the number of device steps in 1/300000 m of travel. With the
            // defaults that is 4095 / (0.01 * 300000) = 1.365, rounded to 1, which replaces the
            // initial 200.
            m_farMoveThreshold = RoundToLong(std::abs(double(m_positionDevMax) - m_positionDevMin) /
                                             ((m_offsetMax - m_offsetMin) * 300000.0));
        }
    });
}

void CDrvHadrel2GalvoV2::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvHadrel2ControllerV2Device::Serialize(archive);
        // The reading branches below follow this exact order, so new fields belong at the end. The
        // gain, the position and the values read from the controller are not stored.
        archive << m_type << m_gainDevMin << m_gainDevMax << m_gainMin << m_gainMax << m_offsetDevMin
                << m_offsetDevMax << m_offsetMin << m_offsetMax << m_positionDevMin << m_positionDevMax
                << m_dampingDelay << m_zFarMoveDelay << m_dynamicSwingBuffer;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvHadrel2ControllerV2Device::Serialize(archive);
    // Each version only adds fields, so the tests accumulate and missing fields keep their current
    // values. A version 3 archive, for example, leaves m_zFarMoveDelay and m_dynamicSwingBuffer
    // untouched.
    if (version >= 1)
        archive >> m_type;
    if (version >= 2)
        archive >> m_gainDevMin >> m_gainDevMax >> m_gainMin >> m_gainMax >> m_offsetDevMin >>
            m_offsetDevMax >> m_offsetMin >> m_offsetMax >> m_positionDevMin >> m_positionDevMax;
    if (version >= 3)
        archive >> m_dampingDelay;
    if (version >= 4)
        archive >> m_zFarMoveDelay;
    if (version >= 5)
        archive >> m_dynamicSwingBuffer;
    // The ranges may just have changed, so the step table is refilled, with the turns factor back
    // at 1.
    UpdatePanelBoxSelectivity(1.0);
}

// ---- automation ------------------------------------------------------------------------------------

HRESULT CDrvHadrel2GalvoV2::get_Type(LONG* value) {
    return GetAutomationValue(value, m_type);
}
HRESULT CDrvHadrel2GalvoV2::put_Type(LONG value) {
    return AutomationCall([&] {
        // The kind also determines the controller number and the axis letter, so the name is
        // rebuilt at once.
        m_type = value;
        OnLinkChanged();
        return S_OK;
    });
}
HRESULT CDrvHadrel2GalvoV2::get_Type_Choices(VARIANT* choices) {
    // Offers only the controller kinds; put_Type itself does not limit the value to them.
    return AutomationCall([&] {
        return AnswerChoices(choices,
                             {{L"X Galvo Hadrel2", kX}, {L"Y Galvo Hadrel2", kY}, {L"Z Galvo Hadrel2", kZ}});
    });
}
HRESULT CDrvHadrel2GalvoV2::get_GainDevMin(LONG* value) {
    return GetAutomationValue(value, GetGainDevMin());
}
// None of the range setters calls UpdatePanelBoxSelectivity, nor do they compare a minimum with
// its maximum.
HRESULT CDrvHadrel2GalvoV2::put_GainDevMin(LONG value) {
    return PutAutomationValue(m_gainDevMin, value);
}
HRESULT CDrvHadrel2GalvoV2::get_GainDevMax(LONG* value) {
    return GetAutomationValue(value, GetGainDevMax());
}
HRESULT CDrvHadrel2GalvoV2::put_GainDevMax(LONG value) {
    return PutAutomationValue(m_gainDevMax, value);
}
HRESULT CDrvHadrel2GalvoV2::get_GainMin(double* value) {
    return GetAutomationValue(value, GetGainMin());
}
HRESULT CDrvHadrel2GalvoV2::put_GainMin(double value) {
    return PutAutomationValue(m_gainMin, value);
}
HRESULT CDrvHadrel2GalvoV2::get_GainMax(double* value) {
    return GetAutomationValue(value, GetGainMax());
}
HRESULT CDrvHadrel2GalvoV2::put_GainMax(double value) {
    return PutAutomationValue(m_gainMax, value);
}
HRESULT CDrvHadrel2GalvoV2::get_OffsetMin(double* value) {
    return GetAutomationValue(value, m_offsetMin);
}
HRESULT CDrvHadrel2GalvoV2::put_OffsetMin(double value) {
    return PutAutomationValue(m_offsetMin, value);
}
HRESULT CDrvHadrel2GalvoV2::get_OffsetMax(double* value) {
    return GetAutomationValue(value, m_offsetMax);
}
HRESULT CDrvHadrel2GalvoV2::put_OffsetMax(double value) {
    return PutAutomationValue(m_offsetMax, value);
}
HRESULT CDrvHadrel2GalvoV2::get_OffsetDevMin(LONG* value) {
    return GetAutomationValue(value, GetOffsetDevMin());
}
HRESULT CDrvHadrel2GalvoV2::put_OffsetDevMin(LONG value) {
    return PutAutomationValue(m_offsetDevMin, value);
}
HRESULT CDrvHadrel2GalvoV2::get_OffsetDevMax(LONG* value) {
    return GetAutomationValue(value, GetOffsetDevMax());
}
HRESULT CDrvHadrel2GalvoV2::put_OffsetDevMax(LONG value) {
    return PutAutomationValue(m_offsetDevMax, value);
}
HRESULT CDrvHadrel2GalvoV2::get_PositionDevMin(LONG* value) {
    return GetAutomationValue(value, m_positionDevMin);
}
HRESULT CDrvHadrel2GalvoV2::put_PositionDevMin(LONG value) {
    return PutAutomationValue(m_positionDevMin, value);
}
HRESULT CDrvHadrel2GalvoV2::get_PositionDevMax(LONG* value) {
    return GetAutomationValue(value, m_positionDevMax);
}
HRESULT CDrvHadrel2GalvoV2::put_PositionDevMax(LONG value) {
    return PutAutomationValue(m_positionDevMax, value);
}
// Offsets are in metres: the default bounds of -0.005 and 0.005 span 10 mm.
HRESULT CDrvHadrel2GalvoV2::get_OffsetMin_Unit(BSTR* unit) {
    return GetAutomationText(unit, L"m");
}
HRESULT CDrvHadrel2GalvoV2::get_OffsetMax_Unit(BSTR* unit) {
    return GetAutomationText(unit, L"m");
}
HRESULT CDrvHadrel2GalvoV2::get_CodeID(BSTR* text) {
    return GetAutomationText(text, CodeText(m_galvoCode));
}
HRESULT CDrvHadrel2GalvoV2::get_DampingDelay(LONG* value) {
    return GetAutomationValue(value, m_dampingDelay);
}
HRESULT CDrvHadrel2GalvoV2::put_DampingDelay(LONG value) {
    return PutAutomationValue(m_dampingDelay, value);
}
HRESULT CDrvHadrel2GalvoV2::get_DampingDelay_Unit(BSTR* unit) {
    return GetAutomationText(unit, L"ms");
}
HRESULT CDrvHadrel2GalvoV2::get_ZGalvoFarMoveDelay(LONG* value) {
    return GetAutomationValue(value, m_zFarMoveDelay);
}
HRESULT CDrvHadrel2GalvoV2::put_ZGalvoFarMoveDelay(LONG value) {
    return PutAutomationValue(m_zFarMoveDelay, value);
}
HRESULT CDrvHadrel2GalvoV2::get_GainCalValue(LONG* value) {
    return GetAutomationValue(value, m_gainCalValue);
}
HRESULT CDrvHadrel2GalvoV2::put_GainCalValue(LONG value) {
    return AutomationCall([&] {
        // Other galvanometers ignore the value but still answer S_OK, and so does a device whose
        // code has not been read yet.
        if (m_galvoCode != kPiezoCode || value == m_gainCalValue)
            return S_OK;
        // The set command carries all four values, so the current ones are read first and a, c and
        // d are written back unchanged. Nothing is written if the controller already holds the
        // value.
        LONG a = 0, b = 0, c = 0, d = 0;
        GetGalvoCalibration(a, b, c, d);
        if (value != b)
            SetGalvoCalibration(a, value, c, d);
        // Updated after the exchange, so a failed one leaves the old value and the same request
        // can be repeated.
        m_gainCalValue = value;
        return S_OK;
    });
}
HRESULT CDrvHadrel2GalvoV2::get_DynamicSwingBuffer(LONG* value) {
    return GetAutomationValue(value, m_dynamicSwingBuffer);
}
HRESULT CDrvHadrel2GalvoV2::put_DynamicSwingBuffer(LONG value) {
    return PutAutomationValue(m_dynamicSwingBuffer, value);
}
