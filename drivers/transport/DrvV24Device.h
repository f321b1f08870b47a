#pragma once
// The base of every device driver that talks to its hardware over a serial port (the micro-controller
// boards, lasers, stage, stand and beam-splitter controllers): the named link to one port, a time-out,
// the port made part of the device's own initialisation, and the operations that derived drivers use,
// each of which checks the device and resolves the port first.

#include "drivers/transport/DrvCarriedDevice.h"
#include "drivers/transport/DrvV24.h"
#include "drivers/transport/core/SerialPortLink.h"

class CDrvV24Device : public CDrvCarriedDevice<CDrvV24, IDrvV24Device>, public IDrvSerialPortLink {
    DECLARE_SERIAL(CDrvV24Device)
public:
    CDrvV24Device();

    CDrvV24* GetPort() const { return GetCarrier(); }
    void SetPort(CDrvV24* port) { SetCarrier(port); }
    CString GetPortName() const { return GetCarrierName(); }
    void SetPortName(const CString& name) { SetCarrierName(name); }
    bool GetComPortName(CString& name) const override {
        const CDrvV24* port = GetPort();
        if (port)
            name = port->GetName();
        return port != nullptr;
    }
    void SetComPortName(const CString& name) override { SetPortName(name); }

    // As Initialize and DeInitialize, with the port in monitor mode.
    virtual void Connect();
    virtual void Disconnect();

    // IDrvV24Device.
    HRESULT get_ComPort(IDispatch** port) override;
    HRESULT put_ComPort(IDispatch* port) override;
    HRESULT get_ComPort_Choices(VARIANT* choices) override;
    HRESULT get_Timeout(LONG* value) override;
    HRESULT put_Timeout(LONG value) override;
    HRESULT get_TimeOut_Unit(BSTR* unit) override;

protected:
    void Write(const CString& text);
    void Read(CString& reply, const CString& terminator, DWORD chunkSize);
    void ReadWithTimeout(CString& reply, const CString& terminator, DWORD chunkSize, DWORD timeout);
    void ReadOnce(CString& reply, DWORD timeout);
    void WriteWithEchoTimeout(const CString& text, CString& echo, DWORD timeout);
    void WriteWithEcho(const CString& text, CString& echo);
    void TransactBlock(const CString& command, CString& reply);
    void SendViaMonitor(const CString& text);
    void GetMonitorText(CString& text);

private:
    // Checks the device and returns the resolved port.
    CDrvV24& CheckedPort();
};

// Gives a class derived from a serial device the dispatch interface I (which extends IDrvV24Device):
// the inherited members forward to Base.
template <class Base, class I> class CV24DeviceDispatch : public CDeviceDispatch<Base, I> {
public:
    HRESULT get_ComPort(IDispatch** port) override { return Base::get_ComPort(port); }
    HRESULT put_ComPort(IDispatch* port) override { return Base::put_ComPort(port); }
    HRESULT get_ComPort_Choices(VARIANT* choices) override { return Base::get_ComPort_Choices(choices); }
    HRESULT get_Timeout(LONG* value) override { return Base::get_Timeout(value); }
    HRESULT put_Timeout(LONG value) override { return Base::put_Timeout(value); }
    HRESULT get_TimeOut_Unit(BSTR* unit) override { return Base::get_TimeOut_Unit(unit); }
};
