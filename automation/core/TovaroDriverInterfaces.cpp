/*
 * Supplies the type-library descriptions and the dispatch tables of six driver interfaces. For an
 * interface, a member list states names, ids and types, and a parallel entry list binds the same
 * ids to the accessor methods. The description points to its base's description, while the table
 * function joins the base's table with the interface's own entries, so both routes must name the
 * same base. Tables are built on first use and kept for the life of the program. The descriptions
 * leave the file through one function, as pointers.
 */
#include "automation/core/TovaroDriverInterfaces.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::JoinEntries;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// A readable and writable property takes two rows with one id; the invoke kind tells them apart.
// Here 0x190 stands for both the read and the write of SlotCount.
constexpr MemberInfo kZTurretActuatorMembers[] = {
    PropertyGet(u"SlotCount", 0x190, VT_I4),
    PropertyPut(u"SlotCount", 0x190, VT_I4),
};

// The id and kind in a row must repeat those of the member list above, since a caller that learns
// 0x190 from the type library has it looked up here.
constexpr DispatchEntry kZTurretActuatorEntries[] = {
    DispatchTo<&IDrvZTurretActuator::get_SlotCount>(0x190, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvZTurretActuator::put_SlotCount>(0x190, INVOKE_PROPERTYPUT),
};

// SlotCount is listed again because this interface extends IDrvV24Device and not the first
// actuator interface, so nothing is inherited from there. The device limits are whole numbers
// (VT_I4), while PosMin, PosMax and StepSize are doubles (VT_R8). Version has no write row.
constexpr MemberInfo kZTurretActuator2Members[] = {
    PropertyGet(u"SlotCount", 0x190, VT_I4), PropertyPut(u"SlotCount", 0x190, VT_I4),
    PropertyGet(u"Version", 0x191, VT_BSTR), PropertyGet(u"PosDevMax", 0x192, VT_I4),
    PropertyPut(u"PosDevMax", 0x192, VT_I4), PropertyGet(u"PosDevMin", 0x193, VT_I4),
    PropertyPut(u"PosDevMin", 0x193, VT_I4), PropertyGet(u"PosMin", 0x194, VT_R8),
    PropertyPut(u"PosMin", 0x194, VT_R8),    PropertyGet(u"PosMax", 0x195, VT_R8),
    PropertyPut(u"PosMax", 0x195, VT_R8),    PropertyGet(u"StepSize", 0x196, VT_R8),
    PropertyPut(u"StepSize", 0x196, VT_R8),
};

// Seven ids, 0x190 to 0x196, give 13 rows: seven reads and six writes, as Version is read-only.
// The maximum comes first for the device limits (0x192, 0x193) but the minimum comes first for the
// positions (0x194, 0x195), so take care when copying rows.
constexpr DispatchEntry kZTurretActuator2Entries[] = {
    DispatchTo<&IDrvZTurretActuator2::get_SlotCount>(0x190, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvZTurretActuator2::put_SlotCount>(0x190, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvZTurretActuator2::get_Version>(0x191, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvZTurretActuator2::get_PosDevMax>(0x192, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvZTurretActuator2::put_PosDevMax>(0x192, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvZTurretActuator2::get_PosDevMin>(0x193, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvZTurretActuator2::put_PosDevMin>(0x193, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvZTurretActuator2::get_PosMin>(0x194, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvZTurretActuator2::put_PosMin>(0x194, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvZTurretActuator2::get_PosMax>(0x195, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvZTurretActuator2::put_PosMax>(0x195, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvZTurretActuator2::get_StepSize>(0x196, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvZTurretActuator2::put_StepSize>(0x196, INVOKE_PROPERTYPUT),
};

// These ids start at 0x12c, below the 0x190 at which the z-drive and turret lists begin. The two
// derived interfaces join these rows with their own, so a new id here must stay clear of theirs.
constexpr MemberInfo kTovaroDeviceMembers[] = {
    PropertyGet(u"Microscope", 0x12c, VT_DISPATCH),
    PropertyPut(u"Microscope", 0x12c, VT_DISPATCH),
    PropertyGet(u"Microscope_Choices", 0x12d, VT_VARIANT),
};

// The rows bind to the methods of the common interface and reach the z-drive and the turret
// through their joined tables; neither repeats them.
constexpr DispatchEntry kTovaroDeviceEntries[] = {
    DispatchTo<&IDrvTovaroDevice::get_Microscope>(0x12c, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroDevice::put_Microscope>(0x12c, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvTovaroDevice::get_Microscope_Choices>(0x12d, INVOKE_PROPERTYGET),
};

// The _Choices members have ids of their own and are read-only variants next to the number they
// belong to: Type is 0x190 and Type_Choices 0x191. Inserting a member in the middle would shift
// the ids that clients may already have bound, so a new one belongs after 0x197.
constexpr MemberInfo kTovaroMicroscopeControllerMembers[] = {
    PropertyGet(u"Type", 0x190, VT_I4),
    PropertyPut(u"Type", 0x190, VT_I4),
    PropertyGet(u"Type_Choices", 0x191, VT_VARIANT),
    PropertyGet(u"VersionInfo", 0x192, VT_BSTR),
    PropertyGet(u"Inverse", 0x193, VT_I4),
    PropertyPut(u"Inverse", 0x193, VT_I4),
    PropertyGet(u"Inverse_Choices", 0x194, VT_VARIANT),
    PropertyGet(u"ImageSizeFactor", 0x195, VT_R8),
    PropertyPut(u"ImageSizeFactor", 0x195, VT_R8),
    PropertyGet(u"IsTurretMover", 0x196, VT_I4),
    PropertyPut(u"IsTurretMover", 0x196, VT_I4),
    PropertyGet(u"IsTurretMover_Choices", 0x197, VT_VARIANT),
};

// Eight ids give 12 rows, since only Type, Inverse, ImageSizeFactor and IsTurretMover have a write
// row.
constexpr DispatchEntry kTovaroMicroscopeControllerEntries[] = {
    DispatchTo<&IDrvTovaroMicroscopeController::get_Type>(0x190, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroMicroscopeController::put_Type>(0x190, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvTovaroMicroscopeController::get_Type_Choices>(0x191, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroMicroscopeController::get_VersionInfo>(0x192, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroMicroscopeController::get_Inverse>(0x193, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroMicroscopeController::put_Inverse>(0x193, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvTovaroMicroscopeController::get_Inverse_Choices>(0x194, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroMicroscopeController::get_ImageSizeFactor>(0x195, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroMicroscopeController::put_ImageSizeFactor>(0x195, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvTovaroMicroscopeController::get_IsTurretMover>(0x196, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroMicroscopeController::put_IsTurretMover>(0x196, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvTovaroMicroscopeController::get_IsTurretMover_Choices>(0x197, INVOKE_PROPERTYGET),
};

// The _Unit members are separate read-only strings, so a client reads a limit and its unit in two
// calls, for example 0x192 and then 0x193. The device limits at 0x190 and 0x191 have no unit
// member. ControlMode can only be read, whereas DevelopmentMode can also be written.
constexpr MemberInfo kTovaroZDriveMembers[] = {
    PropertyGet(u"PositionDevMax", 0x190, VT_I4),
    PropertyPut(u"PositionDevMax", 0x190, VT_I4),
    PropertyGet(u"PositionDevMin", 0x191, VT_I4),
    PropertyPut(u"PositionDevMin", 0x191, VT_I4),
    PropertyGet(u"PositionMax", 0x192, VT_R8),
    PropertyPut(u"PositionMax", 0x192, VT_R8),
    PropertyGet(u"PositionMax_Unit", 0x193, VT_BSTR),
    PropertyGet(u"PositionMin", 0x194, VT_R8),
    PropertyPut(u"PositionMin", 0x194, VT_R8),
    PropertyGet(u"PositionMin_Unit", 0x195, VT_BSTR),
    PropertyGet(u"PositionStepSize", 0x196, VT_R8),
    PropertyPut(u"PositionStepSize", 0x196, VT_R8),
    PropertyGet(u"PositionStepSize_Unit", 0x197, VT_BSTR),
    PropertyGet(u"ControlMode", 0x198, VT_I4),
    PropertyGet(u"ControlMode_Choices", 0x199, VT_VARIANT),
    PropertyGet(u"DevelopmentMode", 0x19a, VT_I4),
    PropertyPut(u"DevelopmentMode", 0x19a, VT_I4),
    PropertyGet(u"DevelopmentMode_Choices", 0x19b, VT_VARIANT),
};

// Twelve ids, 0x190 to 0x19b, with six writable properties make 18 rows, the same number as in the
// member list; comparing the two counts is a quick check after an edit.
constexpr DispatchEntry kTovaroZDriveEntries[] = {
    DispatchTo<&IDrvTovaroZDrive::get_PositionDevMax>(0x190, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroZDrive::put_PositionDevMax>(0x190, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvTovaroZDrive::get_PositionDevMin>(0x191, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroZDrive::put_PositionDevMin>(0x191, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvTovaroZDrive::get_PositionMax>(0x192, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroZDrive::put_PositionMax>(0x192, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvTovaroZDrive::get_PositionMax_Unit>(0x193, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroZDrive::get_PositionMin>(0x194, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroZDrive::put_PositionMin>(0x194, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvTovaroZDrive::get_PositionMin_Unit>(0x195, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroZDrive::get_PositionStepSize>(0x196, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroZDrive::put_PositionStepSize>(0x196, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvTovaroZDrive::get_PositionStepSize_Unit>(0x197, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroZDrive::get_ControlMode>(0x198, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroZDrive::get_ControlMode_Choices>(0x199, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroZDrive::get_DevelopmentMode>(0x19a, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroZDrive::put_DevelopmentMode>(0x19a, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvTovaroZDrive::get_DevelopmentMode_Choices>(0x19b, INVOKE_PROPERTYGET),
};

// The ids overlap the z-drive's, which does no harm because the two lists never enter the same
// table: 0x191 is ControlMode here and PositionDevMin there.
constexpr MemberInfo kTovaroTurretMembers[] = {
    PropertyGet(u"SlotCount", 0x190, VT_I4),
    PropertyPut(u"SlotCount", 0x190, VT_I4),
    PropertyGet(u"ControlMode", 0x191, VT_I4),
    PropertyGet(u"ControlMode_Choices", 0x192, VT_VARIANT),
};

// A write to ControlMode finds no row among these, as the interface has no put method for it.
constexpr DispatchEntry kTovaroTurretEntries[] = {
    DispatchTo<&IDrvTovaroTurret::get_SlotCount>(0x190, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroTurret::put_SlotCount>(0x190, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvTovaroTurret::get_ControlMode>(0x191, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvTovaroTurret::get_ControlMode_Choices>(0x192, INVOKE_PROPERTYGET),
};

// Only the address of the base description is taken, so it does not matter whether that object,
// defined elsewhere, has been initialized yet.
const InterfaceInfo kIDrvZTurretActuatorInterface = {u"IDrvZTurretActuator", IID_IDrvZTurretActuator,
                                                     &kIDrvV24DeviceInterface, kZTurretActuatorMembers};
const InterfaceInfo kIDrvZTurretActuator2Interface = {u"IDrvZTurretActuator2", IID_IDrvZTurretActuator2,
                                                      &kIDrvV24DeviceInterface, kZTurretActuator2Members};
// Has to stand before the z-drive and turret descriptions, which take its address as their base.
const InterfaceInfo kIDrvTovaroDeviceInterface = {u"IDrvTovaroDevice", IID_IDrvTovaroDevice,
                                                  &kIPhysicalDeviceInterface, kTovaroDeviceMembers};
// The controller hangs below the serial device description and not below IDrvTovaroDevice; it has
// no Microscope property of its own.
const InterfaceInfo kIDrvTovaroMicroscopeControllerInterface = {
    u"IDrvTovaroMicroscopeController", IID_IDrvTovaroMicroscopeController, &kIDrvV24DeviceInterface,
    kTovaroMicroscopeControllerMembers};
const InterfaceInfo kIDrvTovaroZDriveInterface = {u"IDrvTovaroZDrive", IID_IDrvTovaroZDrive,
                                                  &kIDrvTovaroDeviceInterface, kTovaroZDriveMembers};
const InterfaceInfo kIDrvTovaroTurretInterface = {u"IDrvTovaroTurret", IID_IDrvTovaroTurret,
                                                  &kIDrvTovaroDeviceInterface, kTovaroTurretMembers};

} // namespace

std::span<const DispatchEntry> CLComInterface<IDrvZTurretActuator>::Table() {
    // Built on the first call, which lets the base table be fetched through its function without
    // depending on the start-up order of the source files. The language makes this initialization
    // happen once, even with concurrent first calls.
    static const std::vector<DispatchEntry> table =
        JoinEntries({CLComInterface<IDrvV24Device>::Table(), kZTurretActuatorEntries});
    // The span looks into the static vector, which is not changed after it is built, so callers
    // may keep it.
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvZTurretActuator2>::Table() {
    // Joins the serial device's table directly; the first actuator's rows must not be added too,
    // or 0x190 would be there twice.
    static const std::vector<DispatchEntry> table =
        JoinEntries({CLComInterface<IDrvV24Device>::Table(), kZTurretActuator2Entries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvTovaroDevice>::Table() {
    static const std::vector<DispatchEntry> table =
        JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kTovaroDeviceEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvTovaroMicroscopeController>::Table() {
    static const std::vector<DispatchEntry> table =
        JoinEntries({CLComInterface<IDrvV24Device>::Table(), kTovaroMicroscopeControllerEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvTovaroZDrive>::Table() {
    // The base table is itself a joined one, so this table holds three levels: the physical
    // device, the Microscope rows and the z-drive's rows.
    static const std::vector<DispatchEntry> table =
        JoinEntries({CLComInterface<IDrvTovaroDevice>::Table(), kTovaroZDriveEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvTovaroTurret>::Table() {
    // Follows the same three levels as the z-drive, which is how 0x12c also works on a turret.
    static const std::vector<DispatchEntry> table =
        JoinEntries({CLComInterface<IDrvTovaroDevice>::Table(), kTovaroTurretEntries});
    return table;
}

std::span<const InterfaceInfo* const> TovaroDriverInterfaceInfos() {
    // IDrvTovaroDevice must stay ahead of the z-drive and the turret, which are derived from it. A
    // new interface has to be entered here as well, or its description does not leave this file.
    static const InterfaceInfo* const interfaces[] = {
        &kIDrvZTurretActuatorInterface, &kIDrvZTurretActuator2Interface,
        &kIDrvTovaroDeviceInterface,    &kIDrvTovaroMicroscopeControllerInterface,
        &kIDrvTovaroZDriveInterface,    &kIDrvTovaroTurretInterface};
    return interfaces;
}
