/*
 * Holds the type library descriptions and dispatch tables of the stand's common device interface,
 * its controller and its z-drive. For each interface a member list gives names, ids and VARIANT
 * types, and an entry list maps the same ids and an invoke kind to methods; the two must be kept
 * in step by hand. Each Table() joins the base's entries with the interface's own on first use and
 * returns a view of that lasting vector. The z-drive builds on IDrvSDKDevice, while the controller
 * builds directly on IPhysicalDevice.
 */
#include "automation/core/StandSDKDriverInterfaces.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// These ids start at 300 and the interfaces derived from this one number their own from 400
// (0x190), so the two groups can't collide in a joined table. A new common member must stay clear
// of the derived ranges.
constexpr MemberInfo kDeviceMembers[] = {
    PropertyGet(u"Microscope", 300, VT_DISPATCH),
    PropertyPut(u"Microscope", 300, VT_DISPATCH),
    PropertyGet(u"Microscope_Choices", 301, VT_VARIANT),
    PropertyGet(u"DeviceType", 302, VT_BSTR),
};

// Four entries serve three ids, because 300 is both read and written. Assigning the Microscope
// object is registered as INVOKE_PROPERTYPUT, with no entry for INVOKE_PROPERTYPUTREF.
constexpr DispatchEntry kDeviceEntries[] = {
    DispatchTo<&IDrvSDKDevice::get_Microscope>(300, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKDevice::put_Microscope>(300, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKDevice::get_Microscope_Choices>(301, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKDevice::get_DeviceType>(302, INVOKE_PROPERTYGET),
};

// The _Choices ids don't follow a fixed offset from their property: ConfigFileName is 0x193 with
// choices at 0x197, but Inverse is 0x195 with choices at 0x196. Look an id up here rather than
// computing it. ImageSizeFactor is the one floating-point member and has no choices.
constexpr MemberInfo kControllerMembers[] = {
    PropertyGet(u"ConfigFileName", 0x193, VT_I4),
    PropertyPut(u"ConfigFileName", 0x193, VT_I4),
    PropertyGet(u"ConfigFileName_Choices", 0x197, VT_VARIANT),
    PropertyGet(u"PortName", 0x194, VT_I4),
    PropertyPut(u"PortName", 0x194, VT_I4),
    PropertyGet(u"PortName_Choices", 0x198, VT_VARIANT),
    PropertyGet(u"Inverse", 0x195, VT_I4),
    PropertyPut(u"Inverse", 0x195, VT_I4),
    PropertyGet(u"Inverse_Choices", 0x196, VT_VARIANT),
    PropertyGet(u"ImageSizeFactor", 0x199, VT_R8),
    PropertyPut(u"ImageSizeFactor", 0x199, VT_R8),
    PropertyGet(u"IsTurretMover", 0x19a, VT_I4),
    PropertyPut(u"IsTurretMover", 0x19a, VT_I4),
    PropertyGet(u"IsTurretMover_Choices", 0x19b, VT_VARIANT),
};

// The ids are spelled out, so the order of the lines doesn't determine them; it follows the member
// list to make comparing the two easy. The 14 entries are nine readable ids plus five that can
// also be written.
constexpr DispatchEntry kControllerEntries[] = {
    DispatchTo<&IDrvSDKMicroscopeController::get_ConfigFileName>(0x193, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKMicroscopeController::put_ConfigFileName>(0x193, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKMicroscopeController::get_ConfigFileName_Choices>(0x197, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKMicroscopeController::get_PortName>(0x194, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKMicroscopeController::put_PortName>(0x194, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKMicroscopeController::get_PortName_Choices>(0x198, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKMicroscopeController::get_Inverse>(0x195, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKMicroscopeController::put_Inverse>(0x195, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKMicroscopeController::get_Inverse_Choices>(0x196, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKMicroscopeController::get_ImageSizeFactor>(0x199, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKMicroscopeController::put_ImageSizeFactor>(0x199, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKMicroscopeController::get_IsTurretMover>(0x19a, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKMicroscopeController::put_IsTurretMover>(0x19a, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKMicroscopeController::get_IsTurretMover_Choices>(0x19b, INVOKE_PROPERTYGET),
};

// Positions come in two forms: the PositionDev limits are whole numbers (VT_I4) without a unit
// member, while PositionMax, PositionMin and PositionStepSize are VT_R8, each with a read-only
// _Unit string at the next id. PositionMax at 0x192, for example, has its unit at 0x193.
// ControlMode can only be read.
constexpr MemberInfo kZDriveMembers[] = {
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
    PropertyGet(u"PollPositionFreq", 0x19a, VT_I4),
    PropertyPut(u"PollPositionFreq", 0x19a, VT_I4),
    PropertyGet(u"PollPositionFreq_Unit", 0x19b, VT_BSTR),
    PropertyGet(u"PollThresholdFreq", 0x19c, VT_I4),
    PropertyPut(u"PollThresholdFreq", 0x19c, VT_I4),
    PropertyGet(u"PollThresholdFreq_Unit", 0x19d, VT_BSTR),
};

// The method's parameter has to agree with the VARIANT type in the member list: PositionMax is
// VT_R8 there and double in the interface, PollPositionFreq is VT_I4 and LONG. Changing one type
// means changing the interface, too.
constexpr DispatchEntry kZDriveEntries[] = {
    DispatchTo<&IDrvSDKZDrive::get_PositionDevMax>(0x190, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKZDrive::put_PositionDevMax>(0x190, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKZDrive::get_PositionDevMin>(0x191, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKZDrive::put_PositionDevMin>(0x191, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKZDrive::get_PositionMax>(0x192, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKZDrive::put_PositionMax>(0x192, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKZDrive::get_PositionMax_Unit>(0x193, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKZDrive::get_PositionMin>(0x194, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKZDrive::put_PositionMin>(0x194, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKZDrive::get_PositionMin_Unit>(0x195, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKZDrive::get_PositionStepSize>(0x196, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKZDrive::put_PositionStepSize>(0x196, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKZDrive::get_PositionStepSize_Unit>(0x197, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKZDrive::get_ControlMode>(0x198, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKZDrive::get_ControlMode_Choices>(0x199, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKZDrive::get_PollPositionFreq>(0x19a, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKZDrive::put_PollPositionFreq>(0x19a, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKZDrive::get_PollPositionFreq_Unit>(0x19b, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKZDrive::get_PollThresholdFreq>(0x19c, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKZDrive::put_PollThresholdFreq>(0x19c, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKZDrive::get_PollThresholdFreq_Unit>(0x19d, INVOKE_PROPERTYGET),
};

// The base is IPhysicalDevice and not IDrvSDKDevice, so the controller has no Microscope property.
// This must agree with the C++ base and with the table joined in Table().
const InterfaceInfo kIDrvSDKMicroscopeControllerInterface = {u"IDrvSDKMicroscopeController",
                                                             IID_IDrvSDKMicroscopeController,
                                                             &kIPhysicalDeviceInterface, kControllerMembers};
// Takes the address of a descriptor defined further down; the extern declaration in the header
// makes that possible, and an address is valid before the object is initialized.
const InterfaceInfo kIDrvSDKZDriveInterface = {u"IDrvSDKZDrive", IID_IDrvSDKZDrive, &kIDrvSDKDeviceInterface,
                                               kZDriveMembers};

} // namespace

// Outside the unnamed namespace because descriptors in other source files point to it as their
// base. A const object at namespace scope would normally be local to its file; the extern
// declaration in the included header gives this one external linkage.
const InterfaceInfo kIDrvSDKDeviceInterface = {u"IDrvSDKDevice", IID_IDrvSDKDevice,
                                               &kIPhysicalDeviceInterface, kDeviceMembers};

std::span<const DispatchEntry> CLComInterface<IDrvSDKDevice>::Table() {
    // A static local is initialized once, even when several threads make the first call together.
    // The vector isn't changed afterwards, so spans returned earlier stay valid until the
    // program's statics are destroyed.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kDeviceEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvSDKMicroscopeController>::Table() {
    // Joined with IPhysicalDevice's entries to match the base pointer in the controller's
    // descriptor.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kControllerEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvSDKZDrive>::Table() {
    // Starting from IDrvSDKDevice's joined table brings in IPhysicalDevice's entries as well, so
    // they aren't listed again. The result holds the inherited entries, then ids 300 to 302, then
    // 0x190 to 0x19d.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvSDKDevice>::Table(), kZDriveEntries});
    return table;
}

std::span<const InterfaceInfo* const> StandSDKDriverInterfaceInfos() {
    // IDrvSDKDevice comes before the z-drive that names it as base; keep that order when adding an
    // interface.
    static const InterfaceInfo* const interfaces[] = {
        &kIDrvSDKDeviceInterface, &kIDrvSDKMicroscopeControllerInterface, &kIDrvSDKZDriveInterface};
    return interfaces;
}
