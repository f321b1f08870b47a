/*
 * Declares the interfaces that a client uses to configure the stand's controller and its component
 * drivers, with their ids and the CLComInterface specializations that lead to their dispatch
 * tables. IDrvSDKDevice carries what the component drivers have in common and is the base to
 * extend for another one. The controller stands beside that hierarchy. Code that works on any of
 * these interfaces as a template argument gets the id from kIid and the entries from Table().
 */
#pragma once
// The dispatch interfaces of the drivers that reach the stand through the stand library: the common
// interface of the component drivers, the stand controller and the z-drive.

#include "automation/core/DeviceInterfaces.h"

// The drivers of the stand reached through the stand library.
inline constexpr IID IID_IDrvSDKDevice = {
    0xF47FCB65, 0x4DCD, 0x4762, {0x94, 0x7B, 0x9D, 0x79, 0x1E, 0x58, 0x28, 0x6C}};
// The IID is the interface's identity for clients, so its value has to stay as it is as long as
// the interface does.
inline constexpr IID IID_IDrvSDKMicroscopeController = {
    0x329CF969, 0xBA07, 0x45D8, {0xA4, 0x43, 0x34, 0x48, 0x78, 0x3B, 0x83, 0x76}};
inline constexpr IID IID_IDrvSDKZDrive = {
    0x630876E2, 0x2BC6, 0x11D4, {0xB6, 0x8C, 0x00, 0x10, 0x4B, 0x55, 0x58, 0x04}};

// Derived interfaces inherit these slots ahead of their own. Inserting or reordering a method here
// moves the virtual slots of the z-drive and other derived interfaces, so their users have to be
// rebuilt.
struct IDrvSDKDevice : IPhysicalDevice {
    // By COM convention the caller receives a counted reference and releases it.
    virtual HRESULT get_Microscope(IDispatch** controller) = 0;
    virtual HRESULT put_Microscope(IDispatch* controller) = 0;
    virtual HRESULT get_Microscope_Choices(VARIANT* choices) = 0;
    // By COM convention the caller frees the returned string.
    virtual HRESULT get_DeviceType(BSTR* type) = 0;

protected:
    // Protected and non-virtual: deleting through an interface pointer doesn't compile, which
    // leaves the object's lifetime to its reference count.
    ~IDrvSDKDevice() = default;
};

struct IDrvSDKMicroscopeController : IPhysicalDevice {
    // The file is chosen by index, not by its text; get_ConfigFileName_Choices is the companion
    // that returns a VARIANT.
    virtual HRESULT get_ConfigFileName(LONG* index) = 0;
    virtual HRESULT put_ConfigFileName(LONG index) = 0;
    virtual HRESULT get_ConfigFileName_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_PortName(LONG* port) = 0;
    virtual HRESULT put_PortName(LONG port) = 0;
    virtual HRESULT get_PortName_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_Inverse(LONG* inverse) = 0;
    virtual HRESULT put_Inverse(LONG inverse) = 0;
    virtual HRESULT get_Inverse_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_ImageSizeFactor(double* factor) = 0;
    virtual HRESULT put_ImageSizeFactor(double factor) = 0;
    virtual HRESULT get_IsTurretMover(LONG* mover) = 0;
    virtual HRESULT put_IsTurretMover(LONG mover) = 0;
    virtual HRESULT get_IsTurretMover_Choices(VARIANT* choices) = 0;

protected:
    ~IDrvSDKMicroscopeController() = default;
};

// An implementer supplies these methods and those of IDrvSDKDevice, because the dispatch table
// contains both.
struct IDrvSDKZDrive : IDrvSDKDevice {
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
    // There is no setter, so through this interface clients can read the control mode but not
    // change it.
    virtual HRESULT get_ControlMode(LONG* mode) = 0;
    virtual HRESULT get_ControlMode_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_PollPositionFreq(LONG* value) = 0;
    virtual HRESULT put_PollPositionFreq(LONG value) = 0;
    virtual HRESULT get_PollPositionFreq_Unit(BSTR* unit) = 0;
    virtual HRESULT get_PollThresholdFreq(LONG* value) = 0;
    virtual HRESULT put_PollThresholdFreq(LONG value) = 0;
    virtual HRESULT get_PollThresholdFreq_Unit(BSTR* unit) = 0;

protected:
    ~IDrvSDKZDrive() = default;
};

template <> struct CLComInterface<IDrvSDKDevice> {
    static constexpr const IID& kIid = IID_IDrvSDKDevice;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvSDKMicroscopeController> {
    static constexpr const IID& kIid = IID_IDrvSDKMicroscopeController;
    static std::span<const platform::com::DispatchEntry> Table();
};
// Each interface needs its own specialization: deriving from IDrvSDKDevice in C++ doesn't pass on
// that interface's kIid or Table().
template <> struct CLComInterface<IDrvSDKZDrive> {
    static constexpr const IID& kIid = IID_IDrvSDKZDrive;
    static std::span<const platform::com::DispatchEntry> Table();
};

// The common base of the component drivers' interfaces.
extern const platform::com::InterfaceInfo kIDrvSDKDeviceInterface;

// Their lines of the program's type library, bases first.
std::span<const platform::com::InterfaceInfo* const> StandSDKDriverInterfaceInfos();
