#pragma once
// The dispatch interface of the Gorvan4 AOTF driver: the members every scan-head AOTF interface has.

#include "automation/core/LineHeadControllerInterfaces.h"
#include "automation/core/ScanHeadAotfLines.h"

inline constexpr IID IID_IDrvGorvan4AotfV1 = {
    0x2D9EDD8C, 0xE6FD, 0x11D4, {0x9A, 0xED, 0x00, 0x50, 0xDA, 0x76, 0x99, 0xC5}};

struct IDrvGorvan4AotfV1 : IScanHeadAotfLines<IDrvGorvan4ControllerV1Device> {
protected:
    ~IDrvGorvan4AotfV1() = default;
};

template <> struct CLComInterface<IDrvGorvan4AotfV1> {
    static constexpr const IID& kIid = IID_IDrvGorvan4AotfV1;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Its line of the program's type library.
std::span<const platform::com::InterfaceInfo* const> ScanHeadAotfInterfaceInfos();
