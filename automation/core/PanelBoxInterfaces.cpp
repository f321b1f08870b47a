/*
 * Describes the panel box interfaces twice: as member lists for the type library and as entries
 * that lead a dispatch ID to an IPanelBox method. The two lists must agree on ID and on get or
 * put, since nothing here checks one against the other. CLComInterface<IPanelBox>::Table places
 * the entries after those of the logical device.
 */
#include "automation/core/PanelBoxInterfaces.h"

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

constexpr MemberInfo kPanelBoxMembers[] = {
    PropertyGet(u"ShuttdownTimeout", 0x12c, VT_I4),
    PropertyPut(u"ShuttdownTimeout", 0x12c, VT_I4),
    PropertyGet(u"ShuttdownTimeout_Unit", 0x12d, VT_BSTR),
    PropertyGet(u"ThreadPriority", 0x12e, VT_I4),
    PropertyPut(u"ThreadPriority", 0x12e, VT_I4),
    PropertyGet(u"ThreadPriority_Choices", 0x12f, VT_VARIANT),
};

constexpr std::array kPanelBoxEntries = {
    DispatchTo<&IPanelBox::get_ShuttdownTimeout>(0x12c, INVOKE_PROPERTYGET),
    DispatchTo<&IPanelBox::put_ShuttdownTimeout>(0x12c, INVOKE_PROPERTYPUT),
    DispatchTo<&IPanelBox::get_ShuttdownTimeout_Unit>(0x12d, INVOKE_PROPERTYGET),
    DispatchTo<&IPanelBox::get_ThreadPriority>(0x12e, INVOKE_PROPERTYGET),
    DispatchTo<&IPanelBox::put_ThreadPriority>(0x12e, INVOKE_PROPERTYPUT),
    DispatchTo<&IPanelBox::get_ThreadPriority_Choices>(0x12f, INVOKE_PROPERTYGET),
};

const InterfaceInfo kIPanelBoxInterface = {u"IPanelBox", IID_IPanelBox, &kILogicalDeviceInterface,
                                           kPanelBoxMembers};

// The empty list is enough because the members come from the base, kIPanelBoxInterface.
const InterfaceInfo kIPanelBoxExInterface = {u"IPanelBoxEx", IID_IPanelBoxEx, &kIPanelBoxInterface, {}};

} // namespace

std::span<const DispatchEntry> CLComInterface<IPanelBox>::Table() {
    // Built on the first call and kept for the program's life, so the returned span stays valid.
    static const std::vector<DispatchEntry> table = AfterLogicalDevice(kPanelBoxEntries);
    return table;
}

std::span<const InterfaceInfo* const> PanelBoxInterfaceInfos() {
    static const InterfaceInfo* const interfaces[] = {&kIPanelBoxInterface, &kIPanelBoxExInterface};
    return interfaces;
}
