/*
 * Declares the abstract interfaces of the devices that hang off a controller and connects each to
 * its IID and dispatch table. The controller link is the common root, the generation-2 interface
 * sits between it and the concrete devices, and the galvanometer and the AOTF branch from there.
 * Code that only needs to read or change a device's controller can therefore work with any of them
 * through IDrvHadrel2ControllerDevice.
 */
#pragma once
// The dispatch interfaces of the Hadrel2 controllers' sub-devices: the controller link every one of them
// has, the generation-2 base, the galvanometer and the AOTF.

#include "automation/core/DeviceInterfaces.h"
#include "automation/core/ScanHeadAotfLines.h"

// The number of laser lines an AOTF on the controller configures.
inline constexpr LONG kHadrel2AotfLineCount = kScanHeadAotfLineCount;

// The link is passed as a plain IDispatch, so the signature does not restrict which object is
// assigned; an implementation has to check that itself.
struct IDrvHadrel2ControllerDevice : IPhysicalDevice {
    virtual HRESULT get_Controller(IDispatch** controller) = 0;
    virtual HRESULT put_Controller(IDispatch* controller) = 0;
    virtual HRESULT get_Controller_Choices(VARIANT* choices) = 0;

protected:
    // Protected, as in the interfaces below, so that an object cannot be deleted through an
    // interface pointer.
    ~IDrvHadrel2ControllerDevice() = default;
};

// Adds no method, but gives generation-2 devices a type and an IID of their own. A method added
// here would shift the layout of both the galvanometer and the AOTF interface.
struct IDrvHadrel2ControllerV2Device : IDrvHadrel2ControllerDevice {
protected:
    ~IDrvHadrel2ControllerV2Device() = default;
};

// The bounds with Dev in their names are LONG, while the other gain and offset bounds are double;
// the dispatch rows use VT_I4 and VT_R8 to match. Changing a type here means changing its row too.
// The declaration order fixes the binary layout, independently of the dispatch ids.
struct IDrvHadrel2GalvoV2 : IDrvHadrel2ControllerV2Device {
    virtual HRESULT get_Type(LONG* value) = 0;
    virtual HRESULT put_Type(LONG value) = 0;
    virtual HRESULT get_Type_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_GainDevMin(LONG* value) = 0;
    virtual HRESULT put_GainDevMin(LONG value) = 0;
    virtual HRESULT get_GainDevMax(LONG* value) = 0;
    virtual HRESULT put_GainDevMax(LONG value) = 0;
    virtual HRESULT get_GainMin(double* value) = 0;
    virtual HRESULT put_GainMin(double value) = 0;
    virtual HRESULT get_GainMax(double* value) = 0;
    virtual HRESULT put_GainMax(double value) = 0;
    virtual HRESULT get_OffsetMin(double* value) = 0;
    virtual HRESULT put_OffsetMin(double value) = 0;
    virtual HRESULT get_OffsetMax(double* value) = 0;
    virtual HRESULT put_OffsetMax(double value) = 0;
    virtual HRESULT get_OffsetDevMin(LONG* value) = 0;
    virtual HRESULT put_OffsetDevMin(LONG value) = 0;
    virtual HRESULT get_OffsetDevMax(LONG* value) = 0;
    virtual HRESULT put_OffsetDevMax(LONG value) = 0;
    virtual HRESULT get_PositionDevMin(LONG* value) = 0;
    virtual HRESULT put_PositionDevMin(LONG value) = 0;
    virtual HRESULT get_PositionDevMax(LONG* value) = 0;
    virtual HRESULT put_PositionDevMax(LONG value) = 0;
    virtual HRESULT get_OffsetMin_Unit(BSTR* unit) = 0;
    virtual HRESULT get_OffsetMax_Unit(BSTR* unit) = 0;
    virtual HRESULT get_CodeID(BSTR* text) = 0;
    virtual HRESULT get_DampingDelay(LONG* value) = 0;
    virtual HRESULT put_DampingDelay(LONG value) = 0;
    virtual HRESULT get_DampingDelay_Unit(BSTR* unit) = 0;
    virtual HRESULT get_ZGalvoFarMoveDelay(LONG* value) = 0;
    virtual HRESULT put_ZGalvoFarMoveDelay(LONG value) = 0;
    virtual HRESULT get_GainCalValue(LONG* value) = 0;
    virtual HRESULT put_GainCalValue(LONG value) = 0;
    virtual HRESULT get_DynamicSwingBuffer(LONG* value) = 0;
    virtual HRESULT put_DynamicSwingBuffer(LONG value) = 0;

protected:
    ~IDrvHadrel2GalvoV2() = default;
};

// The laser line methods come from a template that takes the generation base as its argument, so
// they are shared with other scan heads while the controller link remains available. The methods
// below follow them.
struct IDrvHadrel2AotfV2 : IScanHeadAotfLines<IDrvHadrel2ControllerV2Device> {
    virtual HRESULT get_PollTempSensorFreq(LONG* value) = 0;
    virtual HRESULT put_PollTempSensorFreq(LONG value) = 0;
    virtual HRESULT get_PollTempSensorFreq_Unit(BSTR* unit) = 0;
    virtual HRESULT get_TTLBlankOffset(LONG* value) = 0;
    virtual HRESULT put_TTLBlankOffset(LONG value) = 0;
    virtual HRESULT get_TTLBlanking(LONG* value) = 0;
    virtual HRESULT put_TTLBlanking(LONG value) = 0;
    virtual HRESULT get_TTLBlanking_Choices(VARIANT* choices) = 0;

protected:
    ~IDrvHadrel2AotfV2() = default;
};

// Generic code finds the IID and the table by interface type, so each interface needs its own
// specialisation, even one that adds no members.
template <> struct CLComInterface<IDrvHadrel2ControllerDevice> {
    static constexpr const IID& kIid = IID_IDrvHadrel2ControllerDevice;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvHadrel2ControllerV2Device> {
    static constexpr const IID& kIid = IID_IDrvHadrel2ControllerV2Device;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvHadrel2GalvoV2> {
    static constexpr const IID& kIid = IID_IDrvHadrel2GalvoV2;
    static std::span<const platform::com::DispatchEntry> Table();
};
// Table also includes the entries of the laser line methods that the interface gets from the
// template.
template <> struct CLComInterface<IDrvHadrel2AotfV2> {
    static constexpr const IID& kIid = IID_IDrvHadrel2AotfV2;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Their lines of the program's type library, bases first.
std::span<const platform::com::InterfaceInfo* const> Hadrel2DeviceInterfaceInfos();
