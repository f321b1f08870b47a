#pragma once
// The dispatch interfaces of the scan-head detector drivers: the Korvath, Gorvan4 and Hadrel2 (both
// generations) detectors share their members; the Hadrel2 generation-2 detector adds its short name.

#include "automation/core/DetectorInterfaceMembers.h"
#include "automation/core/LineHeadControllerInterfaces.h"

inline constexpr IID IID_IDrvKorvathDetectorV1 = {
    0xA9C2AC21, 0x8059, 0x43F8, {0x91, 0x87, 0x00, 0x1C, 0x8D, 0x2C, 0x3A, 0x9D}};
inline constexpr IID IID_IDrvGorvan4DetectorV1 = {
    0x178D1088, 0xEDAE, 0x40AA, {0x8A, 0x46, 0xF0, 0x59, 0xEE, 0x8C, 0x1A, 0x66}};
inline constexpr IID IID_IDrvHadrel2DetectorV2 = {
    0x65671413, 0x791F, 0x4C4E, {0x9F, 0x2E, 0x33, 0x89, 0x81, 0xAC, 0xEE, 0x3A}};
inline constexpr IID IID_IDrvHadrel2Detector = {
    0x650C78C2, 0xB0F2, 0x4E20, {0xB2, 0x35, 0x92, 0x29, 0xEC, 0x4B, 0xF3, 0x16}};

struct IDrvKorvathDetectorV1 : IDetectorMembers<IDrvKorvathControllerV1Device> {
protected:
    ~IDrvKorvathDetectorV1() = default;
};
struct IDrvGorvan4DetectorV1 : IDetectorMembers<IDrvGorvan4ControllerV1Device> {
protected:
    ~IDrvGorvan4DetectorV1() = default;
};
struct IDrvHadrel2DetectorV2 : IDetectorMembers<IDrvHadrel2ControllerV2Device> {
    virtual HRESULT get_SecondName(BSTR* name) = 0;
    virtual HRESULT put_SecondName(BSTR name) = 0;

protected:
    ~IDrvHadrel2DetectorV2() = default;
};
struct IDrvHadrel2Detector : IDetectorMembers<IDrvHadrel2ControllerV1Device> {
protected:
    ~IDrvHadrel2Detector() = default;
};

#define VARNOK_DETECTOR_INTERFACE(I)                                                                         \
    template <> struct CLComInterface<I> {                                                                   \
        static constexpr const IID& kIid = IID_##I;                                                          \
        static std::span<const platform::com::DispatchEntry> Table();                                        \
    };
VARNOK_DETECTOR_INTERFACE(IDrvKorvathDetectorV1)
VARNOK_DETECTOR_INTERFACE(IDrvGorvan4DetectorV1)
VARNOK_DETECTOR_INTERFACE(IDrvHadrel2DetectorV2)
VARNOK_DETECTOR_INTERFACE(IDrvHadrel2Detector)
#undef VARNOK_DETECTOR_INTERFACE

// Their lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> ScanHeadDetectorInterfaceInfos();
