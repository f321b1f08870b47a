#pragma once
// What the dispatch interfaces of the scan-head AOTF drivers share: the intensity range, eight laser
// lines with their units and physical channels, and the modulator's kind, at the same dispids in every
// such interface; and the helpers that build their members and dispatch entries.

#include "automation/core/DeviceInterfaces.h"

#include <vector>

inline constexpr LONG kScanHeadAotfLineCount = 8;

template <class Base> struct IScanHeadAotfLines : Base {
    virtual HRESULT get_IntensityMin(LONG* value) = 0;
    virtual HRESULT put_IntensityMin(LONG value) = 0;
    virtual HRESULT get_IntensityMax(LONG* value) = 0;
    virtual HRESULT put_IntensityMax(LONG value) = 0;
    virtual HRESULT get_NumberOfLaserLines(LONG* value) = 0;
    // LaserLine0 ... 7, their units and PhysicalChannel0 ... 7, by line.
    virtual HRESULT get_LaserLineOf(LONG line, LONG* value) = 0;
    virtual HRESULT put_LaserLineOf(LONG line, LONG value) = 0;
    virtual HRESULT get_LaserLineUnitOf(LONG line, BSTR* unit) = 0;
    virtual HRESULT get_PhysicalChannelOf(LONG line, LONG* value) = 0;
    virtual HRESULT put_PhysicalChannelOf(LONG line, LONG value) = 0;
    virtual HRESULT get_Type(LONG* value) = 0;
    virtual HRESULT put_Type(LONG value) = 0;
    virtual HRESULT get_Type_Choices(VARIANT* choices) = 0;

protected:
    ~IScanHeadAotfLines() = default;
};

// The line part's members (0x1F4 to 0x221), then the interface's own.
std::vector<platform::com::MemberInfo>
ScanHeadAotfLineMembers(std::span<const platform::com::MemberInfo> own = {});

namespace scanhead_aotf_detail {
inline constexpr DISPID kLaserLine0 = 0x1f9;
inline constexpr DISPID kLaserLineUnit0 = 0x1fb;
inline constexpr DISPID kPhysicalChannel0 = 0x1fc;
inline constexpr DISPID kLineStep = 5;

template <class I, LONG Line> void AddLineEntries(std::vector<platform::com::DispatchEntry>& entries) {
    using platform::com::DispatchIndexedTo;
    constexpr DISPID step = kLineStep * Line;
    entries.push_back(DispatchIndexedTo<&I::get_LaserLineOf, Line>(kLaserLine0 + step, INVOKE_PROPERTYGET));
    entries.push_back(DispatchIndexedTo<&I::put_LaserLineOf, Line>(kLaserLine0 + step, INVOKE_PROPERTYPUT));
    entries.push_back(
        DispatchIndexedTo<&I::get_LaserLineUnitOf, Line>(kLaserLineUnit0 + step, INVOKE_PROPERTYGET));
    entries.push_back(
        DispatchIndexedTo<&I::get_PhysicalChannelOf, Line>(kPhysicalChannel0 + step, INVOKE_PROPERTYGET));
    entries.push_back(
        DispatchIndexedTo<&I::put_PhysicalChannelOf, Line>(kPhysicalChannel0 + step, INVOKE_PROPERTYPUT));
}

template <class I, LONG... Line>
void AddAllLineEntries(std::vector<platform::com::DispatchEntry>& entries,
                       std::integer_sequence<LONG, Line...>) {
    (AddLineEntries<I, Line>(entries), ...);
}
} // namespace scanhead_aotf_detail

// The dispatch entries of the line part of interface I.
template <class I> std::vector<platform::com::DispatchEntry> ScanHeadAotfLineEntries() {
    using platform::com::DispatchTo;
    std::vector<platform::com::DispatchEntry> entries = {
        DispatchTo<&I::get_IntensityMin>(0x1f4, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_IntensityMin>(0x1f4, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_IntensityMax>(0x1f5, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_IntensityMax>(0x1f5, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_NumberOfLaserLines>(0x1f8, INVOKE_PROPERTYGET),
    };
    scanhead_aotf_detail::AddAllLineEntries<I>(entries,
                                               std::make_integer_sequence<LONG, kScanHeadAotfLineCount>{});
    entries.push_back(DispatchTo<&I::get_Type>(0x220, INVOKE_PROPERTYGET));
    entries.push_back(DispatchTo<&I::put_Type>(0x220, INVOKE_PROPERTYPUT));
    entries.push_back(DispatchTo<&I::get_Type_Choices>(0x221, INVOKE_PROPERTYGET));
    return entries;
}
