#include "drivers/stand/DrvPrativDICTurret.h"

#include "drivers/stand/PrativFamilyLock.h"
#include "foundation/LErrorCodes.h"

IMPLEMENT_SERIAL(CDrvPrativDICTurret, CDrvPrativDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvPrativ_DICTurret";
constexpr int32_t kPositionNameProperty = 0x1303;

// The text of a position kind.
const wchar_t* PositionKindText(LONG kind) {
    switch (kind) {
    case 1:
        return L"";
    case 2:
        return L"(Bertrand lens)";
    case 3:
        return L"(UV)";
    default:
        return L"unknown";
    }
}

} // namespace

CDrvPrativDICTurret::CDrvPrativDICTurret() : m_typeText(L"DIC Turret") {}

CLErrorPtr CDrvPrativDICTurret::NotInitializedError(int line) const {
    return PrativDeviceError(E_HW_PERFORMACTIONERROR, GetName(), kUnit, line);
}

bool CDrvPrativDICTurret::HasPositioner() const {
    return m_positioner && GetUnit();
}

LONG CDrvPrativDICTurret::GetPosition() {
    if (!HasPositioner())
        return -2;
    return CallHardwareModel(GetName(), kUnit, __LINE__, [&] { return LONG(m_positioner->current() - 1); });
}

LONG CDrvPrativDICTurret::SetPosition(LONG position) {
    if (!HasPositioner())
        return -2;
    return CallHardwareModel(GetName(), kUnit, __LINE__, [&] {
        if (position < 0 || position >= m_slotCount)
            return LONG(-2);
        m_positioner->moveTo(position + 1);
        return LONG(m_positioner->current() - 1);
    });
}

CString CDrvPrativDICTurret::GetPositionName(LONG position) {
    CString text;
    if (position < 1 || position > m_slotCount) {
        text.Format(L"pos %d don\u00B4t exist", position);
        return text;
    }
    text.Format(L"Pos %d: %.1fx ", position, GetMagnification(position));
    return text + PositionKindText(GetPositionType(position));
}

LONG CDrvPrativDICTurret::GetPositionFromName(const CString& name) {
    for (const LENSSTRUCT& record : m_positions)
        if (record.name == name)
            return record.position;
    return -1;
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
        if (unit)
            CallHardwareModel(GetName(), kUnit, __LINE__, [&] { Connect(*unit); });
        CDrvPrativDevice::Initialize();
    });
}

void CDrvPrativDICTurret::Connect(solvik::Unit& unit) {
    solvik::UnitTypeReader* type = unit.type();
    if (type->isA(solvik::kCodedUnit))
        m_controlMode = 1;
    else if (type->isA(solvik::kMotorizedUnit))
        m_controlMode = 0;
    m_positioner = UnitInterface<solvik::Positioning>(unit, solvik::kPositioningInterface);
    m_propertyList = UnitInterface<solvik::PropertyList>(unit, solvik::kPositionPropertiesInterface);
    if (!m_positioner || !m_propertyList)
        throw NotInitializedError(__LINE__);
    const int32_t first = m_positioner->lowest();
    const int32_t last = m_positioner->highest();
    m_slotCount = last - first + 1;
    m_positions.clear();
    for (int32_t position = first; position <= last; ++position) {
        solvik::Property* property = GetPositionProperty(m_propertyList, kPositionNameProperty, position);
        solvik::PropertyValue* value = property ? property->value() : nullptr;
        if (const char* name = value ? value->text() : nullptr)
            m_positions.push_back({position - 1, CString::FromUtf8(name)});
    }
    if (LONG(m_positions.size()) < m_slotCount)
        throw NotInitializedError(__LINE__);
    if (m_controlMode != 0)
        return;
    const LONG start = GetPosition();
    SetPosition(0);
    SetPosition(m_slotCount - 1);
    SetPosition(start);
}

void CDrvPrativDICTurret::DeInitialize() {
    m_positioner = nullptr;
    m_propertyList = nullptr;
    DeInitializeDroppingErrors([this] { CDrvPrativDevice::DeInitialize(); });
}

void CDrvPrativDICTurret::CheckInitialized(bool noCheck) const {
    if (!GetUnit())
        throw NotInitializedError(__LINE__);
    CDrvPrativDevice::CheckInitialized(noCheck);
}

HRESULT CDrvPrativDICTurret::get_ControlMode(LONG* value) {
    return GetAutomationValue(value, LONG(m_controlMode != 0 ? 1 : 0));
}

HRESULT CDrvPrativDICTurret::get_ControlMode_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Automatic", 0}, {L"Manual", 1}}); });
}

HRESULT CDrvPrativDICTurret::get_SlotCount(LONG* value) {
    return GetAutomationValue(value, m_slotCount);
}

HRESULT CDrvPrativDICTurret::put_SlotCount(LONG value) {
    return PutAutomationValue(m_slotCount, value);
}
