#pragma once
// The automation members every detector driver's dispatch interface has (the scan-head detectors and
// the simulated photomultiplier): detector number, device and physical ranges with their units, and
// the logical channel with its choices. Each interface lays them out at its own dispids.

#include "automation/core/DeviceInterfaces.h"

template <class Base> struct IDetectorMembers : Base {
    virtual HRESULT get_DetectorNumber(LONG* value) = 0;
    virtual HRESULT put_DetectorNumber(LONG value) = 0;
    virtual HRESULT get_HighVoltageDevMin(LONG* value) = 0;
    virtual HRESULT put_HighVoltageDevMin(LONG value) = 0;
    virtual HRESULT get_HighVoltageDevMax(LONG* value) = 0;
    virtual HRESULT put_HighVoltageDevMax(LONG value) = 0;
    virtual HRESULT get_VideoOffsetDevMin(LONG* value) = 0;
    virtual HRESULT put_VideoOffsetDevMin(LONG value) = 0;
    virtual HRESULT get_VideoOffsetDevMax(LONG* value) = 0;
    virtual HRESULT put_VideoOffsetDevMax(LONG value) = 0;
    virtual HRESULT get_HighVoltageMin(double* value) = 0;
    virtual HRESULT put_HighVoltageMin(double value) = 0;
    virtual HRESULT get_HighVoltageMin_Unit(BSTR* unit) = 0;
    virtual HRESULT get_HighVoltageMax(double* value) = 0;
    virtual HRESULT put_HighVoltageMax(double value) = 0;
    virtual HRESULT get_HighVoltageMax_Unit(BSTR* unit) = 0;
    virtual HRESULT get_VideoOffsetMin(double* value) = 0;
    virtual HRESULT put_VideoOffsetMin(double value) = 0;
    virtual HRESULT get_VideoOffsetMin_Unit(BSTR* unit) = 0;
    virtual HRESULT get_VideoOffsetMax(double* value) = 0;
    virtual HRESULT put_VideoOffsetMax(double value) = 0;
    virtual HRESULT get_VideoOffsetMax_Unit(BSTR* unit) = 0;
    virtual HRESULT get_LogicalChannel(LONG* value) = 0;
    virtual HRESULT put_LogicalChannel(LONG value) = 0;
    virtual HRESULT get_LogicalChannel_Choices(VARIANT* choices) = 0;

protected:
    ~IDetectorMembers() = default;
};
