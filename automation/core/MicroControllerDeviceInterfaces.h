/*
 * Declares the pure virtual interfaces of three kinds of device, all extending
 * IDrvMicroControllerDevice, and ties each to its IID and dispatch table through a CLComInterface
 * specialization. The dispatch entries and type-library rows in the source file name these members
 * again, so a change to a signature here has to be carried into both. The interfaces hold no
 * state; implementers supply the behaviour and report results as HRESULTs with values in out
 * parameters.
 */
#pragma once
// The dispatch interfaces of the photomultipliers, filter-wheel motors and spectral mirror sliders on
// the serial micro-controller boards. The Juvet2 photomultiplier and motor interfaces extend the Juvet1
// ones without members of their own.

#include "automation/core/PeripheralDriverInterfaces.h"

// These values are the interfaces' identity to clients; a new interface needs a new value, never a
// reused one.
inline constexpr IID IID_IDrvJuvet1Pmt = {
    0x74A58ABA, 0xF1C3, 0x45D4, {0x97, 0x4E, 0xA9, 0x76, 0x00, 0x77, 0xDB, 0x50}};
inline constexpr IID IID_IDrvJuvet2Pmt = {
    0x30B41266, 0xD168, 0x4125, {0x90, 0xEB, 0x69, 0x6B, 0x25, 0xEE, 0x09, 0x9D}};
inline constexpr IID IID_IDrvJuvet1Motor = {
    0xFB8A9205, 0x9956, 0x4CB8, {0xA5, 0x70, 0x40, 0xEE, 0xF6, 0xA3, 0xD6, 0x43}};
inline constexpr IID IID_IDrvJuvet2Motor = {
    0x175ACB86, 0x2A42, 0x49D1, {0x96, 0x41, 0x2F, 0xFF, 0xF7, 0x8C, 0xC5, 0xE9}};
inline constexpr IID IID_IDrvJuvet2MirrorDevice = {
    0xB904428B, 0x243A, 0x4314, {0x94, 0x35, 0xE8, 0xB9, 0xE1, 0x1D, 0xF1, 0x8C}};

// The order of the members fixes the vtable slots, also for the Juvet2 interface that extends this
// one. A member inserted in the middle shifts every later slot and breaks binaries built against
// the old layout.
struct IDrvJuvet1Pmt : IDrvMicroControllerDevice {
    virtual HRESULT get_DetectorNumber(LONG* value) = 0;
    virtual HRESULT put_DetectorNumber(LONG value) = 0;
    // The high-voltage limits have no put in either form, LONG or double, while the video-offset
    // limits can be written in both.
    virtual HRESULT get_HighVoltageDevMin(LONG* value) = 0;
    virtual HRESULT get_HighVoltageDevMax(LONG* value) = 0;
    virtual HRESULT get_VideoOffsetDevMin(LONG* value) = 0;
    virtual HRESULT put_VideoOffsetDevMin(LONG value) = 0;
    virtual HRESULT get_VideoOffsetDevMax(LONG* value) = 0;
    virtual HRESULT put_VideoOffsetDevMax(LONG value) = 0;
    virtual HRESULT get_HighVoltageMax(double* value) = 0;
    virtual HRESULT get_HighVoltageMin(double* value) = 0;
    virtual HRESULT get_VideoOffsetMax(double* value) = 0;
    virtual HRESULT put_VideoOffsetMax(double value) = 0;
    virtual HRESULT get_VideoOffsetMin(double* value) = 0;
    virtual HRESULT put_VideoOffsetMin(double value) = 0;
    // Each double limit has a unit string of its own; the LONG limits have none. The caller frees
    // the returned string.
    virtual HRESULT get_HighVoltageMin_Unit(BSTR* unit) = 0;
    virtual HRESULT get_HighVoltageMax_Unit(BSTR* unit) = 0;
    virtual HRESULT get_VideoOffsetMin_Unit(BSTR* unit) = 0;
    virtual HRESULT get_VideoOffsetMax_Unit(BSTR* unit) = 0;
    // The getter hands out a COM reference that the caller releases; a pointer passed to the put
    // stays the caller's own reference.
    virtual HRESULT get_StateMachine(IDispatch** board) = 0;
    virtual HRESULT put_StateMachine(IDispatch* board) = 0;
    virtual HRESULT get_StateMachine_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_LogicalChannel(LONG* value) = 0;
    virtual HRESULT put_LogicalChannel(LONG value) = 0;
    virtual HRESULT get_LogicalChannel_Choices(VARIANT* choices) = 0;

protected:
    // Protected, so nobody can delete a device through the interface pointer; its lifetime is
    // governed by reference counting.
    ~IDrvJuvet1Pmt() = default;
};

// Keeps the Juvet1 slots unchanged, so a Juvet2 photomultiplier can be used through a Juvet1
// pointer. The separate type is what lets it have its own IID and table.
struct IDrvJuvet2Pmt : IDrvJuvet1Pmt {
protected:
    ~IDrvJuvet2Pmt() = default;
};

struct IDrvJuvet1Motor : IDrvMicroControllerDevice {
    virtual HRESULT get_DeviceType(LONG* value) = 0;
    virtual HRESULT put_DeviceType(LONG value) = 0;
    virtual HRESULT get_DeviceType_Choices(VARIANT* choices) = 0;
    // Read-only here, as are the position limits and the motor state; the type and the lens
    // offsets can be written.
    virtual HRESULT get_DeviceNumber(LONG* value) = 0;
    virtual HRESULT get_PositionMin(LONG* value) = 0;
    virtual HRESULT get_PositionMax(LONG* value) = 0;
    virtual HRESULT get_MotorState(BSTR* state) = 0;
    // There is one property pair per position, so a further position would need new members,
    // DISPIDs and type-library rows.
    virtual HRESULT get_UVLensOffsetPos0(LONG* value) = 0;
    virtual HRESULT put_UVLensOffsetPos0(LONG value) = 0;
    virtual HRESULT get_UVLensOffsetPos1(LONG* value) = 0;
    virtual HRESULT put_UVLensOffsetPos1(LONG value) = 0;
    virtual HRESULT get_UVLensOffsetPos2(LONG* value) = 0;
    virtual HRESULT put_UVLensOffsetPos2(LONG value) = 0;

protected:
    ~IDrvJuvet1Motor() = default;
};

struct IDrvJuvet2Motor : IDrvJuvet1Motor {
protected:
    ~IDrvJuvet2Motor() = default;
};

// Left and right are separate properties throughout: each side has a writable motor number and a
// read-only state string.
struct IDrvJuvet2MirrorDevice : IDrvMicroControllerDevice {
    virtual HRESULT get_DeviceNumber(LONG* value) = 0;
    virtual HRESULT put_DeviceNumber(LONG value) = 0;
    // Can only be read through this interface.
    virtual HRESULT get_Position(LONG* value) = 0;
    virtual HRESULT get_LeftMotorNumber(LONG* value) = 0;
    virtual HRESULT put_LeftMotorNumber(LONG value) = 0;
    virtual HRESULT get_RightMotorNumber(LONG* value) = 0;
    virtual HRESULT put_RightMotorNumber(LONG value) = 0;
    virtual HRESULT get_DeviceStateLeft(BSTR* state) = 0;
    virtual HRESULT get_DeviceStateRight(BSTR* state) = 0;
    virtual HRESULT get_LogicalChannel(LONG* value) = 0;
    virtual HRESULT put_LogicalChannel(LONG value) = 0;
    virtual HRESULT get_LogicalChannel_Choices(VARIANT* choices) = 0;

protected:
    ~IDrvJuvet2MirrorDevice() = default;
};

// kIid is a reference to the inline constant above, not a copy of it. The specializations must be
// visible before CLComInterface is first used with these types.
template <> struct CLComInterface<IDrvJuvet1Pmt> {
    static constexpr const IID& kIid = IID_IDrvJuvet1Pmt;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvJuvet2Pmt> {
    static constexpr const IID& kIid = IID_IDrvJuvet2Pmt;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvJuvet1Motor> {
    static constexpr const IID& kIid = IID_IDrvJuvet1Motor;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvJuvet2Motor> {
    static constexpr const IID& kIid = IID_IDrvJuvet2Motor;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvJuvet2MirrorDevice> {
    static constexpr const IID& kIid = IID_IDrvJuvet2MirrorDevice;
    static std::span<const platform::com::DispatchEntry> Table();
};

// The interfaces' lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> MicroControllerDeviceInterfaceInfos();
