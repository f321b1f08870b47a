/*
 * Describes the tube and tube-optics driver interfaces for the type library and maps their
 * dispatch ids to methods. Both extend IDrvSDKDevice, so their tables begin with its entries and
 * continue with their own, numbered from 400. The member list and the entry list of an interface
 * repeat the same ids and must be edited together. Tables and descriptors are function-local
 * statics, which keeps the returned spans valid after the call.
 */
#include "automation/core/StandSDKTubeInterfaces.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// ActiveExitCount and PollSensorFreq are the only members with a PropertyPut; ActiveExits is a
// read-only string although the count beside it can be set.
constexpr MemberInfo kTubeMembers[] = {
    PropertyGet(u"ControlMode", 400, VT_I4),     PropertyGet(u"ControlMode_Choices", 401, VT_VARIANT),
    PropertyGet(u"ActiveExitCount", 402, VT_I4), PropertyPut(u"ActiveExitCount", 402, VT_I4),
    PropertyGet(u"ActiveExits", 403, VT_BSTR),   PropertyGet(u"PollSensorFreq", 404, VT_I4),
    PropertyPut(u"PollSensorFreq", 404, VT_I4),  PropertyGet(u"PollSensorFreq_Unit", 405, VT_BSTR),
    PropertyGet(u"IsSimulated", 406, VT_I4),     PropertyGet(u"IsSimulated_Choices", 407, VT_VARIANT),
};

// Ten entries for eight ids: 402 and 404 occur once for reading and once for writing.
constexpr DispatchEntry kTubeEntries[] = {
    DispatchTo<&IDrvSDKTube::get_ControlMode>(400, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTube::get_ControlMode_Choices>(401, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTube::get_ActiveExitCount>(402, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTube::put_ActiveExitCount>(402, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKTube::get_ActiveExits>(403, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTube::get_PollSensorFreq>(404, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTube::put_PollSensorFreq>(404, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKTube::get_PollSensorFreq_Unit>(405, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTube::get_IsSimulated>(406, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTube::get_IsSimulated_Choices>(407, INVOKE_PROPERTYGET),
};

// The numbers overlap with the tube's but mean other things: 404 is PollSensorFreq there and
// ScanMag_Choices here, 406 is IsSimulated there and IsSimulated_Choices here. An id is therefore
// meaningful only together with its interface.
constexpr MemberInfo kTubeOpticMembers[] = {
    PropertyGet(u"ControlMode", 400, VT_I4),
    PropertyGet(u"ControlMode_Choices", 401, VT_VARIANT),
    PropertyGet(u"VariousMagnificationCount", 402, VT_I4),
    PropertyPut(u"VariousMagnificationCount", 402, VT_I4),
    PropertyGet(u"ScanMag", 403, VT_I4),
    PropertyPut(u"ScanMag", 403, VT_I4),
    PropertyGet(u"ScanMag_Choices", 404, VT_VARIANT),
    PropertyGet(u"IsSimulated", 405, VT_I4),
    PropertyGet(u"IsSimulated_Choices", 406, VT_VARIANT),
};

// The overlap with the tube's ids does no harm, as these entries go into a table of their own and
// the two are never joined.
constexpr DispatchEntry kTubeOpticEntries[] = {
    DispatchTo<&IDrvSDKTubeOptic::get_ControlMode>(400, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTubeOptic::get_ControlMode_Choices>(401, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTubeOptic::get_VariousMagnificationCount>(402, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTubeOptic::put_VariousMagnificationCount>(402, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKTubeOptic::get_ScanMag>(403, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTubeOptic::put_ScanMag>(403, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKTubeOptic::get_ScanMag_Choices>(404, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTubeOptic::get_IsSimulated>(405, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTubeOptic::get_IsSimulated_Choices>(406, INVOKE_PROPERTYGET),
};

} // namespace

std::span<const DispatchEntry> CLComInterface<IDrvSDKTube>::Table() {
    // The base's ids 300 to 302 lie below the tube's 400 to 407, so neither hides the other.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvSDKDevice>::Table(), kTubeEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvSDKTubeOptic>::Table() {
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvSDKDevice>::Table(), kTubeOpticEntries});
    return table;
}

std::span<const InterfaceInfo* const> StandSDKTubeInterfaceInfos() {
    // The descriptors must be static like the array below, since the caller gets pointers to them.
    static const InterfaceInfo tube = {u"IDrvSDKTube", IID_IDrvSDKTube, &kIDrvSDKDeviceInterface,
                                       kTubeMembers};
    static const InterfaceInfo tubeOptic = {u"IDrvSDKTubeOptic", IID_IDrvSDKTubeOptic,
                                            &kIDrvSDKDeviceInterface, kTubeOpticMembers};
    // Both share a base that is described elsewhere, so it isn't listed here and their order
    // relative to each other doesn't matter.
    static const InterfaceInfo* const interfaces[] = {&tube, &tubeOptic};
    return interfaces;
}
