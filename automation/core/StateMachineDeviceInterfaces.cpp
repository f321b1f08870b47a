/*
 * Describes the board's interfaces twice: MemberInfo arrays give names, ids and value types for
 * the type library, and DispatchEntry arrays route an id plus a get or put flag to the C++ method.
 * Table joins a driver's own entries to those of IDrvStateMachineDevice, while the two board
 * generations reuse the base table unchanged. The descriptions are gathered in one SInterfaces
 * object, which StateMachineDeviceInterfaceInfos exposes. Both the joined tables and that object
 * are built on first use and kept in function-local statics, so the returned spans stay valid
 * after the call.
 */
#include "automation/core/StateMachineDeviceInterfaces.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// A property takes one id for both directions, so get and put are two lines with the same number.
// This list has to agree with kShutterEntries below: the compiler does not compare them, and a
// differing id would advertise a property that dispatch routes elsewhere or not at all.
constexpr MemberInfo kShutterMembers[] = {
    PropertyGet(u"ShutterNumber", 0x1f4, VT_I4), PropertyPut(u"ShutterNumber", 0x1f4, VT_I4),
    PropertyGet(u"OnTime", 0x1f5, VT_I4),        PropertyPut(u"OnTime", 0x1f5, VT_I4),
    PropertyGet(u"OffTime", 0x1f6, VT_I4),       PropertyPut(u"OffTime", 0x1f6, VT_I4),
};

// The key of an entry is the id together with the invoke flag. Id 0x1f5 with INVOKE_PROPERTYGET
// reaches get_OnTime, and the same id with INVOKE_PROPERTYPUT reaches put_OnTime.
constexpr DispatchEntry kShutterEntries[] = {
    DispatchTo<&IDrvSMShutter::get_ShutterNumber>(0x1f4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMShutter::put_ShutterNumber>(0x1f4, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMShutter::get_OnTime>(0x1f5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMShutter::put_OnTime>(0x1f5, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMShutter::get_OffTime>(0x1f6, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMShutter::put_OffTime>(0x1f6, INVOKE_PROPERTYPUT),
};

// Max comes before Min here, unlike in the photomultiplier and galvanometer lists, so ids must not
// be copied across by position. The device limits are VT_I4 and the plain limits VT_R8. The two
// _Unit strings have a get line only.
constexpr MemberInfo kPinholeMembers[] = {
    PropertyGet(u"PositionDevMax", 0x1f4, VT_I4),     PropertyPut(u"PositionDevMax", 0x1f4, VT_I4),
    PropertyGet(u"PositionDevMin", 0x1f5, VT_I4),     PropertyPut(u"PositionDevMin", 0x1f5, VT_I4),
    PropertyGet(u"PositionMax", 0x1f6, VT_R8),        PropertyPut(u"PositionMax", 0x1f6, VT_R8),
    PropertyGet(u"PositionMax_Unit", 0x1f7, VT_BSTR), PropertyGet(u"PositionMin", 0x1f8, VT_R8),
    PropertyPut(u"PositionMin", 0x1f8, VT_R8),        PropertyGet(u"PositionMin_Unit", 0x1f9, VT_BSTR),
};

// Ten entries over six ids: four properties with get and put, and two units with get alone. A put
// on 0x1f7 or 0x1f9 therefore finds no entry in this array.
constexpr DispatchEntry kPinholeEntries[] = {
    DispatchTo<&IDrvSMPinhole::get_PositionDevMax>(0x1f4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMPinhole::put_PositionDevMax>(0x1f4, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMPinhole::get_PositionDevMin>(0x1f5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMPinhole::put_PositionDevMin>(0x1f5, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMPinhole::get_PositionMax>(0x1f6, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMPinhole::put_PositionMax>(0x1f6, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMPinhole::get_PositionMax_Unit>(0x1f7, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMPinhole::get_PositionMin>(0x1f8, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMPinhole::put_PositionMin>(0x1f8, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMPinhole::get_PositionMin_Unit>(0x1f9, INVOKE_PROPERTYGET),
};

// Driver ids start again at 0x1f4 in each list, so that number is MotorID here and ShutterNumber
// in the shutter's list. An id has meaning only together with its interface.
constexpr MemberInfo kMotorMembers[] = {
    PropertyGet(u"MotorID", 0x1f4, VT_I4),       PropertyPut(u"MotorID", 0x1f4, VT_I4),
    PropertyGet(u"LowStepTime", 0x1f5, VT_I4),   PropertyPut(u"LowStepTime", 0x1f5, VT_I4),
    PropertyGet(u"StepsFromHome", 0x1f6, VT_I4), PropertyPut(u"StepsFromHome", 0x1f6, VT_I4),
    PropertyGet(u"FastStepTime", 0x1f7, VT_I4),  PropertyPut(u"FastStepTime", 0x1f7, VT_I4),
    PropertyGet(u"HomeSteps", 0x1f8, VT_I4),     PropertyPut(u"HomeSteps", 0x1f8, VT_I4),
    PropertyGet(u"PositionCount", 0x1f9, VT_I4), PropertyPut(u"PositionCount", 0x1f9, VT_I4),
};

// Every motor property is a LONG with both directions, which gives twelve entries for the six ids
// 0x1f4 to 0x1f9.
constexpr DispatchEntry kMotorEntries[] = {
    DispatchTo<&IDrvSMMotor::get_MotorID>(0x1f4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMMotor::put_MotorID>(0x1f4, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMMotor::get_LowStepTime>(0x1f5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMMotor::put_LowStepTime>(0x1f5, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMMotor::get_StepsFromHome>(0x1f6, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMMotor::put_StepsFromHome>(0x1f6, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMMotor::get_FastStepTime>(0x1f7, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMMotor::put_FastStepTime>(0x1f7, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMMotor::get_HomeSteps>(0x1f8, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMMotor::put_HomeSteps>(0x1f8, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMMotor::get_PositionCount>(0x1f9, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMMotor::put_PositionCount>(0x1f9, INVOKE_PROPERTYPUT),
};

// The limits exist in two forms: the DevMin and DevMax values are VT_I4, while the Min and Max
// values are VT_R8 and each have a unit string. The ids are hexadecimal, so 0x1ff is followed by
// 0x200. The VT_ type must match the parameter of the C++ accessor: LONG for VT_I4, double for
// VT_R8, BSTR for VT_BSTR.
constexpr MemberInfo kPmtMembers[] = {
    PropertyGet(u"DetectorNumber", 0x1f4, VT_I4),        PropertyPut(u"DetectorNumber", 0x1f4, VT_I4),
    PropertyGet(u"HighVoltageDevMin", 0x1f5, VT_I4),     PropertyPut(u"HighVoltageDevMin", 0x1f5, VT_I4),
    PropertyGet(u"HighVoltageDevMax", 0x1f6, VT_I4),     PropertyPut(u"HighVoltageDevMax", 0x1f6, VT_I4),
    PropertyGet(u"VideoOffsetDevMin", 0x1f7, VT_I4),     PropertyPut(u"VideoOffsetDevMin", 0x1f7, VT_I4),
    PropertyGet(u"VideoOffsetDevMax", 0x1f8, VT_I4),     PropertyPut(u"VideoOffsetDevMax", 0x1f8, VT_I4),
    PropertyGet(u"HighVoltageMin", 0x1f9, VT_R8),        PropertyPut(u"HighVoltageMin", 0x1f9, VT_R8),
    PropertyGet(u"HighVoltageMax", 0x1fa, VT_R8),        PropertyPut(u"HighVoltageMax", 0x1fa, VT_R8),
    PropertyGet(u"HighVoltageMin_Unit", 0x1fb, VT_BSTR), PropertyGet(u"HighVoltageMax_Unit", 0x1fc, VT_BSTR),
    PropertyGet(u"VideoOffsetMin", 0x1fd, VT_R8),        PropertyPut(u"VideoOffsetMin", 0x1fd, VT_R8),
    PropertyGet(u"VideoOffsetMax", 0x1fe, VT_R8),        PropertyPut(u"VideoOffsetMax", 0x1fe, VT_R8),
    PropertyGet(u"VideoOffsetMin_Unit", 0x1ff, VT_BSTR), PropertyGet(u"VideoOffsetMax_Unit", 0x200, VT_BSTR),
};

// Thirteen ids make 22 entries: nine properties with two directions and four read-only units. A
// new property needs its line or lines here, in kPmtMembers and in IDrvSMPmt.
constexpr DispatchEntry kPmtEntries[] = {
    DispatchTo<&IDrvSMPmt::get_DetectorNumber>(0x1f4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMPmt::put_DetectorNumber>(0x1f4, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMPmt::get_HighVoltageDevMin>(0x1f5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMPmt::put_HighVoltageDevMin>(0x1f5, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMPmt::get_HighVoltageDevMax>(0x1f6, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMPmt::put_HighVoltageDevMax>(0x1f6, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMPmt::get_VideoOffsetDevMin>(0x1f7, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMPmt::put_VideoOffsetDevMin>(0x1f7, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMPmt::get_VideoOffsetDevMax>(0x1f8, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMPmt::put_VideoOffsetDevMax>(0x1f8, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMPmt::get_HighVoltageMin>(0x1f9, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMPmt::put_HighVoltageMin>(0x1f9, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMPmt::get_HighVoltageMax>(0x1fa, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMPmt::put_HighVoltageMax>(0x1fa, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMPmt::get_HighVoltageMin_Unit>(0x1fb, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMPmt::get_HighVoltageMax_Unit>(0x1fc, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMPmt::get_VideoOffsetMin>(0x1fd, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMPmt::put_VideoOffsetMin>(0x1fd, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMPmt::get_VideoOffsetMax>(0x1fe, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMPmt::put_VideoOffsetMax>(0x1fe, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMPmt::get_VideoOffsetMin_Unit>(0x1ff, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMPmt::get_VideoOffsetMax_Unit>(0x200, INVOKE_PROPERTYGET),
};

// The gain limits have no unit property, whereas the offset limits and the damping delay do.
// DampingDelay is a VT_I4 although it carries a unit, so a unit string does not imply a
// floating-point value.
constexpr MemberInfo kGalvoMembers[] = {
    PropertyGet(u"ActuatorNumber", 0x1f4, VT_I4),
    PropertyPut(u"ActuatorNumber", 0x1f4, VT_I4),
    PropertyGet(u"GainDevMin", 0x1f5, VT_I4),
    PropertyPut(u"GainDevMin", 0x1f5, VT_I4),
    PropertyGet(u"GainDevMax", 0x1f6, VT_I4),
    PropertyPut(u"GainDevMax", 0x1f6, VT_I4),
    PropertyGet(u"GainMin", 0x1f7, VT_R8),
    PropertyPut(u"GainMin", 0x1f7, VT_R8),
    PropertyGet(u"GainMax", 0x1f8, VT_R8),
    PropertyPut(u"GainMax", 0x1f8, VT_R8),
    PropertyGet(u"OffsetMin", 0x1f9, VT_R8),
    PropertyPut(u"OffsetMin", 0x1f9, VT_R8),
    PropertyGet(u"OffsetMax", 0x1fa, VT_R8),
    PropertyPut(u"OffsetMax", 0x1fa, VT_R8),
    PropertyGet(u"OffsetDevMin", 0x1fb, VT_I4),
    PropertyPut(u"OffsetDevMin", 0x1fb, VT_I4),
    PropertyGet(u"OffsetDevMax", 0x1fc, VT_I4),
    PropertyPut(u"OffsetDevMax", 0x1fc, VT_I4),
    PropertyGet(u"PositionDevMin", 0x1fd, VT_I4),
    PropertyPut(u"PositionDevMin", 0x1fd, VT_I4),
    PropertyGet(u"PositionDevMax", 0x1fe, VT_I4),
    PropertyPut(u"PositionDevMax", 0x1fe, VT_I4),
    PropertyGet(u"OffsetMin_Unit", 0x1ff, VT_BSTR),
    PropertyGet(u"OffsetMax_Unit", 0x200, VT_BSTR),
    PropertyGet(u"DampingDelay", 0x201, VT_I4),
    PropertyPut(u"DampingDelay", 0x201, VT_I4),
    PropertyGet(u"DampingDelay_Unit", 0x202, VT_BSTR),
};

// Fifteen ids, 0x1f4 to 0x202, make 27 entries, since the three units can only be read. The
// methods are named by member pointer, so a misspelt accessor fails to compile, but a wrong id
// does not.
constexpr DispatchEntry kGalvoEntries[] = {
    DispatchTo<&IDrvSMGalvo::get_ActuatorNumber>(0x1f4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMGalvo::put_ActuatorNumber>(0x1f4, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMGalvo::get_GainDevMin>(0x1f5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMGalvo::put_GainDevMin>(0x1f5, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMGalvo::get_GainDevMax>(0x1f6, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMGalvo::put_GainDevMax>(0x1f6, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMGalvo::get_GainMin>(0x1f7, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMGalvo::put_GainMin>(0x1f7, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMGalvo::get_GainMax>(0x1f8, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMGalvo::put_GainMax>(0x1f8, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMGalvo::get_OffsetMin>(0x1f9, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMGalvo::put_OffsetMin>(0x1f9, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMGalvo::get_OffsetMax>(0x1fa, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMGalvo::put_OffsetMax>(0x1fa, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMGalvo::get_OffsetDevMin>(0x1fb, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMGalvo::put_OffsetDevMin>(0x1fb, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMGalvo::get_OffsetDevMax>(0x1fc, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMGalvo::put_OffsetDevMax>(0x1fc, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMGalvo::get_PositionDevMin>(0x1fd, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMGalvo::put_PositionDevMin>(0x1fd, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMGalvo::get_PositionDevMax>(0x1fe, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMGalvo::put_PositionDevMax>(0x1fe, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMGalvo::get_OffsetMin_Unit>(0x1ff, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMGalvo::get_OffsetMax_Unit>(0x200, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMGalvo::get_DampingDelay>(0x201, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSMGalvo::put_DampingDelay>(0x201, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSMGalvo::get_DampingDelay_Unit>(0x202, INVOKE_PROPERTYGET),
};

template <class I> std::span<const DispatchEntry> BoardDeviceTable(std::span<const DispatchEntry> own) {
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvStateMachineDevice>::Table(), own});
    // The span views the static vector, so callers hold no copy and the vector must not be changed
    // after it is built.
    return table;
}

// The type library descriptions, kept together so that the pointers in all refer to neighbours in
// the same object. A copy of this struct would still point into the original, which is why it is
// used only through the single instance in Interfaces.
struct SInterfaces {
    // Members are initialised in the order of declaration. This vector has to stay above aotf,
    // which is built from it; moved below, it would be read before it exists.
    std::vector<MemberInfo> aotfMembers = ScanHeadAotfLineMembers();
    // The empty member list is intended: what a V1 board offers is described by the base interface
    // that this entry points to.
    InterfaceInfo v1 = {u"IDrvStateMachineV1", IID_IDrvStateMachineV1, &kIDrvStateMachineBaseInterface, {}};
    InterfaceInfo v2 = {u"IDrvStateMachineV2", IID_IDrvStateMachineV2, &kIDrvStateMachineBaseInterface, {}};
    // The drivers name the board device interface as their base, so only their own members are
    // listed. This mirrors Table, which joins the base entries in front of the driver's own.
    InterfaceInfo shutter = {u"IDrvSMShutter", IID_IDrvSMShutter, &kIDrvStateMachineDeviceInterface,
                             kShutterMembers};
    InterfaceInfo pinhole = {u"IDrvSMPinhole", IID_IDrvSMPinhole, &kIDrvStateMachineDeviceInterface,
                             kPinholeMembers};
    InterfaceInfo motor = {u"IDrvSMMotor", IID_IDrvSMMotor, &kIDrvStateMachineDeviceInterface, kMotorMembers};
    InterfaceInfo pmt = {u"IDrvSMPmt", IID_IDrvSMPmt, &kIDrvStateMachineDeviceInterface, kPmtMembers};
    InterfaceInfo galvo = {u"IDrvSMGalvo", IID_IDrvSMGalvo, &kIDrvStateMachineDeviceInterface, kGalvoMembers};
    // The only driver whose members come from a function rather than a constant array, because the
    // AOTF lines are shared through ScanHeadAotfLines.
    InterfaceInfo aotf = {u"IDrvSMAotf", IID_IDrvSMAotf, &kIDrvStateMachineDeviceInterface, aotfMembers};
    // The size is written out. A ninth description needs both a larger size and its address in the
    // list; raising the size alone would leave a null pointer in the span handed to callers.
    const InterfaceInfo* all[8] = {&v1, &v2, &shutter, &pinhole, &motor, &pmt, &galvo, &aotf};
};

const SInterfaces& Interfaces() {
    // Creation waits for the first call, so it does not depend on the order in which globals of
    // different source files are initialised.
    static const SInterfaces interfaces;
    return interfaces;
}

} // namespace

// V1 and V2 add no methods, so both return the base table itself, without a joined copy. They
// differ from each other in IID and type library name.
std::span<const DispatchEntry> CLComInterface<IDrvStateMachineV1>::Table() {
    return CLComInterface<IDrvStateMachineBase>::Table();
}
std::span<const DispatchEntry> CLComInterface<IDrvStateMachineV2>::Table() {
    return CLComInterface<IDrvStateMachineBase>::Table();
}
// The template argument and the entry array must name the same driver. The compiler accepts any
// array here, and a wrong one would send this interface's ids to another driver's methods.
std::span<const DispatchEntry> CLComInterface<IDrvSMShutter>::Table() {
    return BoardDeviceTable<IDrvSMShutter>(kShutterEntries);
}
std::span<const DispatchEntry> CLComInterface<IDrvSMPinhole>::Table() {
    return BoardDeviceTable<IDrvSMPinhole>(kPinholeEntries);
}
std::span<const DispatchEntry> CLComInterface<IDrvSMMotor>::Table() {
    return BoardDeviceTable<IDrvSMMotor>(kMotorEntries);
}
std::span<const DispatchEntry> CLComInterface<IDrvSMPmt>::Table() {
    return BoardDeviceTable<IDrvSMPmt>(kPmtEntries);
}
std::span<const DispatchEntry> CLComInterface<IDrvSMGalvo>::Table() {
    return BoardDeviceTable<IDrvSMGalvo>(kGalvoEntries);
}
std::span<const DispatchEntry> CLComInterface<IDrvSMAotf>::Table() {
    // Kept static so that the entries are generated once and not on every call. The template
    // argument makes the shared AOTF accessors resolve against IDrvSMAotf.
    static const std::vector<DispatchEntry> lines = ScanHeadAotfLineEntries<IDrvSMAotf>();
    // Only the first call reads lines, when the joined table is built; after that the finished
    // table is returned.
    return BoardDeviceTable<IDrvSMAotf>(lines);
}

// The order is that of SInterfaces::all: the two board generations first, then the six drivers.
// The pointers refer to a static object, so callers must not free them.
std::span<const InterfaceInfo* const> StateMachineDeviceInterfaceInfos() {
    return Interfaces().all;
}
