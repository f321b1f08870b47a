#include "automation/core/SerialDeviceInterfaces.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

constexpr MemberInfo kV24Members[] = {
    PropertyGet(u"BaudRate", 0x12c, VT_I4),
    PropertyPut(u"BaudRate", 0x12c, VT_I4),
    PropertyGet(u"BaudRate_Unit", 0x12d, VT_BSTR),
    PropertyGet(u"BaudRate_Choices", 0x12e, VT_VARIANT),
    PropertyGet(u"DataBits", 0x12f, VT_I4),
    PropertyPut(u"DataBits", 0x12f, VT_I4),
    PropertyGet(u"DataBits_Unit", 0x130, VT_BSTR),
    PropertyGet(u"DataBits_Choices", 0x131, VT_VARIANT),
    PropertyGet(u"Parity", 0x132, VT_I4),
    PropertyPut(u"Parity", 0x132, VT_I4),
    PropertyGet(u"Parity_Choices", 0x133, VT_VARIANT),
    PropertyGet(u"StopBits", 0x134, VT_I4),
    PropertyPut(u"StopBits", 0x134, VT_I4),
    PropertyGet(u"StopBits_Choices", 0x135, VT_VARIANT),
    PropertyGet(u"FlowControl", 0x136, VT_I4),
    PropertyPut(u"FlowControl", 0x136, VT_I4),
    PropertyGet(u"FlowControl_Choices", 0x137, VT_VARIANT),
    PropertyGet(u"OverlappedMode", 0x138, VT_I4),
    PropertyPut(u"OverlappedMode", 0x138, VT_I4),
    PropertyGet(u"OverlappedMode_Choices", 0x139, VT_VARIANT),
    PropertyGet(u"LogFilePathRelative", 0x13a, VT_BSTR),
    PropertyPut(u"LogFilePathRelative", 0x13a, VT_BSTR),
    PropertyGet(u"LogFileName", 0x13b, VT_BSTR),
    PropertyPut(u"LogFileName", 0x13b, VT_BSTR),
    PropertyGet(u"Logging", 0x13c, VT_I4),
    PropertyPut(u"Logging", 0x13c, VT_I4),
    PropertyGet(u"Logging_Choices", 0x13d, VT_VARIANT),
    {u"Init", 0x13e, INVOKE_FUNC, {}},
    {u"DeInit", 0x13f, INVOKE_FUNC, {}},
};

constexpr MemberInfo kV24DeviceMembers[] = {
    PropertyGet(u"ComPort", 0x12c, VT_DISPATCH),
    PropertyPut(u"ComPort", 0x12c, VT_DISPATCH),
    PropertyGet(u"ComPort_Choices", 0x12d, VT_VARIANT),
    PropertyGet(u"Timeout", 0x12e, VT_I4),
    PropertyPut(u"Timeout", 0x12e, VT_I4),
    PropertyGet(u"TimeOut_Unit", 0x12f, VT_BSTR),
};

constexpr MemberInfo kMicroControllerMembers[] = {
    PropertyGet(u"Version", 0x190, VT_BSTR),
    PropertyGet(u"BusyWaitTime", 0x191, VT_I4),
    PropertyPut(u"BusyWaitTime", 0x191, VT_I4),
    PropertyGet(u"BusyWaitTime_Unit", 0x192, VT_BSTR),
};

// The base interface's entries, then the interface's own.
std::vector<DispatchEntry> Extend(std::span<const DispatchEntry> base,
                                  std::initializer_list<DispatchEntry> own) {
    return platform::com::JoinEntries({base, std::span<const DispatchEntry>(own.begin(), own.size())});
}

} // namespace

const InterfaceInfo kIDrvV24Interface = {u"IDrvV24", IID_IDrvV24, &kIPhysicalDeviceInterface, kV24Members};
const InterfaceInfo kIDrvV24DeviceInterface = {u"IDrvV24Device", IID_IDrvV24Device,
                                               &kIPhysicalDeviceInterface, kV24DeviceMembers};
const InterfaceInfo kIDrvV24MicroControllerBaseInterface = {
    u"IDrvV24MicroControllerBase", IID_IDrvV24MicroControllerBase, &kIDrvV24DeviceInterface,
    kMicroControllerMembers};
const InterfaceInfo kIDrvMicroControllerV2Interface = {
    u"IDrvMicroControllerV2", IID_IDrvMicroControllerV2, &kIDrvV24MicroControllerBaseInterface, {}};

std::span<const DispatchEntry> CLComInterface<IDrvV24>::Table() {
    static const std::vector<DispatchEntry> entries =
        Extend(CLComInterface<IPhysicalDevice>::Table(),
               {
                   DispatchTo<&IDrvV24::get_BaudRate>(0x12c, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24::put_BaudRate>(0x12c, INVOKE_PROPERTYPUT),
                   DispatchTo<&IDrvV24::get_BaudRate_Unit>(0x12d, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24::get_BaudRate_Choices>(0x12e, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24::get_DataBits>(0x12f, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24::put_DataBits>(0x12f, INVOKE_PROPERTYPUT),
                   DispatchTo<&IDrvV24::get_DataBits_Unit>(0x130, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24::get_DataBits_Choices>(0x131, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24::get_Parity>(0x132, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24::put_Parity>(0x132, INVOKE_PROPERTYPUT),
                   DispatchTo<&IDrvV24::get_Parity_Choices>(0x133, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24::get_StopBits>(0x134, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24::put_StopBits>(0x134, INVOKE_PROPERTYPUT),
                   DispatchTo<&IDrvV24::get_StopBits_Choices>(0x135, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24::get_FlowControl>(0x136, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24::put_FlowControl>(0x136, INVOKE_PROPERTYPUT),
                   DispatchTo<&IDrvV24::get_FlowControl_Choices>(0x137, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24::get_OverlappedMode>(0x138, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24::put_OverlappedMode>(0x138, INVOKE_PROPERTYPUT),
                   DispatchTo<&IDrvV24::get_OverlappedMode_Choices>(0x139, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24::get_LogFilePathRelative>(0x13a, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24::put_LogFilePathRelative>(0x13a, INVOKE_PROPERTYPUT),
                   DispatchTo<&IDrvV24::get_LogFileName>(0x13b, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24::put_LogFileName>(0x13b, INVOKE_PROPERTYPUT),
                   DispatchTo<&IDrvV24::get_Logging>(0x13c, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24::put_Logging>(0x13c, INVOKE_PROPERTYPUT),
                   DispatchTo<&IDrvV24::get_Logging_Choices>(0x13d, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24::Init>(0x13e, INVOKE_FUNC),
                   DispatchTo<&IDrvV24::DeInit>(0x13f, INVOKE_FUNC),
               });
    return entries;
}

std::span<const DispatchEntry> CLComInterface<IDrvV24Device>::Table() {
    static const std::vector<DispatchEntry> entries =
        Extend(CLComInterface<IPhysicalDevice>::Table(),
               {
                   DispatchTo<&IDrvV24Device::get_ComPort>(0x12c, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24Device::put_ComPort>(0x12c, INVOKE_PROPERTYPUT),
                   DispatchTo<&IDrvV24Device::get_ComPort_Choices>(0x12d, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24Device::get_Timeout>(0x12e, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24Device::put_Timeout>(0x12e, INVOKE_PROPERTYPUT),
                   DispatchTo<&IDrvV24Device::get_TimeOut_Unit>(0x12f, INVOKE_PROPERTYGET),
               });
    return entries;
}

std::span<const DispatchEntry> CLComInterface<IDrvV24MicroControllerBase>::Table() {
    static const std::vector<DispatchEntry> entries =
        Extend(CLComInterface<IDrvV24Device>::Table(),
               {
                   DispatchTo<&IDrvV24MicroControllerBase::get_Version>(0x190, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24MicroControllerBase::get_BusyWaitTime>(0x191, INVOKE_PROPERTYGET),
                   DispatchTo<&IDrvV24MicroControllerBase::put_BusyWaitTime>(0x191, INVOKE_PROPERTYPUT),
                   DispatchTo<&IDrvV24MicroControllerBase::get_BusyWaitTime_Unit>(0x192, INVOKE_PROPERTYGET),
               });
    return entries;
}

std::span<const DispatchEntry> CLComInterface<IDrvMicroControllerV2>::Table() {
    return CLComInterface<IDrvV24MicroControllerBase>::Table();
}
