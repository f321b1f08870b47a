/*
 * Presents a laser as a logical device and passes its operations on to the linked driver, which
 * Initialize stores in the driver pointer. Without a driver, queries give a neutral value and
 * commands do nothing. A wavelength is checked against the driver's limits before it is sent, also
 * when it comes from a stored filter setting. The name and kind of the laser are kept in the
 * object and archived with it, and the automation properties work on these stored values without
 * asking the driver.
 */
#include "devices/logical/Laser.h"

#include "automation/core/FilterSetting.h"
#include "devices/logical/DriverChoices.h"
#include "devices/logical/SettingRecords.h"
#include "foundation/LMessageManager.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/classlib/Archive.h"

IMPLEMENT_SERIAL(CLaser, CLogicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"Laser";
constexpr const wchar_t* kWavelength = L"Wavelength";

struct SLaserKind {
    LONG code;
    const wchar_t* text;
};

// The same five pairs are written out again in get_LaserType_Choices, so a new kind has to be
// added in both places.
constexpr SLaserKind kLaserKinds[] = {
    {10, L"visible"}, {20, L"UV"}, {50, L"MP"}, {70, L"Chaser Visible"}, {80, L"Chaser UV"},
};

} // namespace

// A code that is not in the table gives an empty text, and OnLinkChanged then builds the name
// "Laser ()".
CString CLaser::GetLaserTypeText(LONG type) {
    for (const SLaserKind& kind : kLaserKinds)
        if (kind.code == type)
            return kind.text;
    return CString();
}

// Each call with a driver also refreshes the stored name, which get_LaserName and Serialize use.
// Without a driver the answer is empty, but the stored name is kept.
CString CLaser::GetLaserName() {
    if (m_pDriver)
        m_laserName = m_pDriver->GetLaserName();
    return m_pDriver ? m_laserName : CString();
}

LONG CLaser::GetWavelengthMin() {
    return m_pDriver ? m_pDriver->GetWavelengthMin() : 0;
}

LONG CLaser::GetWavelengthMax() {
    return m_pDriver ? m_pDriver->GetWavelengthMax() : 0;
}

void CLaser::SetShutter(LONG state) {
    if (m_pDriver)
        m_pDriver->SetShutter(state);
}

bool CLaser::GetShutter() {
    return m_pDriver && m_pDriver->GetShutter();
}

LONG CLaser::GetLaserStatus() {
    return m_pDriver ? m_pDriver->GetLaserStatus() : -1;
}

void CLaser::SetLaserOn(LONG state) {
    if (m_pDriver)
        m_pDriver->SetLaserOn(state);
}

double CLaser::GetPower() {
    return m_pDriver ? m_pDriver->GetPower() : 0.0;
}

LONG CLaser::GetWavelength() {
    return m_pDriver ? m_pDriver->GetWavelength() : 0;
}

void CLaser::SetWavelength(LONG nanometres) {
    if (!m_pDriver)
        return;
    // Both limits are allowed: with a range of 400 to 700, 700 is sent and 701 throws before the
    // driver is reached.
    if (nanometres < GetWavelengthMin() || nanometres > GetWavelengthMax()) {
        CString text;
        text.Format(L"Wavelength out of range!\nValue = %d", nanometres);
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, kUnit, __LINE__));
    }
    m_pDriver->SetWavelength(nanometres);
}

bool CLaser::GetLaserFlag() {
    return m_pDriver && m_pDriver->GetLaserFlag();
}

void CLaser::OnLinkChanged() {
    CString name;
    name.Format(L"Laser (%s)", GetLaserTypeText(m_laserType).GetString());
    SetName(name);
}

bool CLaser::IsInitialized() const {
    return IsInitializedWithDriver();
}

void CLaser::Initialize() {
    InitializeWithDriver(kUnit, true, [this](CPhysicalDevice& driver) {
        // Null when the linked device is no laser driver; the methods here then act as if there
        // were none.
        m_pDriver = dynamic_cast<IDrvLaserDevice*>(&driver);
        driver.Initialize();
        OnLinkChanged();
        if (!CLogicalDevice::IsInitialized())
            CLogicalDevice::Initialize();
    });
}

void CLaser::DeInitialize() {
    DeInitializeWithDriver();
}

void CLaser::SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& /*mask*/) {
    if (!IsInitialized())
        return;
    setting.AddRecord(
        NewSettingRecord(*this, kWavelength, L"Laser wavelength", 0, CLVariant(GetWavelength())));
}

// Nothing to load counts as success, be it a mask without the laser group or a laser that is not
// initialised. Records are found by class and device name, so the kind of laser, being part of the
// name, must match. A stored wavelength outside the driver's range throws from SetWavelength.
bool CLaser::LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) {
    if (!mask.IsGroupSet(CInstrumentSettingsMask::kGroupLaser) || !IsInitialized())
        return true;
    for (const CFilterSettingRecord& record : setting.FindRecords(GetClassName() + GetName())) {
        LONG wavelength = 0;
        if (record.m_csAttribute == kWavelength && record.m_Variant.GetLong(wavelength) == VT_I4)
            SetWavelength(wavelength);
    }
    return true;
}

void CLaser::GetPhysicalDeviceChoices(VARIANT* choices) {
    GetDriverChoices<IDrvLaserDevice>(GetContainer(), choices);
}

// Reading must follow the order of writing: version, base class, name, kind. A new field needs a
// higher version, so that older archives can still be told apart.
void CLaser::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << DWORD(0);
        CLogicalDevice::Serialize(archive);
        archive << m_laserName << m_laserType;
        return;
    }
    ReadArchiveVersion(archive, 0, kUnit, GetName());
    CLogicalDevice::Serialize(archive);
    archive >> m_laserName >> m_laserType;
}

HRESULT CLaser::get_LaserName(BSTR* name) {
    return AutomationCall([&] { return AnswerText(name, m_laserName); });
}

// Accepts a name and ignores it, since the name comes from the driver or the archive.
HRESULT CLaser::put_LaserName(BSTR /*name*/) {
    return AutomationCall([] { return S_OK; });
}

HRESULT CLaser::get_LaserType(LONG* type) {
    return AutomationCall([&] { return AnswerValue(type, m_laserType); });
}

HRESULT CLaser::put_LaserType(LONG type) {
    return AutomationCall([&] {
        m_laserType = type;
        return S_OK;
    });
}

HRESULT CLaser::get_LaserType_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        return AnswerChoices(
            choices,
            {{L"visible", 10}, {L"UV", 20}, {L"MP", 50}, {L"Chaser Visible", 70}, {L"Chaser UV", 80}});
    });
}
