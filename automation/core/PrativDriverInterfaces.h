#pragma once
// The dispatch interfaces of the drivers that reach the stand through the hardware-model core: the
// controller, the module drivers' common interface and the DIC turret.

#include "automation/core/DeviceInterfaces.h"

struct IDrvPrativController : IPhysicalDevice {
protected:
    ~IDrvPrativController() = default;
};

struct IDrvPrativDevice : IPhysicalDevice {
protected:
    ~IDrvPrativDevice() = default;
};

struct IDrvPrativDICTurret : IDrvPrativDevice {
    virtual HRESULT get_ControlMode(LONG* value) = 0;
    virtual HRESULT get_ControlMode_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_SlotCount(LONG* value) = 0;
    virtual HRESULT put_SlotCount(LONG value) = 0;

protected:
    ~IDrvPrativDICTurret() = default;
};

template <> struct CLComInterface<IDrvPrativController> {
    static constexpr const IID& kIid = IID_IDrvPrativController;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvPrativDevice> {
    static constexpr const IID& kIid = IID_IDrvPrativDevice;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvPrativDICTurret> {
    static constexpr const IID& kIid = IID_IDrvPrativDICTurret;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Their lines of the program's type library, bases first.
std::span<const platform::com::InterfaceInfo* const> PrativDriverInterfaceInfos();
