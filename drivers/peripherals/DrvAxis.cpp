#include "drivers/peripherals/DrvAxis.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <string>

IMPLEMENT_SERIAL(CDrvAxis, CPhysicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvAxis";
constexpr DWORD kArchiveVersion = 2;
constexpr double kOldMaxMotorCurrent = 2.5;

// The index of a known axis type; -1 for any other.
LONG IndexOf(LONG type) {
    if (type >= 1 && type <= 8)
        return type - 1;
    switch (type) {
    case kStageAxisX:
        return 8;
    case kStageAxisY:
        return 9;
    case kStageAxisZ:
        return 10;
    default:
        return -1;
    }
}

// "1".."8", "X", "Y", "Z"; empty for an unknown type.
CString Letter(LONG type) {
    const LONG index = IndexOf(type);
    if (index < 0)
        return CString();
    constexpr const wchar_t* kLetters[] = {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"X", L"Y", L"Z"};
    return kLetters[index];
}

} // namespace

CDrvAxis::CDrvAxis() {
    m_settings.Type = -1;
    OnLinkChanged();
}

LONG CDrvAxis::GetAxisIndex(const CDevice& device, LONG type) {
    const LONG index = IndexOf(type);
    if (index < 0)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorCritical(E_PHD_STAGE_AXISNOTVALID, kUnit, 178)
                             ->AddParam(device.GetName()));
    return index;
}

bool CDrvAxis::IsAxisType(LONG type) {
    return IndexOf(type) >= 0;
}

CString CDrvAxis::GetAxisName(LONG type) {
    return IndexOf(type) < 0 ? CString(L"Axis-???") : L"Axis-" + Letter(type);
}

void CDrvAxis::GetAxisSettings(SAxisSettings& settings) const {
    settings = m_settings;
}

void CDrvAxis::SetAxisSettings(const SAxisSettings& settings) {
    const LONG channel = m_settings.Channel;
    const double stepSize = m_settings.StepSize;
    m_settings = settings;
    m_settings.Channel = channel;
    if (settings.StepSize <= 0.0)
        m_settings.StepSize = stepSize;
}

void CDrvAxis::SetType(LONG type) {
    m_settings.Type = type;
    OnLinkChanged();
}

void CDrvAxis::OnLinkChanged() {
    const CString type = IndexOf(m_settings.Type) < 0 ? CString(L"Axis ???") : GetAxisName(m_settings.Type);
    SetName(type + CString((L"(" + std::to_wstring(m_settings.Channel) + L")").c_str()));
}

void CDrvAxis::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion << m_settings.Type << LONG(m_settings.Active) << m_settings.Channel
                << m_settings.PosDevMin << m_settings.PosDevMax << m_settings.Speed << m_settings.SpeedMin
                << m_settings.SpeedMax << m_settings.PositionAccuracy << m_settings.ThreadPitch
                << m_settings.StepSize << LONG(m_reverseJoystick) << m_settings.MaxMotorCurrent;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    LONG active = 0;
    archive >> m_settings.Type >> active >> m_settings.Channel >> m_settings.PosDevMin >>
        m_settings.PosDevMax >> m_settings.Speed >> m_settings.SpeedMin >> m_settings.SpeedMax >>
        m_settings.PositionAccuracy >> m_settings.ThreadPitch >> m_settings.StepSize;
    m_settings.Active = active != 0;
    if (version >= 1) {
        LONG reverse = 0;
        archive >> reverse;
        m_reverseJoystick = reverse == 1;
    }
    OnLinkChanged();
    if (version == 2)
        archive >> m_settings.MaxMotorCurrent;
    else
        m_settings.MaxMotorCurrent = kOldMaxMotorCurrent;
}
