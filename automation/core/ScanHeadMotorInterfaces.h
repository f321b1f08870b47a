#pragma once
// The dispatch interfaces of the scan-head motors: the changers a Hadrel2 V2 controller turns.

#include "automation/core/Hadrel2DeviceInterfaces.h"

struct IDrvHadrel2MotorV2 : IDrvHadrel2ControllerV2Device {
    virtual HRESULT get_DeviceType(LONG* value) = 0;
    virtual HRESULT put_DeviceType(LONG value) = 0;
    virtual HRESULT get_DeviceType_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_DeviceNumber(LONG* value) = 0;
    virtual HRESULT get_PositionMin(LONG* value) = 0;
    virtual HRESULT put_PositionMin(LONG value) = 0;
    virtual HRESULT get_PositionMax(LONG* value) = 0;
    virtual HRESULT put_PositionMax(LONG value) = 0;
    virtual HRESULT get_MotorState(BSTR* state) = 0;
    virtual HRESULT get_MotorNumber(LONG* value) = 0;
    virtual HRESULT put_MotorNumber(LONG value) = 0;
    virtual HRESULT get_CalPosDevMin(LONG* value) = 0;
    virtual HRESULT put_CalPosDevMin(LONG value) = 0;
    virtual HRESULT get_CalPosDevMax(LONG* value) = 0;
    virtual HRESULT put_CalPosDevMax(LONG value) = 0;
    virtual HRESULT get_SpectrumPosMin(double* value) = 0;
    virtual HRESULT put_SpectrumPosMin(double value) = 0;
    virtual HRESULT get_SpectrumPosMin_Unit(BSTR* unit) = 0;
    virtual HRESULT get_SpectrumPosMax(double* value) = 0;
    virtual HRESULT put_SpectrumPosMax(double value) = 0;
    virtual HRESULT get_SpectrumPosMax_Unit(BSTR* unit) = 0;
    virtual HRESULT get_SpectrumPhysicalRange(double* value) = 0;
    virtual HRESULT put_SpectrumPhysicalRange(double value) = 0;
    virtual HRESULT get_SpectrumPhysicalRange_Unit(BSTR* unit) = 0;

protected:
    ~IDrvHadrel2MotorV2() = default;
};

template <> struct CLComInterface<IDrvHadrel2MotorV2> {
    static constexpr const IID& kIid = IID_IDrvHadrel2MotorV2;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Their lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> ScanHeadMotorInterfaceInfos();
