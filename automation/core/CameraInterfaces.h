#pragma once
// The dispatch interfaces of the camera drivers: each begins with the camera adapter and sensor format
// properties that all camera drivers share.

#include "automation/core/DeviceInterfaces.h"

struct IDrvDigitalCameraSimulator : IPhysicalDevice {
    virtual HRESULT get_CMountInterface(LONG* value) = 0;
    virtual HRESULT put_CMountInterface(LONG value) = 0;
    virtual HRESULT get_CMountInterface_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_CCD_SensorSize(LONG* value) = 0;
    virtual HRESULT put_CCD_SensorSize(LONG value) = 0;
    virtual HRESULT get_CCD_SensorSize_Choices(VARIANT* choices) = 0;

protected:
    ~IDrvDigitalCameraSimulator() = default;
};

template <> struct CLComInterface<IDrvDigitalCameraSimulator> {
    static constexpr const IID& kIid = IID_IDrvDigitalCameraSimulator;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Their lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> CameraInterfaceInfos();
