/*
 * Declares the C++ side of the board's interfaces; the matching dispatch tables and type library
 * descriptions are in the source file of the same name. Drivers derive from IDrvStateMachineDevice
 * and add get_ and put_ accessors, while the board generations derive from IDrvStateMachineBase
 * and add nothing. A CLComInterface specialisation per interface lets generic code find the IID
 * and dispatch table from the type alone. A property changed here also has to be changed in the
 * member list and entry list of its driver.
 */
#pragma once
// The dispatch interfaces of the state-machine board's two generations and of the drivers on the board
// (shutter, pinhole, wheel motor, photomultiplier, galvanometer, AOTF): the board link every driver
// has, then each driver's own properties.

#include "automation/core/ScanHeadAotfLines.h"
#include "automation/core/TransportInterfaces.h"

// The IIDs are used in two places, the kIid of the CLComInterface specialisations and the type
// library descriptions. Sharing one constant keeps the two from drifting apart.
inline constexpr IID IID_IDrvSMShutter = {
    0x0F20C951, 0x2912, 0x404C, {0xA9, 0x42, 0xA4, 0x1C, 0x22, 0xD8, 0x9A, 0x21}};
inline constexpr IID IID_IDrvSMPinhole = {
    0x8F99C255, 0xD4B3, 0x4488, {0x8F, 0x99, 0xF7, 0xE3, 0x06, 0xFB, 0xB3, 0x10}};
inline constexpr IID IID_IDrvSMMotor = {
    0xC0B2A055, 0x09DC, 0x4208, {0xB2, 0xB6, 0xA4, 0x06, 0x6A, 0xAF, 0x5B, 0xEF}};
inline constexpr IID IID_IDrvSMPmt = {
    0xAB73027D, 0x4FBB, 0x4386, {0x8B, 0xFC, 0xD6, 0x90, 0x69, 0x0C, 0x3C, 0x92}};
inline constexpr IID IID_IDrvSMGalvo = {
    0x963D69AE, 0x7649, 0x4EA6, {0x94, 0x76, 0xC1, 0x8D, 0x17, 0xD3, 0xCF, 0xC0}};
inline constexpr IID IID_IDrvSMAotf = {
    0xC5053E91, 0x1D1F, 0x4B96, {0x91, 0xD3, 0x96, 0x64, 0x53, 0xAA, 0x5B, 0xEE}};
inline constexpr IID IID_IDrvStateMachineV1 = {
    0xDE160F14, 0x7027, 0x43D8, {0xAB, 0x1A, 0xCD, 0x52, 0x90, 0x21, 0x1E, 0x9E}};
inline constexpr IID IID_IDrvStateMachineV2 = {
    0xEB287C3E, 0xB441, 0x4801, {0xAD, 0xB0, 0x00, 0x1E, 0x0A, 0xB4, 0x34, 0xA7}};

// The two board generations have no members beyond the board's.
struct IDrvStateMachineV1 : IDrvStateMachineBase {
protected:
    // Protected, as in each interface here, so that a holder of the interface pointer cannot
    // delete the object through it.
    ~IDrvStateMachineV1() = default;
};

// Has the same methods as V1 but is a separate type, which is what allows it an IID and a
// CLComInterface specialisation of its own. Callers tell the generations apart by IID, not by
// members.
struct IDrvStateMachineV2 : IDrvStateMachineBase {
protected:
    ~IDrvStateMachineV2() = default;
};

// The order of the virtual methods fixes their vtable slots, so inserting or moving one breaks
// callers that were built separately. Dispatch calls are not affected, since the entries name each
// method by member pointer.
struct IDrvSMShutter : IDrvStateMachineDevice {
    virtual HRESULT get_ShutterNumber(LONG* value) = 0;
    virtual HRESULT put_ShutterNumber(LONG value) = 0;
    virtual HRESULT get_OnTime(LONG* value) = 0;
    virtual HRESULT put_OnTime(LONG value) = 0;
    virtual HRESULT get_OffTime(LONG* value) = 0;
    virtual HRESULT put_OffTime(LONG value) = 0;

protected:
    ~IDrvSMShutter() = default;
};

// The DevMax and DevMin limits are LONG, while PositionMax and PositionMin are double and have a
// unit string beside them. The units have no put_ method, so a caller can read but not choose the
// unit.
struct IDrvSMPinhole : IDrvStateMachineDevice {
    virtual HRESULT get_PositionDevMax(LONG* value) = 0;
    virtual HRESULT put_PositionDevMax(LONG value) = 0;
    virtual HRESULT get_PositionDevMin(LONG* value) = 0;
    virtual HRESULT put_PositionDevMin(LONG value) = 0;
    virtual HRESULT get_PositionMax(double* value) = 0;
    virtual HRESULT put_PositionMax(double value) = 0;
    virtual HRESULT get_PositionMax_Unit(BSTR* value) = 0;
    virtual HRESULT get_PositionMin(double* value) = 0;
    virtual HRESULT put_PositionMin(double value) = 0;
    virtual HRESULT get_PositionMin_Unit(BSTR* value) = 0;

protected:
    ~IDrvSMPinhole() = default;
};

// All values are plain LONGs, and no unit getter says what the two step times are measured in.
struct IDrvSMMotor : IDrvStateMachineDevice {
    virtual HRESULT get_MotorID(LONG* value) = 0;
    virtual HRESULT put_MotorID(LONG value) = 0;
    virtual HRESULT get_LowStepTime(LONG* value) = 0;
    virtual HRESULT put_LowStepTime(LONG value) = 0;
    virtual HRESULT get_StepsFromHome(LONG* value) = 0;
    virtual HRESULT put_StepsFromHome(LONG value) = 0;
    virtual HRESULT get_FastStepTime(LONG* value) = 0;
    virtual HRESULT put_FastStepTime(LONG value) = 0;
    virtual HRESULT get_HomeSteps(LONG* value) = 0;
    virtual HRESULT put_HomeSteps(LONG value) = 0;
    virtual HRESULT get_PositionCount(LONG* value) = 0;
    virtual HRESULT put_PositionCount(LONG value) = 0;

protected:
    ~IDrvSMMotor() = default;
};

// High voltage and video offset each have a LONG range and a double range, with unit strings for
// the double one only. Each limit is set by a separate call, so a caller changing a range passes
// through a state in which just one end is new.
struct IDrvSMPmt : IDrvStateMachineDevice {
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
    virtual HRESULT get_HighVoltageMax(double* value) = 0;
    virtual HRESULT put_HighVoltageMax(double value) = 0;
    virtual HRESULT get_HighVoltageMin_Unit(BSTR* value) = 0;
    virtual HRESULT get_HighVoltageMax_Unit(BSTR* value) = 0;
    virtual HRESULT get_VideoOffsetMin(double* value) = 0;
    virtual HRESULT put_VideoOffsetMin(double value) = 0;
    virtual HRESULT get_VideoOffsetMax(double* value) = 0;
    virtual HRESULT put_VideoOffsetMax(double value) = 0;
    virtual HRESULT get_VideoOffsetMin_Unit(BSTR* value) = 0;
    virtual HRESULT get_VideoOffsetMax_Unit(BSTR* value) = 0;

protected:
    ~IDrvSMPmt() = default;
};

// Gain and offset have both LONG and double limits, but position has LONG limits only. Of the
// double limits, those of the offset have unit getters and those of the gain do not.
struct IDrvSMGalvo : IDrvStateMachineDevice {
    virtual HRESULT get_ActuatorNumber(LONG* value) = 0;
    virtual HRESULT put_ActuatorNumber(LONG value) = 0;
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
    // A BSTR returned through a pointer belongs to the caller under COM rules and is released with
    // SysFreeString.
    virtual HRESULT get_OffsetMin_Unit(BSTR* value) = 0;
    virtual HRESULT get_OffsetMax_Unit(BSTR* value) = 0;
    virtual HRESULT get_DampingDelay(LONG* value) = 0;
    virtual HRESULT put_DampingDelay(LONG value) = 0;
    virtual HRESULT get_DampingDelay_Unit(BSTR* value) = 0;

protected:
    ~IDrvSMGalvo() = default;
};

// The intensity range, the eight laser lines and the kind, as every scan-head AOTF has them.
struct IDrvSMAotf : IScanHeadAotfLines<IDrvStateMachineDevice> {
protected:
    // The accessors come from the IScanHeadAotfLines template, which is given
    // IDrvStateMachineDevice as its base, so this driver still has the board link like the others.
    ~IDrvSMAotf() = default;
};

// The specialisation must be visible wherever CLComInterface is used with this type, which is why
// it stands in the header and only the body of Table is in the source file.
template <> struct CLComInterface<IDrvStateMachineV1> {
    // A reference to the shared constant, not a second copy of the IID.
    static constexpr const IID& kIid = IID_IDrvStateMachineV1;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvStateMachineV2> {
    static constexpr const IID& kIid = IID_IDrvStateMachineV2;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvSMShutter> {
    static constexpr const IID& kIid = IID_IDrvSMShutter;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvSMPinhole> {
    static constexpr const IID& kIid = IID_IDrvSMPinhole;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvSMMotor> {
    static constexpr const IID& kIid = IID_IDrvSMMotor;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvSMPmt> {
    static constexpr const IID& kIid = IID_IDrvSMPmt;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvSMGalvo> {
    static constexpr const IID& kIid = IID_IDrvSMGalvo;
    static std::span<const platform::com::DispatchEntry> Table();
};
// Used like the other specialisations, although its Table joins generated entries instead of a
// constant array.
template <> struct CLComInterface<IDrvSMAotf> {
    static constexpr const IID& kIid = IID_IDrvSMAotf;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Their lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> StateMachineDeviceInterfaceInfos();
