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
// The ReverseJoystick property's values.
constexpr LONG kReverseYes = 1;
constexpr LONG kReverseNo = 2;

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

HRESULT CDrvAxis::get_Active(LONG* value) {
    return GetAutomationValue(value, LONG(m_settings.Active));
}
HRESULT CDrvAxis::put_Active(LONG value) {
    return PutAutomationValue(m_settings.Active, value != 0);
}
HRESULT CDrvAxis::get_Active_Choices(VARIANT* value) {
    return AutomationCall([&] { return AnswerChoices(value, {{L"False", 0}, {L"True", 1}}); });
}
HRESULT CDrvAxis::get_Type(LONG* value) {
    return GetAutomationValue(value, m_settings.Type);
}
HRESULT CDrvAxis::put_Type(LONG value) {
    return AutomationCall([&] {
        SetType(value);
        return S_OK;
    });
}
HRESULT CDrvAxis::get_Type_Choices(VARIANT* value) {
    return AutomationCall([&] {
        return AnswerChoices(value, {{L"Axis 1", 1},
                                     {L"Axis 2", 2},
                                     {L"Axis 3", 3},
                                     {L"Axis 4", 4},
                                     {L"Axis 5", 5},
                                     {L"Axis 6", 6},
                                     {L"Axis 7", 7},
                                     {L"Axis 8", 8},
                                     {L"Axis X", kStageAxisX},
                                     {L"Axis Y", kStageAxisY},
                                     {L"Axis Z", kStageAxisZ}});
    });
}
HRESULT CDrvAxis::get_PosDevMin(LONG* value) {
    return GetAutomationValue(value, m_settings.PosDevMin);
}
HRESULT CDrvAxis::put_PosDevMin(LONG value) {
    return PutAutomationValue(m_settings.PosDevMin, value);
}
HRESULT CDrvAxis::get_PosDevMax(LONG* value) {
    return GetAutomationValue(value, m_settings.PosDevMax);
}
HRESULT CDrvAxis::put_PosDevMax(LONG value) {
    return PutAutomationValue(m_settings.PosDevMax, value);
}
HRESULT CDrvAxis::get_SpeedMin(double* value) {
    return GetAutomationValue(value, m_settings.SpeedMin);
}
HRESULT CDrvAxis::put_SpeedMin(double value) {
    return PutAutomationValue(m_settings.SpeedMin, value);
}
HRESULT CDrvAxis::get_SpeedMin_Unit(BSTR* value) {
    return GetAutomationText(value, L"m/s");
}
HRESULT CDrvAxis::get_SpeedMax(double* value) {
    return GetAutomationValue(value, m_settings.SpeedMax);
}
HRESULT CDrvAxis::put_SpeedMax(double value) {
    return PutAutomationValue(m_settings.SpeedMax, value);
}
HRESULT CDrvAxis::get_SpeedMax_Unit(BSTR* value) {
    return GetAutomationText(value, L"m/s");
}
HRESULT CDrvAxis::get_ThreadPitch(double* value) {
    return GetAutomationValue(value, m_settings.ThreadPitch);
}
HRESULT CDrvAxis::put_ThreadPitch(double value) {
    return PutAutomationValue(m_settings.ThreadPitch, value);
}
HRESULT CDrvAxis::get_ThreadPitch_Unit(BSTR* value) {
    return GetAutomationText(value, L"m");
}
HRESULT CDrvAxis::get_PositionAccuracy(double* value) {
    return GetAutomationValue(value, m_settings.PositionAccuracy);
}
HRESULT CDrvAxis::put_PositionAccuracy(double value) {
    return PutAutomationValue(m_settings.PositionAccuracy, value);
}
HRESULT CDrvAxis::get_PositionAccuracy_Unit(BSTR* value) {
    return GetAutomationText(value, L"\u00B1m");
}
HRESULT CDrvAxis::get_StepSize(double* value) {
    return GetAutomationValue(value, m_settings.StepSize);
}
HRESULT CDrvAxis::get_StepSize_Unit(BSTR* value) {
    return GetAutomationText(value, L"m");
}
HRESULT CDrvAxis::get_Channel(LONG* value) {
    return GetAutomationValue(value, m_settings.Channel);
}
HRESULT CDrvAxis::put_Channel(LONG value) {
    return PutAutomationValue(m_settings.Channel, value);
}
HRESULT CDrvAxis::get_Channel_Choices(VARIANT* value) {
    return AutomationCall([&] {
        return AnswerChoices(
            value, {{L"1", 1}, {L"2", 2}, {L"3", 3}, {L"4", 4}, {L"5", 5}, {L"6", 6}, {L"7", 7}, {L"8", 8}});
    });
}
HRESULT CDrvAxis::get_ReverseJoystick(LONG* value) {
    return GetAutomationValue(value, m_reverseJoystick ? kReverseYes : kReverseNo);
}
HRESULT CDrvAxis::put_ReverseJoystick(LONG value) {
    return PutAutomationValue(m_reverseJoystick, value == kReverseYes);
}
HRESULT CDrvAxis::get_ReverseJoystick_Choices(VARIANT* value) {
    return AutomationCall([&] { return AnswerChoices(value, {{L"yes", kReverseYes}, {L"no", kReverseNo}}); });
}
HRESULT CDrvAxis::get_MaxMotorCurrent(double* value) {
    return GetAutomationValue(value, m_settings.MaxMotorCurrent);
}
HRESULT CDrvAxis::put_MaxMotorCurrent(double value) {
    return PutAutomationValue(m_settings.MaxMotorCurrent, value);
}
HRESULT CDrvAxis::get_MaxMotorCurrent_Unit(BSTR* value) {
    return GetAutomationText(value, L"A");
}
