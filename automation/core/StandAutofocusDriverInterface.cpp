/*
 * Describes IDrvSDKAutofocus twice, once as named members for the type library and once as entries
 * that bind a dispatch id and invoke kind to a C++ method. Only the ids written in both lists tie
 * them together, so a property is added or renumbered in both at the same time. Table() joins the
 * entries to those inherited from IDrvSDKDevice, while StandAutofocusDriverInterfaceInfos() hands
 * out the description, whose base pointer leads to the same parent.
 */
#include "automation/core/StandAutofocusDriverInterface.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// Getter and setter share one id, as COM expects of a property: 0x199 is NumberOfSamples for
// reading and for writing. FrameGrabber and the _Choices members have no PropertyPut, so clients
// see them as read-only.
constexpr MemberInfo kAutofocusMembers[] = {
    PropertyGet(u"TriggerPortName", 0x190, VT_I4),
    PropertyPut(u"TriggerPortName", 0x190, VT_I4),
    PropertyGet(u"TriggerPortName_Choices", 0x191, VT_VARIANT),
    PropertyGet(u"FrameGrabber", 0x192, VT_BSTR),
    PropertyGet(u"VideoFormat", 0x193, VT_I4),
    PropertyPut(u"VideoFormat", 0x193, VT_I4),
    PropertyGet(u"VideoFormat_Choices", 0x194, VT_VARIANT),
    PropertyGet(u"AcceleratedMode", 0x195, VT_I4),
    PropertyPut(u"AcceleratedMode", 0x195, VT_I4),
    PropertyGet(u"AcceleratedMode_Choices", 0x196, VT_VARIANT),
    PropertyGet(u"FocusRangeMode", 0x197, VT_I4),
    PropertyPut(u"FocusRangeMode", 0x197, VT_I4),
    PropertyGet(u"FocusRangeMode_Choices", 0x198, VT_VARIANT),
    PropertyGet(u"NumberOfSamples", 0x199, VT_I4),
    PropertyPut(u"NumberOfSamples", 0x199, VT_I4),
};

// Where an id occurs twice, the invoke kind picks the method: 0x193 with INVOKE_PROPERTYGET leads
// to get_VideoFormat, with INVOKE_PROPERTYPUT to put_VideoFormat.
constexpr DispatchEntry kAutofocusEntries[] = {
    DispatchTo<&IDrvSDKAutofocus::get_TriggerPortName>(0x190, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKAutofocus::put_TriggerPortName>(0x190, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKAutofocus::get_TriggerPortName_Choices>(0x191, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKAutofocus::get_FrameGrabber>(0x192, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKAutofocus::get_VideoFormat>(0x193, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKAutofocus::put_VideoFormat>(0x193, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKAutofocus::get_VideoFormat_Choices>(0x194, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKAutofocus::get_AcceleratedMode>(0x195, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKAutofocus::put_AcceleratedMode>(0x195, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKAutofocus::get_AcceleratedMode_Choices>(0x196, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKAutofocus::get_FocusRangeMode>(0x197, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKAutofocus::put_FocusRangeMode>(0x197, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSDKAutofocus::get_FocusRangeMode_Choices>(0x198, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKAutofocus::get_NumberOfSamples>(0x199, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSDKAutofocus::put_NumberOfSamples>(0x199, INVOKE_PROPERTYPUT),
};

const InterfaceInfo kIDrvSDKAutofocusInterface = {u"IDrvSDKAutofocus", IID_IDrvSDKAutofocus,
                                                  &kIDrvSDKDeviceInterface, kAutofocusMembers};

} // namespace

std::span<const DispatchEntry> CLComInterface<IDrvSDKAutofocus>::Table() {
    // Built on the first call, which asks the base for its table in turn, so the initialization
    // order of the source files doesn't matter.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvSDKDevice>::Table(), kAutofocusEntries});
    return table;
}

std::span<const InterfaceInfo* const> StandAutofocusDriverInterfaceInfos() {
    // Static because the returned span only points at the array.
    static const InterfaceInfo* const interfaces[] = {&kIDrvSDKAutofocusInterface};
    return interfaces;
}
