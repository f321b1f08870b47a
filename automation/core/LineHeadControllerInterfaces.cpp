/*
 * Builds the dispatch tables and type library descriptions of the line head controllers and their
 * sub-devices. The controller families share one set of basic members, and the V1 interfaces
 * append theirs to it; sub-devices share a much smaller set. The Table functions join entries from
 * the base outwards, while the InterfaceInfo objects express the same layering through parent
 * pointers. Ids and invoke kinds must match between the MemberInfo and DispatchEntry arrays. A
 * record description for the flash data and a lookup by IID complete the file.
 */
#include "automation/core/LineHeadControllerInterfaces.h"

#include <algorithm>

#include "drivers/scanhead/core/KorvathCtrlV1.h"

#include <algorithm>
#include <cstddef>
#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::FieldInfo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;
using platform::com::RecordInfoDesc;

namespace {

// The ids form consecutive blocks so that an interface's joined table has no clashes: the basic
// members take 300 to 311, the V1 members 312 to 317, and the Gorvan4 additions start at 312 + 7 =
// 319. A member added to a block must stay below the start of the next one.
constexpr DISPID kFirst = 300;
constexpr DISPID kV1First = kFirst + 12;
constexpr DISPID kGorvan4First = kV1First + 7;
// Marks a parameter that the caller fills in and the method may change.
constexpr USHORT kInOut = PARAMFLAG_FIN | PARAMFLAG_FOUT;
// A reference to an array of records, the form in which the flash blocks are passed.
constexpr VARTYPE kRecords = VT_BYREF | VT_ARRAY | VT_RECORD;

// Shared by the Korvath and Gorvan4 descriptions, so a change here alters both interfaces.
// Revision and the two _Choices members are the ones without a setter.
constexpr MemberInfo kControllerMembers[] = {
    PropertyGet(u"Controller", kFirst, VT_DISPATCH),
    PropertyPut(u"Controller", kFirst, VT_DISPATCH),
    PropertyGet(u"Controller_Choices", kFirst + 1, VT_VARIANT),
    PropertyGet(u"EthernetVendor", kFirst + 2, VT_BSTR),
    PropertyPut(u"EthernetVendor", kFirst + 2, VT_BSTR),
    PropertyGet(u"EthernetProduct", kFirst + 3, VT_BSTR),
    PropertyPut(u"EthernetProduct", kFirst + 3, VT_BSTR),
    PropertyGet(u"PhaseDevMin", kFirst + 4, VT_I4),
    PropertyPut(u"PhaseDevMin", kFirst + 4, VT_I4),
    PropertyGet(u"PhaseDevMax", kFirst + 5, VT_I4),
    PropertyPut(u"PhaseDevMax", kFirst + 5, VT_I4),
    PropertyGet(u"SpeedDevMin", kFirst + 6, VT_I4),
    PropertyPut(u"SpeedDevMin", kFirst + 6, VT_I4),
    PropertyGet(u"SpeedDevMax", kFirst + 7, VT_I4),
    PropertyPut(u"SpeedDevMax", kFirst + 7, VT_I4),
    PropertyGet(u"Revision", kFirst + 8, VT_BSTR),
    PropertyGet(u"InternalMagnification", kFirst + 9, VT_R8),
    PropertyPut(u"InternalMagnification", kFirst + 9, VT_R8),
    PropertyGet(u"SystemType", kFirst + 10, VT_I4),
    PropertyPut(u"SystemType", kFirst + 10, VT_I4),
    PropertyGet(u"SystemType_Choices", kFirst + 11, VT_VARIANT),
};

// The two methods are described by hand, since PropertyGet and PropertyPut cover only properties.
// The order of the parameters in the list is the order in which a client passes them.
constexpr MemberInfo kControllerV1Members[] = {
    PropertyGet(u"FPGA0_Version", kV1First, VT_I4),
    PropertyGet(u"FPGA1_Version", kV1First + 1, VT_I4),
    PropertyGet(u"FPGA2_Version", kV1First + 2, VT_I4),
    PropertyGet(u"Sequencer_State", kV1First + 3, VT_I4),
    PropertyPut(u"Sequencer_State", kV1First + 3, VT_I4),
    {u"AssignSequencerLine",
     kV1First + 4,
     INVOKE_FUNC,
     {{u"line", VT_I4}, {u"cmd", VT_BSTR}, {u"par1", VT_I4}, {u"par2", VT_I4}, {u"par3", VT_I4}}},
    {u"AssignSequencerRamp",
     kV1First + 5,
     INVOKE_FUNC,
     {{u"chan", VT_I4}, {u"x1", VT_I4}, {u"x2", VT_I4}, {u"y1", VT_I4}, {u"y2", VT_I4}}},
};

// WriteFlashDataBlock and ReadFlashDataBlock take the same parameters.
constexpr MemberInfo FlashBlockMember(const OLECHAR* name, DISPID dispid) {
    // The first three parameters are inputs by value and carry no flags; pVal and ppsa are
    // references that go both ways, so the same description suits reading and writing.
    return {name,
            dispid,
            INVOKE_FUNC,
            {{u"ident", VT_I2},
             {u"Size", VT_I2},
             {u"ver", VT_I2},
             {u"pVal", VT_BYREF | VT_I4, kInOut},
             {u"ppsa", kRecords, kInOut}}};
}

// Response is an output marked as the return value, so a scripting client gets it as the result of
// SendCmd and passes only Command.
constexpr MemberInfo kGorvan4V1Members[] = {
    FlashBlockMember(u"WriteFlashDataBlock", kGorvan4First),
    FlashBlockMember(u"ReadFlashDataBlock", kGorvan4First + 1),
    {u"SendCmd",
     kGorvan4First + 2,
     INVOKE_FUNC,
     {{u"Command", VT_BSTR}, {u"Response", VT_BYREF | VT_BSTR, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL}}},
};

// Ids 300 and 301 repeat those of the controllers. They do not clash, because a sub-device
// interface extends the physical device interface and not a controller interface.
constexpr MemberInfo kDeviceMembers[] = {
    PropertyGet(u"Controller", kFirst, VT_DISPATCH),
    PropertyPut(u"Controller", kFirst, VT_DISPATCH),
    PropertyGet(u"Controller_Choices", kFirst + 1, VT_VARIANT),
};

// The methods are named through ILineHeadController, which lets one array serve both controller
// families. It holds one entry for each line of kControllerMembers.
constexpr DispatchEntry kControllerEntries[] = {
    DispatchTo<&ILineHeadController::get_Controller>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&ILineHeadController::put_Controller>(kFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&ILineHeadController::get_Controller_Choices>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&ILineHeadController::get_EthernetVendor>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&ILineHeadController::put_EthernetVendor>(kFirst + 2, INVOKE_PROPERTYPUT),
    DispatchTo<&ILineHeadController::get_EthernetProduct>(kFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&ILineHeadController::put_EthernetProduct>(kFirst + 3, INVOKE_PROPERTYPUT),
    DispatchTo<&ILineHeadController::get_PhaseDevMin>(kFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&ILineHeadController::put_PhaseDevMin>(kFirst + 4, INVOKE_PROPERTYPUT),
    DispatchTo<&ILineHeadController::get_PhaseDevMax>(kFirst + 5, INVOKE_PROPERTYGET),
    DispatchTo<&ILineHeadController::put_PhaseDevMax>(kFirst + 5, INVOKE_PROPERTYPUT),
    DispatchTo<&ILineHeadController::get_SpeedDevMin>(kFirst + 6, INVOKE_PROPERTYGET),
    DispatchTo<&ILineHeadController::put_SpeedDevMin>(kFirst + 6, INVOKE_PROPERTYPUT),
    DispatchTo<&ILineHeadController::get_SpeedDevMax>(kFirst + 7, INVOKE_PROPERTYGET),
    DispatchTo<&ILineHeadController::put_SpeedDevMax>(kFirst + 7, INVOKE_PROPERTYPUT),
    DispatchTo<&ILineHeadController::get_Revision>(kFirst + 8, INVOKE_PROPERTYGET),
    DispatchTo<&ILineHeadController::get_InternalMagnification>(kFirst + 9, INVOKE_PROPERTYGET),
    DispatchTo<&ILineHeadController::put_InternalMagnification>(kFirst + 9, INVOKE_PROPERTYPUT),
    DispatchTo<&ILineHeadController::get_SystemType>(kFirst + 10, INVOKE_PROPERTYGET),
    DispatchTo<&ILineHeadController::put_SystemType>(kFirst + 10, INVOKE_PROPERTYPUT),
    DispatchTo<&ILineHeadController::get_SystemType_Choices>(kFirst + 11, INVOKE_PROPERTYGET),
};

// Instantiated once for each V1 controller interface, so that the entries name the methods through
// that interface.
template <class I>
constexpr DispatchEntry kControllerV1Entries[] = {
    DispatchTo<&I::get_FPGA0_Version>(kV1First, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_FPGA1_Version>(kV1First + 1, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_FPGA2_Version>(kV1First + 2, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_Sequencer_State>(kV1First + 3, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_Sequencer_State>(kV1First + 3, INVOKE_PROPERTYPUT),
    DispatchTo<&I::AssignSequencerLine>(kV1First + 4, INVOKE_FUNC),
    DispatchTo<&I::AssignSequencerRamp>(kV1First + 5, INVOKE_FUNC),
};

constexpr DispatchEntry kGorvan4V1Entries[] = {
    DispatchTo<&IDrvGorvan4ControllerV1::WriteFlashDataBlock>(kGorvan4First, INVOKE_FUNC),
    DispatchTo<&IDrvGorvan4ControllerV1::ReadFlashDataBlock>(kGorvan4First + 1, INVOKE_FUNC),
    DispatchTo<&IDrvGorvan4ControllerV1::SendCmd>(kGorvan4First + 2, INVOKE_FUNC),
};

// Bound through ILineHeadControllerDevice, so the sub-devices of both families can use the same
// three entries.
constexpr DispatchEntry kDeviceEntries[] = {
    DispatchTo<&ILineHeadControllerDevice::get_Controller>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&ILineHeadControllerDevice::put_Controller>(kFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&ILineHeadControllerDevice::get_Controller_Choices>(kFirst + 1, INVOKE_PROPERTYGET),
};

// The descriptions point to one another as parents, so each base is defined above the interface
// that extends it.
const InterfaceInfo kKorvathController = {u"IDrvKorvathController", IID_IDrvKorvathController,
                                          &kIPhysicalDeviceInterface, kControllerMembers};
const InterfaceInfo kKorvathControllerV1 = {u"IDrvKorvathControllerV1", IID_IDrvKorvathControllerV1,
                                            &kKorvathController, kControllerV1Members};
const InterfaceInfo kGorvan4Controller = {u"IDrvGorvan4Controller", IID_IDrvGorvan4Controller,
                                          &kIPhysicalDeviceInterface, kControllerMembers};
// The parent of the Gorvan4 V1 description is the Gorvan4 controller and not the Korvath V1
// interface, so the V1 members are not inherited and must be listed again: 7 shared lines plus 3
// of its own make 10. The vector has to stay above kGorvan4ControllerV1, because globals of one
// source file are initialised in order and the description takes its members from it.
const std::vector<MemberInfo> kGorvan4V1AllMembers = [] {
    std::vector<MemberInfo> members(std::begin(kControllerV1Members), std::end(kControllerV1Members));
    members.insert(members.end(), std::begin(kGorvan4V1Members), std::end(kGorvan4V1Members));
    return members;
}();
const InterfaceInfo kGorvan4ControllerV1 = {u"IDrvGorvan4ControllerV1", IID_IDrvGorvan4ControllerV1,
                                            &kGorvan4Controller, kGorvan4V1AllMembers};
const InterfaceInfo kKorvathDevice = {u"IDrvKorvathControllerDevice", IID_IDrvKorvathControllerDevice,
                                      &kIPhysicalDeviceInterface, kDeviceMembers};
// The V1 sub-device interfaces add no members, hence the empty list; they differ from their
// parents in name and IID.
const InterfaceInfo kKorvathV1Device = {
    u"IDrvKorvathControllerV1Device", IID_IDrvKorvathControllerV1Device, &kKorvathDevice, {}};
const InterfaceInfo kGorvan4Device = {u"IDrvGorvan4ControllerDevice", IID_IDrvGorvan4ControllerDevice,
                                      &kIPhysicalDeviceInterface, kDeviceMembers};
const InterfaceInfo kGorvan4V1Device = {
    u"IDrvGorvan4ControllerV1Device", IID_IDrvGorvan4ControllerV1Device, &kGorvan4Device, {}};

// The offsets are computed from the struct, so they follow a change in its layout. The variant
// types do not: they must be kept in step with the fields' C++ types by hand.
constexpr FieldInfo kFlashFields[] = {
    {u"nIntValue", VT_I4, ULONG(offsetof(UDT_FLASHDATASTRUCT_VARIABLE, nIntValue))},
    {u"fFloatValue", VT_R4, ULONG(offsetof(UDT_FLASHDATASTRUCT_VARIABLE, fFloatValue))},
    {u"bIsFloatValue", VT_I1, ULONG(offsetof(UDT_FLASHDATASTRUCT_VARIABLE, bIsFloatValue))},
};
// The record is identified by its GUID, and its size includes any padding the compiler puts into
// the struct.
const RecordInfoDesc kFlashRecord = {u"UDT_FLASHDATASTRUCT_VARIABLE", GUID_UDT_FLASHDATASTRUCT_VARIABLE,
                                     ULONG(sizeof(UDT_FLASHDATASTRUCT_VARIABLE)), kFlashFields};

// One table for the four Korvath and Gorvan4 sub-device interfaces, built on the first call and
// kept until the program ends.
std::span<const DispatchEntry> DeviceTable() {
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kDeviceEntries});
    return table;
}

// Returned as it is for the two base controllers and used as the first part of both V1 tables.
std::span<const DispatchEntry> ControllerTable() {
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kControllerEntries});
    return table;
}

} // namespace

std::span<const DispatchEntry> CLComInterface<IDrvKorvathController>::Table() {
    return ControllerTable();
}
std::span<const DispatchEntry> CLComInterface<IDrvGorvan4Controller>::Table() {
    return ControllerTable();
}
// The basic entries come first, then the V1 block, so the table covers ids 300 to 317 after those
// of IPhysicalDevice.
std::span<const DispatchEntry> CLComInterface<IDrvKorvathControllerV1>::Table() {
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({ControllerTable(), kControllerV1Entries<IDrvKorvathControllerV1>});
    return table;
}
// Joins three layers, mirroring the description: the basic and V1 entries, then the flash and
// command methods from 319 on.
std::span<const DispatchEntry> CLComInterface<IDrvGorvan4ControllerV1>::Table() {
    static const std::vector<DispatchEntry> table = platform::com::JoinEntries(
        {ControllerTable(), kControllerV1Entries<IDrvGorvan4ControllerV1>, kGorvan4V1Entries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvKorvathControllerDevice>::Table() {
    return DeviceTable();
}
// The same table as the parent's, since the V1 interface adds only an identity.
std::span<const DispatchEntry> CLComInterface<IDrvKorvathControllerV1Device>::Table() {
    return DeviceTable();
}
std::span<const DispatchEntry> CLComInterface<IDrvGorvan4ControllerDevice>::Table() {
    return DeviceTable();
}
std::span<const DispatchEntry> CLComInterface<IDrvGorvan4ControllerV1Device>::Table() {
    return DeviceTable();
}
// The Hadrel2 sub-device takes its base's table and not DeviceTable, in line with the parent used
// for its description below.
std::span<const DispatchEntry> CLComInterface<IDrvHadrel2ControllerV1Device>::Table() {
    return CLComInterface<IDrvHadrel2ControllerDevice>::Table();
}

// The Hadrel2 description is a local static because its parent pointer comes from a function in
// another source file; fetching it on the first call avoids relying on the order in which files
// initialise their globals. It takes the element at position 0, so the base must remain first in
// that other list.
std::span<const InterfaceInfo* const> LineHeadControllerInterfaceInfos() {
    // The Hadrel2 first generation's sub-device interface extends the Hadrel2 sub-device base, which
    // the Hadrel2 device interfaces' own list holds.
    static const InterfaceInfo hadrel2V1Device = {u"IDrvHadrel2ControllerV1Device",
                                                  IID_IDrvHadrel2ControllerV1Device,
                                                  Hadrel2DeviceInterfaceInfos()[0],
                                                  {}};
    // Each base stands before the interface that extends it, and the pointers refer to objects
    // that live as long as the program.
    static const InterfaceInfo* const interfaces[] = {
        &kKorvathController,   &kKorvathControllerV1, &kGorvan4Controller,
        &kGorvan4ControllerV1, &kKorvathDevice,       &kKorvathV1Device,
        &kGorvan4Device,       &kGorvan4V1Device,     &hadrel2V1Device};
    return interfaces;
}

std::span<const RecordInfoDesc* const> LineHeadControllerRecordInfos() {
    static const RecordInfoDesc* const records[] = {&kFlashRecord};
    return records;
}

// Searches the list from the front and returns the first description with this IID, as a pointer
// to the listed object and not a copy. The list must hold the IID, because the position found is
// dereferenced directly.
const InterfaceInfo* FindInterfaceInfo(std::span<const InterfaceInfo* const> infos, const IID& iid) {
    return *std::find_if(infos.begin(), infos.end(),
                         [&](const InterfaceInfo* info) { return info->iid == iid; });
}
