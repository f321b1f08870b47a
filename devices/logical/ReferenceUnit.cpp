/*
 * Switches the controller's reference correction through the linked driver's IDrvReferenceDevice
 * capability. Initialize caches that capability as a plain pointer, and the switching and state
 * queries go through it; while it is null, switching does nothing and the queries answer false.
 * Loading a setting takes the same Switch path as a direct call, so subscribers hear of both in
 * the same way.
 */
#include "devices/logical/ReferenceUnit.h"

#include "automation/core/FilterSetting.h"
#include "devices/logical/DriverChoices.h"
#include "devices/logical/DrvDetectionDevice.h"
#include "devices/logical/SettingRecords.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/Bstr.h"

IMPLEMENT_SERIAL(CReferenceUnit, CLogicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"ReferenceUnit";
constexpr const wchar_t* kState = L"State";
constexpr const wchar_t* kActive = L"Active";

} // namespace

LONG CReferenceUnit::GetReferenceChannel() const {
    if (m_pReference)
        return m_pReference->GetReferenceChannel();
    auto* reference = GetDriverCapability<IDrvReferenceDevice>();
    return reference ? reference->GetReferenceChannel() : 0;
}

void CReferenceUnit::Switch(bool on) {
    if (!m_pReference)
        return;
    if (on)
        m_pReference->EnableReferenceCorrection();
    else
        m_pReference->DisableReferenceCorrection();
    // The message carries the requested state and goes out after the capability was called, even
    // if the correction already stood that way.
    PublishNew(new TM_HW_ReferenceCorrection(on));
}

void CReferenceUnit::EnableReferenceCorrection() {
    Switch(true);
}

void CReferenceUnit::DisableReferenceCorrection() {
    Switch(false);
}

bool CReferenceUnit::IsReferenceCorrectionEnabled() const {
    return m_pReference && m_pReference->IsReferenceCorrectionEnabled();
}

bool CReferenceUnit::IsReferenceCorrectionSupported() const {
    return m_pReference && m_pReference->IsReferenceCorrectionSupported();
}

bool CReferenceUnit::IsInitialized() const {
    return IsInitializedWithDriver();
}

void CReferenceUnit::Initialize() {
    InitializeWithDriver(kUnit, true, [this](CPhysicalDevice& driver) {
        driver.Initialize();
        // A driver without the capability leaves this null; the unit then answers state queries
        // with false and ignores switching.
        m_pReference = dynamic_cast<IDrvReferenceDevice*>(&driver);
        if (!CLogicalDevice::IsInitialized())
            CLogicalDevice::Initialize();
    });
    OnLinkChanged();
}

void CReferenceUnit::DeInitialize() {
    DeInitializeWithDriver();
    m_pReference = nullptr;
}

void CReferenceUnit::SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& /*mask*/) {
    // Without a capability the state query answers false, so such a unit is stored as Inactive.
    const CString state = IsReferenceCorrectionEnabled() ? kActive : L"Inactive";
    setting.AddRecord(
        NewSettingRecord(*this, kState, GetName(), DWORD(GetReferenceChannel()), CLVariant(state)));
}

bool CReferenceUnit::LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) {
    if (!mask.IsGroupSet(CInstrumentSettingsMask::kGroupReferenceCorrection) || !IsInitialized())
        return false;
    // The channel must match as well, so a setting stored for another reference channel leaves the
    // correction alone. Any stored text other than Active switches it off, and with several
    // matching records the last one decides.
    for (const CFilterSettingRecord& record : setting.FindRecords(GetClassName() + GetName()))
        if (record.m_dwData == DWORD(GetReferenceChannel()) && record.m_csAttribute == kState)
            Switch(record.m_Variant.GetAsString() == kActive);
    return false;
}

void CReferenceUnit::GetPhysicalDeviceChoices(VARIANT* choices) {
    GetDriverChoices<IDrvReferenceDevice>(GetContainer(), choices);
}

void CReferenceUnit::Serialize(CArchive& archive) {
    SerializeWithoutFields(archive, kUnit);
}

HRESULT CReferenceUnit::get_Channel(BSTR* channel) {
    return AutomationCall([&] {
        if (!channel)
            return E_POINTER;
        // The text is newly allocated, and by COM convention the caller frees it.
        const wchar_t* text = GetReferenceChannel() == kReferenceChannel ? L"Channel LP Visible" : L"unknown";
        *channel = platform::AllocBstr(text);
        return *channel ? S_OK : E_OUTOFMEMORY;
    });
}
