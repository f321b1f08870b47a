/*
 * Describes the laser driver interfaces twice over: MemberInfo arrays give the names and types for
 * the type library, and DispatchEntry arrays bind the same ids to C++ methods. Each Table function
 * puts the parent interface's entries before its own and keeps the joined result for the life of
 * the program. LaserDriverInterfaceInfos hands out the descriptions, whose parent pointers form
 * the inheritance chain. A member's id and invoke kind must agree in both arrays, or a client
 * would look up a name and reach another method.
 */
#include "automation/core/LaserDriverInterfaces.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::JoinEntries;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// IDrvLaser counts its own members from 300 and the tunable lasers from 400, so LaserName is id
// 300 on the one and 400 on the others.
constexpr DISPID kFirst = 0x12c;
constexpr DISPID kSerialFirst = 0x190;

constexpr MemberInfo kLaserMembers[] = {
    PropertyGet(u"LaserName", kFirst, VT_BSTR),
    PropertyPut(u"LaserName", kFirst, VT_BSTR),
};

constexpr DispatchEntry kLaserEntries[] = {
    DispatchTo<&IDrvLaser::get_LaserName>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLaser::put_LaserName>(kFirst, INVOKE_PROPERTYPUT),
};

// A getter and its setter share one id and differ only in the invoke kind: WavelengthMin is 401
// for both. PollFrequency_Unit (404) and AutoWait_Choices (406) have no setter.
constexpr MemberInfo kTunableMembers[] = {
    PropertyGet(u"LaserName", kSerialFirst, VT_BSTR),
    PropertyPut(u"LaserName", kSerialFirst, VT_BSTR),
    PropertyGet(u"WavelengthMin", kSerialFirst + 1, VT_I4),
    PropertyPut(u"WavelengthMin", kSerialFirst + 1, VT_I4),
    PropertyGet(u"WavelengthMax", kSerialFirst + 2, VT_I4),
    PropertyPut(u"WavelengthMax", kSerialFirst + 2, VT_I4),
    PropertyGet(u"PollFrequency", kSerialFirst + 3, VT_I4),
    PropertyPut(u"PollFrequency", kSerialFirst + 3, VT_I4),
    PropertyGet(u"PollFrequency_Unit", kSerialFirst + 4, VT_BSTR),
    PropertyGet(u"AutoWait", kSerialFirst + 5, VT_I4),
    PropertyPut(u"AutoWait", kSerialFirst + 5, VT_I4),
    PropertyGet(u"AutoWait_Choices", kSerialFirst + 6, VT_VARIANT),
};

// The tunable-laser members of interface I.
template <class I>
constexpr DispatchEntry kTunableEntries[] = {
    DispatchTo<&I::get_LaserName>(kSerialFirst, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_LaserName>(kSerialFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_WavelengthMin>(kSerialFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_WavelengthMin>(kSerialFirst + 1, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_WavelengthMax>(kSerialFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_WavelengthMax>(kSerialFirst + 2, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_PollFrequency>(kSerialFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_PollFrequency>(kSerialFirst + 3, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_PollFrequency_Unit>(kSerialFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_AutoWait>(kSerialFirst + 5, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_AutoWait>(kSerialFirst + 5, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_AutoWait_Choices>(kSerialFirst + 6, INVOKE_PROPERTYGET),
};

const InterfaceInfo kLaserInterface = {u"IDrvLaser", IID_IDrvLaser, &kIPhysicalDeviceInterface,
                                       kLaserMembers};
// Both tunable lasers use the same member array; only the name and the IID tell their descriptions
// apart.
const InterfaceInfo kChamaleonInterface = {u"IDrvLaserChamaleon", IID_IDrvLaserChamaleon,
                                           &kIDrvV24DeviceInterface, kTunableMembers};
const InterfaceInfo kMaiTaiInterface = {u"IDrvLaserMaiTai", IID_IDrvLaserMaiTai, &kIDrvV24DeviceInterface,
                                        kTunableMembers};
const InterfaceInfo kMicroControllerV1Interface = {
    u"IDrvMicroControllerV1", IID_IDrvMicroControllerV1, &kIDrvV24MicroControllerBaseInterface, {}};

} // namespace

// The table is built on the first call, so the parent's table is fetched when needed and not
// during the start-up of globals. The returned span stays valid because the vector is static.
std::span<const DispatchEntry> CLComInterface<IDrvLaser>::Table() {
    static const std::vector<DispatchEntry> table =
        JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kLaserEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvLaserChamaleon>::Table() {
    static const std::vector<DispatchEntry> table =
        JoinEntries({CLComInterface<IDrvV24Device>::Table(), kTunableEntries<IDrvLaserChamaleon>});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvLaserMaiTai>::Table() {
    static const std::vector<DispatchEntry> table =
        JoinEntries({CLComInterface<IDrvV24Device>::Table(), kTunableEntries<IDrvLaserMaiTai>});
    return table;
}
// This interface adds no members, so the base's table serves unchanged, matching the empty member
// list in its description.
std::span<const DispatchEntry> CLComInterface<IDrvMicroControllerV1>::Table() {
    return CLComInterface<IDrvV24MicroControllerBase>::Table();
}

std::span<const InterfaceInfo* const> LaserDriverInterfaceInfos() {
    static const InterfaceInfo* const interfaces[] = {&kLaserInterface, &kChamaleonInterface,
                                                      &kMaiTaiInterface, &kMicroControllerV1Interface};
    return interfaces;
}
