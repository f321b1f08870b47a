/*
 * Ties a logical device to its driver through a link that keeps a name and resolves it to a
 * pointer. Linking a driver stores it and then runs OnLinkChanged, which renames the device, while
 * removal of that driver drops only the pointer. The checks that guard an operation throw a
 * CLErrorPtr carrying the device's name. Storing and loading go through a version word that
 * decides how the link is read.
 */
#include "devices/framework/LogicalDevice.h"

#include "devices/framework/PropertyChoices.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <algorithm>

VARNOK_IMPLEMENT_RUNTIMECLASS(CLogicalDevice, CDevice, 0, nullptr)

namespace {

// Adds only the device name and the property; the callers append the value and both bounds, in
// that order, as integers or reals.
CLMessageBase* OutOfRange(const CLogicalDevice& device, const CString& property) {
    return CLMessageManager::GetInstance()
        ->AddErrorGeneral(E_VAL_OUTOFRANGE, device.GetClassDisplayName(), __LINE__)
        ->AddParam(device.GetName())
        ->AddParam(property);
}

} // namespace

void CLogicalDevice::OnDeviceRemoved(CDevice* device) {
    // Without the null test, a null argument would equal an unresolved link and run Forget.
    if (device && m_physicalDevice.GetObject() == device)
        m_physicalDevice.Forget();
}

void CLogicalDevice::OnLinkChanged() {
    CPhysicalDevice* driver = m_physicalDevice.GetObject();
    // CPhysicalDevice's own GetDescription is empty, so a driver that does not override it gives
    // the same empty name as no driver.
    SetName(driver ? driver->GetDescription() : CString());
}

void CLogicalDevice::SetContainer(CDeviceContainer* container) {
    CDevice::SetContainer(container);
    // The link has to follow the device, or it would keep working with the previous container.
    m_physicalDevice.SetContainer(container);
}

void CLogicalDevice::CheckInitialized(bool noCheck) const {
    CDevice::CheckInitialized(noCheck);
    if (!m_physicalDevice.GetObject())
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, L"LogicalDevice", __LINE__)
                             ->AddParam(GetName()));
}

bool CLogicalDevice::IsInitializedWithDriver() const {
    const CPhysicalDevice* driver = GetPhysicalDevice();
    // The qualified call matters: a derived IsInitialized that returns this result would otherwise
    // call itself without end.
    return CDevice::IsInitialized() && driver && driver->IsInitialized();
}

void CLogicalDevice::ThrowNoDriver(const wchar_t* unit) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_HW_CONFIGERROR, unit, __LINE__)
                         ->AddParam(GetName()));
}

void CLogicalDevice::ThrowNotLinked(const wchar_t* unit) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, unit, __LINE__)
                         ->AddParam(GetName()));
}

void CLogicalDevice::SerializeWithoutFields(CArchive& archive, const wchar_t* unit) {
    if (archive.IsStoring())
        archive << DWORD(0);
    else
        ReadArchiveVersion(archive, 0, unit, GetName());
    // Qualified because a derived Serialize calls this helper and would be entered again. The
    // stored form starts with 0 from here, then the 1 that CLogicalDevice::Serialize writes.
    CLogicalDevice::Serialize(archive);
}

bool CLogicalDevice::SetPhysicalDevice(CPhysicalDevice* driver) {
    if (!driver)
        return false;
    // Must precede OnLinkChanged, which reads the driver back through the link.
    m_physicalDevice.SetObject(driver);
    OnLinkChanged();
    return true;
}

void CLogicalDevice::SaveFilterSetting(CFilterSetting& /*setting*/, const CInstrumentSettingsMask& /*mask*/) {
}

bool CLogicalDevice::LoadFilterSetting(CFilterSetting& /*setting*/, const CInstrumentSettingsMask& /*mask*/) {
    return true;
}

CString CLogicalDevice::GetPhysicalDeviceName() const {
    return m_physicalDevice.GetName();
}

void CLogicalDevice::SetPhysicalDeviceName(const CString& name) {
    m_physicalDevice.SetName(name);
}

bool CLogicalDevice::GetPhysicalDeviceDisplayName(CString& name) const {
    CPhysicalDevice* driver = m_physicalDevice.GetObject();
    if (!driver)
        return false;
    name = driver->GetName();
    return true;
}

void CLogicalDevice::GetPhysicalDeviceChoices(VARIANT* choices) {
    CPropertyChoices().GetAsVariant(choices);
}

void CLogicalDevice::CheckRange(LONG value, LONG bound1, LONG bound2, const CString& property) const {
    // With bounds 10 and 0, the value 5 passes and 11 throws; the message keeps the bounds as
    // given, 10 then 0.
    if (value < std::min(bound1, bound2) || value > std::max(bound1, bound2))
        ThrowOutOfRange(value, bound1, bound2, property);
}

void CLogicalDevice::CheckRange(double value, double bound1, double bound2, const CString& property) const {
    // Asking whether the value is inside refuses a NaN; the comparisons of the LONG overload would
    // both be false for one and let it through.
    if (!IsInRange(value, bound1, bound2))
        ThrowOutOfRange(value, bound1, bound2, property);
}

void CLogicalDevice::ThrowOutOfRange(LONG value, LONG bound1, LONG bound2, const CString& property) const {
    throw CLErrorPtr(
        OutOfRange(*this, property)->AddParamInt(value)->AddParamInt(bound1)->AddParamInt(bound2));
}

void CLogicalDevice::ThrowOutOfRange(double value, double bound1, double bound2,
                                     const CString& property) const {
    throw CLErrorPtr(
        OutOfRange(*this, property)->AddParamDouble(value)->AddParamDouble(bound1)->AddParamDouble(bound2));
}

void CLogicalDevice::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << DWORD(1);
        CDevice::Serialize(archive);
        m_physicalDevice.Serialize(archive);
        return;
    }
    // The name in a version error is the one held before CDevice's part is read.
    const DWORD version = ReadArchiveVersion(archive, 1, L"LogicalDevice", GetName());
    CDevice::Serialize(archive);
    if (version == 1) {
        m_physicalDevice.Serialize(archive);
        return;
    }
    // Old files stored the driver object itself; only its name is kept, so that it is found by name.
    CPhysicalDevice* driver = nullptr;
    archive >> driver;
    m_physicalDevice.SetObject(driver);
    // Has to follow SetObject, which supplies the name. CHardwareTreeReader deletes a device that
    // was read but placed in no node, so a pointer kept here could outlive its driver.
    m_physicalDevice.Forget();
}

HRESULT CLogicalDevice::get_PhysicalDevice(IDispatch** driver) {
    return AutomationCall([&] {
        if (!driver)
            return E_POINTER;
        *driver = nullptr;
        CPhysicalDevice* linked = GetPhysicalDevice();
        // No resolving driver is a normal answer: S_OK with the null stored above.
        return linked ? linked->QueryDispatch(driver) : S_OK;
    });
}

HRESULT CLogicalDevice::put_PhysicalDevice(IDispatch* driver) {
    return AutomationCall([&] {
        // A null result is not refused: it skips the test below and is stored, and OnLinkChanged
        // then updates the name.
        CPhysicalDevice* linked = dynamic_cast<CPhysicalDevice*>(CBase::FromDispatch(driver));
        // A driver that was deleted, or that lives in another tree, would leave the link holding a
        // pointer that no removal from this tree ever clears.
        if (linked && (linked->IsOrphaned() || linked->GetContainer() != GetContainer()))
            return E_INVALIDARG;
        m_physicalDevice.SetObject(linked);
        OnLinkChanged();
        return S_OK;
    });
}

HRESULT CLogicalDevice::get_PhysicalDevice_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        GetPhysicalDeviceChoices(choices);
        return S_OK;
    });
}
