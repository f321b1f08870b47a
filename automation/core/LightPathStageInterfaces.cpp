/*
 * Supplies the dispatch tables and type library descriptions of the laser, filter wheel and stage
 * interfaces. For each interface a MemberInfo array names the members and a DispatchEntry array
 * binds the same ids to methods; the two must be changed together. AfterLogicalDevice puts the
 * inherited ILogicalDevice entries in front, and each description points to
 * kILogicalDeviceInterface as its parent to express the same inheritance.
 */
#include "automation/core/LightPathStageInterfaces.h"

#include "automation/core/ItemInterfaces.h"

#include <array>
#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// All three interfaces start at 0x12c (300). The ids may repeat because the interfaces are
// siblings with separate tables: 0x12d is LaserType here, but Channel on the filter wheel.
constexpr MemberInfo kLaserMembers[] = {
    PropertyGet(u"LaserName", 0x12c, VT_BSTR),
    PropertyPut(u"LaserName", 0x12c, VT_BSTR),
    PropertyGet(u"LaserType", 0x12d, VT_I4),
    PropertyPut(u"LaserType", 0x12d, VT_I4),
    PropertyGet(u"LaserType_Choices", 0x12e, VT_VARIANT),
};

// Getters only, so a client cannot change these through IFilterWheel.
constexpr MemberInfo kFilterWheelMembers[] = {
    PropertyGet(u"Type", 0x12c, VT_BSTR),
    PropertyGet(u"Channel", 0x12d, VT_I4),
    PropertyGet(u"PhysicalSlotCount", 0x12e, VT_I4),
};

constexpr MemberInfo kXYZStageMembers[] = {
    PropertyGet(u"PollPositionFreq", 0x12c, VT_I4),
    PropertyPut(u"PollPositionFreq", 0x12c, VT_I4),
    PropertyGet(u"PollPositionFreq_Unit", 0x12d, VT_BSTR),
};

// The array's length is deduced from its entries, so adding one needs no count to be updated.
constexpr std::array kLaserEntries = {
    DispatchTo<&ILaser::get_LaserName>(0x12c, INVOKE_PROPERTYGET),
    DispatchTo<&ILaser::put_LaserName>(0x12c, INVOKE_PROPERTYPUT),
    DispatchTo<&ILaser::get_LaserType>(0x12d, INVOKE_PROPERTYGET),
    DispatchTo<&ILaser::put_LaserType>(0x12d, INVOKE_PROPERTYPUT),
    DispatchTo<&ILaser::get_LaserType_Choices>(0x12e, INVOKE_PROPERTYGET),
};

constexpr std::array kFilterWheelEntries = {
    DispatchTo<&IFilterWheel::get_Type>(0x12c, INVOKE_PROPERTYGET),
    DispatchTo<&IFilterWheel::get_Channel>(0x12d, INVOKE_PROPERTYGET),
    DispatchTo<&IFilterWheel::get_PhysicalSlotCount>(0x12e, INVOKE_PROPERTYGET),
};

constexpr std::array kXYZStageEntries = {
    DispatchTo<&IXYZStage::get_PollPositionFreq>(0x12c, INVOKE_PROPERTYGET),
    DispatchTo<&IXYZStage::put_PollPositionFreq>(0x12c, INVOKE_PROPERTYPUT),
    DispatchTo<&IXYZStage::get_PollPositionFreq_Unit>(0x12d, INVOKE_PROPERTYGET),
};

const InterfaceInfo kILaserInterface = {u"ILaser", IID_ILaser, &kILogicalDeviceInterface, kLaserMembers};
const InterfaceInfo kIFilterWheelInterface = {u"IFilterWheel", IID_IFilterWheel, &kILogicalDeviceInterface,
                                              kFilterWheelMembers};
const InterfaceInfo kIXYZStageInterface = {u"IXYZStage", IID_IXYZStage, &kILogicalDeviceInterface,
                                           kXYZStageMembers};

} // namespace

// The static vector is filled on the first call and outlives every span returned from it.
std::span<const DispatchEntry> CLComInterface<ILaser>::Table() {
    static const std::vector<DispatchEntry> table = AfterLogicalDevice(kLaserEntries);
    return table;
}
std::span<const DispatchEntry> CLComInterface<IFilterWheel>::Table() {
    static const std::vector<DispatchEntry> table = AfterLogicalDevice(kFilterWheelEntries);
    return table;
}
std::span<const DispatchEntry> CLComInterface<IXYZStage>::Table() {
    static const std::vector<DispatchEntry> table = AfterLogicalDevice(kXYZStageEntries);
    return table;
}

// An interface missing from this list would still have its dispatch table, but its description
// would not be handed out with the others.
std::span<const InterfaceInfo* const> LightPathStageInterfaceInfos() {
    static const InterfaceInfo* const interfaces[] = {&kILaserInterface, &kIFilterWheelInterface,
                                                      &kIXYZStageInterface};
    return interfaces;
}
