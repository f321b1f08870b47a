#pragma once
// The dispatch interfaces of the drivers that reach the stand through the hardware-model core: the
// controller, the module drivers' common interface, the objective turret, the position modules (DIC
// turret, fluorescence module, condenser turret, tube optic) and the z-drive (which extends the
// stand-module interface of the stand-library drivers).

#include "automation/core/DeviceInterfaces.h"
#include "automation/core/StandSDKDriverInterfaces.h"

inline constexpr IID IID_IDrvPrativZDrive = {
    0xCE79B848, 0x3050, 0x47FC, {0x92, 0x90, 0x1E, 0x68, 0x3E, 0xF2, 0x49, 0xC8}};
inline constexpr IID IID_IDrvPrativFluorescenceModule = {
    0xC1F4BAD4, 0x09A5, 0x42E2, {0x9C, 0x91, 0xB0, 0xCA, 0x34, 0xA3, 0x3A, 0x02}};
inline constexpr IID IID_IDrvPrativCondenserTurret = {
    0xFFC3D3D1, 0x099A, 0x4193, {0x8C, 0x14, 0xA3, 0x38, 0x15, 0x19, 0x2A, 0x42}};
inline constexpr IID IID_IDrvPrativTubeOptic = {
    0xE799A61C, 0x0BF9, 0x4622, {0xA4, 0x69, 0x16, 0x49, 0xE9, 0x40, 0x7B, 0x7D}};

struct IDrvPrativController : IPhysicalDevice {
    virtual HRESULT get_Type(LONG* type) = 0;
    virtual HRESULT put_Type(LONG type) = 0;
    virtual HRESULT get_Type_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_VersionInfo(BSTR* version) = 0;
    virtual HRESULT get_PortName(LONG* port) = 0;
    virtual HRESULT put_PortName(LONG port) = 0;
    virtual HRESULT get_Inverse(LONG* inverse) = 0;
    virtual HRESULT put_Inverse(LONG inverse) = 0;
    virtual HRESULT get_Inverse_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_PortName_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_ImageSizeFactor(double* factor) = 0;
    virtual HRESULT put_ImageSizeFactor(double factor) = 0;
    virtual HRESULT get_IsTurretMover(LONG* mover) = 0;
    virtual HRESULT put_IsTurretMover(LONG mover) = 0;
    virtual HRESULT get_IsTurretMover_Choices(VARIANT* choices) = 0;

protected:
    ~IDrvPrativController() = default;
};

struct IDrvPrativDevice : IPhysicalDevice {
    virtual HRESULT get_Microscope(IDispatch** controller) = 0;
    virtual HRESULT put_Microscope(IDispatch* controller) = 0;
    virtual HRESULT get_Microscope_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_DeviceType(BSTR* type) = 0;

protected:
    ~IDrvPrativDevice() = default;
};

// The members that the four position modules' interfaces begin with; no interface of its own.
struct IDrvPrativPositionModule : IDrvPrativDevice {
    virtual HRESULT get_ControlMode(LONG* value) = 0;
    virtual HRESULT get_ControlMode_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_SlotCount(LONG* value) = 0;
    virtual HRESULT put_SlotCount(LONG value) = 0;

protected:
    ~IDrvPrativPositionModule() = default;
};

struct IDrvPrativDICTurret : IDrvPrativPositionModule {
protected:
    ~IDrvPrativDICTurret() = default;
};

struct IDrvPrativCondenserTurret : IDrvPrativPositionModule {
protected:
    ~IDrvPrativCondenserTurret() = default;
};

struct IDrvPrativFluorescenceModule : IDrvPrativPositionModule {
    virtual HRESULT get_ScanCube(LONG* value) = 0;
    virtual HRESULT put_ScanCube(LONG value) = 0;
    virtual HRESULT get_ScanCube_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_ShutterControlMode(LONG* value) = 0;
    virtual HRESULT get_ShutterControlMode_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_IsSimulated(LONG* value) = 0;
    virtual HRESULT get_IsSimulated_Choices(VARIANT* choices) = 0;

protected:
    ~IDrvPrativFluorescenceModule() = default;
};

struct IDrvPrativTubeOptic : IDrvPrativPositionModule {
    virtual HRESULT get_ScanPosition(LONG* value) = 0;
    virtual HRESULT put_ScanPosition(LONG value) = 0;
    virtual HRESULT get_ScanPosition_Choices(VARIANT* choices) = 0;

protected:
    ~IDrvPrativTubeOptic() = default;
};

struct IDrvPrativTurret : IDrvPrativDevice {
    virtual HRESULT get_SlotCount(LONG* value) = 0;
    virtual HRESULT get_ControlMode(LONG* value) = 0;
    virtual HRESULT get_ControlMode_Choices(VARIANT* choices) = 0;

protected:
    ~IDrvPrativTurret() = default;
};

struct IDrvPrativZDrive : IDrvSDKDevice {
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
    virtual HRESULT get_ControlMode(LONG* mode) = 0;
    virtual HRESULT get_ControlMode_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_PollPositionFreq(LONG* value) = 0;
    virtual HRESULT put_PollPositionFreq(LONG value) = 0;
    virtual HRESULT get_PollPositionFreq_Unit(BSTR* unit) = 0;
    virtual HRESULT get_PollThresholdFreq(LONG* value) = 0;
    virtual HRESULT put_PollThresholdFreq(LONG value) = 0;
    virtual HRESULT get_PollThresholdFreq_Unit(BSTR* unit) = 0;

protected:
    ~IDrvPrativZDrive() = default;
};

template <> struct CLComInterface<IDrvPrativController> {
    static constexpr const IID& kIid = IID_IDrvPrativController;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvPrativDevice> {
    static constexpr const IID& kIid = IID_IDrvPrativDevice;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvPrativDICTurret> {
    static constexpr const IID& kIid = IID_IDrvPrativDICTurret;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvPrativFluorescenceModule> {
    static constexpr const IID& kIid = IID_IDrvPrativFluorescenceModule;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvPrativCondenserTurret> {
    static constexpr const IID& kIid = IID_IDrvPrativCondenserTurret;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvPrativTubeOptic> {
    static constexpr const IID& kIid = IID_IDrvPrativTubeOptic;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvPrativTurret> {
    static constexpr const IID& kIid = IID_IDrvPrativTurret;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvPrativZDrive> {
    static constexpr const IID& kIid = IID_IDrvPrativZDrive;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Their lines of the program's type library, bases first.
std::span<const platform::com::InterfaceInfo* const> PrativDriverInterfaceInfos();
