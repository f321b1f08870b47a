#pragma once
// The dispatch interfaces of the serial transports: the port (IDrvV24), the base of every device on a
// port (IDrvV24Device) and the micro-controller boards (IDrvV24MicroControllerBase,
// IDrvMicroControllerV2).

#include "automation/core/DeviceInterfaces.h"

struct IDrvV24 : IPhysicalDevice {
    virtual HRESULT get_BaudRate(LONG* value) = 0;
    virtual HRESULT put_BaudRate(LONG value) = 0;
    virtual HRESULT get_BaudRate_Unit(BSTR* unit) = 0;
    virtual HRESULT get_BaudRate_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_DataBits(LONG* value) = 0;
    virtual HRESULT put_DataBits(LONG value) = 0;
    virtual HRESULT get_DataBits_Unit(BSTR* unit) = 0;
    virtual HRESULT get_DataBits_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_Parity(LONG* value) = 0;
    virtual HRESULT put_Parity(LONG value) = 0;
    virtual HRESULT get_Parity_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_StopBits(LONG* value) = 0;
    virtual HRESULT put_StopBits(LONG value) = 0;
    virtual HRESULT get_StopBits_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_FlowControl(LONG* value) = 0;
    virtual HRESULT put_FlowControl(LONG value) = 0;
    virtual HRESULT get_FlowControl_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_OverlappedMode(LONG* value) = 0;
    virtual HRESULT put_OverlappedMode(LONG value) = 0;
    virtual HRESULT get_OverlappedMode_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_LogFilePathRelative(BSTR* path) = 0;
    virtual HRESULT put_LogFilePathRelative(BSTR path) = 0;
    virtual HRESULT get_LogFileName(BSTR* name) = 0;
    virtual HRESULT put_LogFileName(BSTR name) = 0;
    virtual HRESULT get_Logging(LONG* value) = 0;
    virtual HRESULT put_Logging(LONG value) = 0;
    virtual HRESULT get_Logging_Choices(VARIANT* choices) = 0;
    virtual HRESULT Init() = 0;
    virtual HRESULT DeInit() = 0;

protected:
    ~IDrvV24() = default;
};

struct IDrvV24Device : IPhysicalDevice {
    virtual HRESULT get_ComPort(IDispatch** port) = 0;
    virtual HRESULT put_ComPort(IDispatch* port) = 0;
    virtual HRESULT get_ComPort_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_Timeout(LONG* value) = 0;
    virtual HRESULT put_Timeout(LONG value) = 0;
    virtual HRESULT get_TimeOut_Unit(BSTR* unit) = 0;

protected:
    ~IDrvV24Device() = default;
};

struct IDrvV24MicroControllerBase : IDrvV24Device {
    virtual HRESULT get_Version(BSTR* version) = 0;
    virtual HRESULT get_BusyWaitTime(LONG* value) = 0;
    virtual HRESULT put_BusyWaitTime(LONG value) = 0;
    virtual HRESULT get_BusyWaitTime_Unit(BSTR* unit) = 0;

protected:
    ~IDrvV24MicroControllerBase() = default;
};

struct IDrvMicroControllerV2 : IDrvV24MicroControllerBase {
protected:
    ~IDrvMicroControllerV2() = default;
};

template <> struct CLComInterface<IDrvV24> {
    static constexpr const IID& kIid = IID_IDrvV24;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvV24Device> {
    static constexpr const IID& kIid = IID_IDrvV24Device;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvV24MicroControllerBase> {
    static constexpr const IID& kIid = IID_IDrvV24MicroControllerBase;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvMicroControllerV2> {
    static constexpr const IID& kIid = IID_IDrvMicroControllerV2;
    static std::span<const platform::com::DispatchEntry> Table();
};

extern const platform::com::InterfaceInfo kIDrvV24Interface;
extern const platform::com::InterfaceInfo kIDrvV24DeviceInterface;
extern const platform::com::InterfaceInfo kIDrvV24MicroControllerBaseInterface;
extern const platform::com::InterfaceInfo kIDrvMicroControllerV2Interface;
