/*
 * Links a device driver to its stand controller and passes handle requests and stand errors on to
 * it. The link may be empty: queries then answer false, 0 or a placeholder text, while
 * initializing and CheckInitialized throw. Initialize brings the controller up before the device
 * itself, and the device counts as initialized only while both are.
 */
#include "drivers/stand/DrvSDKDevice.h"

#include "drivers/stand/DrvSDKMicroscopeController.h"
#include "drivers/stand/StandModuleLink.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

IMPLEMENT_DYNAMIC(CDrvSDKDevice, CPhysicalDevice)

namespace {

constexpr const wchar_t* kUnit = L"DrvSDKDevice";
constexpr DWORD kArchiveVersion = 0;

CLErrorPtr DeviceError(DWORD code, const CString& name, int line) {
    return CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(code, kUnit, line)->AddParam(name));
}

} // namespace

void CDrvSDKDevice::SetController(CDrvSDKMicroscopeController* controller) {
    m_Microscope.SetObject(controller);
    OnLinkChanged();
}

CDrvSDKMicroscopeController* CDrvSDKDevice::GetController() const {
    return m_Microscope.GetObject();
}

CString CDrvSDKDevice::GetControllerName() const {
    m_Microscope.RefreshName();
    return m_Microscope.GetName();
}

void CDrvSDKDevice::SetContainer(CDeviceContainer* container) {
    CPhysicalDevice::SetContainer(container);
    m_Microscope.SetContainer(container);
}

// Drops the link if the removed device is the controller, before the base class handles the
// removal, so that GetController does not go on answering a removed object.
void CDrvSDKDevice::OnDeviceRemoved(CDevice* device) {
    if (device && m_Microscope.GetObject() == device)
        m_Microscope.Forget();
    CPhysicalDevice::OnDeviceRemoved(device);
}

void CDrvSDKDevice::OnLinkChanged() {
    SetName(GetDescription() + L" Ctrl");
}

bool CDrvSDKDevice::IsInitialized() const {
    CDrvSDKMicroscopeController* controller = GetController();
    return CDevice::IsInitialized() && controller && controller->IsInitialized();
}

void CDrvSDKDevice::InitializeController() {
    CDrvSDKMicroscopeController* controller = GetController();
    if (!controller)
        throw DeviceError(E_HW_CONFIGERROR, GetName(), __LINE__);
    if (!controller->IsInitialized())
        controller->Initialize();
}

void CDrvSDKDevice::Initialize() {
    InitializeController();
    // Tests the device's own flag, so a device that is already up is not initialized twice when
    // only its controller had to be reopened.
    if (!CDevice::IsInitialized())
        CPhysicalDevice::Initialize();
}

void CDrvSDKDevice::DeInitialize() {
    // Uses the own flag here too. The combined IsInitialized would answer false once the
    // controller has closed, and the device's own cleanup would be skipped.
    if (!CDevice::IsInitialized())
        return;
    DeInitializeDroppingErrors([this] { CPhysicalDevice::DeInitialize(); });
}

void CDrvSDKDevice::CheckInitialized(bool noCheck) const {
    CPhysicalDevice::CheckInitialized(noCheck);
    // A missing controller is an error even when noCheck is true; that argument goes to the base
    // class only.
    if (!GetController())
        throw DeviceError(E_HW_PERFORMACTIONERROR, GetName(), __LINE__);
}

CString CDrvSDKDevice::GetDescription() const {
    CDrvSDKMicroscopeController* controller = GetController();
    return controller ? controller->GetDescription() : CString(L"???");
}

bool CDrvSDKDevice::GetComponentHandle(SDKComponentKind kind, void*& handle) const {
    CDrvSDKMicroscopeController* controller = GetController();
    return controller && controller->GetComponentHandle(kind, handle);
}

bool CDrvSDKDevice::GetStandEventHandle(void*& handle) const {
    CDrvSDKMicroscopeController* controller = GetController();
    return controller && controller->GetStandEventHandle(handle);
}

// Only a flag of exactly 1 counts as a stand error; any other value clears the controller's error
// and answers the result of that.
int32_t CDrvSDKDevice::CheckStandError(int32_t errorFlag) {
    CDrvSDKMicroscopeController* controller = GetController();
    if (!controller)
        return 0;
    if (errorFlag != 1)
        return controller->ClearStandError();
    const int32_t number = controller->ReportStandError();
    // Asked after reporting, so access is suspended only if an error is still pending then and the
    // device is set to suspend on errors.
    if (controller->HasStandError() && m_bSuspendOnStandError)
        m_bStandAccess = false;
    return number;
}

void CDrvSDKDevice::PublishStandError() const {
    if (CDrvSDKMicroscopeController* controller = GetController())
        controller->PublishExecutionError();
}

bool CDrvSDKDevice::IsStandErrorPending() const {
    CDrvSDKMicroscopeController* controller = GetController();
    return controller && controller->HasStandError();
}

// Returns the value so that a caller can convert it in one expression, as the autofocus does to
// read a bool.
LONG CDrvSDKDevice::ReadLong(CArchive& archive) {
    LONG value = 0;
    archive >> value;
    return value;
}

// Each class level writes its own version ahead of its base's data, so an archive holds one
// version per level. The controller link comes last, and loading must follow the same order.
void CDrvSDKDevice::Serialize(CArchive& archive) {
    if (archive.IsStoring())
        archive << kArchiveVersion;
    else
        ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CPhysicalDevice::Serialize(archive);
    m_Microscope.Serialize(archive);
}

HRESULT CDrvSDKDevice::get_Microscope(IDispatch** controller) {
    return AutomationCall([&] { return standlink::AnswerController(GetController(), controller); });
}

HRESULT CDrvSDKDevice::put_Microscope(IDispatch* controller) {
    return AutomationCall([&] {
        // An object of another class turns into null in the cast, so the link receives null and
        // the call still answers S_OK.
        m_Microscope.SetObject(dynamic_cast<CDrvSDKMicroscopeController*>(CBase::FromDispatch(controller)));
        OnLinkChanged();
        return S_OK;
    });
}

HRESULT CDrvSDKDevice::get_Microscope_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        return standlink::AnswerControllerChoices(GetContainer(), L"CDrvSDKMicroscopeController", choices);
    });
}

HRESULT CDrvSDKDevice::get_DeviceType(BSTR* type) {
    return AutomationCall([&] { return AnswerText(type, GetDeviceType()); });
}
