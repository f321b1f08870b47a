/*
 * Gives the serial device drivers their port operations by forwarding each one to the CDrvV24 that
 * the device is linked to. The transfers go through CheckedPort, so the device has to be started
 * with Initialize or Connect before any of them. The automation members for the port link and the
 * time-out skip that check and touch only the device's settings.
 */
#include "drivers/transport/DrvV24Device.h"

#include "drivers/transport/AutomationValues.h"
#include "drivers/transport/CarrierLink.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/com/Bstr.h"

IMPLEMENT_SERIAL(CDrvV24Device, CPhysicalDevice, 1)

CDrvV24Device::CDrvV24Device() : CDrvCarriedDevice(L"DrvV24Device") {}

void CDrvV24Device::Connect() {
    StartUp([](CDrvV24& port) { port.Connect(); });
}

void CDrvV24Device::Disconnect() {
    ShutDown([](CDrvV24& port) { port.Disconnect(); });
}

// The check comes before the port is dereferenced, and it is repeated for each transfer because
// the device may have been shut down since the last one.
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

// One chunk of at most 1024 characters is asked for, with no terminator to wait for.
void CDrvV24Device::ReadOnce(CString& reply, DWORD timeout) {
    CheckedPort().ReadOnce(reply, timeout, 1024);
}

void CDrvV24Device::WriteWithEchoTimeout(const CString& text, CString& echo, DWORD timeout) {
    CheckedPort().WriteWithEcho(text, echo, timeout);
}

void CDrvV24Device::WriteWithEcho(const CString& text, CString& echo) {
    CheckedPort().WriteWithEcho(text, echo, DWORD(m_nTimeout));
}

// The device's time-out is not passed on here; the port's block exchange keeps its own timing.
void CDrvV24Device::TransactBlock(const CString& command, CString& reply) {
    CheckedPort().TransactBlock(command, reply);
}

void CDrvV24Device::SendViaMonitor(const CString& text) {
    CheckedPort().SendViaMonitor(text);
}

void CDrvV24Device::GetMonitorText(CString& text) {
    CheckedPort().GetMonitorText(text);
}

HRESULT CDrvV24Device::get_ComPort(IDispatch** port) {
    return GetLinkDispatch(port);
}

HRESULT CDrvV24Device::put_ComPort(IDispatch* port) {
    return PutLinkDispatch(port);
}

HRESULT CDrvV24Device::get_ComPort_Choices(VARIANT* choices) {
    return GetLinkChoices(L"CDrvV24", choices);
}

HRESULT CDrvV24Device::get_Timeout(LONG* value) {
    return GetAutomationValue(value, m_nTimeout);
}

HRESULT CDrvV24Device::put_Timeout(LONG value) {
    return PutAutomationValue(m_nTimeout, value);
}

HRESULT CDrvV24Device::get_TimeOut_Unit(BSTR* unit) {
    return GetAutomationText(unit, L"ms");
}
