#include "automation/core/ScanHeadShutterInterfaces.h"

#include <utility>
#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchIndexedTo;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

constexpr DISPID kShutterNumber = 0x1f4;
constexpr DISPID kFirstChannel = 0x1f6;
// The channel interfaces keep OnTime and OffTime after the eight channels and their choices.
constexpr DISPID kChannelTimes = kFirstChannel + 2 * kScanHeadShutterChannelCount;
constexpr DISPID kCoreTimes = 0x1f6;

struct SChannelNames {
    const OLECHAR* channel;
    const OLECHAR* choices;
};
constexpr SChannelNames kChannelNames[kScanHeadShutterChannelCount] = {
    {u"PhysicalChannel_1", u"PhysicalChannel_1_Choices"},
    {u"PhysicalChannel_2", u"PhysicalChannel_2_Choices"},
    {u"PhysicalChannel_3", u"PhysicalChannel_3_Choices"},
    {u"PhysicalChannel_4", u"PhysicalChannel_4_Choices"},
    {u"PhysicalChannel_5", u"PhysicalChannel_5_Choices"},
    {u"PhysicalChannel_6", u"PhysicalChannel_6_Choices"},
    {u"PhysicalChannel_7", u"PhysicalChannel_7_Choices"},
    {u"PhysicalChannel_8", u"PhysicalChannel_8_Choices"},
};

std::vector<MemberInfo> Members(bool withChannels) {
    std::vector<MemberInfo> members = {
        PropertyGet(u"ShutterNumber", kShutterNumber, VT_I4),
        PropertyPut(u"ShutterNumber", kShutterNumber, VT_I4),
        PropertyGet(u"ShutterNumber_Choices", kShutterNumber + 1, VT_VARIANT),
    };
    DISPID times = kCoreTimes;
    if (withChannels) {
        for (LONG index = 0; index < kScanHeadShutterChannelCount; ++index) {
            const DISPID dispid = kFirstChannel + 2 * index;
            members.push_back(PropertyGet(kChannelNames[index].channel, dispid, VT_I4));
            members.push_back(PropertyPut(kChannelNames[index].channel, dispid, VT_I4));
            members.push_back(PropertyGet(kChannelNames[index].choices, dispid + 1, VT_VARIANT));
        }
        times = kChannelTimes;
    }
    members.push_back(PropertyGet(u"OnTime", times, VT_I4));
    members.push_back(PropertyPut(u"OnTime", times, VT_I4));
    members.push_back(PropertyGet(u"OffTime", times + 1, VT_I4));
    members.push_back(PropertyPut(u"OffTime", times + 1, VT_I4));
    return members;
}

template <class I> std::vector<DispatchEntry> CoreEntries(DISPID times) {
    return {
        DispatchTo<&I::get_ShutterNumber>(kShutterNumber, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_ShutterNumber>(kShutterNumber, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_ShutterNumber_Choices>(kShutterNumber + 1, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_OnTime>(times, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_OnTime>(times, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_OffTime>(times + 1, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_OffTime>(times + 1, INVOKE_PROPERTYPUT),
    };
}

template <class I, LONG Index> void AddChannelEntries(std::vector<DispatchEntry>& entries) {
    constexpr DISPID dispid = kFirstChannel + 2 * Index;
    entries.push_back(DispatchIndexedTo<&I::get_PhysicalChannelOf, Index>(dispid, INVOKE_PROPERTYGET));
    entries.push_back(DispatchIndexedTo<&I::put_PhysicalChannelOf, Index>(dispid, INVOKE_PROPERTYPUT));
    entries.push_back(
        DispatchIndexedTo<&I::get_PhysicalChannelChoicesOf, Index>(dispid + 1, INVOKE_PROPERTYGET));
}

template <class I, LONG... Index>
std::vector<DispatchEntry> ChannelEntries(std::integer_sequence<LONG, Index...>) {
    std::vector<DispatchEntry> entries = CoreEntries<I>(kChannelTimes);
    (AddChannelEntries<I, Index>(entries), ...);
    return entries;
}

template <class I, class Base> std::span<const DispatchEntry> ChannelShutterTable() {
    static const std::vector<DispatchEntry> own =
        ChannelEntries<I>(std::make_integer_sequence<LONG, kScanHeadShutterChannelCount>{});
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<Base>::Table(), own});
    return table;
}

struct SInterfaces {
    std::vector<MemberInfo> channelMembers = Members(true);
    std::vector<MemberInfo> coreMembers = Members(false);
    InterfaceInfo korvath = {
        u"IDrvKorvathShutterV1", IID_IDrvKorvathShutterV1,
        FindInterfaceInfo(LineHeadControllerInterfaceInfos(), IID_IDrvKorvathControllerV1Device),
        channelMembers};
    InterfaceInfo gorvan4 = {
        u"IDrvGorvan4ShutterV1", IID_IDrvGorvan4ShutterV1,
        FindInterfaceInfo(LineHeadControllerInterfaceInfos(), IID_IDrvGorvan4ControllerV1Device),
        channelMembers};
    InterfaceInfo hadrel2V2 = {
        u"IDrvHadrel2ShutterV2", IID_IDrvHadrel2ShutterV2,
        FindInterfaceInfo(Hadrel2DeviceInterfaceInfos(), IID_IDrvHadrel2ControllerV2Device), channelMembers};
    InterfaceInfo hadrel2 = {
        u"IDrvHadrel2Shutter", IID_IDrvHadrel2Shutter,
        FindInterfaceInfo(Hadrel2DeviceInterfaceInfos(), IID_IDrvHadrel2ControllerV2Device), coreMembers};
    const InterfaceInfo* all[4] = {&korvath, &gorvan4, &hadrel2V2, &hadrel2};
};

} // namespace

std::span<const DispatchEntry> CLComInterface<IDrvKorvathShutterV1>::Table() {
    return ChannelShutterTable<IDrvKorvathShutterV1, IDrvKorvathControllerV1Device>();
}
std::span<const DispatchEntry> CLComInterface<IDrvGorvan4ShutterV1>::Table() {
    return ChannelShutterTable<IDrvGorvan4ShutterV1, IDrvGorvan4ControllerV1Device>();
}
std::span<const DispatchEntry> CLComInterface<IDrvHadrel2ShutterV2>::Table() {
    return ChannelShutterTable<IDrvHadrel2ShutterV2, IDrvHadrel2ControllerV2Device>();
}
std::span<const DispatchEntry> CLComInterface<IDrvHadrel2Shutter>::Table() {
    static const std::vector<DispatchEntry> own = CoreEntries<IDrvHadrel2Shutter>(kCoreTimes);
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvHadrel2ControllerV1Device>::Table(), own});
    return table;
}

std::span<const InterfaceInfo* const> ScanHeadShutterInterfaceInfos() {
    static const SInterfaces interfaces;
    return interfaces.all;
}
