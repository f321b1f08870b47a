#pragma once
// The base of every device driver that talks to its hardware over a serial port (the micro-controller
// boards, lasers, stage, stand and beam-splitter controllers): the named link to one port, a time-out,
// the port made part of the device's own initialisation, and the operations that derived drivers use,
// each of which checks the device and resolves the port first.

#include "devices/framework/DeviceMoniker.h"
#include "drivers/transport/DrvV24.h"

class CDrvV24Device : public CDeviceDispatch<CPhysicalDevice, IDrvV24Device> {
    DECLARE_SERIAL(CDrvV24Device)
public:
    static constexpr LONG kDefaultTimeout = 5000;

    // The linked port, resolved by name on use; null when no port of that name is in the tree.
    CDrvV24* GetPort() const { return m_port.GetObject(); }
    // Links the port (its name and container), or empties the link with null.
    void SetPort(CDrvV24* port) { m_port.SetObject(port); }
    // The linked port's name; the link must resolve (0x20002009 otherwise).
    CString GetPortName() const;
    // Links by name; the link resolves again on its next use.
    void SetPortName(const CString& name) { m_port.SetName(name); }
    LONG GetTimeout() const { return m_nTimeout; }
    void SetTimeout(LONG timeout) { m_nTimeout = timeout; }

    void OnDeviceRemoved(CDevice* device) override;
    // The device's flag, a resolving port and the port's own IsInitialized.
    bool IsInitialized() const override;
    // Errors are dropped.
    void DeInitialize() override;
    // 0x20002008 without a resolving port; initialises the port first.
    void Initialize() override;
    void SetContainer(CDeviceContainer* container) override;
    // CPhysicalDevice's check, then, whatever the flag, 0x20002009 without a resolving port.
    void CheckInitialized(bool noCheck) const override;
    // As Initialize and DeInitialize, with the port in monitor mode.
    virtual void Connect();
    virtual void Disconnect();

    // Version 1: the physical device, the port's name and the time-out; version 0 held the port object.
    void Serialize(CArchive& archive) override;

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
    template <class Step> void StartUp(Step&& step);

    mutable CDeviceMoniker<CDrvV24> m_port;
    LONG m_nTimeout = kDefaultTimeout;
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
