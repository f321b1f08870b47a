/*
 * Simulates a single-axis actuator by checking requested values against configurable ranges and
 * keeping them in members. The actuator type selects a row of one table, which supplies the name,
 * device kind and detection channel, and it also decides the unit, the axis and whether the
 * frame's aspect counts. A type must be chosen and the device initialised before it can be moved
 * or its gain and offset used. The ranges come from the archive, from SetRanges or from the
 * automation properties, and the conversions between gain and scan field size are computed from
 * them on each call.
 */
#include "drivers/optics/DrvActuatorSimulator.h"

#include "devices/framework/PropertyChoices.h"
#include "devices/logical/LaserNames.h"
#include "drivers/optics/DrvScanCtrlSimulator.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <fmt/xchar.h>

IMPLEMENT_SERIAL(CDrvActuatorSimulator, CPhysicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvActorSimulator";
constexpr DWORD kArchiveVersion = 3;

// One selectable actuator type. The type is the number stored and seen by automation, kind is the
// answer of GetDeviceKind (0 for types without one), and channel is -1 where no detection channel
// belongs to the type. The choice text may differ from the description: type 8 is listed as
// "reserved" but described as a rotator.
struct SActuatorKind {
    LONG type;
    const wchar_t* choice;
    const wchar_t* description;
    LONG kind;
    LONG channel;
};

constexpr const wchar_t* kRotator = L"Scan Field Rotator";

// The choice list, in its order.
constexpr SActuatorKind kKinds[] = {
    {0, L"X Scan Actuator", L"X Scan Actuator", 0, -1},
    {1, L"Y Scan Actuator", L"Y Scan Actuator", 0, -1},
    {2, L"Z Scan Actuator", L"Z Scan Actuator", 0, -1},
    {3, L"Pinhole", L"Pinhole", 0, -1},
    {4, L"Z Drive", L"Z Drive", 0, -1},
    {5, L"Excitation Beam Splitter FW", L"Excitation Beam Splitter FW", 40, -1},
    {6, L"UV Lens FW", L"UV Lens FW", 30, -1},
    {7, L"Barrier FW #1", L"Barrier FW #1", 80, 1},
    {8, L"reserved", kRotator, 0, -1},
    {9, L"Barrier FW #2", L"Barrier FW #2", 90, 2},
    {10, L"Detection Beam Splitter FW #1", L"Detection Beam Splitter FW #1", 50, 1},
    {11, L"reserved", kRotator, 0, -1},
    {12, L"Excitation FW Visible", L"Excitation FW Visible", 20, -1},
    {13, L"Barrier FW #3", L"Barrier FW #3", 100, 3},
    {14, L"Detection Beam Splitter FW #2", L"Detection Beam Splitter FW #2", 60, 2},
    {15, L"reserved", kRotator, 0, -1},
    {16, L"Excitation FW UV", L"Excitation FW UV", 10, -1},
    {17, L"Detection Beam Splitter FW #3", L"Detection Beam Splitter FW #3", 70, 3},
    {18, L"Barrier FW #4", L"Barrier FW #4", 110, 4},
    {19, L"reserved", kRotator, 0, -1},
    {20, L"reserved", kRotator, 0, -1},
    {21, kRotator, kRotator, 0, -1},
    {22, L"BeamExpander", L"Beam Expander", 120, -1},
    {23, L"Excitation FW MP", L"Excitation FW MP", 25, -1},
    {24, L"Polarization FW", L"Polarization FW", 130, -1},
    {25, L"External Detection FW", L"External Detection FW", 140, -1},
    {26, L"Half Wave Plate FW", L"Half Wave Plate FW", 150, -1},
    {100, L"X Scan Actuator Resonant", L"X Scan Actuator Resonant", 0, -1},
};

// Stands in for types that are not in the table, such as -1 before configuration. Its null choice
// text is never listed, because the choice list is built from kKinds alone.
constexpr SActuatorKind kUnknownKind = {0, nullptr, L"Unknown Actuator", 0, -1};

const SActuatorKind& KindOf(LONG type) {
    const auto found = std::find_if(std::begin(kKinds), std::end(kKinds),
                                    [type](const SActuatorKind& kind) { return kind.type == type; });
    return found == std::end(kKinds) ? kUnknownKind : *found;
}

// Inclusive at both ends, and the bounds may come in either order, so a range configured with its
// minimum above its maximum still works. A NaN value is never within.
template <class T> bool Within(T value, T bound1, T bound2) {
    return value >= std::min(bound1, bound2) && value <= std::max(bound1, bound2);
}

CString Text(const std::wstring& text) {
    return CString(text.c_str());
}

// The knob labels of one turn's travel, finest first.
constexpr const wchar_t* kTurnLabels[] = {L"0.01µm", L"0.1µm", L"1µm", L"10µm", L"100µm"};

} // namespace

CDrvActuatorSimulator::CDrvActuatorSimulator() {
    // No type is chosen yet, so the first name is "Unknown Actuator (Sim)".
    OnLinkChanged();
}

LONG CDrvActuatorSimulator::GetChannelNumber() const {
    return KindOf(m_actuatorType).channel;
}

void CDrvActuatorSimulator::MoveTo(LONG position) {
    CheckInitialized(false);
    // Checked before storing, so a refused move leaves the old position in place.
    CheckRange(position, m_positionDevMin, m_positionDevMax, 571, L"Position");
    m_position = position;
}

LONG CDrvActuatorSimulator::GetPosition() {
    CheckInitialized(false);
    return m_position;
}

CString CDrvActuatorSimulator::GetUnit() {
    return m_actuatorType == kScanFieldRotator ? L"°" : L"m";
}

CString CDrvActuatorSimulator::GetLaserNames() {
    return GetLaserNamesBelow(*this);
}

void CDrvActuatorSimulator::Activate() {
    CheckInitialized(false);
    m_active = true;
}

void CDrvActuatorSimulator::Deactivate() {
    CheckInitialized(false);
    m_active = false;
}

bool CDrvActuatorSimulator::IsActive() {
    CheckInitialized(false);
    return m_active;
}

void CDrvActuatorSimulator::SetGain(LONG gain) {
    CheckInitialized(false);
    CheckGain(gain);
    m_gain = gain;
}

// -1 marks a gain that has not been set. The first read replaces it with the lowest device gain
// and keeps that, so a later change of the range does not move it.
LONG CDrvActuatorSimulator::GetGain() {
    CheckInitialized(false);
    if (m_gain == -1)
        m_gain = GetGainDevMin();
    return m_gain;
}

void CDrvActuatorSimulator::CheckGain(LONG gain) {
    CheckRange(gain, m_gainMin, m_gainMax, 350, L"Gain");
}

void CDrvActuatorSimulator::GetGainChoices(std::vector<double>& zooms) {
    zooms = {1.0, 2.0, 4.0, 8.0, 16.0, 32.0};
}

// The ratio is written even when the result is false, and with an empty frame it is not a usable
// number; callers must apply it only after a true result.
bool CDrvActuatorSimulator::UsesFrameAspect(double& widthOverHeight) const {
    LONG x = 0;
    LONG y = 0;
    CDrvScanCtrlSimulator::GetCurrentFormat(x, y);
    widthOverHeight = double(x) / double(y);
    return m_actuatorType > kXScanActuator && x > 0 && y > 0;
}

// Zoom falls as the device gain rises. With the default ranges, gain 4095 gives zoom 4096 * 1 /
// 4096 = 1 and the full span of 0.01 m, while gain 127 gives 4096 / 128 = 32 and 0.0003125 m.
// Where the aspect applies, a frame twice as wide as high halves the size.
double CDrvActuatorSimulator::GetScanFieldSize(LONG gain) {
    const double span = m_offsetPhysicalMax - m_offsetPhysicalMin;
    if (double(gain) + 1 == 0)
        ThrowZeroDivisor(372, L"Gain");
    const double zoom = (double(m_gainMax) + 1) * m_gainPhysicalMin / (double(gain) + 1);
    if (zoom == 0)
        ThrowZeroDivisor(379, L"ScanFieldSize");
    double aspect = 1.0;
    const double size = span / zoom;
    return UsesFrameAspect(aspect) ? size / aspect : size;
}

LONG CDrvActuatorSimulator::GetGainForScanFieldSize(double size) {
    const double span = m_offsetPhysicalMax - m_offsetPhysicalMin;
    if (size == 0)
        ThrowZeroDivisor(405, L"ScanFieldSize");
    double aspect = 1.0;
    const double zoom = UsesFrameAspect(aspect) ? (span / size) / aspect : span / size;
    if (!Within(zoom, m_gainPhysicalMin, m_gainPhysicalMax))
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_VAL_OUTOFRANGE, kUnit, 424)
                             ->AddParam(GetName())
                             ->AddParam(L"Gain")
                             ->AddParam(Text(fmt::format(L"{:f}", zoom)))
                             ->AddParam(Text(fmt::format(L"{:f}", m_gainPhysicalMin)))
                             ->AddParam(Text(fmt::format(L"{:f}", m_gainPhysicalMax))));
    // Reached with zero only if the physical gain range includes 0; otherwise the range check
    // above has already thrown.
    if (zoom == 0)
        ThrowZeroDivisor(428, L"Gain");
    return LONG(std::trunc((double(m_gainMax) + 1) * m_gainPhysicalMin / zoom - 1.0 + 0.5));
}

void CDrvActuatorSimulator::SetOffset(LONG offset) {
    CheckInitialized(false);
    m_offset = offset;
}

LONG CDrvActuatorSimulator::GetOffset() {
    CheckInitialized(false);
    // As with the gain, -1 means not set and is replaced by the lowest device offset on the first
    // read.
    if (m_offset == -1)
        m_offset = GetOffsetDevMin();
    return m_offset;
}

void CDrvActuatorSimulator::CheckOffset(LONG offset) {
    CheckRange(offset, m_offsetMin, m_offsetMax, 469, L"Offset");
}

// The resonant X actuator answers as the ordinary X axis. Other types return their own number, so
// an unconfigured actuator gives -1.
LONG CDrvActuatorSimulator::GetAxis() {
    return m_actuatorType == kResonantXScanActuator ? kXScanActuator : m_actuatorType;
}

// The selectivity table is not rebuilt here; it changes when UpdatePanelBoxSelectivity is called.
void CDrvActuatorSimulator::SetRanges(const SScanActuatorRanges& ranges) {
    m_gainMin = ranges.GainDevMin;
    m_gainMax = ranges.GainDevMax;
    m_gainPhysicalMin = ranges.GainMin;
    m_gainPhysicalMax = ranges.GainMax;
    m_offsetMin = ranges.OffsetDevMin;
    m_offsetMax = ranges.OffsetDevMax;
    m_offsetPhysicalMin = ranges.OffsetMin;
    m_offsetPhysicalMax = ranges.OffsetMax;
}

// Builds the knob table from the size of one step. With the default ranges and factor 1, w is
// -0.105 and v is 105000 / 3071 * 1000, about 34191, which is 34.19 µm per step. Four divisions by
// ten leave y at 3.419 and n at 4, so the labels start at "100µm" with 10 / 3.419 = 2.92, rounded
// to 3 steps. The default becomes 29 steps.
void CDrvActuatorSimulator::UpdatePanelBoxSelectivity(double factor) {
    const double w = m_offsetPhysicalMin - 10 * (m_offsetPhysicalMax - m_offsetPhysicalMin);
    const double ratio =
        (double(m_positionDevMax) - double(m_positionDevMin)) / (double(m_offsetMax) - double(m_offsetMin));
    const double d = std::fabs(double(m_positionDevMax) - double(m_positionDevMin));
    // An empty position range makes the ratio 0 as well, so 1.0 is used in place of 0 / 0.
    const double p = d == 0 ? 1.0 : std::fabs(ratio * w * 1000000) / d;
    const double v = p * 1000;
    double y = v / factor;
    // An empty offset range or a zero factor gives no step size; reducing it would never end.
    if (!std::isfinite(y))
        return;
    m_selectivity.SetUnit(L"µm");
    m_selectivity.SetValuePerStep(v * 0.001);
    int n = 0;
    // Counts the decades in the step size; n then selects the finest label that one step does not
    // exceed.
    while (y >= 10) {
        y *= 0.1;
        ++n;
    }
    double z = 10 / y;
    m_selectivity.RemoveAll();
    m_selectivity.SetMinSteps(1);
    m_selectivity.SetMaxSteps(1000);
    const double defaultSteps = std::trunc(z * 10 + 0.5);
    if (Within(defaultSteps, 1.0, 1000.0))
        m_selectivity.SetDefaultSteps(LONG(defaultSteps));
    // Each further label is ten times coarser and needs ten times the steps. Labels that round to
    // no step or to more than 1000 are left out, and from n = 5 on there are none.
    for (int i = n; i < int(std::size(kTurnLabels)); ++i) {
        const double steps = std::trunc(z + 0.5);
        z *= 10;
        if (Within(steps, 1.0, 1000.0))
            m_selectivity.AddSelectivity({CString(kTurnLabels[i]) + L" per turn", LONG(steps)});
    }
    // Added whether or not a label fitted. Its text reads back the value per step set above: 34.19
    // * 10 gives "others (341.9µm per turn)" for 10 steps.
    m_selectivity.AddSelectivity(
        {Text(fmt::format(L"others ({:.1f}µm per turn)", m_selectivity.GetValuePerStep() * 10)), 10});
}

LONG CDrvActuatorSimulator::GetDeviceKind() {
    return KindOf(m_actuatorType).kind;
}

void CDrvActuatorSimulator::OnLinkChanged() {
    // Built from the current type, so a call replaces whatever name the device had.
    SetName(GetDescription() + L" (Sim)");
}

void CDrvActuatorSimulator::Initialize() {
    InitializeOrFail([this] {
        if (!IsInitialized())
            CPhysicalDevice::Initialize();
    });
}

void CDrvActuatorSimulator::DeInitialize() {
    DeInitializeDroppingErrors([this] {
        if (IsInitialized())
            CPhysicalDevice::DeInitialize();
    });
}

// The base check comes first. An initialised device still fails here while its type is -1, unless
// the caller passes true.
void CDrvActuatorSimulator::CheckInitialized(bool noCheck) const {
    CPhysicalDevice::CheckInitialized(noCheck);
    if (!noCheck && m_actuatorType == kUnconfigured)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, kUnit, 300)
                             ->AddParam(GetName()));
}

CString CDrvActuatorSimulator::GetDescription() const {
    return KindOf(m_actuatorType).description;
}

// The error reports the bounds in the order given, even if they are reversed. The line argument is
// a fixed number chosen by the caller that goes into the error.
void CDrvActuatorSimulator::CheckRange(LONG value, LONG bound1, LONG bound2, int line,
                                       const wchar_t* what) const {
    if (!Within(value, bound1, bound2))
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_VAL_OUTOFRANGE, kUnit, line)
                             ->AddParam(GetName())
                             ->AddParam(what)
                             ->AddParamInt(value)
                             ->AddParamInt(bound1)
                             ->AddParamInt(bound2));
}

void CDrvActuatorSimulator::ThrowZeroDivisor(int line, const wchar_t* what) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_DIVBYZERO, kUnit, line)
                         ->AddParam(GetName())
                         ->AddParam(what));
}

// Writes the version, the base class part and then this class's ranges. Position, gain, offset and
// the active flag are not stored. The order and types of the members are the record layout, so a
// new member belongs at the end under a higher version.
void CDrvActuatorSimulator::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CPhysicalDevice::Serialize(archive);
        archive << m_actuatorType << m_gainMin << m_gainMax << m_gainPhysicalMin << m_gainPhysicalMax
                << m_offsetMin << m_offsetMax << m_offsetPhysicalMin << m_offsetPhysicalMax
                << m_positionDevMin << m_positionDevMax << m_positionMin << m_positionMax << m_scanPosDevMin
                << m_scanPosDevMax << m_dampingDelay;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CPhysicalDevice::Serialize(archive);
    archive >> m_actuatorType;
    LONG droppedLong = 0;
    double droppedDouble = 0;
    // Versions 0 and 1 hold four integers here that are read only to move past them. Version 1
    // continues with the device position range and two doubles that are also dropped. Members that
    // an older record lacks keep the values they had before loading.
    if (version <= 1)
        archive >> droppedLong >> droppedLong >> droppedLong >> droppedLong;
    if (version == 1)
        archive >> m_positionDevMin >> m_positionDevMax >> droppedDouble >> droppedDouble;
    if (version >= 2)
        archive >> m_gainMin >> m_gainMax >> m_gainPhysicalMin >> m_gainPhysicalMax >> m_offsetMin >>
            m_offsetMax >> m_offsetPhysicalMin >> m_offsetPhysicalMax >> m_positionDevMin >>
            m_positionDevMax >> m_positionMin >> m_positionMax >> m_scanPosDevMin >> m_scanPosDevMax;
    if (version == 3)
        archive >> m_dampingDelay;
    // The knob table is not part of the record, so it is rebuilt from the ranges just read.
    UpdatePanelBoxSelectivity(1.0);
}

HRESULT CDrvActuatorSimulator::get_ActuatorType(LONG* value) {
    return GetAutomationValue(value, m_actuatorType);
}
HRESULT CDrvActuatorSimulator::put_ActuatorType(LONG value) {
    return AutomationCall([&] {
        // The rotator brings its own travel: 5866 device steps over 110 degrees, about 53.3 per
        // degree, which puts device position 0 at about 0°. Changing to another type later does
        // not restore the former range, and a custom range has to be set after the type.
        if (value == kScanFieldRotator) {
            m_positionDevMin = -533;
            m_positionDevMax = 5333;
            m_positionMin = -10.0;
            m_positionMax = 100.0;
        }
        // The type must be stored before OnLinkChanged, which builds the name from it. Numbers
        // outside the table are accepted and give the unknown actuator.
        m_actuatorType = value;
        OnLinkChanged();
        return S_OK;
    });
}
HRESULT CDrvActuatorSimulator::get_ActuatorType_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        CPropertyChoices list;
        for (const SActuatorKind& kind : kKinds)
            list.AddChoice(kind.choice, kind.type);
        list.GetAsVariant(choices);
        return S_OK;
    });
}
HRESULT CDrvActuatorSimulator::get_DeviceNumber(LONG* value) {
    // Counts from the first filter wheel: type 5 gives 0 and type 7 gives 2. Types below 5 give
    // negative numbers, -6 while unconfigured.
    return GetAutomationValue(value, LONG(m_actuatorType - 5));
}
HRESULT CDrvActuatorSimulator::get_GainMin(LONG* value) {
    return GetAutomationValue(value, m_gainMin);
}
HRESULT CDrvActuatorSimulator::put_GainMin(LONG value) {
    return PutAutomationValue(m_gainMin, value);
}
HRESULT CDrvActuatorSimulator::get_GainMax(LONG* value) {
    return GetAutomationValue(value, m_gainMax);
}
// Besides bounding SetGain, this value sets the scale of the zoom formula, so changing it changes
// the field size that belongs to every gain.
HRESULT CDrvActuatorSimulator::put_GainMax(LONG value) {
    return PutAutomationValue(m_gainMax, value);
}
HRESULT CDrvActuatorSimulator::get_OffsetMin(LONG* value) {
    return GetAutomationValue(value, m_offsetMin);
}
HRESULT CDrvActuatorSimulator::put_OffsetMin(LONG value) {
    return PutAutomationValue(m_offsetMin, value);
}
HRESULT CDrvActuatorSimulator::get_OffsetMax(LONG* value) {
    return GetAutomationValue(value, m_offsetMax);
}
HRESULT CDrvActuatorSimulator::put_OffsetMax(LONG value) {
    return PutAutomationValue(m_offsetMax, value);
}
HRESULT CDrvActuatorSimulator::get_PositionDevMin(LONG* value) {
    return GetAutomationValue(value, m_positionDevMin);
}
// Bounds MoveTo only; a position already stored is not adjusted to the new range.
HRESULT CDrvActuatorSimulator::put_PositionDevMin(LONG value) {
    return PutAutomationValue(m_positionDevMin, value);
}
HRESULT CDrvActuatorSimulator::get_PositionDevMax(LONG* value) {
    return GetAutomationValue(value, m_positionDevMax);
}
HRESULT CDrvActuatorSimulator::put_PositionDevMax(LONG value) {
    return PutAutomationValue(m_positionDevMax, value);
}
HRESULT CDrvActuatorSimulator::get_PositionMin(double* value) {
    return GetAutomationValue(value, m_positionMin);
}
HRESULT CDrvActuatorSimulator::put_PositionMin(double value) {
    return PutAutomationValue(m_positionMin, value);
}
HRESULT CDrvActuatorSimulator::get_PositionMax(double* value) {
    return GetAutomationValue(value, m_positionMax);
}
HRESULT CDrvActuatorSimulator::put_PositionMax(double value) {
    return PutAutomationValue(m_positionMax, value);
}
// The unit follows the actuator type, so the same number reads as metres or, for type 21, as
// degrees.
HRESULT CDrvActuatorSimulator::get_PositionMin_Unit(BSTR* unit) {
    return GetAutomationText(unit, GetUnit());
}
HRESULT CDrvActuatorSimulator::get_PositionMax_Unit(BSTR* unit) {
    return GetAutomationText(unit, GetUnit());
}
HRESULT CDrvActuatorSimulator::get_ScanPosDevMin(LONG* value) {
    return GetAutomationValue(value, m_scanPosDevMin);
}
HRESULT CDrvActuatorSimulator::put_ScanPosDevMin(LONG value) {
    return PutAutomationValue(m_scanPosDevMin, value);
}
HRESULT CDrvActuatorSimulator::get_ScanPosDevMax(LONG* value) {
    return GetAutomationValue(value, m_scanPosDevMax);
}
// Separate from the range that MoveTo checks. GetPositionExtension subtracts the highest device
// offset from this value: 4095 - 3583 = 512 with the defaults.
HRESULT CDrvActuatorSimulator::put_ScanPosDevMax(LONG value) {
    return PutAutomationValue(m_scanPosDevMax, value);
}
HRESULT CDrvActuatorSimulator::get_DampingDelay(LONG* value) {
    return GetAutomationValue(value, m_dampingDelay);
}
// Handed out as the settling time by GetSettlingTime; moves in this class do not wait for it.
HRESULT CDrvActuatorSimulator::put_DampingDelay(LONG value) {
    return PutAutomationValue(m_dampingDelay, value);
}
HRESULT CDrvActuatorSimulator::get_DampingDelay_Unit(BSTR* unit) {
    return GetAutomationText(unit, L"ms");
}
