#pragma once
// The dispatch interfaces of the microscope stand's components (condenser and DIC turrets, tube, tube
// optics, fluorescence module), the stand itself and its objective turret, the stage joystick, the FCS
// placeholder, the z-drive and the digital camera. None adds members to ILogicalDevice: clients tell the
// devices apart by their interface.

#include "automation/core/DeviceInterfaces.h"

struct ICondenserTurret : ILogicalDevice {
protected:
    ~ICondenserTurret() = default;
};

struct IDICTurret : ILogicalDevice {
protected:
    ~IDICTurret() = default;
};

struct ITube : ILogicalDevice {
protected:
    ~ITube() = default;
};

struct ITubeOptic : ILogicalDevice {
protected:
    ~ITubeOptic() = default;
};

struct IFluorescenceModule : ILogicalDevice {
protected:
    ~IFluorescenceModule() = default;
};

struct IJoystick : ILogicalDevice {
protected:
    ~IJoystick() = default;
};

struct IFCSDevice : ILogicalDevice {
protected:
    ~IFCSDevice() = default;
};

struct IZDriveActuator : ILogicalDevice {
protected:
    ~IZDriveActuator() = default;
};

struct IDigitalCamera : ILogicalDevice {
protected:
    ~IDigitalCamera() = default;
};

struct IMicroscopeStand : ILogicalDevice {
protected:
    ~IMicroscopeStand() = default;
};

struct ITurret : ILogicalDevice {
protected:
    ~ITurret() = default;
};

// The id and dispatch table of an interface with ILogicalDevice's members only.
template <const IID& Iid> struct CLComLogicalDeviceInterface {
    static constexpr const IID& kIid = Iid;
    static std::span<const platform::com::DispatchEntry> Table() {
        return CLComInterface<ILogicalDevice>::Table();
    }
};

template <> struct CLComInterface<ICondenserTurret> : CLComLogicalDeviceInterface<IID_ICondenserTurret> {};
template <> struct CLComInterface<IDICTurret> : CLComLogicalDeviceInterface<IID_IDICTurret> {};
template <> struct CLComInterface<ITube> : CLComLogicalDeviceInterface<IID_ITube> {};
template <> struct CLComInterface<ITubeOptic> : CLComLogicalDeviceInterface<IID_ITubeOptic> {};
template <>
struct CLComInterface<IFluorescenceModule> : CLComLogicalDeviceInterface<IID_IFluorescenceModule> {};
template <> struct CLComInterface<IJoystick> : CLComLogicalDeviceInterface<IID_IJoystick> {};
template <> struct CLComInterface<IFCSDevice> : CLComLogicalDeviceInterface<IID_IFCSDevice> {};
template <> struct CLComInterface<IZDriveActuator> : CLComLogicalDeviceInterface<IID_IZDriveActuator> {};
template <> struct CLComInterface<IDigitalCamera> : CLComLogicalDeviceInterface<IID_IDigitalCamera> {};
template <> struct CLComInterface<IMicroscopeStand> : CLComLogicalDeviceInterface<IID_IMicroscopeStand> {};
template <> struct CLComInterface<ITurret> : CLComLogicalDeviceInterface<IID_ITurret> {};

// Their lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> StandDeviceInterfaceInfos();
