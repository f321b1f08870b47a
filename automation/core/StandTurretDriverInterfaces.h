/*
 * Declares the contracts through which callers read, and in places set, the state of these
 * drivers. Each interface is a list of pure virtual accessors that return an HRESULT and hand
 * their value back through a pointer. A CLComInterface specialisation then ties the C++ type to
 * its IID and to the dispatch table that its Table function returns. A property without a put_
 * method is read-only here, and a _Choices getter accompanies many of the properties and fills a
 * VARIANT.
 */
#pragma once
// The dispatch interfaces of the stand's objective turret and fluorescence module drivers and of the
// filter cubes below the module.

#include "automation/core/StandSDKDriverInterfaces.h"

// An IID is the identity callers ask for, so it has to stay fixed once clients use it. Being
// inline, the constant is one object across all translation units.
inline constexpr IID IID_IDrvSDKTurret = {
    0x630876E3, 0x2BC6, 0x11D4, {0xB6, 0x8C, 0x00, 0x10, 0x4B, 0x55, 0x58, 0x04}};
inline constexpr IID IID_IDrvSDKFluorescenceModule = {
    0xE71E6912, 0xB589, 0x43A5, {0x92, 0x28, 0x77, 0x5B, 0x9A, 0x5A, 0x4B, 0x78}};
inline constexpr IID IID_IDrvFilterCube = {
    0x620F5C26, 0xB2A9, 0x4635, {0x9A, 0x0A, 0xBC, 0xD0, 0x8B, 0x29, 0xF5, 0xF9}};

// Only the three properties with a put_ method can be changed; the slot count, control mode and
// lamp control are read-only. SlotCount is also the one property without a _Choices getter.
struct IDrvSDKTurret : IDrvSDKDevice {
    virtual HRESULT get_SlotCount(LONG* count) = 0;
    virtual HRESULT get_ControlMode(LONG* mode) = 0;
    virtual HRESULT get_ControlMode_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_LampControlExisting(LONG* existing) = 0;
    virtual HRESULT get_LampControlExisting_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_SaveLensDataInMicroscope(LONG* save) = 0;
    virtual HRESULT put_SaveLensDataInMicroscope(LONG save) = 0;
    virtual HRESULT get_SaveLensDataInMicroscope_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_DisableManualControl(LONG* disable) = 0;
    virtual HRESULT put_DisableManualControl(LONG disable) = 0;
    virtual HRESULT get_DisableManualControl_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_EnableDipInAfterRotation(LONG* enable) = 0;
    virtual HRESULT put_EnableDipInAfterRotation(LONG enable) = 0;
    virtual HRESULT get_EnableDipInAfterRotation_Choices(VARIANT* choices) = 0;

protected:
    // Protected, so outside code cannot delete a driver through this interface pointer.
    ~IDrvSDKTurret() = default;
};

// PositionCount and ScanCube are writable, the two control modes and IsSimulated are not.
// PositionCount has no _Choices getter.
struct IDrvSDKFluorescenceModule : IDrvSDKDevice {
    virtual HRESULT get_ControlMode(LONG* mode) = 0;
    virtual HRESULT get_ControlMode_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_PositionCount(LONG* count) = 0;
    virtual HRESULT put_PositionCount(LONG count) = 0;
    virtual HRESULT get_ScanCube(LONG* position) = 0;
    virtual HRESULT put_ScanCube(LONG position) = 0;
    virtual HRESULT get_ScanCube_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_ShutterControlMode(LONG* mode) = 0;
    virtual HRESULT get_ShutterControlMode_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_IsSimulated(LONG* simulated) = 0;
    virtual HRESULT get_IsSimulated_Choices(VARIANT* choices) = 0;

protected:
    ~IDrvSDKFluorescenceModule() = default;
};

// Derives from IDevice directly, not from IDrvSDKDevice as the two drivers above do, and has
// getters only. By COM convention the caller frees each returned BSTR.
struct IDrvFilterCube : IDevice {
    virtual HRESULT get_VarnokName(BSTR* name) = 0;
    virtual HRESULT get_AliasName(BSTR* name) = 0;
    virtual HRESULT get_OrderNumber(BSTR* number) = 0;
    virtual HRESULT get_DazzleProtection(BSTR* text) = 0;
    virtual HRESULT get_RangeOfExcitation(BSTR* text) = 0;
    virtual HRESULT get_ExcitationFilters(BSTR* text) = 0;
    virtual HRESULT get_DichromaticMirror(BSTR* text) = 0;
    virtual HRESULT get_SuppressionFilter(BSTR* text) = 0;
    virtual HRESULT get_GroupName(LONG* group) = 0;
    virtual HRESULT get_GroupName_Choices(VARIANT* choices) = 0;

protected:
    ~IDrvFilterCube() = default;
};

template <> struct CLComInterface<IDrvSDKTurret> {
    static constexpr const IID& kIid = IID_IDrvSDKTurret;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvSDKFluorescenceModule> {
    static constexpr const IID& kIid = IID_IDrvSDKFluorescenceModule;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvFilterCube> {
    static constexpr const IID& kIid = IID_IDrvFilterCube;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Their lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> StandTurretDriverInterfaceInfos();
