#include "automation/core/DeviceInterfaces.h"

#include <array>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;

namespace {

constexpr USHORT kRetval = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;

constexpr MemberInfo Get(const OLECHAR* name, DISPID dispid, VARTYPE type) {
    return {name, dispid, INVOKE_PROPERTYGET, {{u"pVal", VARTYPE(VT_BYREF | type), kRetval}}};
}

constexpr MemberInfo kBaseMembers[] = {
    {u"Beep", 1, INVOKE_FUNC, {}},
    Get(u"Name", 2, VT_BSTR),
    {u"Name", 2, INVOKE_PROPERTYPUT, {{u"newVal", VT_BSTR}}},
    Get(u"ID", 3, VT_I4),
};

constexpr MemberInfo kDeviceMembers[] = {
    {u"Add", 0x64, INVOKE_FUNC, {{u"sClass", VT_BSTR}, {u"ppVal", VT_BYREF | VT_DISPATCH, kRetval}}},
    Get(u"Class", 0x65, VT_BSTR),
    Get(u"SubNodes", 0x66, VT_I4),
    Get(u"RefCount", 0x67, VT_I4),
    Get(u"State", 0x68, VT_I4),
    Get(u"State_Choices", 0x69, VT_VARIANT),
    Get(u"Calibrateable", 0x6a, VT_I4),
    {u"DoCalibration", 0x6b, INVOKE_FUNC, {}},
    {u"Item", 0, INVOKE_PROPERTYGET, {{u"vIndex", VT_VARIANT}, {u"pVal", VT_BYREF | VT_DISPATCH, kRetval}}},
    Get(u"TotalSubNodes", 0x6c, VT_I4),
};

constexpr MemberInfo kLogicalDeviceMembers[] = {
    Get(u"PhysicalDevice", 0xc8, VT_DISPATCH),
    {u"PhysicalDevice", 0xc8, INVOKE_PROPERTYPUT, {{u"newVal", VT_DISPATCH}}},
    Get(u"PhysicalDevice_Choices", 0xc9, VT_VARIANT),
};

template <size_t A, size_t B>
constexpr std::array<DispatchEntry, A + B> Join(const std::array<DispatchEntry, A>& first,
                                                const std::array<DispatchEntry, B>& second) {
    std::array<DispatchEntry, A + B> joined{};
    for (size_t i = 0; i < A; ++i)
        joined[i] = first[i];
    for (size_t i = 0; i < B; ++i)
        joined[A + i] = second[i];
    return joined;
}

constexpr std::array kBaseEntries = {
    DispatchTo<&IBase::Beep>(1, INVOKE_FUNC),
    DispatchTo<&IBase::get_Name>(2, INVOKE_PROPERTYGET),
    DispatchTo<&IBase::put_Name>(2, INVOKE_PROPERTYPUT),
    DispatchTo<&IBase::get_ID>(3, INVOKE_PROPERTYGET),
};

constexpr std::array kDeviceEntries =
    Join(kBaseEntries, std::array{
                           DispatchTo<&IDevice::Add>(0x64, INVOKE_FUNC),
                           DispatchTo<&IDevice::get_Class>(0x65, INVOKE_PROPERTYGET),
                           DispatchTo<&IDevice::get_SubNodes>(0x66, INVOKE_PROPERTYGET),
                           DispatchTo<&IDevice::get_RefCount>(0x67, INVOKE_PROPERTYGET),
                           DispatchTo<&IDevice::get_State>(0x68, INVOKE_PROPERTYGET),
                           DispatchTo<&IDevice::get_State_Choices>(0x69, INVOKE_PROPERTYGET),
                           DispatchTo<&IDevice::get_Calibrateable>(0x6a, INVOKE_PROPERTYGET),
                           DispatchTo<&IDevice::DoCalibration>(0x6b, INVOKE_FUNC),
                           DispatchTo<&IDevice::get_Item>(0, INVOKE_PROPERTYGET),
                           DispatchTo<&IDevice::get_TotalSubNodes>(0x6c, INVOKE_PROPERTYGET),
                       });

constexpr std::array kLogicalDeviceEntries = Join(
    kDeviceEntries, std::array{
                        DispatchTo<&ILogicalDevice::get_PhysicalDevice>(0xc8, INVOKE_PROPERTYGET),
                        DispatchTo<&ILogicalDevice::put_PhysicalDevice>(0xc8, INVOKE_PROPERTYPUT),
                        DispatchTo<&ILogicalDevice::get_PhysicalDevice_Choices>(0xc9, INVOKE_PROPERTYGET),
                    });

} // namespace

const InterfaceInfo kIBaseInterface = {u"IBase", IID_IBase, nullptr, kBaseMembers};
const InterfaceInfo kIDeviceInterface = {u"IDevice", IID_IDevice, &kIBaseInterface, kDeviceMembers};
const InterfaceInfo kILogicalDeviceInterface = {u"ILogicalDevice", IID_ILogicalDevice, &kIDeviceInterface,
                                                kLogicalDeviceMembers};
const InterfaceInfo kIPhysicalDeviceInterface = {
    u"IPhysicalDevice", IID_IPhysicalDevice, &kIDeviceInterface, {}};

std::span<const DispatchEntry> CLComInterface<IBase>::Table() {
    return kBaseEntries;
}
std::span<const DispatchEntry> CLComInterface<IDevice>::Table() {
    return kDeviceEntries;
}
std::span<const DispatchEntry> CLComInterface<ILogicalDevice>::Table() {
    return kLogicalDeviceEntries;
}
std::span<const DispatchEntry> CLComInterface<IPhysicalDevice>::Table() {
    return kDeviceEntries;
}

std::span<const InterfaceInfo* const> DeviceInterfaceInfos() {
    static const InterfaceInfo* const interfaces[] = {&kIBaseInterface, &kIDeviceInterface,
                                                      &kILogicalDeviceInterface, &kIPhysicalDeviceInterface};
    return interfaces;
}
