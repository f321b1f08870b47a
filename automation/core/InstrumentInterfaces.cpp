/*
 * Describes the three instrument interfaces twice: as member and enumeration tables for the type
 * library, and as dispatch tables that lead an id and invoke kind to a C++ method. A member's row
 * in the first kind of table and its DispatchTo entry in the second must carry the same id and
 * invoke kind; nothing here checks that they agree. A new member therefore needs the virtual
 * method in the header and a row in both tables.
 */
#include "automation/core/InstrumentInterfaces.h"

using platform::com::DispatchTo;
using platform::com::EnumValueInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// Goes with VT_BYREF on parameters through which a method returns a value.
constexpr USHORT kOut = PARAMFLAG_FOUT;

// A property's get and put share one id and differ in the invoke kind: 0xc9 with PROPERTYGET reads
// PowerState, with PROPERTYPUT sets it. A property without a put row, such as OutputPower, is
// read-only. ShutterState is VT_I4 because the method takes a 32-bit BOOL, not the 16-bit
// VARIANT_BOOL that VT_BOOL stands for.
constexpr MemberInfo kLaserMembers[] = {
    PropertyGet(u"LaserName", 0xc8, VT_BSTR),   PropertyGet(u"PowerState", 0xc9, VT_I4),
    PropertyPut(u"PowerState", 0xc9, VT_I4),    PropertyGet(u"ShutterState", 0xca, VT_I4),
    PropertyPut(u"ShutterState", 0xca, VT_I4),  PropertyGet(u"OutputPower", 0xcb, VT_R8),
    PropertyGet(u"WavelengthMin", 0xcc, VT_I4), PropertyGet(u"WavelengthMax", 0xcd, VT_I4),
    PropertyGet(u"Wavelength", 0xce, VT_I4),    PropertyPut(u"Wavelength", 0xce, VT_I4),
};

// Ids count from 0xc8 as in the laser's table; they need to be unique only within one interface.
// Parameters are listed in the order of the C++ signature.
constexpr MemberInfo kSpectrophotometerMembers[] = {
    {u"SetRange", 0xc8, INVOKE_FUNC, {{u"Channel", VT_I4}, {u"Left", VT_R8}, {u"Right", VT_R8}}},
    {u"GetRange",
     0xc9,
     INVOKE_FUNC,
     {{u"Channel", VT_I4}, {u"Left", VT_BYREF | VT_R8, kOut}, {u"Right", VT_BYREF | VT_R8, kOut}}},
    {u"SetStain", 0xca, INVOKE_FUNC, {{u"EChannel", VT_I4}, {u"StainName", VT_BSTR}}},
};

// All of these are methods, even the getters, so results come back through out parameters;
// GetActualAssignmentName fills two of them, the name and the user group.
constexpr MemberInfo kPanelboxMembers[] = {
    {u"LoadAssignment", 0x1, INVOKE_FUNC, {{u"AssignmentName", VT_BSTR}, {u"UserGroup", VT_I4}}},
    {u"LoadAssignmentFromFile", 0x2, INVOKE_FUNC, {{u"AssignmentName", VT_BSTR}}},
    {u"SaveAssignment", 0x3, INVOKE_FUNC, {{u"AssignmentName", VT_BSTR}}},
    {u"SaveAssignmentAsFile", 0x4, INVOKE_FUNC, {{u"AssignmentName", VT_BSTR}}},
    {u"GetActualAssignmentName",
     0x5,
     INVOKE_FUNC,
     {{u"AssignmentName", VT_BYREF | VT_BSTR, kOut}, {u"UserGroup", VT_BYREF | VT_I4, kOut}}},
    {u"GetActualAssignmentFile", 0x6, INVOKE_FUNC, {{u"AssignmentName", VT_BYREF | VT_BSTR, kOut}}},
    {u"SetPanelAssignment", 0x7, INVOKE_FUNC, {{u"Panel", VT_I4}, {u"Assignment", VT_BSTR}}},
    {u"GetPanelAssignment", 0x8, INVOKE_FUNC, {{u"Panel", VT_I4}, {u"Assignment", VT_BYREF | VT_BSTR, kOut}}},
};

// The values come from the enumerators, so a changed number in the enum carries over, but a new
// enumerator has to be added here by hand. The numbers have gaps (10 is followed by 100, 1003 by
// 1100), so a channel value is no index into this table.
constexpr EnumValueInfo kChannelValues[] = {
    {u"eChannel1", eChannel1},
    {u"eChannel2", eChannel2},
    {u"eChannel3", eChannel3},
    {u"eChannel4", eChannel4},
    {u"eChannel5", eChannel5},
    {u"eChannel6", eChannel6},
    {u"eChannel7", eChannel7},
    {u"eChannel8", eChannel8},
    {u"eChannel9", eChannel9},
    {u"eChannel10", eChannel10},
    {u"eChannelTransmission", eChannelTransmission},
    {u"eChannelNDD1", eChannelNDD1},
    {u"eChannelNDD2", eChannelNDD2},
    {u"eChannelNDD3", eChannelNDD3},
    {u"eChannelNDD4", eChannelNDD4},
    {u"eChannelLPVis", eChannelLPVis},
    {u"eChannelCamera", eChannelCamera},
};

// The unknown state is -1, so the values have to be treated as signed.
constexpr EnumValueInfo kPowerStateValues[] = {
    {u"eUnknownPowerState", eUnknownPowerState}, {u"ePowerOff", ePowerOff}, {u"ePowerOn", ePowerOn}};

constexpr EnumValueInfo kPanelValues[] = {
    {u"eUnknownPanel", eUnknownPanel},
    {u"ePanel1", ePanel1},
    {u"ePanel2", ePanel2},
    {u"ePanel3", ePanel3},
    {u"ePanel4", ePanel4},
    {u"ePanel5", ePanel5},
    {u"ePanel6", ePanel6},
    {u"ePanel7", ePanel7},
};

constexpr EnumValueInfo kUserGroupValues[] = {
    {u"eUnknownUser", eUnknownUser}, {u"eCurrentUser", eCurrentUser}, {u"eCompany", eCompany}};

} // namespace

// The null in the third place means that no described base interface precedes the members. The
// header's extern declarations give these constants external linkage; a namespace-scope const
// would otherwise be local to this source.
const platform::com::InterfaceInfo kLaserInterface = {u"Laser", IID_Laser, nullptr, kLaserMembers};
const platform::com::InterfaceInfo kSpectrophotometerInterface = {u"Spectrophotometer", IID_Spectrophotometer,
                                                                  nullptr, kSpectrophotometerMembers};
const platform::com::InterfaceInfo kPanelboxInterface = {u"Panelbox", IID_Panelbox, nullptr,
                                                         kPanelboxMembers};
const platform::com::EnumInfo kChannelEnum = {u"EChannel", GUID_EChannel, kChannelValues};
const platform::com::EnumInfo kPowerStateEnum = {u"EPowerState", GUID_EPowerState, kPowerStateValues};
const platform::com::EnumInfo kPanelEnum = {u"EPanel", GUID_EPanel, kPanelValues};
const platform::com::EnumInfo kUserGroupEnum = {u"EUserGroup", GUID_EUserGroup, kUserGroupValues};

std::span<const platform::com::DispatchEntry> CLComInterface<Laser>::Table() {
    // Static, because the returned span only points at the array; a span over an automatic array
    // would dangle after the return.
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&Laser::get_LaserName>(0xc8, INVOKE_PROPERTYGET),
        DispatchTo<&Laser::get_PowerState>(0xc9, INVOKE_PROPERTYGET),
        DispatchTo<&Laser::put_PowerState>(0xc9, INVOKE_PROPERTYPUT),
        DispatchTo<&Laser::get_ShutterState>(0xca, INVOKE_PROPERTYGET),
        DispatchTo<&Laser::put_ShutterState>(0xca, INVOKE_PROPERTYPUT),
        DispatchTo<&Laser::get_OutputPower>(0xcb, INVOKE_PROPERTYGET),
        DispatchTo<&Laser::get_WavelengthMin>(0xcc, INVOKE_PROPERTYGET),
        DispatchTo<&Laser::get_WavelengthMax>(0xcd, INVOKE_PROPERTYGET),
        DispatchTo<&Laser::get_Wavelength>(0xce, INVOKE_PROPERTYGET),
        DispatchTo<&Laser::put_Wavelength>(0xce, INVOKE_PROPERTYPUT),
    };
    return table;
}

// The id alone picks the method here, as all three are plain calls: exchanging 0xc8 and 0xc9 would
// send a SetRange call to GetRange.
std::span<const platform::com::DispatchEntry> CLComInterface<Spectrophotometer>::Table() {
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&Spectrophotometer::SetRange>(0xc8, INVOKE_FUNC),
        DispatchTo<&Spectrophotometer::GetRange>(0xc9, INVOKE_FUNC),
        DispatchTo<&Spectrophotometer::SetStain>(0xca, INVOKE_FUNC),
    };
    return table;
}

// The ids 0x1 to 0x8 repeat those of kPanelboxMembers row by row, which makes the two tables easy
// to compare.
std::span<const platform::com::DispatchEntry> CLComInterface<Panelbox>::Table() {
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&Panelbox::LoadAssignment>(0x1, INVOKE_FUNC),
        DispatchTo<&Panelbox::LoadAssignmentFromFile>(0x2, INVOKE_FUNC),
        DispatchTo<&Panelbox::SaveAssignment>(0x3, INVOKE_FUNC),
        DispatchTo<&Panelbox::SaveAssignmentAsFile>(0x4, INVOKE_FUNC),
        DispatchTo<&Panelbox::GetActualAssignmentName>(0x5, INVOKE_FUNC),
        DispatchTo<&Panelbox::GetActualAssignmentFile>(0x6, INVOKE_FUNC),
        DispatchTo<&Panelbox::SetPanelAssignment>(0x7, INVOKE_FUNC),
        DispatchTo<&Panelbox::GetPanelAssignment>(0x8, INVOKE_FUNC),
    };
    return table;
}
