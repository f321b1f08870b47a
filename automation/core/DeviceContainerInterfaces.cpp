/*
 * Describes the two container interfaces twice over: as member lists for the type library, and as
 * dispatch tables that map a dispid and invoke kind to a method. In the type library
 * IDeviceTreeContainer reaches the inherited members through its base pointer, while its dispatch
 * table holds them itself, joined in at compile time. Ids, invoke kinds and parameter lists have
 * to match across the lists and the methods' signatures in the header.
 */
#include "automation/core/DeviceContainerInterfaces.h"

#include <array>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::JoinEntries;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;

namespace {

// Marks the out pointer that automation clients see as the call's return value.
constexpr USHORT kRetval = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
// For device arguments passed as IDispatch**: the callee may read the pointer and also replace it.
constexpr USHORT kInOut = PARAMFLAG_FIN | PARAMFLAG_FOUT;

// IsActivated is a property get that takes an argument, and its result is a VT_I4, matching the
// LONG* of get_IsActivated. Item has id 0, DISPID_VALUE, which makes it the default member: a
// script can write container(index) for container.Item(index).
constexpr MemberInfo kContainerMembers[] = {
    PropertyGet(u"Count", 1, VT_I4),
    {u"DeleteAll", 2, INVOKE_FUNC, {}},
    {u"Activate", 3, INVOKE_FUNC, {{u"pVal", VT_BYREF | VT_DISPATCH, kInOut}}},
    {u"DeActivate", 4, INVOKE_FUNC, {{u"pVal", VT_BYREF | VT_DISPATCH, kInOut}}},
    {u"IsActivated",
     5,
     INVOKE_PROPERTYGET,
     {{u"pDevice", VT_BYREF | VT_DISPATCH, kInOut}, {u"pVal", VT_BYREF | VT_I4, kRetval}}},
    {u"SaveAs", 6, INVOKE_FUNC, {{u"path", VT_BSTR}}},
    {u"Save", 7, INVOKE_FUNC, {}},
    {u"Load", 8, INVOKE_FUNC, {{u"path", VT_BSTR}}},
    {u"AutoDetectMicrocontrollerVersion",
     9,
     INVOKE_FUNC,
     {{u"port", VT_BSTR}, {u"version", VT_BYREF | VT_I4, kRetval}}},
    {u"AutoDetectMicrocontrollerStatus",
     10,
     INVOKE_FUNC,
     {{u"port", VT_BSTR}, {u"status", VT_BYREF | VT_BSTR, kRetval}}},
    {u"Item", 0, INVOKE_PROPERTYGET, {{u"vIndex", VT_VARIANT}, {u"pVal", VT_BYREF | VT_DISPATCH, kRetval}}},
};

// Own ids start at 0x64, clear of the 0 to 10 used by the base interface.
constexpr MemberInfo kTreeContainerMembers[] = {
    {u"Add",
     0x64,
     INVOKE_FUNC,
     {{u"sClass", VT_BSTR},
      {u"pValParent", VT_BYREF | VT_DISPATCH, kInOut},
      {u"pVal", VT_BYREF | VT_DISPATCH, kRetval}}},
    PropertyGet(u"RootDevice", 0x65, VT_DISPATCH),
    {u"SetXBlankingStateMachine",
     0x66,
     INVOKE_FUNC,
     {{u"Speed", VT_I4}, {u"on1", VT_I4}, {u"off1", VT_I4}, {u"on2", VT_I4}, {u"off2", VT_I4}}},
    {u"SetPhaseCalPoint", 0x67, INVOKE_FUNC, {{u"Speed", VT_I4}, {u"zoom", VT_I4}, {u"phase", VT_I4}}},
    {u"CreatePhaseArray", 0x68, INVOKE_FUNC, {{u"SpeedSize", VT_I4}, {u"ZoomSize", VT_I4}}},
};

constexpr std::array kContainerEntries = {
    DispatchTo<&IDeviceContainer::get_Count>(1, INVOKE_PROPERTYGET),
    DispatchTo<&IDeviceContainer::DeleteAll>(2, INVOKE_FUNC),
    DispatchTo<&IDeviceContainer::Activate>(3, INVOKE_FUNC),
    DispatchTo<&IDeviceContainer::DeActivate>(4, INVOKE_FUNC),
    DispatchTo<&IDeviceContainer::get_IsActivated>(5, INVOKE_PROPERTYGET),
    DispatchTo<&IDeviceContainer::SaveAs>(6, INVOKE_FUNC),
    DispatchTo<&IDeviceContainer::Save>(7, INVOKE_FUNC),
    DispatchTo<&IDeviceContainer::Load>(8, INVOKE_FUNC),
    DispatchTo<&IDeviceContainer::AutoDetectMicrocontrollerVersion>(9, INVOKE_FUNC),
    DispatchTo<&IDeviceContainer::AutoDetectMicrocontrollerStatus>(10, INVOKE_FUNC),
    DispatchTo<&IDeviceContainer::get_Item>(0, INVOKE_PROPERTYGET),
};

// Eleven inherited entries and five of its own make 16; without the join, members such as Count
// and Item would be missing from this table.
constexpr std::array kTreeContainerEntries = JoinEntries(
    kContainerEntries, std::array{
                           DispatchTo<&IDeviceTreeContainer::Add>(0x64, INVOKE_FUNC),
                           DispatchTo<&IDeviceTreeContainer::get_RootDevice>(0x65, INVOKE_PROPERTYGET),
                           DispatchTo<&IDeviceTreeContainer::SetXBlankingStateMachine>(0x66, INVOKE_FUNC),
                           DispatchTo<&IDeviceTreeContainer::SetPhaseCalPoint>(0x67, INVOKE_FUNC),
                           DispatchTo<&IDeviceTreeContainer::CreatePhaseArray>(0x68, INVOKE_FUNC),
                       });

} // namespace

const InterfaceInfo kIDeviceContainerInterface = {u"IDeviceContainer", IID_IDeviceContainer, nullptr,
                                                  kContainerMembers};
const InterfaceInfo kIDeviceTreeContainerInterface = {u"IDeviceTreeContainer", IID_IDeviceTreeContainer,
                                                      &kIDeviceContainerInterface, kTreeContainerMembers};

// The span points into a constexpr array of static storage, so it never dangles.
std::span<const DispatchEntry> CLComInterface<IDeviceContainer>::Table() {
    return kContainerEntries;
}
std::span<const DispatchEntry> CLComInterface<IDeviceTreeContainer>::Table() {
    return kTreeContainerEntries;
}

std::span<const InterfaceInfo* const> DeviceContainerInterfaceInfos() {
    static const InterfaceInfo* const interfaces[] = {&kIDeviceContainerInterface,
                                                      &kIDeviceTreeContainerInterface};
    return interfaces;
}
