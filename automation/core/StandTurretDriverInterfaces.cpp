/*
 * Provides the dispatch tables and type library descriptions for the objective turret and
 * fluorescence module drivers and for a filter cube. The two drivers extend IDrvSDKDevice, whereas
 * the filter cube extends IDevice and so lacks the drivers' Microscope and DeviceType members. For
 * each interface the member list tells clients what exists and the entry list tells the dispatcher
 * which method to call; a change to an id, or a new property, belongs in both. Table() combines
 * the entry list with that of the base the descriptor names.
 */
#include "automation/core/StandTurretDriverInterfaces.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// Three settings can be written: SaveLensDataInMicroscope, DisableManualControl and
// EnableDipInAfterRotation. They are VT_I4 rather than VT_BOOL, and each has a _Choices member at
// the next id, for example 0x197 and 0x198. SlotCount is a plain read-only number without choices.
constexpr MemberInfo kTurretMembers[] = {
    PropertyGet(u"SlotCount", 0x190, VT_I4),
    PropertyGet(u"ControlMode", 0x191, VT_I4),
    PropertyGet(u"ControlMode_Choices", 0x192, VT_VARIANT),
    PropertyGet(u"LampControlExisting", 0x193, VT_I4),
    PropertyGet(u"LampControlExisting_Choices", 0x194, VT_VARIANT),
    PropertyGet(u"SaveLensDataInMicroscope", 0x195, VT_I4),
    PropertyPut(u"SaveLensDataInMicroscope", 0x195, VT_I4),
    PropertyGet(u"SaveLensDataInMicroscope_Choices", 0x196, VT_VARIANT),
    PropertyGet(u"DisableManualControl", 0x197, VT_I4),
    PropertyPut(u"DisableManualControl", 0x197, VT_I4),
    PropertyGet(u"DisableManualControl_Choices", 0x198, VT_VARIANT),
    PropertyGet(u"EnableDipInAfterRotation", 0x199, VT_I4),
    PropertyPut(u"EnableDipInAfterRotation", 0x199, VT_I4),
    PropertyGet(u"EnableDipInAfterRotation_Choices", 0x19a, VT_VARIANT),
};

// Each writable id needs two entries. With the three setters, the 11 ids from 0x190 to 0x19a make
// 14 entries; without its INVOKE_PROPERTYPUT line a setting would be described as writable but
// have no method to receive the value.
constexpr DispatchEntry kTurretEntries[] = {
    DispatchTo<&IDrvSDKTurret::get_SlotCount>(0x190, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTurret::get_ControlMode>(0x191, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTurret::get_ControlMode_Choices>(0x192, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTurret::get_LampControlExisting>(0x193, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTurret::get_LampControlExisting_Choices>(0x194, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTurret::get_SaveLensDataInMicroscope>(0x195, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTurret::put_SaveLensDataInMicroscope>(0x195, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKTurret::get_SaveLensDataInMicroscope_Choices>(0x196, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTurret::get_DisableManualControl>(0x197, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTurret::put_DisableManualControl>(0x197, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKTurret::get_DisableManualControl_Choices>(0x198, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTurret::get_EnableDipInAfterRotation>(0x199, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKTurret::put_EnableDipInAfterRotation>(0x199, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKTurret::get_EnableDipInAfterRotation_Choices>(0x19a, INVOKE_PROPERTYGET),
};

// The lines aren't in numeric order: ScanCube (0x195) and its choices come before
// ShutterControlMode (0x193). Since each id is written out, moving a line changes no number, but a
// new member needs an id not used in this list; 0x190 to 0x198 are taken.
constexpr MemberInfo kFluorescenceMembers[] = {
    PropertyGet(u"ControlMode", 0x190, VT_I4),
    PropertyGet(u"ControlMode_Choices", 0x191, VT_VARIANT),
    PropertyGet(u"PositionCount", 0x192, VT_I4),
    PropertyPut(u"PositionCount", 0x192, VT_I4),
    PropertyGet(u"ScanCube", 0x195, VT_I4),
    PropertyPut(u"ScanCube", 0x195, VT_I4),
    PropertyGet(u"ScanCube_Choices", 0x196, VT_VARIANT),
    PropertyGet(u"ShutterControlMode", 0x193, VT_I4),
    PropertyGet(u"ShutterControlMode_Choices", 0x194, VT_VARIANT),
    PropertyGet(u"IsSimulated", 0x197, VT_I4),
    PropertyGet(u"IsSimulated_Choices", 0x198, VT_VARIANT),
};

// Only PositionCount and ScanCube have put entries, so the control mode, shutter control mode and
// simulation state can't be changed by dispatch.
constexpr DispatchEntry kFluorescenceEntries[] = {
    DispatchTo<&IDrvSDKFluorescenceModule::get_ControlMode>(0x190, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKFluorescenceModule::get_ControlMode_Choices>(0x191, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKFluorescenceModule::get_PositionCount>(0x192, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKFluorescenceModule::put_PositionCount>(0x192, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKFluorescenceModule::get_ScanCube>(0x195, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKFluorescenceModule::put_ScanCube>(0x195, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKFluorescenceModule::get_ScanCube_Choices>(0x196, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKFluorescenceModule::get_ShutterControlMode>(0x193, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKFluorescenceModule::get_ShutterControlMode_Choices>(0x194, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKFluorescenceModule::get_IsSimulated>(0x197, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKFluorescenceModule::get_IsSimulated_Choices>(0x198, INVOKE_PROPERTYGET),
};

// Numbered from 0x12c, which is 300, and therefore overlapping IDrvSDKDevice's ids 300 to 302.
// This works because a filter cube isn't an IDrvSDKDevice and the two lists never meet in one
// table; giving it that base would make 300 mean both Microscope and VarnokName.
constexpr MemberInfo kFilterCubeMembers[] = {
    PropertyGet(u"VarnokName", 0x12c, VT_BSTR),        PropertyGet(u"AliasName", 0x12d, VT_BSTR),
    PropertyGet(u"OrderNumber", 0x12e, VT_BSTR),       PropertyGet(u"DazzleProtection", 0x12f, VT_BSTR),
    PropertyGet(u"RangeOfExcitation", 0x130, VT_BSTR), PropertyGet(u"ExcitationFilters", 0x131, VT_BSTR),
    PropertyGet(u"DichromaticMirror", 0x132, VT_BSTR), PropertyGet(u"SuppressionFilter", 0x133, VT_BSTR),
    PropertyGet(u"GroupName", 0x134, VT_I4),           PropertyGet(u"GroupName_Choices", 0x135, VT_VARIANT),
};

// Getters only: through this interface a cube's data can be read but not edited. GroupName is a
// number with a choices member, unlike the strings before it.
constexpr DispatchEntry kFilterCubeEntries[] = {
    DispatchTo<&IDrvFilterCube::get_VarnokName>(0x12c, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvFilterCube::get_AliasName>(0x12d, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvFilterCube::get_OrderNumber>(0x12e, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvFilterCube::get_DazzleProtection>(0x12f, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvFilterCube::get_RangeOfExcitation>(0x130, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvFilterCube::get_ExcitationFilters>(0x131, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvFilterCube::get_DichromaticMirror>(0x132, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvFilterCube::get_SuppressionFilter>(0x133, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvFilterCube::get_GroupName>(0x134, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvFilterCube::get_GroupName_Choices>(0x135, INVOKE_PROPERTYGET),
};

// The base pointer lets the type library show the inherited members, so only the turret's own are
// listed. It must name the same base as the C++ interface and the join in Table().
const InterfaceInfo kIDrvSDKTurretInterface = {u"IDrvSDKTurret", IID_IDrvSDKTurret, &kIDrvSDKDeviceInterface,
                                               kTurretMembers};
const InterfaceInfo kIDrvSDKFluorescenceModuleInterface = {u"IDrvSDKFluorescenceModule",
                                                           IID_IDrvSDKFluorescenceModule,
                                                           &kIDrvSDKDeviceInterface, kFluorescenceMembers};
// IDevice is the base here, not IPhysicalDevice or IDrvSDKDevice as for the drivers.
const InterfaceInfo kIDrvFilterCubeInterface = {u"IDrvFilterCube", IID_IDrvFilterCube, &kIDeviceInterface,
                                                kFilterCubeMembers};

} // namespace

std::span<const DispatchEntry> CLComInterface<IDrvSDKTurret>::Table() {
    // The base's table is fetched by a call, so it is complete before it is joined, whichever
    // source file is initialized first.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvSDKDevice>::Table(), kTurretEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvSDKFluorescenceModule>::Table() {
    // Reuses the turret's id range without conflict, as each interface keeps a vector of its own.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvSDKDevice>::Table(), kFluorescenceEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvFilterCube>::Table() {
    // Joins IDevice's entries to agree with the descriptor; taking IDrvSDKDevice's instead would
    // put methods in the table that a cube doesn't implement.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDevice>::Table(), kFilterCubeEntries});
    return table;
}

std::span<const InterfaceInfo* const> StandTurretDriverInterfaceInfos() {
    // A new descriptor has to be added here to reach the type library. The bases are described in
    // other files and are only pointed to.
    static const InterfaceInfo* const interfaces[] = {
        &kIDrvSDKTurretInterface, &kIDrvSDKFluorescenceModuleInterface, &kIDrvFilterCubeInterface};
    return interfaces;
}
