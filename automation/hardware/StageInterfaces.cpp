/*
 * Describes the stage's three dispatch interfaces twice over. The MemberInfo arrays give the type
 * library the names, ids, call kinds and parameter types, while the Table functions give the C++
 * method behind an id and call kind. The two descriptions meet only in those numbers, so a member
 * that is added, removed or renumbered has to change in both places and in the abstract struct as
 * well. The exported descriptors are built from the arrays and also cover the axis enumeration and
 * the axis record.
 */
#include "automation/hardware/StageInterfaces.h"

#include <cstddef>

using platform::com::DispatchTo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;

namespace {

// An out argument is a pointer that the client supplies: the variant type carries VT_BYREF, and
// this flag says that the value flows back only.
constexpr USHORT kOut = PARAMFLAG_FOUT;
constexpr USHORT kInOut = PARAMFLAG_FIN | PARAMFLAG_FOUT;
constexpr VARTYPE kR8Out = VT_BYREF | VT_R8;
// A structure goes by reference. VT_RECORD alone does not tell which structure is meant, so a
// parameter of this type also has to name the record's GUID.
constexpr VARTYPE kRecordRef = VT_BYREF | VT_RECORD;

// Ids run from 300 to 313, then 350 and 351 for the two properties that hand out objects. The get
// and put of a property share one id and differ only in the invoke kind, as AutoWait does with
// 308; MaxAxes has no put and is read-only. BOOL, LONG and enum arguments are all described as
// VT_I4, so flags travel as 32-bit numbers and not as VT_BOOL.
constexpr MemberInfo kStageMembers[] = {
    {u"Move", 300, INVOKE_FUNC, {{u"xPos", VT_R8}, {u"yPos", VT_R8}, {u"ZPos", VT_R8}}},
    {u"GetPosXYZ",
     301,
     INVOKE_FUNC,
     {{u"xPos", kR8Out, kOut}, {u"yPos", kR8Out, kOut}, {u"ZPos", kR8Out, kOut}}},
    {u"GetMaxPosXYZ",
     302,
     INVOKE_FUNC,
     {{u"xMaxPos", kR8Out, kOut}, {u"yMaxPos", kR8Out, kOut}, {u"zMaxPos", kR8Out, kOut}}},
    {u"GetMinPosXYZ",
     303,
     INVOKE_FUNC,
     {{u"xMinPos", kR8Out, kOut}, {u"yMinPos", kR8Out, kOut}, {u"zMinPos", kR8Out, kOut}}},
    {u"SetPosXYZ", 304, INVOKE_FUNC, {{u"xPos", VT_R8}, {u"yPos", VT_R8}, {u"ZPos", VT_R8}}},
    {u"SetPosRelXYZ", 305, INVOKE_FUNC, {{u"xPosRel", VT_R8}, {u"yPosRel", VT_R8}, {u"zPosRel", VT_R8}}},
    {u"GetPosMinXYZ",
     306,
     INVOKE_FUNC,
     {{u"xMinPos", kR8Out, kOut}, {u"yMinPos", kR8Out, kOut}, {u"zMinPos", kR8Out, kOut}}},
    {u"GetPosMaxXYZ",
     307,
     INVOKE_FUNC,
     {{u"xMaxPos", kR8Out, kOut}, {u"yMaxPos", kR8Out, kOut}, {u"zMaxPos", kR8Out, kOut}}},
    PropertyGet(u"AutoWait", 308, VT_I4),
    {u"AutoWait", 308, INVOKE_PROPERTYPUT, {{u"newVal", VT_I4}}},
    PropertyGet(u"Timeout", 309, VT_I4),
    {u"Timeout", 309, INVOKE_PROPERTYPUT, {{u"newVal", VT_I4}}},
    PropertyGet(u"MaxAxes", 310, VT_I4),
    {u"GetAxisStateAndType",
     311,
     INVOKE_FUNC,
     {{u"Index", VT_I4}, {u"eAxis", VT_BYREF | VT_I4, kOut}, {u"Active", VT_BYREF | VT_I4, kOut}}},
    {u"SetZeroPosAllAxes", 312, INVOKE_FUNC, {}},
    {u"SetSpeedAllAxes", 313, INVOKE_FUNC, {{u"Speed", VT_R8}}},
    PropertyGet(u"Axis", 350, VT_DISPATCH),
    PropertyGet(u"Joystick", 351, VT_DISPATCH),
};

// Ids start at 300 again without clashing with Stage, because an id counts within its own
// interface. The axis is the first argument of each member, an EAxisType value passed as VT_I4, so
// one object serves several axes.
constexpr MemberInfo kAxisMembers[] = {
    {u"SetPos", 300, INVOKE_FUNC, {{u"eAxis", VT_I4}, {u"Pos", VT_R8}}},
    {u"SetPosRel", 301, INVOKE_FUNC, {{u"eAxis", VT_I4}, {u"PosRel", VT_R8}}},
    {u"GetPos", 302, INVOKE_FUNC, {{u"eAxis", VT_I4}, {u"Pos", kR8Out, kOut}}},
    {u"SetZeroPos", 303, INVOKE_FUNC, {{u"eAxis", VT_I4}}},
    {u"SetSpeed", 304, INVOKE_FUNC, {{u"eAxis", VT_I4}, {u"Speed", VT_R8}}},
    {u"GetSpeed", 305, INVOKE_FUNC, {{u"eAxis", VT_I4}, {u"Speed", kR8Out, kOut}}},
    {u"GetSpeedMin", 306, INVOKE_FUNC, {{u"eAxis", VT_I4}, {u"SpeedMin", kR8Out, kOut}}},
    {u"GetSpeedMax", 307, INVOKE_FUNC, {{u"eAxis", VT_I4}, {u"SpeedMax", kR8Out, kOut}}},
    {u"GetStepSize", 308, INVOKE_FUNC, {{u"eAxis", VT_I4}, {u"StepSize", kR8Out, kOut}}},
    {u"SetPosAccuracy", 309, INVOKE_FUNC, {{u"eAxis", VT_I4}, {u"PosAccuracy", VT_R8}}},
    {u"GetPosAccuracy", 310, INVOKE_FUNC, {{u"eAxis", VT_I4}, {u"PosAccuracy", kR8Out, kOut}}},
    {u"GetPosMin", 311, INVOKE_FUNC, {{u"eAxis", VT_I4}, {u"MinPos", kR8Out, kOut}}},
    {u"GetPosMax", 312, INVOKE_FUNC, {{u"eAxis", VT_I4}, {u"MaxPos", kR8Out, kOut}}},
    {u"SetProperties",
     313,
     INVOKE_FUNC,
     {{u"eAxis", VT_I4}, {u"Properties", kRecordRef, PARAMFLAG_FIN, nullptr, &GUID_AxisProperties}}},
    {u"GetProperties",
     314,
     INVOKE_FUNC,
     {{u"eAxis", VT_I4}, {u"Properties", kRecordRef, kInOut, nullptr, &GUID_AxisProperties}}},
};

// Speed can be read and written, while SpeedMin and SpeedMax have no put entry and are read-only.
constexpr MemberInfo kJoystickMembers[] = {
    PropertyGet(u"Active", 300, VT_I4),   {u"Active", 300, INVOKE_PROPERTYPUT, {{u"newVal", VT_I4}}},
    PropertyGet(u"Speed", 301, VT_R8),    {u"Speed", 301, INVOKE_PROPERTYPUT, {{u"newVal", VT_R8}}},
    PropertyGet(u"SpeedMin", 302, VT_R8), PropertyGet(u"SpeedMax", 303, VT_R8),
};

// The values come from the enumerators themselves, so renumbering EAxisType changes the library
// with it. A new enumerator still needs its own line here to be visible to clients.
constexpr platform::com::EnumValueInfo kAxisTypeValues[] = {
    {u"eUnknownAxis", eUnknownAxis},
    {u"eAxis1", eAxis1},
    {u"eAxis2", eAxis2},
    {u"eAxis3", eAxis3},
    {u"eAxis4", eAxis4},
    {u"eAxis5", eAxis5},
    {u"eAxis6", eAxis6},
    {u"eAxis7", eAxis7},
    {u"eAxis8", eAxis8},
    {u"eAxisX", eAxisX},
    {u"eAxisY", eAxisY},
    {u"eAxisZ", eAxisZ},
};

// Offsets are taken with offsetof and not by adding up sizes, because the 32-bit Active is
// followed by doubles: where double is aligned to 8 bytes, PositionMin starts at 8 and not at 4,
// and the record is 64 bytes long. Type and offset must match the struct, or a client reads the
// wrong bytes.
constexpr platform::com::FieldInfo kAxisPropertiesFields[] = {
    {u"Active", VT_I4, offsetof(AxisProperties, Active)},
    {u"PositionMin", VT_R8, offsetof(AxisProperties, PositionMin)},
    {u"PositionMax", VT_R8, offsetof(AxisProperties, PositionMax)},
    {u"SpeedMin", VT_R8, offsetof(AxisProperties, SpeedMin)},
    {u"SpeedMax", VT_R8, offsetof(AxisProperties, SpeedMax)},
    {u"PositionAccuracy", VT_R8, offsetof(AxisProperties, PositionAccuracy)},
    {u"ThreadPitch", VT_R8, offsetof(AxisProperties, ThreadPitch)},
    {u"StepSize", VT_R8, offsetof(AxisProperties, StepSize)},
};

} // namespace

// The extern declarations in the header give these constants external linkage; without them a
// const object at namespace scope would be local to this translation unit.
const platform::com::InterfaceInfo kStageInterface = {u"Stage", IID_Stage, nullptr, kStageMembers};
const platform::com::InterfaceInfo kAxisInterface = {u"Axis", IID_Axis, nullptr, kAxisMembers};
const platform::com::InterfaceInfo kJoystickInterface = {u"Joystick", IID_Joystick, nullptr,
                                                         kJoystickMembers};
const platform::com::EnumInfo kAxisTypeEnum = {u"EAxisType", GUID_EAxisType, kAxisTypeValues};
const platform::com::RecordInfoDesc kAxisPropertiesRecord = {u"AxisProperties", GUID_AxisProperties,
                                                             sizeof(AxisProperties), kAxisPropertiesFields};

// Each entry repeats the id and invoke kind of its line in kStageMembers. A read of AutoWait
// arrives as 308 with INVOKE_PROPERTYGET and goes to get_AutoWait, a write as 308 with
// INVOKE_PROPERTYPUT and goes to put_AutoWait.
std::span<const platform::com::DispatchEntry> CLComInterface<Stage>::Table() {
    // Static storage keeps the entries alive after the return; a span over an ordinary local array
    // would dangle.
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&Stage::Move>(300, INVOKE_FUNC),
        DispatchTo<&Stage::GetPosXYZ>(301, INVOKE_FUNC),
        DispatchTo<&Stage::GetMaxPosXYZ>(302, INVOKE_FUNC),
        DispatchTo<&Stage::GetMinPosXYZ>(303, INVOKE_FUNC),
        DispatchTo<&Stage::SetPosXYZ>(304, INVOKE_FUNC),
        DispatchTo<&Stage::SetPosRelXYZ>(305, INVOKE_FUNC),
        DispatchTo<&Stage::GetPosMinXYZ>(306, INVOKE_FUNC),
        DispatchTo<&Stage::GetPosMaxXYZ>(307, INVOKE_FUNC),
        DispatchTo<&Stage::get_AutoWait>(308, INVOKE_PROPERTYGET),
        DispatchTo<&Stage::put_AutoWait>(308, INVOKE_PROPERTYPUT),
        DispatchTo<&Stage::get_Timeout>(309, INVOKE_PROPERTYGET),
        DispatchTo<&Stage::put_Timeout>(309, INVOKE_PROPERTYPUT),
        DispatchTo<&Stage::get_MaxAxes>(310, INVOKE_PROPERTYGET),
        DispatchTo<&Stage::GetAxisStateAndType>(311, INVOKE_FUNC),
        DispatchTo<&Stage::SetZeroPosAllAxes>(312, INVOKE_FUNC),
        DispatchTo<&Stage::SetSpeedAllAxes>(313, INVOKE_FUNC),
        DispatchTo<&Stage::get_Axis>(350, INVOKE_PROPERTYGET),
        DispatchTo<&Stage::get_Joystick>(351, INVOKE_PROPERTYGET),
    };
    return table;
}

// Swapped ids are easy to miss here: GetPosMin (311) and GetPosMax (312) take the same argument
// types, so exchanging them would still compile and would answer the wrong limit.
std::span<const platform::com::DispatchEntry> CLComInterface<Axis>::Table() {
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&Axis::SetPos>(300, INVOKE_FUNC),
        DispatchTo<&Axis::SetPosRel>(301, INVOKE_FUNC),
        DispatchTo<&Axis::GetPos>(302, INVOKE_FUNC),
        DispatchTo<&Axis::SetZeroPos>(303, INVOKE_FUNC),
        DispatchTo<&Axis::SetSpeed>(304, INVOKE_FUNC),
        DispatchTo<&Axis::GetSpeed>(305, INVOKE_FUNC),
        DispatchTo<&Axis::GetSpeedMin>(306, INVOKE_FUNC),
        DispatchTo<&Axis::GetSpeedMax>(307, INVOKE_FUNC),
        DispatchTo<&Axis::GetStepSize>(308, INVOKE_FUNC),
        DispatchTo<&Axis::SetPosAccuracy>(309, INVOKE_FUNC),
        DispatchTo<&Axis::GetPosAccuracy>(310, INVOKE_FUNC),
        DispatchTo<&Axis::GetPosMin>(311, INVOKE_FUNC),
        DispatchTo<&Axis::GetPosMax>(312, INVOKE_FUNC),
        DispatchTo<&Axis::SetProperties>(313, INVOKE_FUNC),
        DispatchTo<&Axis::GetProperties>(314, INVOKE_FUNC),
    };
    return table;
}

// Active and Speed need two entries each, since the id alone does not tell a read from a write.
std::span<const platform::com::DispatchEntry> CLComInterface<Joystick>::Table() {
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&Joystick::get_Active>(300, INVOKE_PROPERTYGET),
        DispatchTo<&Joystick::put_Active>(300, INVOKE_PROPERTYPUT),
        DispatchTo<&Joystick::get_Speed>(301, INVOKE_PROPERTYGET),
        DispatchTo<&Joystick::put_Speed>(301, INVOKE_PROPERTYPUT),
        DispatchTo<&Joystick::get_SpeedMin>(302, INVOKE_PROPERTYGET),
        DispatchTo<&Joystick::get_SpeedMax>(303, INVOKE_PROPERTYGET),
    };
    return table;
}
