/*
 * Declares each interface in three connected pieces: an id, an abstract struct derived from
 * IPhysicalDevice, and a CLComInterface specialization that ties the id to a dispatch table.
 * Templates such as CModelWith take the interface as their parameter and find its id through that
 * specialization. The tables are defined in the source file and name the methods declared here, so
 * both have to change together.
 */
#pragma once
// The dispatch interfaces of the simulated instrument's single-axis actuators, shutters, spectral mirror
// pairs and stage controller.

#include "automation/core/DeviceInterfaces.h"

// The id is the interface's identity for COM clients: once it changes, a query with the former
// value no longer finds the interface. Being inline, the constant is one object across all sources
// that include it, which the kIid references below bind to.
inline constexpr IID IID_IDrvActuatorSimulator = {
    0x3E1B7A52, 0x94C6, 0x4B0D, {0x8F, 0x21, 0x5A, 0x7C, 0x90, 0x1D, 0x33, 0xE4}};
inline constexpr IID IID_IDrvShutterSimulator = {
    0x8B4F20C7, 0x1D3A, 0x4E59, {0xA6, 0x0B, 0x27, 0xC4, 0x5E, 0x81, 0x9F, 0x12}};
inline constexpr IID IID_IDrvMirrorDeviceSimulator = {
    0x51D9C6E3, 0x7A20, 0x4F8B, {0xB3, 0x4E, 0x0C, 0x66, 0xD2, 0x18, 0xA5, 0x70}};
inline constexpr IID IID_IDrvStageControllerSimulator = {
    0xC72E0F19, 0x5B84, 0x4A33, {0x9D, 0x57, 0x6F, 0x02, 0xB8, 0x4C, 0x1E, 0xA9}};

// Getters write through a pointer and setters take the value, which leaves the HRESULT free to
// report the outcome. The order of the virtual methods fixes their vtable slots, so inserting one
// in the middle requires every implementer and direct caller to be rebuilt.
struct IDrvActuatorSimulator : IPhysicalDevice {
    virtual HRESULT get_ActuatorType(LONG* value) = 0;
    virtual HRESULT put_ActuatorType(LONG value) = 0;
    // Under COM's rules for out parameters the caller owns the returned VARIANT and clears it;
    // likewise it frees the BSTR of the unit getters.
    virtual HRESULT get_ActuatorType_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_DeviceNumber(LONG* value) = 0;
    virtual HRESULT get_GainMin(LONG* value) = 0;
    virtual HRESULT put_GainMin(LONG value) = 0;
    virtual HRESULT get_GainMax(LONG* value) = 0;
    virtual HRESULT put_GainMax(LONG value) = 0;
    virtual HRESULT get_OffsetMin(LONG* value) = 0;
    virtual HRESULT put_OffsetMin(LONG value) = 0;
    virtual HRESULT get_OffsetMax(LONG* value) = 0;
    virtual HRESULT put_OffsetMax(LONG value) = 0;
    virtual HRESULT get_PositionDevMin(LONG* value) = 0;
    virtual HRESULT put_PositionDevMin(LONG value) = 0;
    virtual HRESULT get_PositionDevMax(LONG* value) = 0;
    virtual HRESULT put_PositionDevMax(LONG value) = 0;
    // The position limits are doubles with unit getters, while the PositionDev and ScanPosDev
    // limits are LONG and have none.
    virtual HRESULT get_PositionMin(double* value) = 0;
    virtual HRESULT put_PositionMin(double value) = 0;
    virtual HRESULT get_PositionMax(double* value) = 0;
    virtual HRESULT put_PositionMax(double value) = 0;
    virtual HRESULT get_PositionMin_Unit(BSTR* unit) = 0;
    virtual HRESULT get_PositionMax_Unit(BSTR* unit) = 0;
    virtual HRESULT get_ScanPosDevMin(LONG* value) = 0;
    virtual HRESULT put_ScanPosDevMin(LONG value) = 0;
    virtual HRESULT get_ScanPosDevMax(LONG* value) = 0;
    virtual HRESULT put_ScanPosDevMax(LONG value) = 0;
    virtual HRESULT get_DampingDelay(LONG* value) = 0;
    virtual HRESULT put_DampingDelay(LONG value) = 0;
    virtual HRESULT get_DampingDelay_Unit(BSTR* unit) = 0;

protected:
    // Protected and non-virtual, so deleting through an interface pointer does not compile; a
    // client gives up its reference with Release instead.
    ~IDrvActuatorSimulator() = default;
};

struct IDrvShutterSimulator : IPhysicalDevice {
    virtual HRESULT get_ShutterNumber(LONG* value) = 0;
    virtual HRESULT put_ShutterNumber(LONG value) = 0;
    virtual HRESULT get_OnTime(LONG* value) = 0;
    virtual HRESULT put_OnTime(LONG value) = 0;
    virtual HRESULT get_OffTime(LONG* value) = 0;
    virtual HRESULT put_OffTime(LONG value) = 0;

protected:
    ~IDrvShutterSimulator() = default;
};

// Position has a getter only, which matches the missing put rows in its tables.
struct IDrvMirrorDeviceSimulator : IPhysicalDevice {
    virtual HRESULT get_DeviceNumber(LONG* value) = 0;
    virtual HRESULT put_DeviceNumber(LONG value) = 0;
    virtual HRESULT get_Position(LONG* value) = 0;
    virtual HRESULT get_LogicalChannel(LONG* value) = 0;
    virtual HRESULT put_LogicalChannel(LONG value) = 0;
    virtual HRESULT get_LogicalChannel_Choices(VARIANT* choices) = 0;

protected:
    ~IDrvMirrorDeviceSimulator() = default;
};

// AutoWait and Joystick are passed as LONG, and each has a getter for its choices.
struct IDrvStageControllerSimulator : IPhysicalDevice {
    virtual HRESULT get_ActiveAxes(LONG* value) = 0;
    virtual HRESULT get_AutoWait(LONG* value) = 0;
    virtual HRESULT put_AutoWait(LONG value) = 0;
    virtual HRESULT get_AutoWait_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_PosTimeout(LONG* value) = 0;
    virtual HRESULT put_PosTimeout(LONG value) = 0;
    virtual HRESULT get_PosTimeout_Unit(BSTR* unit) = 0;
    virtual HRESULT get_Joystick(LONG* value) = 0;
    virtual HRESULT put_Joystick(LONG value) = 0;
    virtual HRESULT get_Joystick_Choices(VARIANT* choices) = 0;

protected:
    ~IDrvStageControllerSimulator() = default;
};

// The specialization has to be declared before a template first uses CLComInterface with this
// interface, so code that does so includes this header first.
template <> struct CLComInterface<IDrvActuatorSimulator> {
    // A reference to the constant above, not a second copy of the id.
    static constexpr const IID& kIid = IID_IDrvActuatorSimulator;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvShutterSimulator> {
    static constexpr const IID& kIid = IID_IDrvShutterSimulator;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvMirrorDeviceSimulator> {
    static constexpr const IID& kIid = IID_IDrvMirrorDeviceSimulator;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvStageControllerSimulator> {
    static constexpr const IID& kIid = IID_IDrvStageControllerSimulator;
    static std::span<const platform::com::DispatchEntry> Table();
};

// The interfaces' lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> MotionSimulatorInterfaceInfos();
