/*
 * Declares the container's two automation interfaces and, through the CLComInterface
 * specialisations, ties each to its IID and dispatch table, which is what CLComAutomationHelper
 * needs to serve IDispatch for them. Calls report through their HRESULT and hand results back
 * through the last pointer argument.
 */
#pragma once
// The dispatch interfaces of the hardware tree's container: IDeviceContainer (count, items, activation,
// saving and loading, micro-controller probes) and IDeviceTreeContainer, which adds creation of devices
// and the root device.

#include "automation/core/ComAutomationHelper.h"
#include "platform/com/TypeLib.h"

inline constexpr IID IID_IDeviceContainer = {
    0x04CB9CE3, 0x3028, 0x11D1, {0x94, 0xAF, 0x00, 0xA0, 0x24, 0x79, 0xE7, 0xD5}};
inline constexpr IID IID_IDeviceTreeContainer = {
    0x04CB9CE4, 0x3028, 0x11D1, {0x94, 0xAF, 0x00, 0xA0, 0x24, 0x79, 0xE7, 0xD5}};

struct IDeviceContainer : IDispatch {
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT DeleteAll() = 0;
    // Takes the address of the caller's pointer, declared in-out in the type library, not the
    // device pointer itself.
    virtual HRESULT Activate(IDispatch** device) = 0;
    virtual HRESULT DeActivate(IDispatch** device) = 0;
    virtual HRESULT get_IsActivated(IDispatch** device, LONG* activated) = 0;
    virtual HRESULT SaveAs(BSTR path) = 0;
    virtual HRESULT Save() = 0;
    virtual HRESULT Load(BSTR path) = 0;
    virtual HRESULT AutoDetectMicrocontrollerVersion(BSTR port, LONG* version) = 0;
    virtual HRESULT AutoDetectMicrocontrollerStatus(BSTR port, BSTR* status) = 0;
    // The index is a VARIANT, so the accepted index types are left to the implementing class.
    virtual HRESULT get_Item(VARIANT index, IDispatch** device) = 0;

protected:
    // Protected, so a container cannot be deleted through this interface; its lifetime is governed
    // by AddRef and Release.
    ~IDeviceContainer() = default;
};

struct IDeviceTreeContainer : IDeviceContainer {
    // device is the return value for automation clients; parent is passed by address, like the
    // device arguments of the base.
    virtual HRESULT Add(BSTR className, IDispatch** parent, IDispatch** device) = 0;
    virtual HRESULT get_RootDevice(IDispatch** root) = 0;
    virtual HRESULT SetXBlankingStateMachine(LONG speed, LONG on1, LONG off1, LONG on2, LONG off2) = 0;
    virtual HRESULT SetPhaseCalPoint(LONG speed, LONG zoom, LONG phase) = 0;
    virtual HRESULT CreatePhaseArray(LONG speedSize, LONG zoomSize) = 0;

protected:
    ~IDeviceTreeContainer() = default;
};

template <> struct CLComInterface<IDeviceContainer> {
    static constexpr const IID& kIid = IID_IDeviceContainer;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDeviceTreeContainer> {
    static constexpr const IID& kIid = IID_IDeviceTreeContainer;
    static std::span<const platform::com::DispatchEntry> Table();
};

// The interfaces' lines of the program's type library.
extern const platform::com::InterfaceInfo kIDeviceContainerInterface;
extern const platform::com::InterfaceInfo kIDeviceTreeContainerInterface;
std::span<const platform::com::InterfaceInfo* const> DeviceContainerInterfaceInfos();
