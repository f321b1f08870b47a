/*
 * Supplies the dispatch tables and type-library descriptions for the transports, the USB board and
 * its device, the PIO interface and the state machine base. Member lists and entry lists run in
 * parallel and agree only through their ids, which are written as offsets from two constants. The
 * socket and SCSI interfaces share one block of common members, joined in after their own. Joined
 * tables and member lists are built on first use and then kept, so the spans and pointers handed
 * out stay valid for the life of the program.
 */
#include "automation/core/TransportInterfaces.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// First id of an interface's own members. The lists built on it overlap freely, because each
// belongs to a different interface.
constexpr DISPID kFirst = 0x12c;
// Equals kFirst + 4, which leaves a medium the four ids 0x12c to 0x12f. A fifth own member at
// kFirst + 4 would collide with TransferTimeout.
constexpr DISPID kCommon = 0x130;

// Takes the eight ids 0x130 to 0x137 in the socket and SCSI interfaces alike, so a client finds
// Logging at 0x134 on both. A further common member cannot simply take kCommon + 8, because the
// socket interface uses that id for ImgHostName.
constexpr MemberInfo kCommonMembers[] = {
    PropertyGet(u"TransferTimeout", kCommon, VT_I4),
    PropertyPut(u"TransferTimeout", kCommon, VT_I4),
    PropertyGet(u"TransferTimeout_Unit", kCommon + 1, VT_BSTR),
    PropertyGet(u"LogFilePathRelative", kCommon + 2, VT_BSTR),
    PropertyPut(u"LogFilePathRelative", kCommon + 2, VT_BSTR),
    PropertyGet(u"LogFileName", kCommon + 3, VT_BSTR),
    PropertyPut(u"LogFileName", kCommon + 3, VT_BSTR),
    PropertyGet(u"Logging", kCommon + 4, VT_I4),
    PropertyPut(u"Logging", kCommon + 4, VT_I4),
    PropertyGet(u"Logging_Choices", kCommon + 5, VT_VARIANT),
    PropertyGet(u"LogFileLimit", kCommon + 6, VT_I4),
    PropertyPut(u"LogFileLimit", kCommon + 6, VT_I4),
    PropertyGet(u"LogFileLimit_Unit", kCommon + 7, VT_BSTR),
};

// Fills the medium's range exactly: Protocol_Choices at kFirst + 3 is 0x12f, the last id before
// the common block.
constexpr MemberInfo kSocketMembers[] = {
    PropertyGet(u"HostName", kFirst, VT_BSTR),
    PropertyPut(u"HostName", kFirst, VT_BSTR),
    PropertyGet(u"PortNum", kFirst + 1, VT_I4),
    PropertyPut(u"PortNum", kFirst + 1, VT_I4),
    PropertyGet(u"Protocol", kFirst + 2, VT_I4),
    PropertyPut(u"Protocol", kFirst + 2, VT_I4),
    PropertyGet(u"Protocol_Choices", kFirst + 3, VT_VARIANT),
};

// Kept apart from the other socket members so that it can be placed after the common block, where
// its id 0x138 belongs.
constexpr MemberInfo kImgHostMembers[] = {
    PropertyGet(u"ImgHostName", kCommon + 8, VT_BSTR),
    PropertyPut(u"ImgHostName", kCommon + 8, VT_BSTR),
};

// Three writable strings and the read-only Revision use up the four ids, again ending at 0x12f.
constexpr MemberInfo kScsiMembers[] = {
    PropertyGet(u"AspiDLLName", kFirst, VT_BSTR),     PropertyPut(u"AspiDLLName", kFirst, VT_BSTR),
    PropertyGet(u"SCSIVendor", kFirst + 1, VT_BSTR),  PropertyPut(u"SCSIVendor", kFirst + 1, VT_BSTR),
    PropertyGet(u"SCSIProduct", kFirst + 2, VT_BSTR), PropertyPut(u"SCSIProduct", kFirst + 2, VT_BSTR),
    PropertyGet(u"Revision", kFirst + 3, VT_BSTR),
};

// Does not take part in the common block: it has its own logging members under other ids, and its
// range runs to kFirst + 7, or 0x133. Here 0x130 is Logging, while on a socket it is
// TransferTimeout, so an id must not be carried from one interface to the other.
constexpr MemberInfo kUsbBoardMembers[] = {
    PropertyGet(u"OverlappedMode", kFirst, VT_I4),
    PropertyPut(u"OverlappedMode", kFirst, VT_I4),
    PropertyGet(u"OverlappedMode_Choices", kFirst + 1, VT_VARIANT),
    PropertyGet(u"LogFilePathRelative", kFirst + 2, VT_BSTR),
    PropertyPut(u"LogFilePathRelative", kFirst + 2, VT_BSTR),
    PropertyGet(u"LogFileName", kFirst + 3, VT_BSTR),
    PropertyPut(u"LogFileName", kFirst + 3, VT_BSTR),
    PropertyGet(u"Logging", kFirst + 4, VT_I4),
    PropertyPut(u"Logging", kFirst + 4, VT_I4),
    PropertyGet(u"Logging_Choices", kFirst + 5, VT_VARIANT),
    {u"Init", kFirst + 6, INVOKE_FUNC, {}},
    {u"DeInit", kFirst + 7, INVOKE_FUNC, {}},
};

// The port is an object property, passed as a dispatch pointer, with its choices in a separate
// read-only variant. The timeout has a unit string of its own, as in the common block.
constexpr MemberInfo kUsbDeviceMembers[] = {
    PropertyGet(u"Juvet16UsbPort", kFirst, VT_DISPATCH),
    PropertyPut(u"Juvet16UsbPort", kFirst, VT_DISPATCH),
    PropertyGet(u"Juvet16UsbPort_Choices", kFirst + 1, VT_VARIANT),
    PropertyGet(u"Timeout", kFirst + 2, VT_I4),
    PropertyPut(u"Timeout", kFirst + 2, VT_I4),
    PropertyGet(u"TimeOut_Unit", kFirst + 3, VT_BSTR),
};

// Bound through IDrvScanHeadTransport, the interface that declares these methods, so that one
// array can serve both the socket and the SCSI table. It has to match kCommonMembers row by row:
// 13 rows for eight ids, five of which can also be written.
constexpr DispatchEntry kCommonEntries[] = {
    DispatchTo<&IDrvScanHeadTransport::get_TransferTimeout>(kCommon, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvScanHeadTransport::put_TransferTimeout>(kCommon, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvScanHeadTransport::get_TransferTimeout_Unit>(kCommon + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvScanHeadTransport::get_LogFilePathRelative>(kCommon + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvScanHeadTransport::put_LogFilePathRelative>(kCommon + 2, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvScanHeadTransport::get_LogFileName>(kCommon + 3, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvScanHeadTransport::put_LogFileName>(kCommon + 3, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvScanHeadTransport::get_Logging>(kCommon + 4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvScanHeadTransport::put_Logging>(kCommon + 4, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvScanHeadTransport::get_Logging_Choices>(kCommon + 5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvScanHeadTransport::get_LogFileLimit>(kCommon + 6, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvScanHeadTransport::put_LogFileLimit>(kCommon + 6, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvScanHeadTransport::get_LogFileLimit_Unit>(kCommon + 7, INVOKE_PROPERTYGET),
};

// Includes the ImgHostName rows directly, although their id lies behind the common block. The
// member lists keep them apart because order matters there; in this array 0x138 simply follows
// 0x12f.
constexpr DispatchEntry kSocketEntries[] = {
    DispatchTo<&IDrvSocketControllerV1::get_HostName>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSocketControllerV1::put_HostName>(kFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSocketControllerV1::get_PortNum>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSocketControllerV1::put_PortNum>(kFirst + 1, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSocketControllerV1::get_Protocol>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSocketControllerV1::put_Protocol>(kFirst + 2, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSocketControllerV1::get_Protocol_Choices>(kFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSocketControllerV1::get_ImgHostName>(kCommon + 8, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSocketControllerV1::put_ImgHostName>(kCommon + 8, INVOKE_PROPERTYPUT),
};

// The Revision row is a read only, in keeping with its single row in the member list.
constexpr DispatchEntry kScsiEntries[] = {
    DispatchTo<&IDrvSCSIControllerV1::get_AspiDLLName>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSCSIControllerV1::put_AspiDLLName>(kFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSCSIControllerV1::get_SCSIVendor>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSCSIControllerV1::put_SCSIVendor>(kFirst + 1, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSCSIControllerV1::get_SCSIProduct>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSCSIControllerV1::put_SCSIProduct>(kFirst + 2, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSCSIControllerV1::get_Revision>(kFirst + 3, INVOKE_PROPERTYGET),
};

// Init and DeInit are methods, so their rows carry INVOKE_FUNC and have no read or write partner.
// The other ten rows are property accessors.
constexpr DispatchEntry kUsbBoardEntries[] = {
    DispatchTo<&IDrvJuvet16USB::get_OverlappedMode>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvJuvet16USB::put_OverlappedMode>(kFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvJuvet16USB::get_OverlappedMode_Choices>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvJuvet16USB::get_LogFilePathRelative>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvJuvet16USB::put_LogFilePathRelative>(kFirst + 2, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvJuvet16USB::get_LogFileName>(kFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvJuvet16USB::put_LogFileName>(kFirst + 3, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvJuvet16USB::get_Logging>(kFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvJuvet16USB::put_Logging>(kFirst + 4, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvJuvet16USB::get_Logging_Choices>(kFirst + 5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvJuvet16USB::Init>(kFirst + 6, INVOKE_FUNC),
    DispatchTo<&IDrvJuvet16USB::DeInit>(kFirst + 7, INVOKE_FUNC),
};

// Six rows for four ids; only the port and the timeout can be written.
constexpr DispatchEntry kUsbDeviceEntries[] = {
    DispatchTo<&IDrvJuvet16USBDevice::get_Juvet16UsbPort>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvJuvet16USBDevice::put_Juvet16UsbPort>(kFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvJuvet16USBDevice::get_Juvet16UsbPort_Choices>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvJuvet16USBDevice::get_Timeout>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvJuvet16USBDevice::put_Timeout>(kFirst + 2, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvJuvet16USBDevice::get_TimeOut_Unit>(kFirst + 3, INVOKE_PROPERTYGET),
};

// The ids have gaps: offsets 5, 7 and 11 to 14 are not used. They are written out one by one for
// this reason, and closing a gap would renumber members for existing clients.
// InternalMagnification, for instance, is at 0x12c + 15 = 0x13b.
constexpr MemberInfo kStateMachineMembers[] = {
    PropertyGet(u"PIOInterface", kFirst, VT_DISPATCH),
    PropertyPut(u"PIOInterface", kFirst, VT_DISPATCH),
    PropertyGet(u"PIOInterface_Choices", kFirst + 1, VT_VARIANT),
    PropertyGet(u"LockTimeout", kFirst + 2, VT_I4),
    PropertyPut(u"LockTimeout", kFirst + 2, VT_I4),
    PropertyGet(u"LockTimeout_Unit", kFirst + 3, VT_BSTR),
    PropertyGet(u"SpeedDevMin", kFirst + 4, VT_I4),
    PropertyPut(u"SpeedDevMin", kFirst + 4, VT_I4),
    PropertyGet(u"SpeedDevMax", kFirst + 6, VT_I4),
    PropertyPut(u"SpeedDevMax", kFirst + 6, VT_I4),
    PropertyGet(u"Revision", kFirst + 8, VT_BSTR),
    PropertyGet(u"PhaseDevMin", kFirst + 9, VT_I4),
    PropertyPut(u"PhaseDevMin", kFirst + 9, VT_I4),
    PropertyGet(u"PhaseDevMax", kFirst + 10, VT_I4),
    PropertyPut(u"PhaseDevMax", kFirst + 10, VT_I4),
    PropertyGet(u"InternalMagnification", kFirst + 15, VT_R8),
    PropertyPut(u"InternalMagnification", kFirst + 15, VT_R8),
};

// Repeats the gaps of the member list, so a call with an id such as 0x131 (offset 5) finds no row
// among these.
constexpr DispatchEntry kStateMachineEntries[] = {
    DispatchTo<&IDrvStateMachineBase::get_PIOInterface>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvStateMachineBase::put_PIOInterface>(kFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvStateMachineBase::get_PIOInterface_Choices>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvStateMachineBase::get_LockTimeout>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvStateMachineBase::put_LockTimeout>(kFirst + 2, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvStateMachineBase::get_LockTimeout_Unit>(kFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvStateMachineBase::get_SpeedDevMin>(kFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvStateMachineBase::put_SpeedDevMin>(kFirst + 4, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvStateMachineBase::get_SpeedDevMax>(kFirst + 6, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvStateMachineBase::put_SpeedDevMax>(kFirst + 6, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvStateMachineBase::get_Revision>(kFirst + 8, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvStateMachineBase::get_PhaseDevMin>(kFirst + 9, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvStateMachineBase::put_PhaseDevMin>(kFirst + 9, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvStateMachineBase::get_PhaseDevMax>(kFirst + 10, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvStateMachineBase::put_PhaseDevMax>(kFirst + 10, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvStateMachineBase::get_InternalMagnification>(kFirst + 15, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvStateMachineBase::put_InternalMagnification>(kFirst + 15, INVOKE_PROPERTYPUT),
};

// The medium's own members, then the common ones and what follows them, in dispid order.
std::vector<MemberInfo> MembersOf(std::initializer_list<std::span<const MemberInfo>> parts) {
    // Copies the rows into one new vector, so the spans passed in need to live only for the
    // duration of the call.
    std::vector<MemberInfo> members;
    // Keeps the order of the parts and of the rows inside them; neither sorting nor a check for
    // duplicate ids takes place, so the caller must pass the parts in id order. An empty part adds
    // nothing. For the socket this gives 7 + 13 + 2 = 22 rows.
    for (const auto part : parts)
        members.insert(members.end(), part.begin(), part.end());
    return members;
}

} // namespace

std::span<const DispatchEntry> CLComInterface<IDrvSocketControllerV1>::Table() {
    // Made once, on the first call, so the physical device's table is fetched when it is needed
    // and not during start-up. The common rows have to be joined in here, as neither
    // kSocketEntries nor the physical device's part stands in for them.
    static const std::vector<DispatchEntry> table = platform::com::JoinEntries(
        {CLComInterface<IPhysicalDevice>::Table(), kSocketEntries, kCommonEntries});
    // Hands out a view into the static vector, which is not modified afterwards.
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvCypressUSBController>::Table() {
    // The Cypress interface has the socket's members under the same ids, so it shares the table
    // itself and not a copy. A change to the socket rows therefore changes this interface too.
    return CLComInterface<IDrvSocketControllerV1>::Table();
}
std::span<const DispatchEntry> CLComInterface<IDrvSCSIControllerV1>::Table() {
    // Combines the same way as the socket table but with the SCSI rows in the range 0x12c to
    // 0x12f; the common rows are the very same array.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kScsiEntries, kCommonEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvJuvet16USB>::Table() {
    // Leaves out kCommonEntries on purpose of the ids: the board's own rows already use 0x130 to
    // 0x133, which the common rows would claim a second time.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kUsbBoardEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvJuvet16USBDevice>::Table() {
    // Only the physical device's rows and the six own ones; the transfer and logging members of
    // the transports are not part of this interface.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kUsbDeviceEntries});
    return table;
}

std::span<const DispatchEntry> CLComInterface<IDrvPIO24>::Table() {
    // Adds no rows of its own, so the base table serves unchanged. Its description further down
    // has an empty member list to match; a first own member would need a joined table as in the
    // other functions.
    return CLComInterface<IPhysicalDevice>::Table();
}
std::span<const DispatchEntry> CLComInterface<IDrvStateMachineBase>::Table() {
    // The own ids reach up to 0x13b and cross the range of the common block, which is harmless as
    // long as those rows are not joined in here.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kStateMachineEntries});
    return table;
}
// Built straight from a constant array, with no joined vector to wait for, so it can stand outside
// the function that lists the descriptions.
const InterfaceInfo kIDrvJuvet16USBDeviceInterface = {u"IDrvJuvet16USBDevice", IID_IDrvJuvet16USBDevice,
                                                      &kIPhysicalDeviceInterface, kUsbDeviceMembers};
// Names the same base, the physical device, as the joined table above; the two have to be changed
// together.
const InterfaceInfo kIDrvStateMachineBaseInterface = {u"IDrvStateMachineBase", IID_IDrvStateMachineBase,
                                                      &kIPhysicalDeviceInterface, kStateMachineMembers};

std::span<const InterfaceInfo* const> TransportInterfaceInfos() {
    // The vectors come before the descriptions that are initialized from them, and local statics
    // are initialized in the order in which control reaches them. The three parts are passed in id
    // order: 0x12c to 0x12f, 0x130 to 0x137, then 0x138.
    static const std::vector<MemberInfo> socketMembers =
        MembersOf({kSocketMembers, kCommonMembers, kImgHostMembers});
    // Gives 7 + 13 = 20 rows; there is no image host part, so the list ends with the common block.
    static const std::vector<MemberInfo> scsiMembers = MembersOf({kScsiMembers, kCommonMembers});
    static const InterfaceInfo socket = {u"IDrvSocketControllerV1", IID_IDrvSocketControllerV1,
                                         &kIPhysicalDeviceInterface, socketMembers};
    // Shares the socket's member list but has its own name and IID, so clients see two interfaces
    // with equal members.
    static const InterfaceInfo cypress = {u"IDrvCypressUSBController", IID_IDrvCypressUSBController,
                                          &kIPhysicalDeviceInterface, socketMembers};
    static const InterfaceInfo scsi = {u"IDrvSCSIControllerV1", IID_IDrvSCSIControllerV1,
                                       &kIPhysicalDeviceInterface, scsiMembers};
    static const InterfaceInfo usbBoard = {u"IDrvJuvet16USB", IID_IDrvJuvet16USB, &kIPhysicalDeviceInterface,
                                           kUsbBoardMembers};
    // The empty list says that nothing is added to the physical device's members.
    static const InterfaceInfo pio24 = {u"IDrvPIO24", IID_IDrvPIO24, &kIPhysicalDeviceInterface, {}};
    // Holds addresses of objects with static lifetime, so the pointers outlast the call. The order
    // of the array is the order in which callers receive the descriptions, and an interface left
    // out of it is not reported by this function.
    static const InterfaceInfo* const interfaces[] = {&socket,
                                                      &cypress,
                                                      &scsi,
                                                      &usbBoard,
                                                      &kIDrvJuvet16USBDeviceInterface,
                                                      &pio24,
                                                      &kIDrvStateMachineBaseInterface};
    return interfaces;
}
