#pragma once
// The dispatch interfaces of the camera drivers: each begins with the camera adapter and sensor format
// properties that all camera drivers share.

#include "automation/core/DeviceInterfaces.h"

// The members every camera driver's interface begins with.
struct ICameraDriverMembers : IPhysicalDevice {
    virtual HRESULT get_CMountInterface(LONG* value) = 0;
    virtual HRESULT put_CMountInterface(LONG value) = 0;
    virtual HRESULT get_CMountInterface_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_CCD_SensorSize(LONG* value) = 0;
    virtual HRESULT put_CCD_SensorSize(LONG value) = 0;
    virtual HRESULT get_CCD_SensorSize_Choices(VARIANT* choices) = 0;

protected:
    ~ICameraDriverMembers() = default;
};

struct IDrvDigitalCameraSimulator : ICameraDriverMembers {};
struct IDrvDigitalCameraOmbrix : ICameraDriverMembers {};
struct IDrvDigitalCameraZeltra : ICameraDriverMembers {};
struct IDrvTWAINDigitalCamera : ICameraDriverMembers {};

// The dispatch table of a camera driver's interface: the driver base's members, then the shared ones.
std::span<const platform::com::DispatchEntry> CameraDriverTable();

template <> struct CLComInterface<IDrvDigitalCameraSimulator> {
    static constexpr const IID& kIid = IID_IDrvDigitalCameraSimulator;
    static std::span<const platform::com::DispatchEntry> Table() { return CameraDriverTable(); }
};
template <> struct CLComInterface<IDrvDigitalCameraOmbrix> {
    static constexpr const IID& kIid = IID_IDrvDigitalCameraOmbrix;
    static std::span<const platform::com::DispatchEntry> Table() { return CameraDriverTable(); }
};
template <> struct CLComInterface<IDrvDigitalCameraZeltra> {
    static constexpr const IID& kIid = IID_IDrvDigitalCameraZeltra;
    static std::span<const platform::com::DispatchEntry> Table() { return CameraDriverTable(); }
};
template <> struct CLComInterface<IDrvTWAINDigitalCamera> {
    static constexpr const IID& kIid = IID_IDrvTWAINDigitalCamera;
    static std::span<const platform::com::DispatchEntry> Table() { return CameraDriverTable(); }
};

// Their lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> CameraInterfaceInfos();
