/*
 * Describes the filter, slot and stain interfaces for the type library and builds their dispatch
 * tables. All of them derive from ILogicalDevice, so each table joins that interface's entries
 * with the interface's own, which are numbered from 300. The member tables list only the own
 * members and reach the inherited ones through the base pointer of the InterfaceInfo. The
 * objective and filter slots add no members and share the table of ISlot. An id and invoke kind
 * must be the same in a member row and in its DispatchTo entry.
 */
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

// The unit texts have ids of their own, 308 to 313, and no put, so a caller can read a unit but
// not change it. Simple_Choices is likewise read-only and is passed as a VARIANT, while Simple
// itself is a VT_I4.
constexpr MemberInfo kFilterMembers[] = {
    PropertyGet(u"InternalName", 300, VT_BSTR),
    PropertyPut(u"InternalName", 300, VT_BSTR),
    PropertyGet(u"Type", 301, VT_BSTR),
    PropertyPut(u"Type", 301, VT_BSTR),
    PropertyGet(u"WaveLength1", 302, VT_R8),
    PropertyPut(u"WaveLength1", 302, VT_R8),
    PropertyGet(u"WaveLength2", 303, VT_R8),
    PropertyPut(u"WaveLength2", 303, VT_R8),
    PropertyGet(u"WaveLength3", 304, VT_R8),
    PropertyPut(u"WaveLength3", 304, VT_R8),
    PropertyGet(u"BandpassWidth", 305, VT_R8),
    PropertyPut(u"BandpassWidth", 305, VT_R8),
    PropertyGet(u"Reflection", 306, VT_R8),
    PropertyPut(u"Reflection", 306, VT_R8),
    PropertyGet(u"Transmission", 307, VT_R8),
    PropertyPut(u"Transmission", 307, VT_R8),
    PropertyGet(u"WaveLength1_Unit", 308, VT_BSTR),
    PropertyGet(u"WaveLength2_Unit", 309, VT_BSTR),
    PropertyGet(u"WaveLength3_Unit", 310, VT_BSTR),
    PropertyGet(u"BandpassWidth_Unit", 311, VT_BSTR),
    PropertyGet(u"Reflection_Unit", 312, VT_BSTR),
    PropertyGet(u"Transmission_Unit", 313, VT_BSTR),
    PropertyGet(u"Magnification", 314, VT_R8),
    PropertyPut(u"Magnification", 314, VT_R8),
    PropertyGet(u"Simple", 315, VT_I4),
    PropertyPut(u"Simple", 315, VT_I4),
    PropertyGet(u"Simple_Choices", 316, VT_VARIANT),
};

// SlotEntry is passed as an object (VT_DISPATCH), not as a name or an index.
constexpr MemberInfo kSlotMembers[] = {
    PropertyGet(u"SlotEntry_Choices", 300, VT_VARIANT),
    PropertyGet(u"SlotEntry", 301, VT_DISPATCH),
    PropertyPut(u"SlotEntry", 301, VT_DISPATCH),
};

// The three spectrum properties have only a get; ReadOnly is the one property of a stain that can
// be set here.
constexpr MemberInfo kStainMembers[] = {
    PropertyGet(u"SpectrumBegin", 300, VT_I4),    PropertyGet(u"SpectrumEnd", 301, VT_I4),
    PropertyGet(u"SpectrumStepSize", 302, VT_I4), PropertyGet(u"ReadOnly", 303, VT_I4),
    PropertyPut(u"ReadOnly", 303, VT_I4),         PropertyGet(u"ReadOnly_Choices", 304, VT_VARIANT),
};

// The array's size is deduced from the entries: 17 ids, 300 to 316, of which 10 also have a put,
// make 27. A forgotten entry therefore compiles without complaint and leaves its member described
// but not reachable through the table.
constexpr std::array kFilterEntries = {
    DispatchTo<&IFilter1::get_InternalName>(300, INVOKE_PROPERTYGET),
    DispatchTo<&IFilter1::put_InternalName>(300, INVOKE_PROPERTYPUT),
    DispatchTo<&IFilter1::get_Type>(301, INVOKE_PROPERTYGET),
    DispatchTo<&IFilter1::put_Type>(301, INVOKE_PROPERTYPUT),
    DispatchTo<&IFilter1::get_WaveLength1>(302, INVOKE_PROPERTYGET),
    DispatchTo<&IFilter1::put_WaveLength1>(302, INVOKE_PROPERTYPUT),
    DispatchTo<&IFilter1::get_WaveLength2>(303, INVOKE_PROPERTYGET),
    DispatchTo<&IFilter1::put_WaveLength2>(303, INVOKE_PROPERTYPUT),
    DispatchTo<&IFilter1::get_WaveLength3>(304, INVOKE_PROPERTYGET),
    DispatchTo<&IFilter1::put_WaveLength3>(304, INVOKE_PROPERTYPUT),
    DispatchTo<&IFilter1::get_BandpassWidth>(305, INVOKE_PROPERTYGET),
    DispatchTo<&IFilter1::put_BandpassWidth>(305, INVOKE_PROPERTYPUT),
    DispatchTo<&IFilter1::get_Reflection>(306, INVOKE_PROPERTYGET),
    DispatchTo<&IFilter1::put_Reflection>(306, INVOKE_PROPERTYPUT),
    DispatchTo<&IFilter1::get_Transmission>(307, INVOKE_PROPERTYGET),
    DispatchTo<&IFilter1::put_Transmission>(307, INVOKE_PROPERTYPUT),
    DispatchTo<&IFilter1::get_WaveLength1_Unit>(308, INVOKE_PROPERTYGET),
    DispatchTo<&IFilter1::get_WaveLength2_Unit>(309, INVOKE_PROPERTYGET),
    DispatchTo<&IFilter1::get_WaveLength3_Unit>(310, INVOKE_PROPERTYGET),
    DispatchTo<&IFilter1::get_BandpassWidth_Unit>(311, INVOKE_PROPERTYGET),
    DispatchTo<&IFilter1::get_Reflection_Unit>(312, INVOKE_PROPERTYGET),
    DispatchTo<&IFilter1::get_Transmission_Unit>(313, INVOKE_PROPERTYGET),
    DispatchTo<&IFilter1::get_Magnification>(314, INVOKE_PROPERTYGET),
    DispatchTo<&IFilter1::put_Magnification>(314, INVOKE_PROPERTYPUT),
    DispatchTo<&IFilter1::get_Simple>(315, INVOKE_PROPERTYGET),
    DispatchTo<&IFilter1::put_Simple>(315, INVOKE_PROPERTYPUT),
    DispatchTo<&IFilter1::get_Simple_Choices>(316, INVOKE_PROPERTYGET),
};

// Ids 300 and 301 also occur in the filter and stain tables with other meanings. That works
// because these interfaces are siblings whose entries are never joined with each other.
constexpr std::array kSlotEntries = {
    DispatchTo<&ISlot::get_SlotEntry_Choices>(300, INVOKE_PROPERTYGET),
    DispatchTo<&ISlot::get_SlotEntry>(301, INVOKE_PROPERTYGET),
    DispatchTo<&ISlot::put_SlotEntry>(301, INVOKE_PROPERTYPUT),
};

constexpr std::array kStainEntries = {
    DispatchTo<&IStain::get_SpectrumBegin>(300, INVOKE_PROPERTYGET),
    DispatchTo<&IStain::get_SpectrumEnd>(301, INVOKE_PROPERTYGET),
    DispatchTo<&IStain::get_SpectrumStepSize>(302, INVOKE_PROPERTYGET),
    DispatchTo<&IStain::get_ReadOnly>(303, INVOKE_PROPERTYGET),
    DispatchTo<&IStain::put_ReadOnly>(303, INVOKE_PROPERTYPUT),
    DispatchTo<&IStain::get_ReadOnly_Choices>(304, INVOKE_PROPERTYGET),
};

} // namespace

// Copies both sets of entries into a new vector, the inherited ones first. An own entry must not
// repeat an inherited id with the same invoke kind, or two rows would match one call. The result
// owns its entries, so a caller has to keep it alive for as long as a span over it is in use.
std::vector<DispatchEntry> AfterLogicalDevice(std::span<const DispatchEntry> own) {
    return platform::com::JoinEntries({CLComInterface<ILogicalDevice>::Table(), own});
}

// Only the address of the base description is taken, so it does not matter whether that constant,
// defined elsewhere, has been initialized yet.
const InterfaceInfo kIFilter1Interface = {u"IFilter1", IID_IFilter1, &kILogicalDeviceInterface,
                                          kFilterMembers};
const InterfaceInfo kISlotInterface = {u"ISlot", IID_ISlot, &kILogicalDeviceInterface, kSlotMembers};
// An empty member list still gives the interface a name and IID of its own. Its members are found
// along the base chain: IObjectiveSlot, then ISlot, then ILogicalDevice.
const InterfaceInfo kIObjectiveSlotInterface = {u"IObjectiveSlot", IID_IObjectiveSlot, &kISlotInterface, {}};
const InterfaceInfo kIFilterSlotInterface = {u"IFilterSlot", IID_IFilterSlot, &kISlotInterface, {}};
const InterfaceInfo kIStainInterface = {u"IStain", IID_IStain, &kILogicalDeviceInterface, kStainMembers};

std::span<const DispatchEntry> CLComInterface<IFilter1>::Table() {
    // Built on the first call and kept for the rest of the program, so the returned span stays
    // valid. The language runs this initialization once even if several threads arrive together,
    // and building it on demand avoids depending on the order in which sources initialize their
    // statics.
    static const std::vector<DispatchEntry> table = AfterLogicalDevice(kFilterEntries);
    return table;
}
std::span<const DispatchEntry> CLComInterface<ISlot>::Table() {
    static const std::vector<DispatchEntry> table = AfterLogicalDevice(kSlotEntries);
    return table;
}
// Returns the very table of ISlot, whose entries call through ISlot's methods. Should this
// interface gain a member, it needs a joined table of its own.
std::span<const DispatchEntry> CLComInterface<IObjectiveSlot>::Table() {
    return CLComInterface<ISlot>::Table();
}
std::span<const DispatchEntry> CLComInterface<IFilterSlot>::Table() {
    return CLComInterface<ISlot>::Table();
}
// Same pattern as for IFilter1, with the stain's six entries after the inherited ones.
std::span<const DispatchEntry> CLComInterface<IStain>::Table() {
    static const std::vector<DispatchEntry> table = AfterLogicalDevice(kStainEntries);
    return table;
}
