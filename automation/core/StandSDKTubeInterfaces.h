/*
 * Declares what the tube and tube-optics drivers add to IDrvSDKDevice, along with their ids and
 * dispatch table lookups. The two interfaces are siblings: similar members such as ControlMode and
 * IsSimulated are declared separately in each, so a client holding one can't use it as the other.
 */
#pragma once
// The dispatch interfaces of the stand's tube and tube-optics drivers.

#include "automation/core/StandSDKDriverInterfaces.h"

inline constexpr IID IID_IDrvSDKTube = {
    0xFACACA94, 0xA6DC, 0x4804, {0x92, 0xB8, 0xE1, 0xB9, 0x55, 0xF3, 0xA6, 0x2D}};
inline constexpr IID IID_IDrvSDKTubeOptic = {
    0x29BEC7ED, 0xCA67, 0x457C, {0xAE, 0x76, 0x2B, 0x0E, 0x16, 0xF5, 0xE8, 0x3A}};

struct IDrvSDKTube : IDrvSDKDevice {
    virtual HRESULT get_ControlMode(LONG* mode) = 0;
    virtual HRESULT get_ControlMode_Choices(VARIANT* choices) = 0;
    // Writable, while get_ActiveExits has no matching setter.
    virtual HRESULT get_ActiveExitCount(LONG* count) = 0;
    virtual HRESULT put_ActiveExitCount(LONG count) = 0;
    virtual HRESULT get_ActiveExits(BSTR* exits) = 0;
    // The argument is called a period although the property says Freq, so take the meaning of the
    // number from the text get_PollSensorFreq_Unit returns.
    virtual HRESULT get_PollSensorFreq(LONG* period) = 0;
    virtual HRESULT put_PollSensorFreq(LONG period) = 0;
    virtual HRESULT get_PollSensorFreq_Unit(BSTR* unit) = 0;
    // A LONG rather than a bool, described as VT_I4; there is no setter.
    virtual HRESULT get_IsSimulated(LONG* simulated) = 0;
    virtual HRESULT get_IsSimulated_Choices(VARIANT* choices) = 0;

protected:
    ~IDrvSDKTube() = default;
};

struct IDrvSDKTubeOptic : IDrvSDKDevice {
    virtual HRESULT get_ControlMode(LONG* mode) = 0;
    virtual HRESULT get_ControlMode_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_VariousMagnificationCount(LONG* count) = 0;
    virtual HRESULT put_VariousMagnificationCount(LONG count) = 0;
    // The value is a position, not a magnification factor.
    virtual HRESULT get_ScanMag(LONG* position) = 0;
    virtual HRESULT put_ScanMag(LONG position) = 0;
    virtual HRESULT get_ScanMag_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_IsSimulated(LONG* simulated) = 0;
    virtual HRESULT get_IsSimulated_Choices(VARIANT* choices) = 0;

protected:
    // Keeps clients from deleting the driver through this interface.
    ~IDrvSDKTubeOptic() = default;
};

template <> struct CLComInterface<IDrvSDKTube> {
    static constexpr const IID& kIid = IID_IDrvSDKTube;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvSDKTubeOptic> {
    static constexpr const IID& kIid = IID_IDrvSDKTubeOptic;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Their lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> StandSDKTubeInterfaceInfos();
