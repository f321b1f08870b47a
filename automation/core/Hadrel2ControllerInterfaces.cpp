/*
 * Describes the controller interfaces twice: as member lists for the type library and as dispatch
 * entries that route an automation call to a C++ method. The two descriptions meet only in the
 * dispatch id and the invoke kind, so a change to one needs the same change to the other. Each
 * interface's table contains its base's entries, and the type descriptions are chained through
 * base pointers in the same way. The joined tables are built on first request and then live until
 * the program ends.
 */
#include "automation/core/Hadrel2ControllerInterfaces.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// Start of the shared members' ids, which run from 300 to 311. Automation clients may store these
// numbers, so a new member needs an unused id rather than a place in the middle.
constexpr DISPID kFirst = 300;
// 312, the first id after SystemType_Choices at 311. The second generation's table also holds the
// shared entries, so the two ranges must not overlap.
constexpr DISPID kV2First = kFirst + 12;

// A readable and writable property has two rows with one id, told apart by the invoke kind.
// Controller_Choices, Revision and SystemType_Choices have only a getter and are therefore
// read-only.
constexpr MemberInfo kControllerMembers[] = {
    PropertyGet(u"Controller", kFirst, VT_DISPATCH),
    PropertyPut(u"Controller", kFirst, VT_DISPATCH),
    PropertyGet(u"Controller_Choices", kFirst + 1, VT_VARIANT),
    PropertyGet(u"SCSIVendor", kFirst + 2, VT_BSTR),
    PropertyPut(u"SCSIVendor", kFirst + 2, VT_BSTR),
    PropertyGet(u"SCSIProduct", kFirst + 3, VT_BSTR),
    PropertyPut(u"SCSIProduct", kFirst + 3, VT_BSTR),
    PropertyGet(u"PhaseDevMin", kFirst + 4, VT_I4),
    PropertyPut(u"PhaseDevMin", kFirst + 4, VT_I4),
    PropertyGet(u"PhaseDevMax", kFirst + 5, VT_I4),
    PropertyPut(u"PhaseDevMax", kFirst + 5, VT_I4),
    PropertyGet(u"SpeedDevMin", kFirst + 6, VT_I4),
    PropertyPut(u"SpeedDevMin", kFirst + 6, VT_I4),
    PropertyGet(u"SpeedDevMax", kFirst + 7, VT_I4),
    PropertyPut(u"SpeedDevMax", kFirst + 7, VT_I4),
    PropertyGet(u"Revision", kFirst + 8, VT_BSTR),
    PropertyGet(u"InternalMagnification", kFirst + 9, VT_R8),
    PropertyPut(u"InternalMagnification", kFirst + 9, VT_R8),
    PropertyGet(u"SystemType", kFirst + 10, VT_I4),
    PropertyPut(u"SystemType", kFirst + 10, VT_I4),
    PropertyGet(u"SystemType_Choices", kFirst + 11, VT_VARIANT),
};

// The ids run from 312 to 318. The methods list their parameters in the order of the C++
// signature, with the matching variant types: AssignSequencerLine takes its second argument as a
// string, while AssignSequencerRamp takes five 32-bit integers.
constexpr MemberInfo kControllerV2Members[] = {
    PropertyGet(u"FPGA0_Version", kV2First, VT_I4),
    PropertyGet(u"FPGA1_Version", kV2First + 1, VT_I4),
    PropertyGet(u"FPGA2_Version", kV2First + 2, VT_I4),
    PropertyGet(u"Sequencer_State", kV2First + 3, VT_I4),
    PropertyPut(u"Sequencer_State", kV2First + 3, VT_I4),
    {u"AssignSequencerLine",
     kV2First + 4,
     INVOKE_FUNC,
     {{u"line", VT_I4}, {u"cmd", VT_BSTR}, {u"par1", VT_I4}, {u"par2", VT_I4}, {u"par3", VT_I4}}},
    {u"AssignSequencerRamp",
     kV2First + 5,
     INVOKE_FUNC,
     {{u"chan", VT_I4}, {u"x1", VT_I4}, {u"x2", VT_I4}, {u"y1", VT_I4}, {u"y2", VT_I4}}},
    {u"SaveAotfCrystalCalibration", kV2First + 6, INVOKE_FUNC, {}},
};

// Each entry repeats the id and kind of a row in kControllerMembers. For example, id 304 (kFirst +
// 4) with a property-get reaches get_PhaseDevMin, and with a property-put reaches put_PhaseDevMin.
constexpr DispatchEntry kControllerEntries[] = {
    DispatchTo<&IDrvHadrel2Controller::get_Controller>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2Controller::put_Controller>(kFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2Controller::get_Controller_Choices>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2Controller::get_SCSIVendor>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2Controller::put_SCSIVendor>(kFirst + 2, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2Controller::get_SCSIProduct>(kFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2Controller::put_SCSIProduct>(kFirst + 3, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2Controller::get_PhaseDevMin>(kFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2Controller::put_PhaseDevMin>(kFirst + 4, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2Controller::get_PhaseDevMax>(kFirst + 5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2Controller::put_PhaseDevMax>(kFirst + 5, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2Controller::get_SpeedDevMin>(kFirst + 6, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2Controller::put_SpeedDevMin>(kFirst + 6, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2Controller::get_SpeedDevMax>(kFirst + 7, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2Controller::put_SpeedDevMax>(kFirst + 7, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2Controller::get_Revision>(kFirst + 8, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2Controller::get_InternalMagnification>(kFirst + 9, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2Controller::put_InternalMagnification>(kFirst + 9, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2Controller::get_SystemType>(kFirst + 10, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2Controller::put_SystemType>(kFirst + 10, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2Controller::get_SystemType_Choices>(kFirst + 11, INVOKE_PROPERTYGET),
};

// Entries carry no names, so the method's C++ name may differ from the published one: id 318 is
// published as SaveAotfCrystalCalibration and calls InvokeSaveAotfCrystalCalibration.
constexpr DispatchEntry kControllerV2Entries[] = {
    DispatchTo<&IDrvHadrel2ControllerV2::get_FPGA0_Version>(kV2First, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2ControllerV2::get_FPGA1_Version>(kV2First + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2ControllerV2::get_FPGA2_Version>(kV2First + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2ControllerV2::get_Sequencer_State>(kV2First + 3, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2ControllerV2::put_Sequencer_State>(kV2First + 3, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2ControllerV2::AssignSequencerLine>(kV2First + 4, INVOKE_FUNC),
    DispatchTo<&IDrvHadrel2ControllerV2::AssignSequencerRamp>(kV2First + 5, INVOKE_FUNC),
    DispatchTo<&IDrvHadrel2ControllerV2::InvokeSaveAotfCrystalCalibration>(kV2First + 6, INVOKE_FUNC),
};

// Lists only the members this interface adds; those of the physical device are reached through the
// base pointer.
const InterfaceInfo kIDrvHadrel2ControllerInterface = {u"IDrvHadrel2Controller", IID_IDrvHadrel2Controller,
                                                       &kIPhysicalDeviceInterface, kControllerMembers};
const InterfaceInfo kIDrvHadrel2ControllerV2Interface = {
    u"IDrvHadrel2ControllerV2", IID_IDrvHadrel2ControllerV2, &kIDrvHadrel2ControllerInterface,
    kControllerV2Members};
// An empty member list: the interface has its own name and IID but publishes nothing beyond its
// base.
const InterfaceInfo kIDrvHadrel2ControllerV1Interface = {
    u"IDrvHadrel2ControllerV1", IID_IDrvHadrel2ControllerV1, &kIDrvHadrel2ControllerInterface, {}};

} // namespace

// A function-local static, so the base's table is requested when first needed and not during
// start-up, when the initialisation order across source files is not fixed. The returned span
// refers to this vector and stays valid because the vector is never changed or destroyed before
// program exit.
std::span<const DispatchEntry> CLComInterface<IDrvHadrel2Controller>::Table() {
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kControllerEntries});
    return table;
}
// Joins the already complete controller table with the additions, so physical device entries come
// in through it and must not be listed again.
std::span<const DispatchEntry> CLComInterface<IDrvHadrel2ControllerV2>::Table() {
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvHadrel2Controller>::Table(), kControllerV2Entries});
    return table;
}
// Shares the base's table instead of building a copy, as there are no entries to add. An entry
// added for this interface alone would need a joined table of its own.
std::span<const DispatchEntry> CLComInterface<IDrvHadrel2ControllerV1>::Table() {
    return CLComInterface<IDrvHadrel2Controller>::Table();
}

// The shared interface precedes the two that name it as their base. A new interface has to be
// added to this array as well as given a table, since the two are independent.
std::span<const InterfaceInfo* const> Hadrel2ControllerInterfaceInfos() {
    static const InterfaceInfo* const interfaces[] = {&kIDrvHadrel2ControllerInterface,
                                                      &kIDrvHadrel2ControllerV2Interface,
                                                      &kIDrvHadrel2ControllerV1Interface};
    return interfaces;
}
