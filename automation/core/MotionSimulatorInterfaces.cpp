/*
 * Describes four simulator dispatch interfaces in two parallel forms: member rows give a
 * property's name, id and variant type, while entry rows bind the same id and an invoke kind to a
 * getter or setter. The member rows go into type-library records, which
 * MotionSimulatorInterfaceInfos hands out. The entry rows are joined behind the physical device's
 * entries on the first call of each Table(), and the joined table is kept for later calls. A
 * change to a property therefore has to be made in both forms and in the interface's declaration.
 */
#include "automation/core/MotionSimulatorInterfaces.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// Decimal 300. Each of the four interfaces starts its own properties here, so an id has a meaning
// only together with its interface: kFirst + 1 is ActuatorType_Choices on the actuator but OnTime
// on the shutter.
constexpr DISPID kFirst = 0x12c;

// A readable and writable property takes two rows with one id, as GainMin does at 303; a get row
// alone, as for DeviceNumber, makes the property read-only for clients. The variant type is that
// of the value itself and has to match the method's parameter: VT_I4 for LONG, VT_R8 for double,
// VT_BSTR for the unit texts. The ids run without a gap from 300 to 316.
constexpr MemberInfo kActuatorMembers[] = {
    PropertyGet(u"ActuatorType", kFirst, VT_I4),
    PropertyPut(u"ActuatorType", kFirst, VT_I4),
    PropertyGet(u"ActuatorType_Choices", kFirst + 1, VT_VARIANT),
    PropertyGet(u"DeviceNumber", kFirst + 2, VT_I4),
    PropertyGet(u"GainMin", kFirst + 3, VT_I4),
    PropertyPut(u"GainMin", kFirst + 3, VT_I4),
    PropertyGet(u"GainMax", kFirst + 4, VT_I4),
    PropertyPut(u"GainMax", kFirst + 4, VT_I4),
    PropertyGet(u"OffsetMin", kFirst + 5, VT_I4),
    PropertyPut(u"OffsetMin", kFirst + 5, VT_I4),
    PropertyGet(u"OffsetMax", kFirst + 6, VT_I4),
    PropertyPut(u"OffsetMax", kFirst + 6, VT_I4),
    PropertyGet(u"PositionDevMin", kFirst + 7, VT_I4),
    PropertyPut(u"PositionDevMin", kFirst + 7, VT_I4),
    PropertyGet(u"PositionDevMax", kFirst + 8, VT_I4),
    PropertyPut(u"PositionDevMax", kFirst + 8, VT_I4),
    PropertyGet(u"PositionMin", kFirst + 9, VT_R8),
    PropertyPut(u"PositionMin", kFirst + 9, VT_R8),
    PropertyGet(u"PositionMax", kFirst + 10, VT_R8),
    PropertyPut(u"PositionMax", kFirst + 10, VT_R8),
    PropertyGet(u"PositionMin_Unit", kFirst + 11, VT_BSTR),
    PropertyGet(u"PositionMax_Unit", kFirst + 12, VT_BSTR),
    PropertyGet(u"ScanPosDevMin", kFirst + 13, VT_I4),
    PropertyPut(u"ScanPosDevMin", kFirst + 13, VT_I4),
    PropertyGet(u"ScanPosDevMax", kFirst + 14, VT_I4),
    PropertyPut(u"ScanPosDevMax", kFirst + 14, VT_I4),
    PropertyGet(u"DampingDelay", kFirst + 15, VT_I4),
    PropertyPut(u"DampingDelay", kFirst + 15, VT_I4),
    PropertyGet(u"DampingDelay_Unit", kFirst + 16, VT_BSTR),
};

// Id and invoke kind together select the method: a put on 303 reaches put_GainMin, a get on 311
// reaches get_PositionMin_Unit. The method is a template argument, so a misspelt name does not
// compile, but a wrong offset does compile and binds the method to another property's id. Compare
// each offset with the member row of the same name when editing.
constexpr DispatchEntry kActuatorEntries[] = {
    DispatchTo<&IDrvActuatorSimulator::get_ActuatorType>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvActuatorSimulator::put_ActuatorType>(kFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvActuatorSimulator::get_ActuatorType_Choices>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvActuatorSimulator::get_DeviceNumber>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvActuatorSimulator::get_GainMin>(kFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvActuatorSimulator::put_GainMin>(kFirst + 3, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvActuatorSimulator::get_GainMax>(kFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvActuatorSimulator::put_GainMax>(kFirst + 4, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvActuatorSimulator::get_OffsetMin>(kFirst + 5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvActuatorSimulator::put_OffsetMin>(kFirst + 5, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvActuatorSimulator::get_OffsetMax>(kFirst + 6, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvActuatorSimulator::put_OffsetMax>(kFirst + 6, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvActuatorSimulator::get_PositionDevMin>(kFirst + 7, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvActuatorSimulator::put_PositionDevMin>(kFirst + 7, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvActuatorSimulator::get_PositionDevMax>(kFirst + 8, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvActuatorSimulator::put_PositionDevMax>(kFirst + 8, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvActuatorSimulator::get_PositionMin>(kFirst + 9, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvActuatorSimulator::put_PositionMin>(kFirst + 9, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvActuatorSimulator::get_PositionMax>(kFirst + 10, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvActuatorSimulator::put_PositionMax>(kFirst + 10, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvActuatorSimulator::get_PositionMin_Unit>(kFirst + 11, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvActuatorSimulator::get_PositionMax_Unit>(kFirst + 12, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvActuatorSimulator::get_ScanPosDevMin>(kFirst + 13, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvActuatorSimulator::put_ScanPosDevMin>(kFirst + 13, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvActuatorSimulator::get_ScanPosDevMax>(kFirst + 14, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvActuatorSimulator::put_ScanPosDevMax>(kFirst + 14, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvActuatorSimulator::get_DampingDelay>(kFirst + 15, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvActuatorSimulator::put_DampingDelay>(kFirst + 15, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvActuatorSimulator::get_DampingDelay_Unit>(kFirst + 16, INVOKE_PROPERTYGET),
};

// Three read-write longs use ids 300 to 302. Unlike the actuator's DampingDelay, OnTime and
// OffTime have no companion property that names their unit.
constexpr MemberInfo kShutterMembers[] = {
    PropertyGet(u"ShutterNumber", kFirst, VT_I4), PropertyPut(u"ShutterNumber", kFirst, VT_I4),
    PropertyGet(u"OnTime", kFirst + 1, VT_I4),    PropertyPut(u"OnTime", kFirst + 1, VT_I4),
    PropertyGet(u"OffTime", kFirst + 2, VT_I4),   PropertyPut(u"OffTime", kFirst + 2, VT_I4),
};

// Same order as the member rows, so the two tables can be compared row by row; a put on 302
// reaches put_OffTime.
constexpr DispatchEntry kShutterEntries[] = {
    DispatchTo<&IDrvShutterSimulator::get_ShutterNumber>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvShutterSimulator::put_ShutterNumber>(kFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvShutterSimulator::get_OnTime>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvShutterSimulator::put_OnTime>(kFirst + 1, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvShutterSimulator::get_OffTime>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvShutterSimulator::put_OffTime>(kFirst + 2, INVOKE_PROPERTYPUT),
};

// Position has no put row, so clients can read it here but not set it. DeviceNumber is writable,
// whereas the actuator's property of the same name is read-only.
constexpr MemberInfo kMirrorMembers[] = {
    PropertyGet(u"DeviceNumber", kFirst, VT_I4),
    PropertyPut(u"DeviceNumber", kFirst, VT_I4),
    PropertyGet(u"Position", kFirst + 1, VT_I4),
    PropertyGet(u"LogicalChannel", kFirst + 2, VT_I4),
    PropertyPut(u"LogicalChannel", kFirst + 2, VT_I4),
    PropertyGet(u"LogicalChannel_Choices", kFirst + 3, VT_VARIANT),
};

// The rows cover ids 300 to 303. LogicalChannel_Choices has an id of its own, 303, and is not a
// second form of LogicalChannel at 302.
constexpr DispatchEntry kMirrorEntries[] = {
    DispatchTo<&IDrvMirrorDeviceSimulator::get_DeviceNumber>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMirrorDeviceSimulator::put_DeviceNumber>(kFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvMirrorDeviceSimulator::get_Position>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMirrorDeviceSimulator::get_LogicalChannel>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMirrorDeviceSimulator::put_LogicalChannel>(kFirst + 2, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvMirrorDeviceSimulator::get_LogicalChannel_Choices>(kFirst + 3, INVOKE_PROPERTYGET),
};

// A companion property takes the id after its value: AutoWait 301 and its choices 302, PosTimeout
// 303 and its unit 304, Joystick 305 and its choices 306. Companions and ActiveAxes are read-only.
constexpr MemberInfo kStageMembers[] = {
    PropertyGet(u"ActiveAxes", kFirst, VT_I4),
    PropertyGet(u"AutoWait", kFirst + 1, VT_I4),
    PropertyPut(u"AutoWait", kFirst + 1, VT_I4),
    PropertyGet(u"AutoWait_Choices", kFirst + 2, VT_VARIANT),
    PropertyGet(u"PosTimeout", kFirst + 3, VT_I4),
    PropertyPut(u"PosTimeout", kFirst + 3, VT_I4),
    PropertyGet(u"PosTimeout_Unit", kFirst + 4, VT_BSTR),
    PropertyGet(u"Joystick", kFirst + 5, VT_I4),
    PropertyPut(u"Joystick", kFirst + 5, VT_I4),
    PropertyGet(u"Joystick_Choices", kFirst + 6, VT_VARIANT),
};

// A setter added for ActiveAxes would need a row here with kFirst and INVOKE_PROPERTYPUT, besides
// its member row and its declaration.
constexpr DispatchEntry kStageEntries[] = {
    DispatchTo<&IDrvStageControllerSimulator::get_ActiveAxes>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvStageControllerSimulator::get_AutoWait>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvStageControllerSimulator::put_AutoWait>(kFirst + 1, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvStageControllerSimulator::get_AutoWait_Choices>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvStageControllerSimulator::get_PosTimeout>(kFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvStageControllerSimulator::put_PosTimeout>(kFirst + 3, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvStageControllerSimulator::get_PosTimeout_Unit>(kFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvStageControllerSimulator::get_Joystick>(kFirst + 5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvStageControllerSimulator::put_Joystick>(kFirst + 5, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvStageControllerSimulator::get_Joystick_Choices>(kFirst + 6, INVOKE_PROPERTYGET),
};

// A table after the physical device's.
std::vector<DispatchEntry> AfterPhysicalDevice(std::span<const DispatchEntry> own) {
    // The result is a new vector returned by value, so a caller has to store it before handing out
    // a span of it.
    return platform::com::JoinEntries({CLComInterface<IPhysicalDevice>::Table(), own});
}

// The base record is given by address, so it need not be initialized before this one. The same IID
// constant serves this record and CLComInterface's kIid, which keeps the two identities equal.
const InterfaceInfo kActuatorInterface = {u"IDrvActuatorSimulator", IID_IDrvActuatorSimulator,
                                          &kIPhysicalDeviceInterface, kActuatorMembers};
const InterfaceInfo kShutterInterface = {u"IDrvShutterSimulator", IID_IDrvShutterSimulator,
                                         &kIPhysicalDeviceInterface, kShutterMembers};
const InterfaceInfo kMirrorInterface = {u"IDrvMirrorDeviceSimulator", IID_IDrvMirrorDeviceSimulator,
                                        &kIPhysicalDeviceInterface, kMirrorMembers};
const InterfaceInfo kStageInterface = {u"IDrvStageControllerSimulator", IID_IDrvStageControllerSimulator,
                                       &kIPhysicalDeviceInterface, kStageMembers};

} // namespace

std::span<const DispatchEntry> CLComInterface<IDrvActuatorSimulator>::Table() {
    // A local static is initialized once, even when several threads make the first call together.
    // Building it on demand also means that the base's table is asked for at that moment, not
    // during static initialization.
    static const std::vector<DispatchEntry> table = AfterPhysicalDevice(kActuatorEntries);
    // The span refers to the static vector, so it outlives this call, and the vector is const, so
    // the entries a caller holds do not move.
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvShutterSimulator>::Table() {
    // Six own rows follow the base's. Each interface keeps a separate joined table because their
    // ids overlap.
    static const std::vector<DispatchEntry> table = AfterPhysicalDevice(kShutterEntries);
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvMirrorDeviceSimulator>::Table() {
    static const std::vector<DispatchEntry> table = AfterPhysicalDevice(kMirrorEntries);
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvStageControllerSimulator>::Table() {
    // Ten own rows, 300 to 306, follow the base's.
    static const std::vector<DispatchEntry> table = AfterPhysicalDevice(kStageEntries);
    return table;
}

std::span<const InterfaceInfo* const> MotionSimulatorInterfaceInfos() {
    // The records have internal linkage, so this list is how other sources reach them; a new
    // interface's record has to be added here too. The array is static because the returned span
    // only refers to it.
    static const InterfaceInfo* const interfaces[] = {&kActuatorInterface, &kShutterInterface,
                                                      &kMirrorInterface, &kStageInterface};
    return interfaces;
}
