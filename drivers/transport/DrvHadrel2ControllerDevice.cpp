/*
 * Implements the two base layers for devices that work through a scan-head controller: the named
 * link with the command helpers, and the generation-2 layer that obtains the channel. Starting
 * runs from the outside in: the generation-2 layer resolves and starts the controller, takes its
 * channel, and then lets the lower layer start the device itself. Stopping drops the channel
 * first. Commands throw while there is no channel, so a device can be started and still be unable
 * to send.
 */
#include "drivers/transport/DrvHadrel2ControllerDevice.h"

#include "drivers/transport/CarrierLink.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

IMPLEMENT_DYNAMIC(CDrvHadrel2ControllerDevice, CPhysicalDevice)
IMPLEMENT_SERIAL(CDrvHadrel2ControllerV2Device, CDrvHadrel2ControllerDevice, 1)

namespace {

constexpr const wchar_t* kBaseUnit = L"DrvHadrel2ControllerDevice";
constexpr const wchar_t* kV2Unit = L"DrvHadrel2ControllerV2Device";
constexpr DWORD kBaseArchiveVersion = 0;
constexpr DWORD kV2ArchiveVersion = 1;
constexpr LONG kUnknownMotorState = -100;

// Holds a flag set while it lives.
class SetForScope {
public:
    explicit SetForScope(bool& flag) : m_flag(flag) { m_flag = true; }
    // Runs on an exception too, so a failed start does not leave the flag set. It clears the flag
    // instead of restoring an earlier value, so scopes on one flag must not be nested.
    ~SetForScope() { m_flag = false; }
    SetForScope(const SetForScope&) = delete;
    SetForScope& operator=(const SetForScope&) = delete;

private:
    bool& m_flag;
};

// The two overloads let ThrowRangeError serve LONG and double with one body.
CLMessageBase* AddNumber(CLMessageBase* message, LONG value) {
    return message->AddParamInt(value);
}
CLMessageBase* AddNumber(CLMessageBase* message, double value) {
    return message->AddParamDouble(value);
}

template <class T>
[[noreturn]] void ThrowRangeError(const CString& name, const wchar_t* unit, int line, const wchar_t* quantity,
                                  T value, T min, T max) {
    CLMessageBase* message = CLMessageManager::GetInstance()
                                 ->AddErrorGeneral(E_VAL_OUTOFRANGE, unit, line)
                                 ->AddParam(name)
                                 ->AddParam(quantity);
    // The innermost call runs first, so the parameters arrive as value, minimum, maximum.
    throw CLErrorPtr(AddNumber(AddNumber(AddNumber(message, value), min), max));
}

} // namespace

void ThrowDeviceRangeError(const CString& name, const wchar_t* unit, int line, const wchar_t* quantity,
                           LONG value, LONG min, LONG max) {
    ThrowRangeError(name, unit, line, quantity, value, min, max);
}
void ThrowDeviceRangeError(const CString& name, const wchar_t* unit, int line, const wchar_t* quantity,
                           double value, double min, double max) {
    ThrowRangeError(name, unit, line, quantity, value, min, max);
}

// ---- the controller link ---------------------------------------------------------------------------

void CDrvHadrel2ControllerDevice::OnDeviceRemoved(CDevice* device) {
    // The null test keeps a null argument from matching a link that resolves to nothing.
    if (device && m_controller.GetObject() == device)
        m_controller.Forget();
    CPhysicalDevice::OnDeviceRemoved(device);
}

void CDrvHadrel2ControllerDevice::OnLinkChanged() {
    // A generation-2 visible AOTF with three lines is named "Visible AOTF-3 (Hadrel2)".
    SetName(GetDescription() + GetNameSuffix());
}

// Turns false as soon as the controller stops or no longer resolves, although the device's own
// flag is still set. Code that starts or stops the device therefore asks
// CPhysicalDevice::IsInitialized directly.
bool CDrvHadrel2ControllerDevice::IsInitialized() const {
    const CPhysicalDevice* controller = GetController();
    return CPhysicalDevice::IsInitialized() && controller && controller->IsInitialized();
}

void CDrvHadrel2ControllerDevice::DeInitialize() {
    if (!CPhysicalDevice::IsInitialized())
        return;
    DeInitializeDroppingErrors([this] { CPhysicalDevice::DeInitialize(); });
}

void CDrvHadrel2ControllerDevice::Initialize() {
    if (CPhysicalDevice::IsInitialized())
        return;
    // The device base checks the device as it starts; a missing channel fails the commands, not the start.
    InitializeOrFail([this] {
        // While this lives, CheckInitialized accepts a missing channel; afterwards the same check
        // throws.
        const SetForScope starting(m_starting);
        CPhysicalDevice::Initialize();
    });
}

void CDrvHadrel2ControllerDevice::SetContainer(CDeviceContainer* container) {
    CPhysicalDevice::SetContainer(container);
    // The link finds the controller by name, so it needs the same container as the device.
    m_controller.SetContainer(container);
}

void CDrvHadrel2ControllerDevice::CheckInitialized(bool noThrow) const {
    CPhysicalDevice::CheckInitialized(noThrow);
    if (!m_pCtrl && !m_starting)
        throw CLErrorPtr(NotInitializedError(__LINE__));
}

void CDrvHadrel2ControllerDevice::Serialize(CArchive& archive) {
    if (archive.IsStoring())
        archive << kBaseArchiveVersion;
    else
        ReadArchiveVersion(archive, kBaseArchiveVersion, kBaseUnit, GetName());
    CPhysicalDevice::Serialize(archive);
    m_controller.Serialize(archive);
}

HRESULT CDrvHadrel2ControllerDevice::get_Controller(IDispatch** controller) {
    return AutomationCall([&] { return GetCarrierDispatch(m_controller, controller); });
}

HRESULT CDrvHadrel2ControllerDevice::put_Controller(IDispatch* controller) {
    return AutomationCall([&] {
        // Linked before the rename, so that an overriding description can already use the new
        // controller.
        LinkCarrierDispatch(m_controller, controller, GetContainer());
        OnLinkChanged();
        return S_OK;
    });
}

HRESULT CDrvHadrel2ControllerDevice::get_Controller_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        CDeviceList controllers;
        CollectControllers(controllers);
        return GetDeviceChoices(controllers, choices);
    });
}

CString CDrvHadrel2ControllerDevice::SendCommand(const CString& command) const {
    // Tested here as well as in CheckInitialized, because the start lets a device through without
    // a channel.
    if (!m_pCtrl)
        throw CLErrorPtr(NotInitializedError(__LINE__));
    CString reply;
    m_pCtrl->SendCommand(command, reply);
    return reply;
}

CString CDrvHadrel2ControllerDevice::SendCommandTimed(const CString& command, LONG timeout) const {
    if (!m_pCtrl)
        throw CLErrorPtr(NotInitializedError(__LINE__));
    CString reply;
    m_pCtrl->SendCommandWithTimeout(command, reply, timeout);
    return reply;
}

// Builds the message without throwing it; the caller throws and supplies the line to report.
CLMessageBase* CDrvHadrel2ControllerDevice::NotInitializedError(int line) const {
    return CLMessageManager::GetInstance()
        ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, kBaseUnit, line)
        ->AddParam(GetName());
}

void CDrvHadrel2ControllerDevice::ThrowOutOfRange(const wchar_t* unit, int line, const wchar_t* quantity,
                                                  LONG value, LONG min, LONG max) const {
    ThrowDeviceRangeError(GetName(), unit, line, quantity, value, min, max);
}

void CDrvHadrel2ControllerDevice::ThrowOutOfRange(const wchar_t* unit, int line, const wchar_t* quantity,
                                                  double value, double min, double max) const {
    ThrowDeviceRangeError(GetName(), unit, line, quantity, value, min, max);
}

// ---- generation 2 ----------------------------------------------------------------------------------

bool CDrvHadrel2ControllerV2Device::IsGeneration2Controller(const CDevice& device) {
    const CRuntimeClass* generation2 = CRuntimeClass::FromName(std::string_view(kControllerClass));
    return generation2 && device.GetRuntimeClass()->IsDerivedFrom(generation2);
}

void CDrvHadrel2ControllerV2Device::Initialize() {
    InitializeOrFail([this] {
        CPhysicalDevice* controller = GetController();
        if (!controller)
            throw CLErrorPtr(CLMessageManager::GetInstance()
                                 ->AddErrorGeneral(E_HW_CONFIGERROR, kV2Unit, __LINE__)
                                 ->AddParam(GetName()));
        // The controller is started before its channel is taken, and the channel is set before the
        // device's own start, so that start can already send commands.
        controller->Initialize();
        // Another kind of controller gives null here and the start goes on; the first command or
        // CheckInitialized then throws.
        m_pCtrl =
            IsGeneration2Controller(*controller) ? dynamic_cast<IDrvHadrel2CtrlV1*>(controller) : nullptr;
        CDrvHadrel2ControllerDevice::Initialize();
    });
}

void CDrvHadrel2ControllerV2Device::DeInitialize() {
    // Also after a start that failed before the device counted as initialised.
    m_pCtrl = nullptr;
    // Returns early when the device's flag is not set, which is why the channel is cleared before
    // this call.
    CDrvHadrel2ControllerDevice::DeInitialize();
}

void CDrvHadrel2ControllerV2Device::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kV2ArchiveVersion;
        CDrvHadrel2ControllerDevice::Serialize(archive);
        return;
    }
    if (ReadArchiveVersion(archive, kV2ArchiveVersion, kV2Unit, GetName()) == kV2ArchiveVersion) {
        CDrvHadrel2ControllerDevice::Serialize(archive);
        return;
    }
    // Calling the direct base here would take the first field for a version number, as version 0
    // wrote none at that point. The two parts are therefore read one by one, in the order the base
    // stores them.
    CPhysicalDevice::Serialize(archive);
    m_controller.Serialize(archive);
}

void CDrvHadrel2ControllerV2Device::CollectControllers(CDeviceList& controllers) const {
    // Without a container the list is left as it was passed in.
    if (const CDeviceContainer* container = GetContainer()) {
        const CString controllerClass(kControllerClass);
        container->CollectByClassNames(std::span(&controllerClass, 1), controllers);
    }
}

LONG CDrvHadrel2ControllerV2Device::GetMotorState(LONG motor) const {
    // Preset because Query leaves the variable alone when the reply holds no number. For motor 2
    // the command is "mstate 2", and a reply of "0" gives 0. An error thrown while sending still
    // reaches the caller.
    LONG state = kUnknownMotorState;
    if (m_pCtrl) {
        CString command;
        command.Format(L"mstate %d", motor);
        Query(command, L"%d", &state);
    }
    return state;
}
