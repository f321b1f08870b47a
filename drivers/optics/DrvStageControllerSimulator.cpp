#include "drivers/optics/DrvStageControllerSimulator.h"

#include "devices/framework/DeviceContainer.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <cmath>

IMPLEMENT_SERIAL(CDrvStageControllerSimulator, CPhysicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvStageControllerSimulator";
constexpr DWORD kArchiveVersion = 1;
// Steps per metre of thread pitch.
constexpr double kStepScale = 1e8;
constexpr double kNoThreadPitch = -1.0;
constexpr double kLeastSpeed = 0.005;
// The value of the Joystick property for the state "not available".
constexpr LONG kJoystickNotAvailable = 2;

} // namespace

CDrvStageControllerSimulator::CDrvStageControllerSimulator() {
    OnLinkChanged();
}

std::vector<CDrvAxis*> CDrvStageControllerSimulator::ChildAxes() const {
    std::vector<CDrvAxis*> axes;
    const CDeviceContainer* container = GetContainer();
    if (!container)
        return axes;
    const LONG count = container->GetChildCount(this);
    for (LONG index = 0; index < count; ++index)
        if (auto* axis = dynamic_cast<CDrvAxis*>(container->GetChild(this, index)))
            axes.push_back(axis);
    return axes;
}

CDrvAxis* CDrvStageControllerSimulator::FindAxis(LONG axis) const {
    for (CDrvAxis* child : ChildAxes()) {
        SAxisSettings settings;
        child->GetAxisSettings(settings);
        if (settings.Type == axis)
            return child;
    }
    return nullptr;
}

CDrvAxis& CDrvStageControllerSimulator::AxisOrThrow(LONG axis, int line) const {
    CDrvAxis* child = FindAxis(axis);
    if (!child)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorCritical(E_PHD_STAGE_AXISNOTVALID, kUnit, line)
                             ->AddParam(CDrvAxis::GetAxisName(axis)));
    return *child;
}

void CDrvStageControllerSimulator::ThrowConfigurationError(int line) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorCritical(E_PHD_STAGE_CONFIGERROR, kUnit, line)
                         ->AddParam(GetName()));
}

LONG CDrvStageControllerSimulator::GetMinPosition() {
    return Record(kStageAxisZ).PosDevMin;
}

LONG CDrvStageControllerSimulator::GetMaxPosition() {
    return Record(kStageAxisZ).PosDevMax;
}

LONG CDrvStageControllerSimulator::SetPosition(LONG target, bool, bool) {
    SetPosition(kStageAxisZ, target);
    return target;
}

LONG CDrvStageControllerSimulator::GetPosition() {
    return GetPosition(kStageAxisZ);
}

LONG CDrvStageControllerSimulator::MoveRelative(LONG step) {
    return SetPosition(GetPosition() + step, false, true);
}

double CDrvStageControllerSimulator::GetMinMicrons() {
    return ToPhysical(GetMinPosition(), kStageAxisZ);
}

double CDrvStageControllerSimulator::GetMaxMicrons() {
    return ToPhysical(GetMaxPosition(), kStageAxisZ);
}

double CDrvStageControllerSimulator::ControlToMicrons(LONG value, bool) {
    return ToPhysical(value, kStageAxisZ);
}

LONG CDrvStageControllerSimulator::MicronsToControl(double microns, bool) {
    return ToDevice(microns, kStageAxisZ);
}

LONG CDrvStageControllerSimulator::ToDevice(double physical, LONG axis) {
    const double pitch = Record(axis).ThreadPitch;
    if (pitch == kNoThreadPitch)
        return 0;
    return LONG(std::trunc(physical * pitch * kStepScale));
}

double CDrvStageControllerSimulator::ToPhysical(LONG device, LONG axis) {
    const double pitch = Record(axis).ThreadPitch;
    // An axis without a pitch has no physical scale.
    if (device == 0 || pitch == kNoThreadPitch || pitch == 0.0)
        return 0.0;
    return device / (pitch * kStepScale);
}

void CDrvStageControllerSimulator::SetPositionXYZ(LONG x, LONG y, LONG z) {
    SetPositionXY(x, y);
    SetPosition(kStageAxisZ, z);
}

void CDrvStageControllerSimulator::SetPositionXY(LONG x, LONG y) {
    SetPosition(kStageAxisX, x);
    SetPosition(kStageAxisY, y);
}

void CDrvStageControllerSimulator::GetPositionXYZ(LONG& x, LONG& y, LONG& z) {
    GetPositionXY(x, y);
    z = GetPosition(kStageAxisZ);
}

void CDrvStageControllerSimulator::GetPositionXY(LONG& x, LONG& y) {
    x = GetPosition(kStageAxisX);
    y = GetPosition(kStageAxisY);
}

void CDrvStageControllerSimulator::GetMinPositionXYZ(LONG& x, LONG& y, LONG& z) {
    ValuesXYZ([this](LONG axis) { return GetPositionMin(axis); }, x, y, z);
}

void CDrvStageControllerSimulator::GetMinPositionXY(LONG& x, LONG& y) {
    ValuesXY([this](LONG axis) { return GetPositionMin(axis); }, x, y);
}

void CDrvStageControllerSimulator::GetMaxPositionXYZ(LONG& x, LONG& y, LONG& z) {
    ValuesXYZ([this](LONG axis) { return GetPositionMax(axis); }, x, y, z);
}

void CDrvStageControllerSimulator::GetMaxPositionXY(LONG& x, LONG& y) {
    ValuesXY([this](LONG axis) { return GetPositionMax(axis); }, x, y);
}

void CDrvStageControllerSimulator::GetXYZValues(LONG& x, LONG& y, LONG& z) {
    x = 1000;
    y = 2000;
    z = 3000;
}

void CDrvStageControllerSimulator::GetSpeedRange(LONG& min, LONG& max) {
    min = 0;
    max = 100;
}

double CDrvStageControllerSimulator::GetTravelTime(const LONG& from, const LONG& to, const LONG& axis) {
    const double d = std::fabs(ToPhysical(from, axis) - ToPhysical(to, axis));
    double v = m_speeds[size_t(Index(axis))];
    if (v <= 0)
        v = kLeastSpeed;
    if (d == 0)
        return 0.001;
    if (d <= v * v)
        return 2 * std::sqrt(d) + 0.001;
    return (d - v * v) / v + 2 * v + 0.001;
}

void CDrvStageControllerSimulator::SetProperties(LONG axis, SAxisSettings* settings) {
    CDrvAxis& child = AxisOrThrow(axis, 331);
    child.SetAxisSettings(*settings);
    child.GetAxisSettings(Record(axis));
}

void CDrvStageControllerSimulator::GetProperties(LONG axis, SAxisSettings* settings) {
    AxisOrThrow(axis, 349).GetAxisSettings(*settings);
}

void CDrvStageControllerSimulator::GetAxisStateAndType(LONG index, LONG* type, BOOL* active) {
    const std::vector<CDrvAxis*> axes = ChildAxes();
    if (index < 1 || index > m_childAxisCount || index > LONG(axes.size()))
        ThrowConfigurationError(769);
    SAxisSettings settings;
    axes[size_t(index - 1)]->GetAxisSettings(settings);
    *type = settings.Type;
    *active = settings.Active;
}

void CDrvStageControllerSimulator::SelectAxis(LONG axis) {
    const CDrvAxis* child = FindAxis(axis);
    if (!child)
        return;
    SAxisSettings settings;
    child->GetAxisSettings(settings);
    if (!settings.Active)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorCritical(E_PHD_STAGE_AXISNOTVALID, kUnit, 951)
                             ->AddParam(CDrvAxis::GetAxisName(axis)));
}

void CDrvStageControllerSimulator::SetPosition(LONG axis, LONG position) {
    m_positions[size_t(Index(axis))] = position;
}

LONG CDrvStageControllerSimulator::GetPosition(LONG axis) {
    return m_positions[size_t(Index(axis))];
}

LONG CDrvStageControllerSimulator::GetPositionMin(LONG axis) {
    return Record(axis).PosDevMin;
}

LONG CDrvStageControllerSimulator::GetPositionMax(LONG axis) {
    return Record(axis).PosDevMax;
}

void CDrvStageControllerSimulator::SetZero(LONG axis) {
    SetPosition(axis, 0);
}

void CDrvStageControllerSimulator::SetZeroAll() {
    m_positions.fill(0);
}

void CDrvStageControllerSimulator::SetSpeed(LONG axis, double speed) {
    m_speeds[size_t(Index(axis))] = speed;
    SAxisSettings settings = Record(axis);
    settings.Speed = speed;
    Record(axis).Speed = speed;
    SetProperties(axis, &settings);
}

void CDrvStageControllerSimulator::SetSpeedAll(double speed) {
    for (const SAxisSettings& record : m_records)
        if (record.Active && speed >= record.SpeedMin && speed <= record.SpeedMax)
            SetSpeed(record.Type, speed);
}

double CDrvStageControllerSimulator::GetSpeed(LONG axis) {
    return m_speeds[size_t(Index(axis))];
}

double CDrvStageControllerSimulator::GetSpeedMin(LONG axis) {
    return Record(axis).SpeedMin;
}

double CDrvStageControllerSimulator::GetSpeedMax(LONG axis) {
    return Record(axis).SpeedMax;
}

double CDrvStageControllerSimulator::GetStepSize(LONG axis) {
    return Record(axis).StepSize;
}

void CDrvStageControllerSimulator::SetAccuracy(LONG axis, double accuracy) {
    SAxisSettings settings = Record(axis);
    settings.PositionAccuracy = accuracy;
    SetProperties(axis, &settings);
}

double CDrvStageControllerSimulator::GetAccuracy(LONG axis) {
    return Record(axis).PositionAccuracy;
}

void CDrvStageControllerSimulator::OnLinkChanged() {
    SetName(L"Simulator Stage(" + m_axesText + L")");
}

void CDrvStageControllerSimulator::TakeAxes() {
    m_positions.fill(0);
    m_records.fill(SAxisSettings{});
    m_speeds.fill(0.0);
    const CDeviceContainer* container = GetContainer();
    const LONG children = container ? container->GetChildCount(this) : 0;
    const std::vector<CDrvAxis*> axes = ChildAxes();
    // The controller has eight axis slots, and every child must be one of them.
    if (LONG(axes.size()) != children || children > kMaxAxes)
        ThrowConfigurationError(131);
    m_childAxisCount = children;
    LONG active = 0;
    std::vector<SAxisSettings> taken;
    for (const CDrvAxis* axis : axes) {
        SAxisSettings settings;
        axis->GetAxisSettings(settings);
        const bool known = CDrvAxis::IsAxisType(settings.Type);
        if (settings.Active && (active == kMaxAxes || !known))
            ThrowConfigurationError(131);
        if (!known)
            continue;
        m_records[size_t(Index(settings.Type))] = settings;
        m_speeds[size_t(Index(settings.Type))] = settings.Speed;
        if (settings.Active)
            ++active;
        taken.push_back(settings);
    }
    for (size_t i = 0; i < taken.size(); ++i)
        for (size_t j = i + 1; j < taken.size(); ++j)
            if (taken[i].Type != taken[j].Type && taken[i].Channel == taken[j].Channel)
                ThrowConfigurationError(144);
    m_activeAxes = active;
    m_axesText.Empty();
    for (const SAxisSettings& record : m_records)
        if (record.Active)
            m_axesText += CDrvAxis::GetAxisName(record.Type).Mid(5);
    m_hasXY = m_axesText.Find(L'X') >= 0 && m_axesText.Find(L'Y') >= 0;
    m_hasXYZ = m_hasXY && m_axesText.Find(L'Z') >= 0;
    m_joystickState = 1;
}

void CDrvStageControllerSimulator::Initialize() {
    InitializeOrFail([this] {
        if (IsInitialized())
            return;
        CPhysicalDevice::Initialize();
        TakeAxes();
        OnLinkChanged();
    });
}

void CDrvStageControllerSimulator::DeInitialize() {
    DeInitializeDroppingErrors([this] {
        if (IsInitialized())
            CPhysicalDevice::DeInitialize();
    });
}

void CDrvStageControllerSimulator::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion << m_activeAxes << LONG(m_autoWait) << m_posTimeout << m_axesText;
        CPhysicalDevice::Serialize(archive);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    if (version == 1) {
        LONG autoWait = 0;
        archive >> m_activeAxes >> autoWait >> m_posTimeout >> m_axesText;
        m_autoWait = autoWait != 0;
    }
    CPhysicalDevice::Serialize(archive);
    if (version == 1)
        OnLinkChanged();
}

HRESULT CDrvStageControllerSimulator::get_ActiveAxes(LONG* value) {
    return GetAutomationValue(value, m_activeAxes);
}
HRESULT CDrvStageControllerSimulator::get_AutoWait(LONG* value) {
    return GetAutomationValue(value, LONG(m_autoWait));
}
HRESULT CDrvStageControllerSimulator::put_AutoWait(LONG value) {
    return PutAutomationValue(m_autoWait, value != 0);
}
HRESULT CDrvStageControllerSimulator::get_AutoWait_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"False", 0}, {L"True", 1}}); });
}
HRESULT CDrvStageControllerSimulator::get_PosTimeout(LONG* value) {
    return GetAutomationValue(value, m_posTimeout);
}
HRESULT CDrvStageControllerSimulator::put_PosTimeout(LONG value) {
    return PutAutomationValue(m_posTimeout, value);
}
HRESULT CDrvStageControllerSimulator::get_PosTimeout_Unit(BSTR* unit) {
    return GetAutomationText(unit, L"ms");
}
HRESULT CDrvStageControllerSimulator::get_Joystick(LONG* value) {
    return AutomationCall([&] {
        if (!value)
            return E_POINTER;
        if (m_joystickState == -1)
            *value = kJoystickNotAvailable;
        else if (m_joystickState == 0 || m_joystickState == 1)
            *value = m_joystickState;
        return S_OK;
    });
}
HRESULT CDrvStageControllerSimulator::put_Joystick(LONG value) {
    return AutomationCall([&] {
        if (value == 0 || value == 1)
            m_joystickState = value;
        else if (value == kJoystickNotAvailable)
            m_joystickState = -1;
        return S_OK;
    });
}
HRESULT CDrvStageControllerSimulator::get_Joystick_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        return AnswerChoices(choices,
                             {{L"Inactive", 0}, {L"Active", 1}, {L"Not available", kJoystickNotAvailable}});
    });
}
