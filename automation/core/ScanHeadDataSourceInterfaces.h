#pragma once
// The dispatch interfaces of the scan-head data source drivers of all three generations, which share
// their one member, the lines per transfer block.

#include "automation/core/Hadrel2DeviceInterfaces.h"
#include "automation/core/LineHeadControllerInterfaces.h"

inline constexpr IID IID_IDrvKorvathScanDataSourceV1 = {
    0x329733EB, 0x66B3, 0x400E, {0xB1, 0x43, 0x71, 0xF0, 0x78, 0x50, 0x17, 0x43}};
inline constexpr IID IID_IDrvGorvan4ScanDataSourceV1 = {
    0xF86B90C9, 0x4326, 0x4204, {0xBB, 0x82, 0x6B, 0xDF, 0xEE, 0xF4, 0xBD, 0x93}};
inline constexpr IID IID_IDrvHadrel2ScanDataSourceV2 = {
    0xBE02653E, 0xE020, 0x41FB, {0x84, 0x81, 0x47, 0x2C, 0xD6, 0xFE, 0x41, 0x79}};
inline constexpr IID IID_IDrvHadrel2ScanDataSource = {
    0x5862B2E0, 0x06E0, 0x4C77, {0x8E, 0xC0, 0x31, 0x18, 0xD4, 0x4B, 0x2A, 0xA1}};

template <class Base> struct IScanHeadDataSource : Base {
    virtual HRESULT get_UpdateLineThreshold(LONG* value) = 0;
    virtual HRESULT put_UpdateLineThreshold(LONG value) = 0;

protected:
    ~IScanHeadDataSource() = default;
};

struct IDrvKorvathScanDataSourceV1 : IScanHeadDataSource<IDrvKorvathControllerV1Device> {
protected:
    ~IDrvKorvathScanDataSourceV1() = default;
};
struct IDrvGorvan4ScanDataSourceV1 : IScanHeadDataSource<IDrvGorvan4ControllerV1Device> {
protected:
    ~IDrvGorvan4ScanDataSourceV1() = default;
};
struct IDrvHadrel2ScanDataSourceV2 : IScanHeadDataSource<IDrvHadrel2ControllerV2Device> {
protected:
    ~IDrvHadrel2ScanDataSourceV2() = default;
};
struct IDrvHadrel2ScanDataSource : IScanHeadDataSource<IDrvHadrel2ControllerV1Device> {
protected:
    ~IDrvHadrel2ScanDataSource() = default;
};

#define VARNOK_DATA_SOURCE_INTERFACE(I)                                                                      \
    template <> struct CLComInterface<I> {                                                                   \
        static constexpr const IID& kIid = IID_##I;                                                          \
        static std::span<const platform::com::DispatchEntry> Table();                                        \
    };
VARNOK_DATA_SOURCE_INTERFACE(IDrvKorvathScanDataSourceV1)
VARNOK_DATA_SOURCE_INTERFACE(IDrvGorvan4ScanDataSourceV1)
VARNOK_DATA_SOURCE_INTERFACE(IDrvHadrel2ScanDataSourceV2)
VARNOK_DATA_SOURCE_INTERFACE(IDrvHadrel2ScanDataSource)
#undef VARNOK_DATA_SOURCE_INTERFACE

// Their lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> ScanHeadDataSourceInterfaceInfos();
