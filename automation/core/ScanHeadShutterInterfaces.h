#pragma once
// The dispatch interfaces of the scan-head shutter drivers: the three generations' drivers with eight
// physical channels and the Hadrel2 first generation's driver without them.

#include "automation/core/LineHeadControllerInterfaces.h"

inline constexpr LONG kScanHeadShutterChannelCount = 8;

inline constexpr IID IID_IDrvKorvathShutterV1 = {
    0x9C60FA2C, 0xDDCA, 0x4B46, {0x96, 0xCF, 0xC7, 0xD6, 0xF4, 0xC2, 0xC9, 0xBA}};
inline constexpr IID IID_IDrvGorvan4ShutterV1 = {
    0x2D9EDD90, 0xE6FD, 0x11D4, {0x9A, 0xED, 0x00, 0x50, 0xDA, 0x76, 0x99, 0xC5}};
inline constexpr IID IID_IDrvHadrel2ShutterV2 = {
    0x7E138BF0, 0x9DAC, 0x11D3, {0x87, 0xA9, 0x00, 0x10, 0x4B, 0x55, 0x58, 0x04}};
inline constexpr IID IID_IDrvHadrel2Shutter = {
    0x341B5F40, 0x9CE6, 0x11D3, {0x87, 0xA8, 0x00, 0x10, 0x4B, 0x55, 0x58, 0x04}};

// The members every shutter driver has, on the generation's sub-device interface.
template <class Base> struct IScanHeadShutterCore : Base {
    virtual HRESULT get_ShutterNumber(LONG* value) = 0;
    virtual HRESULT put_ShutterNumber(LONG value) = 0;
    virtual HRESULT get_ShutterNumber_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_OnTime(LONG* value) = 0;
    virtual HRESULT put_OnTime(LONG value) = 0;
    virtual HRESULT get_OffTime(LONG* value) = 0;
    virtual HRESULT put_OffTime(LONG value) = 0;

protected:
    ~IScanHeadShutterCore() = default;
};

// PhysicalChannel_1 .. PhysicalChannel_8 and their choices, served by index 0 .. 7.
template <class Base> struct IScanHeadShutter : IScanHeadShutterCore<Base> {
    virtual HRESULT get_PhysicalChannelOf(LONG index, LONG* value) = 0;
    virtual HRESULT put_PhysicalChannelOf(LONG index, LONG value) = 0;
    virtual HRESULT get_PhysicalChannelChoicesOf(LONG index, VARIANT* choices) = 0;

protected:
    ~IScanHeadShutter() = default;
};

struct IDrvKorvathShutterV1 : IScanHeadShutter<IDrvKorvathControllerV1Device> {
protected:
    ~IDrvKorvathShutterV1() = default;
};
struct IDrvGorvan4ShutterV1 : IScanHeadShutter<IDrvGorvan4ControllerV1Device> {
protected:
    ~IDrvGorvan4ShutterV1() = default;
};
struct IDrvHadrel2ShutterV2 : IScanHeadShutter<IDrvHadrel2ControllerV2Device> {
protected:
    ~IDrvHadrel2ShutterV2() = default;
};
// The type library names the generation-2 sub-device as its base; both bases have the same members.
struct IDrvHadrel2Shutter : IScanHeadShutterCore<IDrvHadrel2ControllerV1Device> {
protected:
    ~IDrvHadrel2Shutter() = default;
};

#define VARNOK_SHUTTER_INTERFACE(I)                                                                          \
    template <> struct CLComInterface<I> {                                                                   \
        static constexpr const IID& kIid = IID_##I;                                                          \
        static std::span<const platform::com::DispatchEntry> Table();                                        \
    };
VARNOK_SHUTTER_INTERFACE(IDrvKorvathShutterV1)
VARNOK_SHUTTER_INTERFACE(IDrvGorvan4ShutterV1)
VARNOK_SHUTTER_INTERFACE(IDrvHadrel2ShutterV2)
VARNOK_SHUTTER_INTERFACE(IDrvHadrel2Shutter)
#undef VARNOK_SHUTTER_INTERFACE

// Their lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> ScanHeadShutterInterfaceInfos();
