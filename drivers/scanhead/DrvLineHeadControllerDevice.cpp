/*
 * Ties a scan-head sub-device to its controller and borrows that controller's command channel
 * while the device runs. The moniker m_controller holds the link and m_pCtrl the channel. The
 * first-generation layer starts the linked controller, casts it to the expected class to get the
 * channel, and only then lets the base start the device; on shutdown it clears the channel before
 * the base stops. Archive records nest one versioned layer inside the next, so reading has to
 * follow the writing order exactly.
 */
#include "drivers/scanhead/DrvLineHeadControllerDevice.h"

#include "drivers/scanhead/DrvGorvan4Controller.h"
#include "drivers/scanhead/DrvHadrel2ControllerV1.h"
#include "drivers/scanhead/DrvKorvathController.h"
#include "drivers/transport/CarrierLink.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <algorithm>

// The two bases get run-time class information only, since they are abstract; the three V1 classes
// can also be created from an archive. The schema number 1 here is separate from the version
// DWORDs that the Serialize methods write themselves.
IMPLEMENT_DYNAMIC(CDrvKorvathControllerDevice, CPhysicalDevice)
IMPLEMENT_DYNAMIC(CDrvGorvan4ControllerDevice, CPhysicalDevice)
IMPLEMENT_SERIAL(CDrvKorvathControllerV1Device, CDrvKorvathControllerDevice, 1)
IMPLEMENT_SERIAL(CDrvGorvan4ControllerV1Device, CDrvGorvan4ControllerDevice, 1)
IMPLEMENT_SERIAL(CDrvHadrel2ControllerV1Device, CDrvHadrel2ControllerDevice, 1)

namespace {

// Each layer versions its own part of the record, so these numbers change independently even where
// they are equal.
constexpr DWORD kBaseArchiveVersion = 0;
constexpr DWORD kV1ArchiveVersion = 0;
constexpr DWORD kHadrel2V1ArchiveVersion = 1;

// controllerClass is the name used to search the container, while Initialize casts to the
// Controller template argument. Both must mean the same class, or the choices would offer
// controllers that yield no channel.
constexpr SControllerDeviceGeneration kKorvath = {L"DrvKorvathControllerDevice",
                                                  L"DrvKorvathControllerV1Device", L"CDrvKorvathControllerV1",
                                                  L" (Korvath-V1)"};
constexpr SControllerDeviceGeneration kGorvan4 = {L"DrvGorvan4ControllerDevice",
                                                  L"DrvGorvan4ControllerV1Device", L"CDrvGorvan4ControllerV1",
                                                  L" (Gorvan4-V1)"};
constexpr SControllerDeviceGeneration kHadrel2 = {
    L"DrvHadrel2ControllerDevice", L"DrvHadrel2ControllerV1Device", L"CDrvHadrel2ControllerV1", L" (Lurvin)"};

// Callers pass their own __LINE__, so the reported position is the failing check and not this
// helper.
[[noreturn]] void ThrowDeviceError(DWORD code, const wchar_t* unit, const CString& name, int line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(code, unit, line)->AddParam(name));
}

} // namespace

// ---- the device base ------------------------------------------------------------------------------

template <class A, class C> void TLineHeadControllerDevice<A, C>::OnDeviceRemoved(CDevice* device) {
    if (device && m_controller.GetObject() == device)
        m_controller.Forget();
    CPhysicalDevice::OnDeviceRemoved(device);
}

// This can turn false while the device's own flag is still set, for instance when the controller
// is shut down or its name no longer resolves. Initialize and DeInitialize therefore test the flag
// of CPhysicalDevice and not this method.
template <class A, class C> bool TLineHeadControllerDevice<A, C>::IsInitialized() const {
    const CPhysicalDevice* controller = GetController();
    return CPhysicalDevice::IsInitialized() && controller && controller->IsInitialized();
}

template <class A, class C> void TLineHeadControllerDevice<A, C>::DeInitialize() {
    // Testing the combined state here would skip the shutdown of a device whose controller has
    // already gone.
    if (!CPhysicalDevice::IsInitialized())
        return;
    this->DeInitializeDroppingErrors([this] { CPhysicalDevice::DeInitialize(); });
}

template <class A, class C> void TLineHeadControllerDevice<A, C>::Initialize() {
    if (CPhysicalDevice::IsInitialized())
        return;
    this->InitializeOrFail([this] { CPhysicalDevice::Initialize(); });
}

template <class A, class C> void TLineHeadControllerDevice<A, C>::SetContainer(CDeviceContainer* container) {
    CPhysicalDevice::SetContainer(container);
    // The link resolves its name inside a container, so it has to follow the device whenever that
    // changes.
    m_controller.SetContainer(container);
}

template <class A, class C> void TLineHeadControllerDevice<A, C>::CheckInitialized(bool noThrow) const {
    CPhysicalDevice::CheckInitialized(noThrow);
    if (!m_pCtrl)
        ThrowDeviceError(E_HW_PERFORMACTIONERROR, m_deviceGeneration.baseUnit, this->GetName(), __LINE__);
}

template <class A, class C> void TLineHeadControllerDevice<A, C>::Serialize(CArchive& archive) {
    // The stream holds the version, the physical device's record and then the link; both
    // directions share the two calls below, which keeps the order the same.
    if (archive.IsStoring())
        archive << kBaseArchiveVersion;
    else
        ReadArchiveVersion(archive, kBaseArchiveVersion, m_deviceGeneration.baseUnit, this->GetName());
    CPhysicalDevice::Serialize(archive);
    m_controller.Serialize(archive);
}

template <class A, class C>
CString TLineHeadControllerDevice<A, C>::SendCommand(const CString& command) const {
    if (!m_pCtrl)
        ThrowDeviceError(E_HW_PERFORMACTIONERROR, m_deviceGeneration.baseUnit, this->GetName(), __LINE__);
    CString reply;
    m_pCtrl->SendCommand(command, reply);
    return reply;
}

template <class A, class C> HRESULT TLineHeadControllerDevice<A, C>::get_Controller(IDispatch** controller) {
    return this->AutomationCall([&] { return GetCarrierDispatch(m_controller, controller); });
}

template <class A, class C> HRESULT TLineHeadControllerDevice<A, C>::put_Controller(IDispatch* controller) {
    return this->AutomationCall([&] {
        LinkCarrierDispatch(m_controller, controller, this->GetContainer());
        return S_OK;
    });
}

template <class A, class C>
HRESULT TLineHeadControllerDevice<A, C>::get_Controller_Choices(VARIANT* choices) {
    return this->AutomationCall([&] {
        CDeviceList controllers;
        // The base only declares this virtual, so the list comes from the generation layer.
        GetControllerCandidates(controllers);
        return GetDeviceChoices(controllers, choices);
    });
}

// The member bodies live in this source file, so each pair of arguments in use must be
// instantiated here; a new pair without such a line fails at link time.
template class TLineHeadControllerDevice<IDrvKorvathControllerDevice, IDrvKorvathCtrlV1>;
template class TLineHeadControllerDevice<IDrvGorvan4ControllerDevice, IDrvGorvan4CtrlV1>;

// The generation is kept by reference, which holds because the constants above have static storage
// duration.
CDrvKorvathControllerDevice::CDrvKorvathControllerDevice() : TLineHeadControllerDevice(kKorvath) {}
CDrvGorvan4ControllerDevice::CDrvGorvan4ControllerDevice() : TLineHeadControllerDevice(kGorvan4) {}

// ---- the first-generation layer -------------------------------------------------------------------

template <class B, class I, class Controller, class C>
void TControllerV1Device<B, I, Controller, C>::Initialize() {
    this->InitializeOrFail([this] {
        CPhysicalDevice* controller = this->GetController();
        if (!controller)
            ThrowDeviceError(E_HW_CONFIGERROR, m_v1Generation.v1Unit, this->GetName(), __LINE__);
        controller->Initialize();
        // A controller of another class gives null here without an error; the missing channel is
        // then caught by CheckInitialized. The pointer is set before the base starts so that a
        // check made during that start already finds it.
        this->m_pCtrl = dynamic_cast<Controller*>(controller);
        B::Initialize();
    });
}

template <class B, class I, class Controller, class C>
void TControllerV1Device<B, I, Controller, C>::DeInitialize() {
    // Also after a start that failed before the device counted as initialised.
    this->m_pCtrl = nullptr;
    // The base returns at once when the device's flag is not set, so the channel has to be cleared
    // before this call and not inside it.
    B::DeInitialize();
}

template <class B, class I, class Controller, class C>
void TControllerV1Device<B, I, Controller, C>::GetControllerCandidates(CDeviceList& controllers) const {
    // Without a container the caller's list stays as it was.
    const CDeviceContainer* container = this->GetContainer();
    if (!container)
        return;
    CDeviceList found;
    // The span needs a real string object to point at, so the name is held in a local for the
    // length of the call.
    const CString controllerClass(m_v1Generation.controllerClass);
    container->CollectByClassNames(std::span(&controllerClass, 1), found);
    // Entries already in the list keep their place, and a device found again is not added twice.
    for (CDevice* device : found)
        if (std::find(controllers.begin(), controllers.end(), device) == controllers.end())
            controllers.push_back(device);
}

template <class B, class I, class Controller, class C>
void TControllerV1Device<B, I, Controller, C>::SerializeV1(CArchive& archive) {
    // A Korvath or Gorvan4 record thus starts with two version numbers, this layer's 0 and the
    // base's 0, followed by the physical device and the link.
    if (archive.IsStoring())
        archive << kV1ArchiveVersion;
    else
        ReadArchiveVersion(archive, kV1ArchiveVersion, m_v1Generation.v1Unit, this->GetName());
    B::Serialize(archive);
}

template class TControllerV1Device<CDrvKorvathControllerDevice, IDrvKorvathControllerV1Device,
                                   CDrvKorvathControllerV1, IDrvKorvathCtrlV1>;
template class TControllerV1Device<CDrvGorvan4ControllerDevice, IDrvGorvan4ControllerV1Device,
                                   CDrvGorvan4ControllerV1, IDrvGorvan4CtrlV1>;
template class TControllerV1Device<CDrvHadrel2ControllerDevice, IDrvHadrel2ControllerV1Device,
                                   CDrvHadrel2ControllerV1, IDrvHadrel2CtrlV1>;

// The name is set here because a virtual call made from the constructor of
// TLineHeadControllerDevice would reach that class's own GetNameSuffix and add an empty suffix.
// Once the layer is built, the call finds the generation's suffix, such as " (Korvath-V1)".
CDrvKorvathControllerV1Device::CDrvKorvathControllerV1Device() : TControllerV1Device(kKorvath) {
    OnLinkChanged();
}
CDrvGorvan4ControllerV1Device::CDrvGorvan4ControllerV1Device() : TControllerV1Device(kGorvan4) {
    OnLinkChanged();
}
CDrvHadrel2ControllerV1Device::CDrvHadrel2ControllerV1Device() : TControllerV1Device(kHadrel2) {
    OnLinkChanged();
}

void CDrvHadrel2ControllerV1Device::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kHadrel2V1ArchiveVersion;
        CDrvHadrel2ControllerDevice::Serialize(archive);
        return;
    }
    if (ReadArchiveVersion(archive, kHadrel2V1ArchiveVersion, m_v1Generation.v1Unit, GetName()) ==
        kHadrel2V1ArchiveVersion) {
        CDrvHadrel2ControllerDevice::Serialize(archive);
        return;
    }
    // Going through the base's Serialize would take the first bytes of the physical device's
    // record for a version number and shift everything after it.
    CPhysicalDevice::Serialize(archive);
    m_controller.Serialize(archive);
}
