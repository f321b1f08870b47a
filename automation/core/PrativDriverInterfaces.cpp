#include "automation/core/PrativDriverInterfaces.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

constexpr DISPID kControlMode = 0x190;
constexpr DISPID kControlModeChoices = 0x191;
constexpr DISPID kSlotCount = 0x192;

constexpr MemberInfo kDICTurretMembers[] = {
    PropertyGet(u"ControlMode", kControlMode, VT_I4),
    PropertyGet(u"ControlMode_Choices", kControlModeChoices, VT_VARIANT),
    PropertyGet(u"SlotCount", kSlotCount, VT_I4),
    PropertyPut(u"SlotCount", kSlotCount, VT_I4),
};

constexpr DispatchEntry kDICTurretEntries[] = {
    DispatchTo<&IDrvPrativDICTurret::get_ControlMode>(kControlMode, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativDICTurret::get_ControlMode_Choices>(kControlModeChoices, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativDICTurret::get_SlotCount>(kSlotCount, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPrativDICTurret::put_SlotCount>(kSlotCount, INVOKE_PROPERTYPUT),
};

const InterfaceInfo kIDrvPrativControllerInterface = {
    u"IDrvPrativController", IID_IDrvPrativController, &kIPhysicalDeviceInterface, {}};
const InterfaceInfo kIDrvPrativDeviceInterface = {
    u"IDrvPrativDevice", IID_IDrvPrativDevice, &kIPhysicalDeviceInterface, {}};
const InterfaceInfo kIDrvPrativDICTurretInterface = {u"IDrvPrativDICTurret", IID_IDrvPrativDICTurret,
                                                     &kIDrvPrativDeviceInterface, kDICTurretMembers};

} // namespace

std::span<const DispatchEntry> CLComInterface<IDrvPrativController>::Table() {
    return CLComInterface<IPhysicalDevice>::Table();
}
std::span<const DispatchEntry> CLComInterface<IDrvPrativDevice>::Table() {
    return CLComInterface<IPhysicalDevice>::Table();
}
std::span<const DispatchEntry> CLComInterface<IDrvPrativDICTurret>::Table() {
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvPrativDevice>::Table(), kDICTurretEntries});
    return table;
}

std::span<const InterfaceInfo* const> PrativDriverInterfaceInfos() {
    static const InterfaceInfo* const interfaces[] = {
        &kIDrvPrativControllerInterface, &kIDrvPrativDeviceInterface, &kIDrvPrativDICTurretInterface};
    return interfaces;
}
