/*
 * Ties a device to the microscope controller it works through, by way of the link m_Microscope.
 * The name, the description, the stand kind and the readiness of the device all come from that
 * controller, and commands are sent through it. Initialize brings up the controller before the
 * device itself, while DeInitialize leaves the controller running. The link is stored with the
 * device's record and can be read, set and listed through automation.
 */
#include "drivers/stand/DrvTovaroDevice.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/PropertyChoices.h"
#include "drivers/stand/DrvTovaroMicroscopeController.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <algorithm>

IMPLEMENT_SERIAL(CDrvTovaroDevice, CPhysicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvTovaroDevice";
constexpr DWORD kArchiveVersion = 2;
// Records of this version end with one more integer, which Serialize reads and drops.
constexpr DWORD kVersionWithSpareInteger = 1;

} // namespace

void CDrvTovaroDevice::SetController(CDrvTovaroMicroscopeController* controller) {
    m_Microscope.SetObject(controller);
    OnLinkChanged();
}

CDrvTovaroMicroscopeController* CDrvTovaroDevice::GetController() const {
    return m_Microscope.GetObject();
}

void CDrvTovaroDevice::SetContainer(CDeviceContainer* container) {
    CPhysicalDevice::SetContainer(container);
    // The link gets the container as well as the device, so the two must be set together.
    m_Microscope.SetContainer(container);
}

void CDrvTovaroDevice::OnDeviceRemoved(CDevice* device) {
    // Drops the link when its own controller is removed, so that no pointer to a removed device
    // stays behind.
    if (device && m_Microscope.GetObject() == device)
        m_Microscope.Forget();
    CPhysicalDevice::OnDeviceRemoved(device);
}

void CDrvTovaroDevice::OnLinkChanged() {
    SetName(GetDescription() + L" Ctrl");
}

// True only if the controller is ready too. Initialize and DeInitialize need the device's own
// state and therefore ask CDevice directly.
bool CDrvTovaroDevice::IsInitialized() const {
    const CDrvTovaroMicroscopeController* controller = GetController();
    return CDevice::IsInitialized() && controller && controller->IsInitialized();
}

CLMessageBase* CDrvTovaroDevice::DeviceError(DWORD code, const wchar_t* unit, int line) const {
    return CLMessageManager::GetInstance()->AddErrorGeneral(code, unit, line)->AddParam(GetName());
}

void CDrvTovaroDevice::Initialize() {
    InitializeOrFail([this] {
        CDrvTovaroMicroscopeController* controller = GetController();
        if (!controller)
            throw CLErrorPtr(DeviceError(E_HW_CONFIGERROR, kUnit, __LINE__));
        // Both parts are tested separately, so a repeated call brings up only what is not
        // initialized yet.
        if (!controller->IsInitialized())
            controller->Initialize();
        if (!CDevice::IsInitialized())
            CPhysicalDevice::Initialize();
    });
}

void CDrvTovaroDevice::DeInitialize() {
    // Asks for the device's own state only: a controller that is already down must not keep the
    // device from being shut down.
    if (!CDevice::IsInitialized())
        return;
    DeInitializeDroppingErrors([this] { CPhysicalDevice::DeInitialize(); });
}

void CDrvTovaroDevice::CheckInitialized(bool noCheck) const {
    CPhysicalDevice::CheckInitialized(noCheck);
    // Holds even if noCheck is set, because without a controller there is nothing to carry out an
    // action.
    if (!GetController())
        throw CLErrorPtr(DeviceError(E_HW_PERFORMACTIONERROR, kUnit, __LINE__));
}

CString CDrvTovaroDevice::GetDescription() const {
    const CDrvTovaroMicroscopeController* controller = GetController();
    return controller ? controller->GetDescription() : CString(L"???");
}

// The flag tells a missing controller from a stand whose code is really 0.
LONG CDrvTovaroDevice::GetStandKind(bool& unresolved) const {
    const CDrvTovaroMicroscopeController* controller = GetController();
    unresolved = !controller;
    return controller ? controller->GetStandTypeCode() : 0;
}

// Without a controller the answer is false, even if the list contains 0.
bool CDrvTovaroDevice::IsStandKindOneOf(std::initializer_list<LONG> codes) const {
    bool unresolved = false;
    const LONG kind = GetStandKind(unresolved);
    return !unresolved && std::find(codes.begin(), codes.end(), kind) != codes.end();
}

// The reply's code is checked before its value is returned, so callers receive the value alone.
CString CDrvTovaroDevice::Command(const CString& command) {
    CDrvTovaroMicroscopeController* controller = GetController();
    if (!controller)
        throw CLErrorPtr(DeviceError(E_HW_PERFORMACTIONERROR, kUnit, __LINE__));
    CString code, value;
    controller->Exchange(command, code, value);
    CDrvTovaroMicroscopeController::CheckReplyCode(command, code);
    return value;
}

void CDrvTovaroDevice::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CPhysicalDevice::Serialize(archive);
        m_Microscope.Serialize(archive);
        return;
    }
    // Reading follows the order of writing: version, base class, link.
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CPhysicalDevice::Serialize(archive);
    m_Microscope.Serialize(archive);
    if (version == kVersionWithSpareInteger) {
        LONG spare = 0;
        // Must be read although it is not used; otherwise the next object in the archive would
        // start four bytes too early.
        archive >> spare;
    }
}

// No linked controller is not an error: the result is S_OK with a null pointer.
HRESULT CDrvTovaroDevice::get_Microscope(IDispatch** controller) {
    return AutomationCall([&] {
        if (!controller)
            return E_POINTER;
        *controller = nullptr;
        CDrvTovaroMicroscopeController* linked = GetController();
        return linked ? linked->QueryDispatch(controller) : S_OK;
    });
}

HRESULT CDrvTovaroDevice::put_Microscope(IDispatch* controller) {
    return AutomationCall([&] {
        // An object of another class turns into null in the cast, which removes the link and still
        // returns S_OK.
        SetController(dynamic_cast<CDrvTovaroMicroscopeController*>(CBase::FromDispatch(controller)));
        return S_OK;
    });
}

HRESULT CDrvTovaroDevice::get_Microscope_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        CPropertyChoices list;
        // A device outside any container offers an empty list rather than an error.
        if (CDeviceContainer* container = GetContainer()) {
            const CString className = L"CDrvTovaroMicroscopeController";
            CDeviceList controllers;
            container->CollectByClassNames(std::span(&className, 1), controllers);
            for (CDevice* device : controllers)
                list.AddDeviceChoice(*device);
        }
        list.GetAsVariant(choices);
        return S_OK;
    });
}
