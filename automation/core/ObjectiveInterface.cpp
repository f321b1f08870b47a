/*
 * Describes the objective's properties for automation in two tables that share their ids: one
 * gives names and variant types for the type-library record, the other binds each id and invoke
 * kind to an IObjective method. The record names the logical device's interface as its base, and
 * Table() correspondingly joins the method rows with the logical device's on first use. Setting
 * NumericalAperture, for example, involves id 0x12e and VT_R8 in the first table and
 * put_NumericalAperture under INVOKE_PROPERTYPUT in the second.
 */
#include "automation/core/ObjectiveInterface.h"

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

// Twenty properties have a get and a put row; the three _Unit and three _Choices properties have a
// get row alone, which gives 46 rows. Ids run from 0x12c to 0x131 and go on at 0x137, so 0x132 to
// 0x136 have no row. Do not renumber to close the gap: clients bound early keep the ids they were
// built with. The types differ even among similar names: UV is a VT_I4, but UVLensOld and
// UVLensNew are VT_BSTR.
constexpr MemberInfo kObjectiveMembers[] = {
    PropertyGet(u"Type", 0x12c, VT_BSTR),
    PropertyPut(u"Type", 0x12c, VT_BSTR),
    PropertyGet(u"Magnification", 0x12d, VT_R8),
    PropertyPut(u"Magnification", 0x12d, VT_R8),
    PropertyGet(u"NumericalAperture", 0x12e, VT_R8),
    PropertyPut(u"NumericalAperture", 0x12e, VT_R8),
    PropertyGet(u"FreeWorkingDistance", 0x12f, VT_R8),
    PropertyPut(u"FreeWorkingDistance", 0x12f, VT_R8),
    PropertyGet(u"FreeWorkingDistance_Unit", 0x130, VT_BSTR),
    PropertyGet(u"Immersion", 0x131, VT_BSTR),
    PropertyPut(u"Immersion", 0x131, VT_BSTR),
    PropertyGet(u"OrderNumber", 0x137, VT_I4),
    PropertyPut(u"OrderNumber", 0x137, VT_I4),
    PropertyGet(u"UV", 0x138, VT_I4),
    PropertyPut(u"UV", 0x138, VT_I4),
    PropertyGet(u"UV_Choices", 0x139, VT_VARIANT),
    PropertyGet(u"ColorRef", 0x13a, VT_I4),
    PropertyPut(u"ColorRef", 0x13a, VT_I4),
    PropertyGet(u"CoverGlass", 0x13b, VT_BSTR),
    PropertyPut(u"CoverGlass", 0x13b, VT_BSTR),
    PropertyGet(u"Technique", 0x13c, VT_BSTR),
    PropertyPut(u"Technique", 0x13c, VT_BSTR),
    PropertyGet(u"ResolutionXY", 0x13d, VT_R8),
    PropertyPut(u"ResolutionXY", 0x13d, VT_R8),
    PropertyGet(u"ResolutionXY_Unit", 0x13e, VT_BSTR),
    PropertyGet(u"ResolutionXZ", 0x13f, VT_R8),
    PropertyPut(u"ResolutionXZ", 0x13f, VT_R8),
    PropertyGet(u"ResolutionXZ_Unit", 0x140, VT_BSTR),
    PropertyGet(u"UVLensOld", 0x141, VT_BSTR),
    PropertyPut(u"UVLensOld", 0x141, VT_BSTR),
    PropertyGet(u"UVLensOld_Choices", 0x142, VT_VARIANT),
    PropertyGet(u"UVLensNew", 0x143, VT_BSTR),
    PropertyPut(u"UVLensNew", 0x143, VT_BSTR),
    PropertyGet(u"UVLensNew_Choices", 0x144, VT_VARIANT),
    PropertyGet(u"RelBrightness", 0x145, VT_R8),
    PropertyPut(u"RelBrightness", 0x145, VT_R8),
    PropertyGet(u"FocusDepth", 0x146, VT_R8),
    PropertyPut(u"FocusDepth", 0x146, VT_R8),
    PropertyGet(u"FocusOffset", 0x147, VT_R8),
    PropertyPut(u"FocusOffset", 0x147, VT_R8),
    PropertyGet(u"PhaseRing", 0x148, VT_BSTR),
    PropertyPut(u"PhaseRing", 0x148, VT_BSTR),
    PropertyGet(u"ICPrism", 0x149, VT_BSTR),
    PropertyPut(u"ICPrism", 0x149, VT_BSTR),
    PropertyGet(u"Description", 0x14a, VT_BSTR),
    PropertyPut(u"Description", 0x14a, VT_BSTR),
};

// Keeps the 46 rows in the order of the member table, so that the two can be compared side by
// side; the ids are written out in both, and the compiler does not check that they agree. A row
// with the wrong id would answer for another property. The array's element type and length are
// deduced from the rows, so an added row needs no count changed, but all rows must have one type.
constexpr std::array kObjectiveEntries = {
    DispatchTo<&IObjective::get_Type>(0x12c, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::put_Type>(0x12c, INVOKE_PROPERTYPUT),
    DispatchTo<&IObjective::get_Magnification>(0x12d, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::put_Magnification>(0x12d, INVOKE_PROPERTYPUT),
    DispatchTo<&IObjective::get_NumericalAperture>(0x12e, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::put_NumericalAperture>(0x12e, INVOKE_PROPERTYPUT),
    DispatchTo<&IObjective::get_FreeWorkingDistance>(0x12f, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::put_FreeWorkingDistance>(0x12f, INVOKE_PROPERTYPUT),
    DispatchTo<&IObjective::get_FreeWorkingDistance_Unit>(0x130, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::get_Immersion>(0x131, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::put_Immersion>(0x131, INVOKE_PROPERTYPUT),
    DispatchTo<&IObjective::get_OrderNumber>(0x137, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::put_OrderNumber>(0x137, INVOKE_PROPERTYPUT),
    DispatchTo<&IObjective::get_UV>(0x138, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::put_UV>(0x138, INVOKE_PROPERTYPUT),
    DispatchTo<&IObjective::get_UV_Choices>(0x139, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::get_ColorRef>(0x13a, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::put_ColorRef>(0x13a, INVOKE_PROPERTYPUT),
    DispatchTo<&IObjective::get_CoverGlass>(0x13b, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::put_CoverGlass>(0x13b, INVOKE_PROPERTYPUT),
    DispatchTo<&IObjective::get_Technique>(0x13c, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::put_Technique>(0x13c, INVOKE_PROPERTYPUT),
    DispatchTo<&IObjective::get_ResolutionXY>(0x13d, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::put_ResolutionXY>(0x13d, INVOKE_PROPERTYPUT),
    DispatchTo<&IObjective::get_ResolutionXY_Unit>(0x13e, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::get_ResolutionXZ>(0x13f, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::put_ResolutionXZ>(0x13f, INVOKE_PROPERTYPUT),
    DispatchTo<&IObjective::get_ResolutionXZ_Unit>(0x140, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::get_UVLensOld>(0x141, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::put_UVLensOld>(0x141, INVOKE_PROPERTYPUT),
    DispatchTo<&IObjective::get_UVLensOld_Choices>(0x142, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::get_UVLensNew>(0x143, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::put_UVLensNew>(0x143, INVOKE_PROPERTYPUT),
    DispatchTo<&IObjective::get_UVLensNew_Choices>(0x144, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::get_RelBrightness>(0x145, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::put_RelBrightness>(0x145, INVOKE_PROPERTYPUT),
    DispatchTo<&IObjective::get_FocusDepth>(0x146, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::put_FocusDepth>(0x146, INVOKE_PROPERTYPUT),
    DispatchTo<&IObjective::get_FocusOffset>(0x147, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::put_FocusOffset>(0x147, INVOKE_PROPERTYPUT),
    DispatchTo<&IObjective::get_PhaseRing>(0x148, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::put_PhaseRing>(0x148, INVOKE_PROPERTYPUT),
    DispatchTo<&IObjective::get_ICPrism>(0x149, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::put_ICPrism>(0x149, INVOKE_PROPERTYPUT),
    DispatchTo<&IObjective::get_Description>(0x14a, INVOKE_PROPERTYGET),
    DispatchTo<&IObjective::put_Description>(0x14a, INVOKE_PROPERTYPUT),
};

} // namespace

// Ties the member rows to the id that clients query for. The base is given by address, so its
// record need not be initialized before this one. The method rows are not part of this record;
// they are reached through Table() below.
const InterfaceInfo kIObjectiveInterface = {u"IObjective", IID_IObjective, &kILogicalDeviceInterface,
                                            kObjectiveMembers};

std::span<const DispatchEntry> CLComInterface<IObjective>::Table() {
    // Joined on the first call and initialized once, even with several threads calling. Later
    // calls reuse the same vector, so a row can be added only in the array above, not at run time.
    static const std::vector<DispatchEntry> table = AfterLogicalDevice(kObjectiveEntries);
    // The span owns nothing; it stays usable after the return because the vector is static.
    return table;
}
