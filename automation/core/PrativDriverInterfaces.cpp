/*
 * Supplies the dispatch tables and type library descriptions of the Prativ controller, its devices
 * and the z-drive. Member lists give name, ID and variant type; entry lists lead the same ID and
 * invoke kind to an interface method, and the two have to be changed together. The position
 * modules share a common block of members, which is joined at compile time with what a module
 * adds. The Table functions then put the base interface's entries in front at run time, on first
 * use. The z-drive differs from the rest in that its base is IDrvSDKDevice, whose description is
 * fetched from another list.
 */
#include "automation/core/PrativDriverInterfaces.h"

#include <array>
#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// The IDs run from 400 to 411 with 403 and 407 left out. Clients may hold on to numeric IDs, so
// the gaps should not be closed by renumbering.
constexpr MemberInfo kControllerMembers[] = {
    PropertyGet(u"Type", 400, VT_I4),
    PropertyPut(u"Type", 400, VT_I4),
    PropertyGet(u"Type_Choices", 401, VT_VARIANT),
    PropertyGet(u"VersionInfo", 402, VT_BSTR),
    PropertyGet(u"PortName", 404, VT_I4),
    PropertyPut(u"PortName", 404, VT_I4),
    PropertyGet(u"Inverse", 405, VT_I4),
    PropertyPut(u"Inverse", 405, VT_I4),
    PropertyGet(u"Inverse_Choices", 406, VT_VARIANT),
    PropertyGet(u"PortName_Choices", 408, VT_VARIANT),
    PropertyGet(u"ImageSizeFactor", 409, VT_R8),
    PropertyPut(u"ImageSizeFactor", 409, VT_R8),
    PropertyGet(u"IsTurretMover", 410, VT_I4),
    PropertyPut(u"IsTurretMover", 410, VT_I4),
    PropertyGet(u"IsTurretMover_Choices", 411, VT_VARIANT),
};

// Follows kControllerMembers line by line, which makes the two easy to compare. A put line there
// without a put entry here would announce a writable property that this table cannot set.
constexpr DispatchEntry kControllerEntries[] = {
    DispatchTo<&IDrvPrativController::get_Type>(400, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativController::put_Type>(400, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPrativController::get_Type_Choices>(401, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativController::get_VersionInfo>(402, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativController::get_PortName>(404, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativController::put_PortName>(404, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPrativController::get_Inverse>(405, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativController::put_Inverse>(405, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPrativController::get_Inverse_Choices>(406, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativController::get_PortName_Choices>(408, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativController::get_ImageSizeFactor>(409, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativController::put_ImageSizeFactor>(409, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPrativController::get_IsTurretMover>(410, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativController::put_IsTurretMover>(410, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPrativController::get_IsTurretMover_Choices>(411, INVOKE_PROPERTYGET),
};

// These members use 300 to 302, below the 400 range of the interfaces that build on
// IDrvPrativDevice, so the two blocks cannot collide in a joined table.
constexpr MemberInfo kDeviceMembers[] = {
    PropertyGet(u"Microscope", 300, VT_DISPATCH),
    PropertyPut(u"Microscope", 300, VT_DISPATCH),
    PropertyGet(u"Microscope_Choices", 301, VT_VARIANT),
    PropertyGet(u"DeviceType", 302, VT_BSTR),
};

// Microscope has a get and a put entry under ID 300, while DeviceType and the choice list can only
// be read.
constexpr DispatchEntry kDeviceEntries[] = {
    DispatchTo<&IDrvPrativDevice::get_Microscope>(300, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativDevice::put_Microscope>(300, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPrativDevice::get_Microscope_Choices>(301, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativDevice::get_DeviceType>(302, INVOKE_PROPERTYGET),
};

// The members of a position module's interface: the common ones, then its own.
template <size_t A, size_t B>
constexpr std::array<MemberInfo, A + B> JoinMembers(const std::array<MemberInfo, A>& first,
                                                    const std::array<MemberInfo, B>& second) {
    // The size is part of the type, so the join can be evaluated at compile time and its result
    // stored in a constexpr array.
    std::array<MemberInfo, A + B> joined{};
    for (size_t i = 0; i < A; ++i)
        joined[i] = first[i];
    // The second block starts at index A. For the fluorescence module A is 4 and B is 7, so
    // second[0] lands at index 4 and second[6] at index 10, the last of 11.
    for (size_t i = 0; i < B; ++i)
        joined[A + i] = second[i];
    return joined;
}

// A std::array and not a plain array, because JoinMembers deduces A and B from that type. Here A
// is 4, since SlotCount counts twice, once for get and once for put.
constexpr std::array kPositionModuleMembers = {
    PropertyGet(u"ControlMode", 400, VT_I4),
    PropertyGet(u"ControlMode_Choices", 401, VT_VARIANT),
    PropertyGet(u"SlotCount", 402, VT_I4),
    PropertyPut(u"SlotCount", 402, VT_I4),
};

// The common block takes 400 to 402, so a module that extends it has to start its own IDs at 403.
// The member pointers name IDrvPrativPositionModule, which lets one list serve each module's
// table.
constexpr std::array kPositionModuleEntries = {
    DispatchTo<&IDrvPrativPositionModule::get_ControlMode>(400, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativPositionModule::get_ControlMode_Choices>(401, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativPositionModule::get_SlotCount>(402, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativPositionModule::put_SlotCount>(402, INVOKE_PROPERTYPUT),
};

// The order within the list does not follow the IDs: ScanCube at 405 stands before
// ShutterControlMode at 403. What counts is that no ID repeats for the same invoke kind, and
// together with the common block these cover 400 to 408.
constexpr auto kFluorescenceModuleMembers =
    JoinMembers(kPositionModuleMembers, std::array{
                                            PropertyGet(u"ScanCube", 405, VT_I4),
                                            PropertyPut(u"ScanCube", 405, VT_I4),
                                            PropertyGet(u"ScanCube_Choices", 406, VT_VARIANT),
                                            PropertyGet(u"ShutterControlMode", 403, VT_I4),
                                            PropertyGet(u"ShutterControlMode_Choices", 404, VT_VARIANT),
                                            PropertyGet(u"IsSimulated", 407, VT_I4),
                                            PropertyGet(u"IsSimulated_Choices", 408, VT_VARIANT),
                                        });

// This two-argument form joins arrays in a constant expression, unlike the call with a braced list
// in the Table functions, whose result goes into a vector. ScanCube is the only member added here
// that can be written.
constexpr auto kFluorescenceModuleEntries = JoinEntries(
    kPositionModuleEntries,
    std::array{
        DispatchTo<&IDrvPrativFluorescenceModule::get_ScanCube>(405, INVOKE_PROPERTYGET),
        DispatchTo<&IDrvPrativFluorescenceModule::put_ScanCube>(405, INVOKE_PROPERTYPUT),
        DispatchTo<&IDrvPrativFluorescenceModule::get_ScanCube_Choices>(406, INVOKE_PROPERTYGET),
        DispatchTo<&IDrvPrativFluorescenceModule::get_ShutterControlMode>(403, INVOKE_PROPERTYGET),
        DispatchTo<&IDrvPrativFluorescenceModule::get_ShutterControlMode_Choices>(404, INVOKE_PROPERTYGET),
        DispatchTo<&IDrvPrativFluorescenceModule::get_IsSimulated>(407, INVOKE_PROPERTYGET),
        DispatchTo<&IDrvPrativFluorescenceModule::get_IsSimulated_Choices>(408, INVOKE_PROPERTYGET),
    });

// IDs 403 and 404 mean ScanPosition here but ShutterControlMode in the fluorescence module. That
// works because an ID is looked up within one interface, so a client must not carry an ID from one
// module over to another.
constexpr auto kTubeOpticMembers =
    JoinMembers(kPositionModuleMembers, std::array{
                                            PropertyGet(u"ScanPosition", 403, VT_I4),
                                            PropertyPut(u"ScanPosition", 403, VT_I4),
                                            PropertyGet(u"ScanPosition_Choices", 404, VT_VARIANT),
                                        });

// Four common entries and three of its own make seven, the same number and IDs as in
// kTubeOpticMembers.
constexpr auto kTubeOpticEntries =
    JoinEntries(kPositionModuleEntries,
                std::array{
                    DispatchTo<&IDrvPrativTubeOptic::get_ScanPosition>(403, INVOKE_PROPERTYGET),
                    DispatchTo<&IDrvPrativTubeOptic::put_ScanPosition>(403, INVOKE_PROPERTYPUT),
                    DispatchTo<&IDrvPrativTubeOptic::get_ScanPosition_Choices>(404, INVOKE_PROPERTYGET),
                });

// Numbered differently from the position modules, although the names are the same: SlotCount is
// 400 here and 402 there, ControlMode 401 here and 400 there. The common block therefore cannot be
// reused for the turret. SlotCount also has no put here, so it is read-only.
constexpr MemberInfo kTurretMembers[] = {
    PropertyGet(u"SlotCount", 400, VT_I4),
    PropertyGet(u"ControlMode", 401, VT_I4),
    PropertyGet(u"ControlMode_Choices", 402, VT_VARIANT),
};

constexpr DispatchEntry kTurretEntries[] = {
    DispatchTo<&IDrvPrativTurret::get_SlotCount>(400, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativTurret::get_ControlMode>(401, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativTurret::get_ControlMode_Choices>(402, INVOKE_PROPERTYGET),
};

// The limits exist in device units as whole numbers and in physical units as doubles, and both
// forms can be written. The doubles and the two polling frequencies have a unit member next to
// them; the device limits have none.
constexpr MemberInfo kZDriveMembers[] = {
    PropertyGet(u"PositionDevMax", 400, VT_I4),
    PropertyPut(u"PositionDevMax", 400, VT_I4),
    PropertyGet(u"PositionDevMin", 401, VT_I4),
    PropertyPut(u"PositionDevMin", 401, VT_I4),
    PropertyGet(u"PositionMax", 402, VT_R8),
    PropertyPut(u"PositionMax", 402, VT_R8),
    PropertyGet(u"PositionMax_Unit", 403, VT_BSTR),
    PropertyGet(u"PositionMin", 404, VT_R8),
    PropertyPut(u"PositionMin", 404, VT_R8),
    PropertyGet(u"PositionMin_Unit", 405, VT_BSTR),
    PropertyGet(u"PositionStepSize", 406, VT_R8),
    PropertyPut(u"PositionStepSize", 406, VT_R8),
    PropertyGet(u"PositionStepSize_Unit", 407, VT_BSTR),
    PropertyGet(u"ControlMode", 408, VT_I4),
    PropertyGet(u"ControlMode_Choices", 409, VT_VARIANT),
    PropertyGet(u"PollPositionFreq", 410, VT_I4),
    PropertyPut(u"PollPositionFreq", 410, VT_I4),
    PropertyGet(u"PollPositionFreq_Unit", 411, VT_BSTR),
    PropertyGet(u"PollThresholdFreq", 412, VT_I4),
    PropertyPut(u"PollThresholdFreq", 412, VT_I4),
    PropertyGet(u"PollThresholdFreq_Unit", 413, VT_BSTR),
};

// Uses the IDs 400 to 413 without a gap. A new member would take 414, and adding it at the end
// leaves the existing IDs as they are.
constexpr DispatchEntry kZDriveEntries[] = {
    DispatchTo<&IDrvPrativZDrive::get_PositionDevMax>(400, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativZDrive::put_PositionDevMax>(400, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPrativZDrive::get_PositionDevMin>(401, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativZDrive::put_PositionDevMin>(401, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPrativZDrive::get_PositionMax>(402, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativZDrive::put_PositionMax>(402, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPrativZDrive::get_PositionMax_Unit>(403, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativZDrive::get_PositionMin>(404, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativZDrive::put_PositionMin>(404, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPrativZDrive::get_PositionMin_Unit>(405, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativZDrive::get_PositionStepSize>(406, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativZDrive::put_PositionStepSize>(406, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPrativZDrive::get_PositionStepSize_Unit>(407, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativZDrive::get_ControlMode>(408, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativZDrive::get_ControlMode_Choices>(409, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativZDrive::get_PollPositionFreq>(410, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativZDrive::put_PollPositionFreq>(410, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPrativZDrive::get_PollPositionFreq_Unit>(411, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativZDrive::get_PollThresholdFreq>(412, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativZDrive::put_PollThresholdFreq>(412, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPrativZDrive::get_PollThresholdFreq_Unit>(413, INVOKE_PROPERTYGET),
};

// The controller builds directly on the physical device and not on IDrvPrativDevice, so it has no
// Microscope property.
const InterfaceInfo kIDrvPrativControllerInterface = {u"IDrvPrativController", IID_IDrvPrativController,
                                                      &kIPhysicalDeviceInterface, kControllerMembers};
const InterfaceInfo kIDrvPrativDeviceInterface = {u"IDrvPrativDevice", IID_IDrvPrativDevice,
                                                  &kIPhysicalDeviceInterface, kDeviceMembers};
// The base given is IDrvPrativDevice, as the common position-module interface has no description
// in this list. Its members are therefore listed in full for each module.
const InterfaceInfo kIDrvPrativDICTurretInterface = {u"IDrvPrativDICTurret", IID_IDrvPrativDICTurret,
                                                     &kIDrvPrativDeviceInterface, kPositionModuleMembers};
const InterfaceInfo kIDrvPrativFluorescenceModuleInterface = {
    u"IDrvPrativFluorescenceModule", IID_IDrvPrativFluorescenceModule, &kIDrvPrativDeviceInterface,
    kFluorescenceModuleMembers};
// Has the same base and members as the DIC turret and differs only in name and IID, so a change to
// kPositionModuleMembers reaches both.
const InterfaceInfo kIDrvPrativCondenserTurretInterface = {
    u"IDrvPrativCondenserTurret", IID_IDrvPrativCondenserTurret, &kIDrvPrativDeviceInterface,
    kPositionModuleMembers};
const InterfaceInfo kIDrvPrativTubeOpticInterface = {u"IDrvPrativTubeOptic", IID_IDrvPrativTubeOptic,
                                                     &kIDrvPrativDeviceInterface, kTubeOpticMembers};
const InterfaceInfo kIDrvPrativTurretInterface = {u"IDrvPrativTurret", IID_IDrvPrativTurret,
                                                  &kIDrvPrativDeviceInterface, kTurretMembers};

} // namespace

std::span<const DispatchEntry> CLComInterface<IDrvPrativController>::Table() {
    // A braced list has no type from which argument-dependent lookup could find the function, so
    // the name is written with its namespace. The static vector is built on the first call and
    // backs the returned span from then on.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kControllerEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvPrativDevice>::Table() {
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kDeviceEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvPrativDICTurret>::Table() {
    // Builds on the finished table of IDrvPrativDevice, which already contains the physical
    // device's entries. The order is thus physical device, Prativ device, position module.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvPrativDevice>::Table(), kPositionModuleEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvPrativCondenserTurret>::Table() {
    // Holds the same entries as the DIC turret's table but in a vector of its own, since each
    // specialisation has its own static.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvPrativDevice>::Table(), kPositionModuleEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvPrativFluorescenceModule>::Table() {
    // The 11 entries already include the common block, so kPositionModuleEntries must not be
    // passed as well; that would enter IDs 400 to 402 twice.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvPrativDevice>::Table(), kFluorescenceModuleEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvPrativTubeOptic>::Table() {
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvPrativDevice>::Table(), kTubeOpticEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvPrativTurret>::Table() {
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvPrativDevice>::Table(), kTurretEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvPrativZDrive>::Table() {
    // Starts from the table of IDrvSDKDevice, matching the base given for the z-drive in
    // PrativDriverInterfaceInfos. Microscope and DeviceType are not added here.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvSDKDevice>::Table(), kZDriveEntries});
    return table;
}

std::span<const InterfaceInfo* const> PrativDriverInterfaceInfos() {
    // The z-drive's line follows its base, IDrvSDKDevice, which the stand-library drivers' lines hold.
    static const InterfaceInfo kIDrvPrativZDriveInterface = {
        u"IDrvPrativZDrive", IID_IDrvPrativZDrive, StandSDKDriverInterfaceInfos()[0], kZDriveMembers};
    // Within this list IDrvPrativDevice precedes the turrets and modules that name it as their
    // base. The z-drive's description is local to the function because finding its base takes a
    // call; as a static it is made on the first call here and not during program start, when the
    // other unit's objects might not be initialised yet. It relies on element 0 of that list being
    // IDrvSDKDevice, so reordering the list would give the z-drive a wrong base.
    static const InterfaceInfo* const interfaces[] = {
        &kIDrvPrativControllerInterface,      &kIDrvPrativDeviceInterface,
        &kIDrvPrativDICTurretInterface,       &kIDrvPrativZDriveInterface,
        &kIDrvPrativTurretInterface,          &kIDrvPrativFluorescenceModuleInterface,
        &kIDrvPrativCondenserTurretInterface, &kIDrvPrativTubeOpticInterface};
    return interfaces;
}
