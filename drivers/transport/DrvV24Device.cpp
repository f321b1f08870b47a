#include "drivers/transport/DrvV24Device.h"

#include "drivers/transport/AutomationValues.h"
#include "drivers/transport/CarrierLink.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/com/Bstr.h"

IMPLEMENT_SERIAL(CDrvV24Device, CPhysicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvV24Device";
constexpr DWORD kArchiveVersion = 1;

CLMessageBase* NewError(DWORD code, int line, const CString& name) {
    return CLMessageManager::GetInstance()->AddErrorGeneral(code, kUnit, line)->AddParam(name);
}

} // namespace

CString CDrvV24Device::GetPortName() const {
    const CDrvV24* port = GetPort();
    if (!port)
        throw CLErrorPtr(NewError(E_HW_PERFORMACTIONERROR, __LINE__, GetName()));
    return port->GetName();
}

void CDrvV24Device::OnDeviceRemoved(CDevice* device) {
    if (device && m_port.GetObject() == device)
        m_port.Forget();
    CPhysicalDevice::OnDeviceRemoved(device);
}

bool CDrvV24Device::IsInitialized() const {
    const CDrvV24* port = GetPort();
    return CPhysicalDevice::IsInitialized() && port && port->IsInitialized();
}

void CDrvV24Device::DeInitialize() {
    if (!CPhysicalDevice::IsInitialized())
        return;
    try {
        if (CDrvV24* port = GetPort())
            port->DeInitialize();
        CPhysicalDevice::DeInitialize();
    } catch (const CLErrorPtr&) {
        // Already in the error list.
    }
}

void CDrvV24Device::Disconnect() {
    if (!CPhysicalDevice::IsInitialized())
        return;
    try {
        if (CDrvV24* port = GetPort())
            port->Disconnect();
        CPhysicalDevice::DeInitialize();
    } catch (const CLErrorPtr&) {
        // Already in the error list.
    }
}

template <class Step> void CDrvV24Device::StartUp(Step&& step) {
    try {
        CDrvV24* port = GetPort();
        if (!port)
            throw CLErrorPtr(NewError(E_HW_CONFIGERROR, __LINE__, GetName()));
        step(*port);
        if (!CPhysicalDevice::IsInitialized())
            CPhysicalDevice::Initialize();
    } catch (const CLErrorPtr&) {
        SetError(true);
        DeInitialize();
        throw;
    }
}

void CDrvV24Device::Initialize() {
    StartUp([](CDrvV24& port) { port.Initialize(); });
}

void CDrvV24Device::Connect() {
    StartUp([](CDrvV24& port) { port.Connect(); });
}

void CDrvV24Device::SetContainer(CDeviceContainer* container) {
    CPhysicalDevice::SetContainer(container);
    m_port.SetContainer(container);
}

void CDrvV24Device::CheckInitialized(bool noCheck) const {
    CPhysicalDevice::CheckInitialized(noCheck);
    if (!GetPort())
        throw CLErrorPtr(NewError(E_HW_PERFORMACTIONERROR, __LINE__, GetName()));
}

CDrvV24& CDrvV24Device::CheckedPort() {
    CheckInitialized(false);
    return *GetPort();
}

void CDrvV24Device::Write(const CString& text) {
    CheckedPort().Write(text, DWORD(m_nTimeout));
}

void CDrvV24Device::Read(CString& reply, const CString& terminator, DWORD chunkSize) {
    CheckedPort().Read(reply, terminator, DWORD(m_nTimeout), chunkSize);
}

void CDrvV24Device::ReadWithTimeout(CString& reply, const CString& terminator, DWORD chunkSize,
                                    DWORD timeout) {
    CheckedPort().Read(reply, terminator, timeout, chunkSize);
}

void CDrvV24Device::ReadOnce(CString& reply, DWORD timeout) {
    CheckedPort().ReadOnce(reply, timeout, 1024);
}

void CDrvV24Device::WriteWithEchoTimeout(const CString& text, CString& echo, DWORD timeout) {
    CheckedPort().WriteWithEcho(text, echo, timeout);
}

void CDrvV24Device::WriteWithEcho(const CString& text, CString& echo) {
    CheckedPort().WriteWithEcho(text, echo, DWORD(m_nTimeout));
}

void CDrvV24Device::TransactBlock(const CString& command, CString& reply) {
    CheckedPort().TransactBlock(command, reply);
}

void CDrvV24Device::SendViaMonitor(const CString& text) {
    CheckedPort().SendViaMonitor(text);
}

void CDrvV24Device::GetMonitorText(CString& text) {
    CheckedPort().GetMonitorText(text);
}

void CDrvV24Device::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CPhysicalDevice::Serialize(archive);
        m_port.Serialize(archive);
        archive << m_nTimeout;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CPhysicalDevice::Serialize(archive);
    if (version == kArchiveVersion) {
        m_port.Serialize(archive);
    } else {
        // Old files stored the port object itself, which the reader owns; only its name is kept, so that
        // it is found by name.
        CDrvV24* port = nullptr;
        archive >> port;
        m_port.SetName(port ? port->GetName() : CString());
    }
    archive >> m_nTimeout;
}

HRESULT CDrvV24Device::get_ComPort(IDispatch** port) {
    return AutomationCall([&] { return GetCarrierDispatch(m_port, port); });
}

HRESULT CDrvV24Device::put_ComPort(IDispatch* port) {
    return AutomationCall([&] {
        LinkCarrierDispatch(m_port, port, GetContainer());
        return S_OK;
    });
}

HRESULT CDrvV24Device::get_ComPort_Choices(VARIANT* choices) {
    return AutomationCall([&] { return GetCarrierChoices(GetContainer(), L"CDrvV24", choices); });
}

HRESULT CDrvV24Device::get_Timeout(LONG* value) {
    return AutomationCall([&] { return GetAutomationValue(value, m_nTimeout); });
}

HRESULT CDrvV24Device::put_Timeout(LONG value) {
    return AutomationCall([&] {
        m_nTimeout = value;
        return S_OK;
    });
}

HRESULT CDrvV24Device::get_TimeOut_Unit(BSTR* unit) {
    return AutomationCall([&] { return GetAutomationText(unit, L"ms"); });
}
