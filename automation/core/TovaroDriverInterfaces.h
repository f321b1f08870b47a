/*
 * Declares abstract COM interfaces, their ids and the traits that tie the two together. A driver
 * class implements the pure virtual methods; generic code reaches an interface's id and dispatch
 * table through its CLComInterface specialization. The interfaces form two branches: the actuators
 * and the controller extend IDrvV24Device, while the z-drive and the turret extend
 * IDrvTovaroDevice. The order of the virtual methods fixes their vtable slots, so implementers and
 * callers have to be built with the same declarations.
 */
#pragma once
// The dispatch interfaces of the serial focus-drive boxes and of the serial Tovaro stand's drivers:
// the controller, the common interface of its module drivers, the z-drive and the turret.

#include "automation/core/DeviceInterfaces.h"
#include "automation/core/SerialDeviceInterfaces.h"

// Being inline, the constant is one object across all source files, so the reference in the traits
// below names the same id everywhere. Clients find the interface by this value, so it must not
// change while they use it.
inline constexpr IID IID_IDrvZTurretActuator = {
    0x65118280, 0xFC94, 0x47BA, {0x81, 0x83, 0x61, 0xD4, 0x41, 0x5D, 0x1B, 0x63}};
inline constexpr IID IID_IDrvZTurretActuator2 = {
    0xDDE0D6D3, 0xDC6B, 0x4830, {0x9C, 0xD1, 0x16, 0x4E, 0xCF, 0xFA, 0x72, 0xB9}};
inline constexpr IID IID_IDrvTovaroDevice = {
    0xADA3D498, 0x8215, 0x473B, {0x92, 0x4C, 0xF5, 0x16, 0x76, 0x1E, 0x1E, 0x75}};
inline constexpr IID IID_IDrvTovaroMicroscopeController = {
    0x396FB319, 0x1D54, 0x44FC, {0xBE, 0x95, 0x09, 0x73, 0x0C, 0x63, 0xF4, 0x80}};
inline constexpr IID IID_IDrvTovaroZDrive = {
    0x31E2CBC5, 0x92FE, 0x4265, {0x82, 0x05, 0x89, 0x74, 0xA9, 0xDC, 0x38, 0xB9}};
inline constexpr IID IID_IDrvTovaroTurret = {
    0x80A5D8D6, 0x4D54, 0x495C, {0xAD, 0x17, 0xE9, 0x65, 0x29, 0xAB, 0x1E, 0xAE}};

struct IDrvZTurretActuator : IDrvV24Device {
    virtual HRESULT get_SlotCount(LONG* count) = 0;
    virtual HRESULT put_SlotCount(LONG count) = 0;

protected:
    // Protected and not virtual: outside code cannot delete an object through this interface
    // pointer, so its lifetime stays with COM reference counting.
    ~IDrvZTurretActuator() = default;
};

// Not derived from IDrvZTurretActuator, so a pointer to one does not convert to the other,
// although both declare the SlotCount pair.
struct IDrvZTurretActuator2 : IDrvV24Device {
    virtual HRESULT get_SlotCount(LONG* count) = 0;
    virtual HRESULT put_SlotCount(LONG count) = 0;
    // By COM rules the caller owns the returned string and frees it with SysFreeString.
    virtual HRESULT get_Version(BSTR* version) = 0;
    virtual HRESULT get_PosDevMax(LONG* value) = 0;
    virtual HRESULT put_PosDevMax(LONG value) = 0;
    virtual HRESULT get_PosDevMin(LONG* value) = 0;
    virtual HRESULT put_PosDevMin(LONG value) = 0;
    virtual HRESULT get_PosMin(double* value) = 0;
    virtual HRESULT put_PosMin(double value) = 0;
    virtual HRESULT get_PosMax(double* value) = 0;
    virtual HRESULT put_PosMax(double value) = 0;
    virtual HRESULT get_StepSize(double* value) = 0;
    virtual HRESULT put_StepSize(double value) = 0;

protected:
    ~IDrvZTurretActuator2() = default;
};

// Holds what the z-drive and the turret have in common, the link to their controller, so code that
// only needs this link can take either of them.
struct IDrvTovaroDevice : IPhysicalDevice {
    // The controller travels as a plain IDispatch, so a caller that needs its own members must
    // query for the specific interface. By COM rules the returned pointer carries a reference that
    // the caller releases.
    virtual HRESULT get_Microscope(IDispatch** controller) = 0;
    virtual HRESULT put_Microscope(IDispatch* controller) = 0;
    // The caller clears the returned variant with VariantClear once it is done.
    virtual HRESULT get_Microscope_Choices(VARIANT* choices) = 0;

protected:
    ~IDrvTovaroDevice() = default;
};

struct IDrvTovaroMicroscopeController : IDrvV24Device {
    virtual HRESULT get_Type(LONG* type) = 0;
    virtual HRESULT put_Type(LONG type) = 0;
    virtual HRESULT get_Type_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_VersionInfo(BSTR* version) = 0;
    // A LONG and not a BOOL, in line with the VT_I4 of the member list and with the choices
    // offered beside it.
    virtual HRESULT get_Inverse(LONG* inverse) = 0;
    virtual HRESULT put_Inverse(LONG inverse) = 0;
    virtual HRESULT get_Inverse_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_ImageSizeFactor(double* factor) = 0;
    virtual HRESULT put_ImageSizeFactor(double factor) = 0;
    virtual HRESULT get_IsTurretMover(LONG* mover) = 0;
    virtual HRESULT put_IsTurretMover(LONG mover) = 0;
    virtual HRESULT get_IsTurretMover_Choices(VARIANT* choices) = 0;

protected:
    ~IDrvTovaroMicroscopeController() = default;
};

// The Microscope methods come first in the vtable, through the base, and the slots below follow
// them.
struct IDrvTovaroZDrive : IDrvTovaroDevice {
    virtual HRESULT get_PositionDevMax(LONG* value) = 0;
    virtual HRESULT put_PositionDevMax(LONG value) = 0;
    virtual HRESULT get_PositionDevMin(LONG* value) = 0;
    virtual HRESULT put_PositionDevMin(LONG value) = 0;
    virtual HRESULT get_PositionMax(double* value) = 0;
    virtual HRESULT put_PositionMax(double value) = 0;
    virtual HRESULT get_PositionMax_Unit(BSTR* unit) = 0;
    virtual HRESULT get_PositionMin(double* value) = 0;
    virtual HRESULT put_PositionMin(double value) = 0;
    virtual HRESULT get_PositionMin_Unit(BSTR* unit) = 0;
    virtual HRESULT get_PositionStepSize(double* value) = 0;
    virtual HRESULT put_PositionStepSize(double value) = 0;
    virtual HRESULT get_PositionStepSize_Unit(BSTR* unit) = 0;
    // Has no put counterpart, so through this interface the mode can be read but not set.
    virtual HRESULT get_ControlMode(LONG* mode) = 0;
    virtual HRESULT get_ControlMode_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_DevelopmentMode(LONG* mode) = 0;
    virtual HRESULT put_DevelopmentMode(LONG mode) = 0;
    virtual HRESULT get_DevelopmentMode_Choices(VARIANT* choices) = 0;

protected:
    ~IDrvTovaroZDrive() = default;
};

// SlotCount has the same signatures as in the actuator interfaces, but there is no common base
// that declares it.
struct IDrvTovaroTurret : IDrvTovaroDevice {
    virtual HRESULT get_SlotCount(LONG* count) = 0;
    virtual HRESULT put_SlotCount(LONG count) = 0;
    virtual HRESULT get_ControlMode(LONG* mode) = 0;
    virtual HRESULT get_ControlMode_Choices(VARIANT* choices) = 0;

protected:
    ~IDrvTovaroTurret() = default;
};

// A specialization must be visible before the first use of CLComInterface for this type, so code
// that uses it has to include this header.
template <> struct CLComInterface<IDrvZTurretActuator> {
    static constexpr const IID& kIid = IID_IDrvZTurretActuator;
    // Returns the inherited rows together with the interface's own, so a caller need not walk the
    // bases.
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvZTurretActuator2> {
    static constexpr const IID& kIid = IID_IDrvZTurretActuator2;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvTovaroDevice> {
    static constexpr const IID& kIid = IID_IDrvTovaroDevice;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvTovaroMicroscopeController> {
    static constexpr const IID& kIid = IID_IDrvTovaroMicroscopeController;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvTovaroZDrive> {
    static constexpr const IID& kIid = IID_IDrvTovaroZDrive;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvTovaroTurret> {
    static constexpr const IID& kIid = IID_IDrvTovaroTurret;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Their lines of the program's type library, bases first.
std::span<const platform::com::InterfaceInfo* const> TovaroDriverInterfaceInfos();
