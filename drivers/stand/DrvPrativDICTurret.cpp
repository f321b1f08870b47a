#include "drivers/stand/DrvPrativDICTurret.h"

#include "drivers/stand/PrativFamilyLock.h"
#include "foundation/LErrorCodes.h"
#include "platform/classlib/Archive.h"

IMPLEMENT_SERIAL(CDrvPrativDICTurret, CDrvPrativDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvPrativ_DICTurret";
constexpr DWORD kArchiveVersion = 1;

} // namespace

CDrvPrativDICTurret::CDrvPrativDICTurret() : m_typeText(L"DIC Turret") {}

CLErrorPtr CDrvPrativDICTurret::NotInitializedError(int line) const {
    return PrativDeviceError(E_HW_PERFORMACTIONERROR, GetName(), kUnit, line);
}

LONG CDrvPrativDICTurret::GetPosition() {
    return GetUnit() ? m_module.GetPosition(GetName(), kUnit) : -2;
}

LONG CDrvPrativDICTurret::SetPosition(LONG position) {
    return GetUnit() ? m_module.SetPosition(position, GetName(), kUnit) : -2;
}

CString CDrvPrativDICTurret::GetPositionName(LONG position) {
    return PositionText(position, GetPositionCount(), GetMagnification(position), GetPositionType(position));
}

LONG CDrvPrativDICTurret::GetPositionFromName(const CString& name) {
    return m_module.GetPositionByName(name);
}

LONG CDrvPrativDICTurret::QueryStatusFlag(LONG* flag) {
    if (flag)
        *flag = m_statusFlag ? 1 : 0;
    return 0;
}

LONG CDrvPrativDICTurret::SetStatusValue(LONG value) {
    m_statusValue = value;
    return 0;
}

LONG CDrvPrativDICTurret::QueryStatusValue(LONG* value) {
    if (value)
        *value = m_statusValue;
    return 0;
}

void CDrvPrativDICTurret::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        solvik::Unit* unit = ConnectUnit(solvik::kDicTurretUnit);
        CDrvPrativDevice::Initialize();
        if (!unit)
            return;
        CallHardwareModel(GetName(), kUnit, __LINE__, [&] {
            m_module.Connect(*unit, m_bManualControl, [this](int line) { return NotInitializedError(line); });
            if (!m_bManualControl)
                m_module.TravelBothEnds(GetName(), kUnit);
        });
    });
}

void CDrvPrativDICTurret::DeInitialize() {
    m_module.Forget();
    DeInitializeDroppingErrors([this] { CDrvPrativDevice::DeInitialize(); });
}

void CDrvPrativDICTurret::CheckInitialized(bool noCheck) const {
    if (!GetUnit())
        throw NotInitializedError(__LINE__);
    CDrvPrativDevice::CheckInitialized(noCheck);
}

void CDrvPrativDICTurret::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvPrativDevice::Serialize(archive);
        archive << LONG(m_bManualControl ? 1 : 0) << m_scanPosition;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvPrativDevice::Serialize(archive);
    LONG manual = 0;
    archive >> manual;
    m_bManualControl = manual == 1;
    if (version >= 1)
        archive >> m_scanPosition;
}

HRESULT CDrvPrativDICTurret::get_ControlMode(LONG* value) {
    return GetAutomationValue(value, LONG(m_bManualControl ? 1 : 0));
}

HRESULT CDrvPrativDICTurret::get_ControlMode_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Automatic", 0}, {L"Manual", 1}}); });
}

HRESULT CDrvPrativDICTurret::get_SlotCount(LONG* value) {
    return GetAutomationValue(value, m_module.GetSlotCount());
}

HRESULT CDrvPrativDICTurret::put_SlotCount(LONG value) {
    return AutomationCall([&] {
        m_module.SetSlotCount(value);
        return S_OK;
    });
}
