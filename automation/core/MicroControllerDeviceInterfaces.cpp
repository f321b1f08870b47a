/*
 * Describes each interface twice: MemberInfo rows give names, DISPIDs and types for the type
 * library, and DispatchEntry rows bind the same DISPIDs to the C++ methods. The descriptions
 * inherit through a base pointer, while the dispatch tables are flat: Table() joins the
 * micro-controller base's entries with the interface's own on the first call and keeps the result.
 * A member added to one list must be added to the other with the same DISPID and invoke kind, or
 * the type library announces a call that the table cannot route.
 */
#include "automation/core/MicroControllerDeviceInterfaces.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::JoinEntries;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// Own members count up from 0x190 (400) in each interface. The ranges may overlap because no table
// joins two of these member sets: 0x190 is DetectorNumber on a photomultiplier, DeviceType on a
// motor and DeviceNumber on a mirror. They must not collide with the ids of the inherited table,
// which is joined in front.
constexpr DISPID kFirst = 0x190;

// The get and put of one property share a DISPID and differ in invoke kind; a property without a
// put row is read-only. Early-bound clients compile these numbers in, so existing ids have to
// stay, and a new member goes after the last one, kFirst + 16 (0x1A0).
constexpr MemberInfo kPmtMembers[] = {
    PropertyGet(u"DetectorNumber", kFirst, VT_I4),
    PropertyPut(u"DetectorNumber", kFirst, VT_I4),
    PropertyGet(u"HighVoltageDevMin", kFirst + 1, VT_I4),
    PropertyGet(u"HighVoltageDevMax", kFirst + 2, VT_I4),
    PropertyGet(u"VideoOffsetDevMin", kFirst + 3, VT_I4),
    PropertyPut(u"VideoOffsetDevMin", kFirst + 3, VT_I4),
    PropertyGet(u"VideoOffsetDevMax", kFirst + 4, VT_I4),
    PropertyPut(u"VideoOffsetDevMax", kFirst + 4, VT_I4),
    PropertyGet(u"HighVoltageMax", kFirst + 5, VT_R8),
    PropertyGet(u"HighVoltageMin", kFirst + 6, VT_R8),
    PropertyGet(u"VideoOffsetMax", kFirst + 7, VT_R8),
    PropertyPut(u"VideoOffsetMax", kFirst + 7, VT_R8),
    PropertyGet(u"VideoOffsetMin", kFirst + 8, VT_R8),
    PropertyPut(u"VideoOffsetMin", kFirst + 8, VT_R8),
    PropertyGet(u"HighVoltageMin_Unit", kFirst + 9, VT_BSTR),
    PropertyGet(u"HighVoltageMax_Unit", kFirst + 10, VT_BSTR),
    PropertyGet(u"VideoOffsetMin_Unit", kFirst + 11, VT_BSTR),
    PropertyGet(u"VideoOffsetMax_Unit", kFirst + 12, VT_BSTR),
    PropertyGet(u"StateMachine", kFirst + 13, VT_DISPATCH),
    PropertyPut(u"StateMachine", kFirst + 13, VT_DISPATCH),
    PropertyGet(u"StateMachine_Choices", kFirst + 14, VT_VARIANT),
    PropertyGet(u"LogicalChannel", kFirst + 15, VT_I4),
    PropertyPut(u"LogicalChannel", kFirst + 15, VT_I4),
    PropertyGet(u"LogicalChannel_Choices", kFirst + 16, VT_VARIANT),
};

// Must mirror kPmtMembers row by row. The Juvet2 interface inherits these methods, so
// &IDrvJuvet2Pmt::get_DetectorNumber names the same Juvet1 member, and both instantiations bind to
// the same methods. The invoke kind has to fit the bound method: a put bound as INVOKE_PROPERTYGET
// would be reached by a read.
template <class I>
constexpr DispatchEntry kPmtEntries[] = {
    DispatchTo<&I::get_DetectorNumber>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_DetectorNumber>(kFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_HighVoltageDevMin>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_HighVoltageDevMax>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_VideoOffsetDevMin>(kFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_VideoOffsetDevMin>(kFirst + 3, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_VideoOffsetDevMax>(kFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_VideoOffsetDevMax>(kFirst + 4, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_HighVoltageMax>(kFirst + 5, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_HighVoltageMin>(kFirst + 6, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_VideoOffsetMax>(kFirst + 7, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_VideoOffsetMax>(kFirst + 7, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_VideoOffsetMin>(kFirst + 8, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_VideoOffsetMin>(kFirst + 8, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_HighVoltageMin_Unit>(kFirst + 9, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_HighVoltageMax_Unit>(kFirst + 10, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_VideoOffsetMin_Unit>(kFirst + 11, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_VideoOffsetMax_Unit>(kFirst + 12, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_StateMachine>(kFirst + 13, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_StateMachine>(kFirst + 13, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_StateMachine_Choices>(kFirst + 14, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_LogicalChannel>(kFirst + 15, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_LogicalChannel>(kFirst + 15, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_LogicalChannel_Choices>(kFirst + 16, INVOKE_PROPERTYGET),
};

// DeviceNumber has no put here, unlike the mirror's property of that name. Own ids run from kFirst
// to kFirst + 8, one for each of the three lens offsets at the end.
constexpr MemberInfo kMotorMembers[] = {
    PropertyGet(u"DeviceType", kFirst, VT_I4),
    PropertyPut(u"DeviceType", kFirst, VT_I4),
    PropertyGet(u"DeviceType_Choices", kFirst + 1, VT_VARIANT),
    PropertyGet(u"DeviceNumber", kFirst + 2, VT_I4),
    PropertyGet(u"PositionMin", kFirst + 3, VT_I4),
    PropertyGet(u"PositionMax", kFirst + 4, VT_I4),
    PropertyGet(u"MotorState", kFirst + 5, VT_BSTR),
    PropertyGet(u"UVLensOffsetPos0", kFirst + 6, VT_I4),
    PropertyPut(u"UVLensOffsetPos0", kFirst + 6, VT_I4),
    PropertyGet(u"UVLensOffsetPos1", kFirst + 7, VT_I4),
    PropertyPut(u"UVLensOffsetPos1", kFirst + 7, VT_I4),
    PropertyGet(u"UVLensOffsetPos2", kFirst + 8, VT_I4),
    PropertyPut(u"UVLensOffsetPos2", kFirst + 8, VT_I4),
};

// A write to UVLensOffsetPos1 arrives as DISPID kFirst + 7 (0x197) with INVOKE_PROPERTYPUT, and
// the invoke kind selects the put row from the two that share the id.
template <class I>
constexpr DispatchEntry kMotorEntries[] = {
    DispatchTo<&I::get_DeviceType>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_DeviceType>(kFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_DeviceType_Choices>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_DeviceNumber>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_PositionMin>(kFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_PositionMax>(kFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_MotorState>(kFirst + 5, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_UVLensOffsetPos0>(kFirst + 6, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_UVLensOffsetPos0>(kFirst + 6, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_UVLensOffsetPos1>(kFirst + 7, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_UVLensOffsetPos1>(kFirst + 7, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_UVLensOffsetPos2>(kFirst + 8, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_UVLensOffsetPos2>(kFirst + 8, INVOKE_PROPERTYPUT),
};

// LogicalChannel is kFirst + 6 here but kFirst + 15 on a photomultiplier. An id therefore means
// something only together with its interface, and a client must not carry one over from the other.
constexpr MemberInfo kMirrorMembers[] = {
    PropertyGet(u"DeviceNumber", kFirst, VT_I4),
    PropertyPut(u"DeviceNumber", kFirst, VT_I4),
    PropertyGet(u"Position", kFirst + 1, VT_I4),
    PropertyGet(u"LeftMotorNumber", kFirst + 2, VT_I4),
    PropertyPut(u"LeftMotorNumber", kFirst + 2, VT_I4),
    PropertyGet(u"RightMotorNumber", kFirst + 3, VT_I4),
    PropertyPut(u"RightMotorNumber", kFirst + 3, VT_I4),
    PropertyGet(u"DeviceStateLeft", kFirst + 4, VT_BSTR),
    PropertyGet(u"DeviceStateRight", kFirst + 5, VT_BSTR),
    PropertyGet(u"LogicalChannel", kFirst + 6, VT_I4),
    PropertyPut(u"LogicalChannel", kFirst + 6, VT_I4),
    PropertyGet(u"LogicalChannel_Choices", kFirst + 7, VT_VARIANT),
};

// Names its interface directly where the other two lists are templates, since only one interface
// uses these entries.
constexpr DispatchEntry kMirrorEntries[] = {
    DispatchTo<&IDrvJuvet2MirrorDevice::get_DeviceNumber>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvJuvet2MirrorDevice::put_DeviceNumber>(kFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvJuvet2MirrorDevice::get_Position>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvJuvet2MirrorDevice::get_LeftMotorNumber>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvJuvet2MirrorDevice::put_LeftMotorNumber>(kFirst + 2, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvJuvet2MirrorDevice::get_RightMotorNumber>(kFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvJuvet2MirrorDevice::put_RightMotorNumber>(kFirst + 3, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvJuvet2MirrorDevice::get_DeviceStateLeft>(kFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvJuvet2MirrorDevice::get_DeviceStateRight>(kFirst + 5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvJuvet2MirrorDevice::get_LogicalChannel>(kFirst + 6, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvJuvet2MirrorDevice::put_LogicalChannel>(kFirst + 6, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvJuvet2MirrorDevice::get_LogicalChannel_Choices>(kFirst + 7, INVOKE_PROPERTYGET),
};

// Only the address of the base description is stored, so it does not matter which source file's
// objects are initialized first.
const InterfaceInfo kJuvet1PmtInterface = {u"IDrvJuvet1Pmt", IID_IDrvJuvet1Pmt,
                                           &kMicroControllerDeviceInterface, kPmtMembers};
// The member list is empty because the photomultiplier members are reached through the base
// pointer; giving kPmtMembers again would describe each of them twice.
const InterfaceInfo kJuvet2PmtInterface = {u"IDrvJuvet2Pmt", IID_IDrvJuvet2Pmt, &kJuvet1PmtInterface, {}};
const InterfaceInfo kJuvet1MotorInterface = {u"IDrvJuvet1Motor", IID_IDrvJuvet1Motor,
                                             &kMicroControllerDeviceInterface, kMotorMembers};
// Empty for the same reason: the motor members come from kJuvet1MotorInterface.
const InterfaceInfo kJuvet2MotorInterface = {
    u"IDrvJuvet2Motor", IID_IDrvJuvet2Motor, &kJuvet1MotorInterface, {}};
// Hangs directly under the micro-controller base, with no Juvet1 mirror in between.
const InterfaceInfo kJuvet2MirrorInterface = {u"IDrvJuvet2MirrorDevice", IID_IDrvJuvet2MirrorDevice,
                                              &kMicroControllerDeviceInterface, kMirrorMembers};

} // namespace

// The vector is a function-local static: the first call builds it, C++ makes that thread-safe, and
// it lasts until the program ends, so the returned span stays valid. Building on demand also lets
// this call the base's Table() without depending on initialization order between source files.
std::span<const DispatchEntry> CLComInterface<IDrvJuvet1Pmt>::Table() {
    static const std::vector<DispatchEntry> table =
        JoinEntries({CLComInterface<IDrvMicroControllerDevice>::Table(), kPmtEntries<IDrvJuvet1Pmt>});
    return table;
}
// Joins the micro-controller table and not the Juvet1 photomultiplier's, because kPmtEntries
// already brings in all the photomultiplier members. Starting from the Juvet1 table would put each
// of their DISPIDs in twice.
std::span<const DispatchEntry> CLComInterface<IDrvJuvet2Pmt>::Table() {
    static const std::vector<DispatchEntry> table =
        JoinEntries({CLComInterface<IDrvMicroControllerDevice>::Table(), kPmtEntries<IDrvJuvet2Pmt>});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvJuvet1Motor>::Table() {
    static const std::vector<DispatchEntry> table =
        JoinEntries({CLComInterface<IDrvMicroControllerDevice>::Table(), kMotorEntries<IDrvJuvet1Motor>});
    return table;
}
// As with the photomultipliers, starts from the common base so that the motor entries appear once.
std::span<const DispatchEntry> CLComInterface<IDrvJuvet2Motor>::Table() {
    static const std::vector<DispatchEntry> table =
        JoinEntries({CLComInterface<IDrvMicroControllerDevice>::Table(), kMotorEntries<IDrvJuvet2Motor>});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvJuvet2MirrorDevice>::Table() {
    static const std::vector<DispatchEntry> table =
        JoinEntries({CLComInterface<IDrvMicroControllerDevice>::Table(), kMirrorEntries});
    return table;
}

// The descriptions above are in an unnamed namespace, so this list is the only way other code
// reaches them; a new interface must be added here. Each Juvet1 entry stands before the Juvet2
// entry that builds on it. The common micro-controller base is not part of this group. The array
// is static because the returned span only points at it.
std::span<const InterfaceInfo* const> MicroControllerDeviceInterfaceInfos() {
    static const InterfaceInfo* const interfaces[] = {&kJuvet1PmtInterface, &kJuvet2PmtInterface,
                                                      &kJuvet1MotorInterface, &kJuvet2MotorInterface,
                                                      &kJuvet2MirrorInterface};
    return interfaces;
}
