/*
 * Describes the motor, pinhole, stepper and mirror-pair interfaces twice over: as type-library
 * records of names, dispids and value types, and as dispatch tables that tie the same dispids to
 * C++ methods. Both come from paired helpers, one ending in Members and one in Entries, and the
 * two sides are kept in step by hand. The Members lists flow into SInterfaces, which
 * ScanHeadMotorInterfaceInfos builds once and hands out. The Entries lists flow through TableOf,
 * which puts the base interface's table in front and keeps one result per interface. Three
 * enumerations are described alongside.
 */
#include "automation/core/ScanHeadMotorInterfaces.h"

#include "automation/core/InstrumentEnumerations.h"

#include <algorithm>
#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::EnumInfo;
using platform::com::EnumValueInfo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

using Members = std::vector<MemberInfo>;
using Entries = std::vector<DispatchEntry>;

// Each group of members lists its type-library lines and its dispatch lines from a first dispid, so
// that an interface is the concatenation of its groups.

template <class T> std::vector<T> Join(std::initializer_list<std::vector<T>> parts) {
    // The parts are copied in the order given, and an empty list of parts gives an empty vector.
    // Nothing here looks for clashes, so groups that are joined have to occupy separate dispids.
    std::vector<T> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A getter and its setter share one dispid and are told apart by the invoke kind, so these fifteen
// lines use only nine ids, 0x1f4 to 0x1fc. A property without a PropertyPut line, such as
// MotorState, is read-only to clients.
Members SlotMotorMembers() {
    return {
        PropertyGet(u"DeviceType", 0x1f4, VT_I4),
        PropertyPut(u"DeviceType", 0x1f4, VT_I4),
        PropertyGet(u"DeviceType_Choices", 0x1f5, VT_VARIANT),
        PropertyGet(u"DeviceNumber", 0x1f6, VT_I4),
        PropertyGet(u"PositionMin", 0x1f7, VT_I4),
        PropertyPut(u"PositionMin", 0x1f7, VT_I4),
        PropertyGet(u"PositionMax", 0x1f8, VT_I4),
        PropertyPut(u"PositionMax", 0x1f8, VT_I4),
        PropertyGet(u"MotorState", 0x1f9, VT_BSTR),
        PropertyGet(u"MotorNumber", 0x1fa, VT_I4),
        PropertyPut(u"MotorNumber", 0x1fa, VT_I4),
        PropertyGet(u"CalPosDevMin", 0x1fb, VT_I4),
        PropertyPut(u"CalPosDevMin", 0x1fb, VT_I4),
        PropertyGet(u"CalPosDevMax", 0x1fc, VT_I4),
        PropertyPut(u"CalPosDevMax", 0x1fc, VT_I4),
    };
}

// Matches SlotMotorMembers line for line. It is a template because a dispatch line names a method
// of one particular interface, and both the Hadrel2 V2 and the Korvath motor carry this group. A
// line changed here but not there would let the type library promise something that Invoke does
// not offer, or the reverse.
template <class I> Entries SlotMotorEntries() {
    return {
        DispatchTo<&I::get_DeviceType>(0x1f4, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_DeviceType>(0x1f4, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_DeviceType_Choices>(0x1f5, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_DeviceNumber>(0x1f6, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_PositionMin>(0x1f7, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_PositionMin>(0x1f7, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_PositionMax>(0x1f8, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_PositionMax>(0x1f8, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_MotorState>(0x1f9, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_MotorNumber>(0x1fa, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_MotorNumber>(0x1fa, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_CalPosDevMin>(0x1fb, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_CalPosDevMin>(0x1fb, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_CalPosDevMax>(0x1fc, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_CalPosDevMax>(0x1fc, INVOKE_PROPERTYPUT),
    };
}

// Continues directly after the slot motor group, whose last id is 0x1fc, and runs from 0x1fd to
// 0x202. Each unit string has an id of its own next to its value: SpectrumPosMin is 0x1fd and its
// unit 0x1fe.
Members SpectrumMembers() {
    return {
        PropertyGet(u"SpectrumPosMin", 0x1fd, VT_R8),
        PropertyPut(u"SpectrumPosMin", 0x1fd, VT_R8),
        PropertyGet(u"SpectrumPosMin_Unit", 0x1fe, VT_BSTR),
        PropertyGet(u"SpectrumPosMax", 0x1ff, VT_R8),
        PropertyPut(u"SpectrumPosMax", 0x1ff, VT_R8),
        PropertyGet(u"SpectrumPosMax_Unit", 0x200, VT_BSTR),
        PropertyGet(u"SpectrumPhysicalRange", 0x201, VT_R8),
        PropertyPut(u"SpectrumPhysicalRange", 0x201, VT_R8),
        PropertyGet(u"SpectrumPhysicalRange_Unit", 0x202, VT_BSTR),
    };
}

// No template is needed, since the Hadrel2 V2 motor is the one interface here with this group.
Entries SpectrumEntries() {
    using I = IDrvHadrel2MotorV2;
    return {
        DispatchTo<&I::get_SpectrumPosMin>(0x1fd, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_SpectrumPosMin>(0x1fd, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_SpectrumPosMin_Unit>(0x1fe, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_SpectrumPosMax>(0x1ff, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_SpectrumPosMax>(0x1ff, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_SpectrumPosMax_Unit>(0x200, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_SpectrumPhysicalRange>(0x201, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_SpectrumPhysicalRange>(0x201, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_SpectrumPhysicalRange_Unit>(0x202, INVOKE_PROPERTYGET),
    };
}

// The properties shared with SlotMotorMembers keep the same ids, which leaves holes at 0x1f6 and
// 0x1fa, where that group has DeviceNumber and MotorNumber. The holes are part of the numbering:
// closing them would move PositionMin and the rest away from the ids that clients may have bound.
Members Gorvan4MotorMembers() {
    return {
        PropertyGet(u"DeviceType", 0x1f4, VT_I4),
        PropertyPut(u"DeviceType", 0x1f4, VT_I4),
        PropertyGet(u"DeviceType_Choices", 0x1f5, VT_VARIANT),
        PropertyGet(u"PositionMin", 0x1f7, VT_I4),
        PropertyPut(u"PositionMin", 0x1f7, VT_I4),
        PropertyGet(u"PositionMax", 0x1f8, VT_I4),
        PropertyPut(u"PositionMax", 0x1f8, VT_I4),
        PropertyGet(u"MotorState", 0x1f9, VT_BSTR),
        PropertyGet(u"CalPosDevMin", 0x1fb, VT_I4),
        PropertyPut(u"CalPosDevMin", 0x1fb, VT_I4),
        PropertyGet(u"CalPosDevMax", 0x1fc, VT_I4),
        PropertyPut(u"CalPosDevMax", 0x1fc, VT_I4),
    };
}

// Has the same holes at 0x1f6 and 0x1fa as Gorvan4MotorMembers. SlotMotorEntries cannot stand in
// for it, because that would also add lines for the device number and motor number, which the
// member list of this interface leaves out.
Entries Gorvan4MotorEntries() {
    using I = IDrvGorvan4MotorV1;
    return {
        DispatchTo<&I::get_DeviceType>(0x1f4, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_DeviceType>(0x1f4, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_DeviceType_Choices>(0x1f5, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_PositionMin>(0x1f7, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_PositionMin>(0x1f7, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_PositionMax>(0x1f8, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_PositionMax>(0x1f8, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_MotorState>(0x1f9, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_CalPosDevMin>(0x1fb, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_CalPosDevMin>(0x1fb, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_CalPosDevMax>(0x1fc, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_CalPosDevMax>(0x1fc, INVOKE_PROPERTYPUT),
    };
}

// A relocatable block of ten consecutive ids, first to first + 9, that the three single-drive
// Gorvan4 interfaces place at different starts. With first = 0x1fd, RunHome gets 0x1ff and
// FlashID_Choices 0x206. RunHome is a method and not a property, so its record is written out with
// INVOKE_FUNC. The physical limits are read-only here, unlike those in RawLimitMembers.
Members SteppingMembers(DISPID first) {
    return {
        PropertyGet(u"NumberOfCalPoints", first, VT_I4),
        PropertyGet(u"PositionDevPhys", first + 1, VT_I4),
        PropertyPut(u"PositionDevPhys", first + 1, VT_I4),
        {u"RunHome", first + 2, INVOKE_FUNC, {}},
        PropertyGet(u"PositionDevMinPhys", first + 3, VT_I4),
        PropertyGet(u"PositionDevMaxPhys", first + 4, VT_I4),
        PropertyGet(u"CurrentState", first + 5, VT_I4),
        PropertyGet(u"FunctionCode", first + 6, VT_I4),
        PropertyPut(u"FunctionCode", first + 6, VT_I4),
        PropertyGet(u"FunctionCode_Choices", first + 7, VT_VARIANT),
        PropertyGet(u"FlashID", first + 8, VT_I4),
        PropertyPut(u"FlashID", first + 8, VT_I4),
        PropertyGet(u"FlashID_Choices", first + 9, VT_VARIANT),
    };
}

// Has to be called with the same first as SteppingMembers for the same interface; the two calls
// sit far apart, one in SInterfaces and one in the interface's Table. The C++ method is called
// RunHomeMethod while clients see RunHome, and only the shared id, first + 2, links the two.
template <class I> Entries SteppingEntries(DISPID first) {
    return {
        DispatchTo<&I::get_NumberOfCalPoints>(first, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_PositionDevPhys>(first + 1, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_PositionDevPhys>(first + 1, INVOKE_PROPERTYPUT),
        DispatchTo<&I::RunHomeMethod>(first + 2, INVOKE_FUNC),
        DispatchTo<&I::get_PositionDevMinPhys>(first + 3, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_PositionDevMaxPhys>(first + 4, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_CurrentState>(first + 5, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_FunctionCode>(first + 6, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_FunctionCode>(first + 6, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_FunctionCode_Choices>(first + 7, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_FlashID>(first + 8, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_FlashID>(first + 8, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_FlashID_Choices>(first + 9, INVOKE_PROPERTYGET),
    };
}

// The part common to all three mirror interfaces. It skips 0x1f4, 0x1f6 and 0x1f7, which
// NumberedMirrorPairMembers fills with the device number and the two motor numbers; the Gorvan4
// interface leaves them unused.
Members MirrorPairMembers() {
    return {
        PropertyGet(u"Position", 0x1f5, VT_I4),
        PropertyGet(u"DeviceStateLeft", 0x1f8, VT_BSTR),
        PropertyGet(u"DeviceStateRight", 0x1f9, VT_BSTR),
        PropertyGet(u"LogicalChannel", 0x1fa, VT_I4),
        PropertyPut(u"LogicalChannel", 0x1fa, VT_I4),
        PropertyGet(u"LogicalChannel_Choices", 0x1fb, VT_VARIANT),
    };
}

template <class I> Entries MirrorPairEntries() {
    return {
        DispatchTo<&I::get_Position>(0x1f5, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_DeviceStateLeft>(0x1f8, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_DeviceStateRight>(0x1f9, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_LogicalChannel>(0x1fa, INVOKE_PROPERTYGET),
        DispatchTo<&I::put_LogicalChannel>(0x1fa, INVOKE_PROPERTYPUT),
        DispatchTo<&I::get_LogicalChannel_Choices>(0x1fb, INVOKE_PROPERTYGET),
    };
}

// Wraps the common mirror group with the numbers before it and the timeout and hysteresis
// properties after it. The ids cover 0x1f4 to 0x1ff without a hole, but the list is not sorted by
// id: Position, 0x1f5, comes after RightMotorNumber, 0x1f7. Code that reads the list must
// therefore not work out an id from a line's place in it.
Members NumberedMirrorPairMembers() {
    return Join({Members{
                     PropertyGet(u"DeviceNumber", 0x1f4, VT_I4),
                     PropertyPut(u"DeviceNumber", 0x1f4, VT_I4),
                     PropertyGet(u"LeftMotorNumber", 0x1f6, VT_I4),
                     PropertyPut(u"LeftMotorNumber", 0x1f6, VT_I4),
                     PropertyGet(u"RightMotorNumber", 0x1f7, VT_I4),
                     PropertyPut(u"RightMotorNumber", 0x1f7, VT_I4),
                 },
                 MirrorPairMembers(),
                 Members{
                     PropertyGet(u"MotorTimeOut", 0x1fc, VT_I4),
                     PropertyPut(u"MotorTimeOut", 0x1fc, VT_I4),
                     PropertyGet(u"MotorTimeOut_Unit", 0x1fd, VT_BSTR),
                     PropertyGet(u"HysteresisSwitch", 0x1fe, VT_I4),
                     PropertyPut(u"HysteresisSwitch", 0x1fe, VT_I4),
                     PropertyGet(u"HysteresisSwitch_Choices", 0x1ff, VT_VARIANT),
                 }});
}

// Follows the same three-part order as NumberedMirrorPairMembers, which keeps the two lists easy
// to compare line by line.
template <class I> Entries NumberedMirrorPairEntries() {
    return Join({Entries{
                     DispatchTo<&I::get_DeviceNumber>(0x1f4, INVOKE_PROPERTYGET),
                     DispatchTo<&I::put_DeviceNumber>(0x1f4, INVOKE_PROPERTYPUT),
                     DispatchTo<&I::get_LeftMotorNumber>(0x1f6, INVOKE_PROPERTYGET),
                     DispatchTo<&I::put_LeftMotorNumber>(0x1f6, INVOKE_PROPERTYPUT),
                     DispatchTo<&I::get_RightMotorNumber>(0x1f7, INVOKE_PROPERTYGET),
                     DispatchTo<&I::put_RightMotorNumber>(0x1f7, INVOKE_PROPERTYPUT),
                 },
                 MirrorPairEntries<I>(),
                 Entries{
                     DispatchTo<&I::get_MotorTimeOut>(0x1fc, INVOKE_PROPERTYGET),
                     DispatchTo<&I::put_MotorTimeOut>(0x1fc, INVOKE_PROPERTYPUT),
                     DispatchTo<&I::get_MotorTimeOut_Unit>(0x1fd, INVOKE_PROPERTYGET),
                     DispatchTo<&I::get_HysteresisSwitch>(0x1fe, INVOKE_PROPERTYGET),
                     DispatchTo<&I::put_HysteresisSwitch>(0x1fe, INVOKE_PROPERTYPUT),
                     DispatchTo<&I::get_HysteresisSwitch_Choices>(0x1ff, INVOKE_PROPERTYGET),
                 }});
}

// Spells out for two motors what SteppingMembers offers for one: function code, physical position,
// limits and homing exist per side, while FlashID and NumberOfCalPoints are shared by the pair.
// From 0x1fc on, the ids mean something else than in the numbered mirror interfaces, where 0x1fc
// is MotorTimeOut and here it is FunctionCodeRightMotor. A client must therefore know which
// interface it holds before using a fixed id.
Members Gorvan4MirrorPairMembers() {
    return Join({MirrorPairMembers(), Members{
                                          PropertyGet(u"FunctionCodeRightMotor", 0x1fc, VT_I4),
                                          PropertyPut(u"FunctionCodeRightMotor", 0x1fc, VT_I4),
                                          PropertyGet(u"FunctionCodeRightMotor_Choices", 0x1fd, VT_VARIANT),
                                          PropertyGet(u"FunctionCodeLeftMotor", 0x1fe, VT_I4),
                                          PropertyPut(u"FunctionCodeLeftMotor", 0x1fe, VT_I4),
                                          PropertyGet(u"FunctionCodeLeftMotor_Choices", 0x1ff, VT_VARIANT),
                                          PropertyGet(u"FlashID", 0x200, VT_I4),
                                          PropertyPut(u"FlashID", 0x200, VT_I4),
                                          PropertyGet(u"FlashID_Choices", 0x201, VT_VARIANT),
                                          PropertyGet(u"NumberOfCalPoints", 0x202, VT_I4),
                                          PropertyGet(u"PositionDevPhysRight", 0x203, VT_I4),
                                          PropertyPut(u"PositionDevPhysRight", 0x203, VT_I4),
                                          PropertyGet(u"PositionDevPhysLeft", 0x204, VT_I4),
                                          PropertyPut(u"PositionDevPhysLeft", 0x204, VT_I4),
                                          PropertyGet(u"PositionDevMinPhysRight", 0x205, VT_I4),
                                          PropertyGet(u"PositionDevMaxPhysRight", 0x206, VT_I4),
                                          PropertyGet(u"PositionDevMinPhysLeft", 0x207, VT_I4),
                                          PropertyGet(u"PositionDevMaxPhysLeft", 0x208, VT_I4),
                                          {u"RunHomeLeft", 0x209, INVOKE_FUNC, {}},
                                          {u"RunHomeRight", 0x20a, INVOKE_FUNC, {}},
                                          {u"RunHome", 0x20b, INVOKE_FUNC, {}},
                                      }});
}

// The right side comes before the left for function codes, positions and limits, but homing starts
// with the left: 0x209 is left, 0x20a right and 0x20b the plain RunHome. Keep the ids as they
// stand when editing, since a swapped pair would compile and then move the other motor.
Entries Gorvan4MirrorPairEntries() {
    using I = IDrvGorvan4MirrorDeviceV1;
    return Join({MirrorPairEntries<I>(),
                 Entries{
                     DispatchTo<&I::get_FunctionCodeRightMotor>(0x1fc, INVOKE_PROPERTYGET),
                     DispatchTo<&I::put_FunctionCodeRightMotor>(0x1fc, INVOKE_PROPERTYPUT),
                     DispatchTo<&I::get_FunctionCodeRightMotor_Choices>(0x1fd, INVOKE_PROPERTYGET),
                     DispatchTo<&I::get_FunctionCodeLeftMotor>(0x1fe, INVOKE_PROPERTYGET),
                     DispatchTo<&I::put_FunctionCodeLeftMotor>(0x1fe, INVOKE_PROPERTYPUT),
                     DispatchTo<&I::get_FunctionCodeLeftMotor_Choices>(0x1ff, INVOKE_PROPERTYGET),
                     DispatchTo<&I::get_FlashID>(0x200, INVOKE_PROPERTYGET),
                     DispatchTo<&I::put_FlashID>(0x200, INVOKE_PROPERTYPUT),
                     DispatchTo<&I::get_FlashID_Choices>(0x201, INVOKE_PROPERTYGET),
                     DispatchTo<&I::get_NumberOfCalPoints>(0x202, INVOKE_PROPERTYGET),
                     DispatchTo<&I::get_PositionDevPhysRight>(0x203, INVOKE_PROPERTYGET),
                     DispatchTo<&I::put_PositionDevPhysRight>(0x203, INVOKE_PROPERTYPUT),
                     DispatchTo<&I::get_PositionDevPhysLeft>(0x204, INVOKE_PROPERTYGET),
                     DispatchTo<&I::put_PositionDevPhysLeft>(0x204, INVOKE_PROPERTYPUT),
                     DispatchTo<&I::get_PositionDevMinPhysRight>(0x205, INVOKE_PROPERTYGET),
                     DispatchTo<&I::get_PositionDevMaxPhysRight>(0x206, INVOKE_PROPERTYGET),
                     DispatchTo<&I::get_PositionDevMinPhysLeft>(0x207, INVOKE_PROPERTYGET),
                     DispatchTo<&I::get_PositionDevMaxPhysLeft>(0x208, INVOKE_PROPERTYGET),
                     DispatchTo<&I::RunHomeLeftMethod>(0x209, INVOKE_FUNC),
                     DispatchTo<&I::RunHomeRightMethod>(0x20a, INVOKE_FUNC),
                     DispatchTo<&I::RunHomeMethod>(0x20b, INVOKE_FUNC),
                 }});
}

// Takes two ids: the motor number at first can be written, the device number at first + 1 can only
// be read. The slot motor group has the same two properties in reverse order and not next to each
// other, so it cannot use this block.
Members NumberedDriveMembers(DISPID first) {
    return {PropertyGet(u"MotorNumber", first, VT_I4), PropertyPut(u"MotorNumber", first, VT_I4),
            PropertyGet(u"DeviceNumber", first + 1, VT_I4)};
}

// The start must equal the one given to NumberedDriveMembers: 0x1fb for the pinholes and 0x1f4 for
// the steppers.
template <class I> Entries NumberedDriveEntries(DISPID first) {
    return {DispatchTo<&I::get_MotorNumber>(first, INVOKE_PROPERTYGET),
            DispatchTo<&I::put_MotorNumber>(first, INVOKE_PROPERTYPUT),
            DispatchTo<&I::get_DeviceNumber>(first + 1, INVOKE_PROPERTYGET)};
}

// Every property is read-only, and the maximum comes before the minimum, the reverse of the other
// groups. PositionMax and PositionMin are doubles with a unit here, while the motor interfaces use
// the same names for VT_I4 values; the raw device limits stay integers. The group ends at 0x1fa.
Members PinholeMembers() {
    return {
        PropertyGet(u"PositionDevMax", 0x1f4, VT_I4), PropertyGet(u"PositionDevMin", 0x1f5, VT_I4),
        PropertyGet(u"PositionMax", 0x1f6, VT_R8),    PropertyGet(u"PositionMax_Unit", 0x1f7, VT_BSTR),
        PropertyGet(u"PositionMin", 0x1f8, VT_R8),    PropertyGet(u"PositionMin_Unit", 0x1f9, VT_BSTR),
        PropertyGet(u"DeviceState", 0x1fa, VT_BSTR),
    };
}

// Shared by the pinhole interfaces of all three generations, which differ only in the block joined
// after it.
template <class I> Entries PinholeEntries() {
    return {
        DispatchTo<&I::get_PositionDevMax>(0x1f4, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_PositionDevMin>(0x1f5, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_PositionMax>(0x1f6, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_PositionMax_Unit>(0x1f7, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_PositionMin>(0x1f8, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_PositionMin_Unit>(0x1f9, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_DeviceState>(0x1fa, INVOKE_PROPERTYGET),
    };
}

// Takes two ids, first for the minimum and first + 1 for the maximum, both doubles that can be
// read and written. No unit properties go with them, unlike the pinhole positions.
Members AngleRangeMembers(DISPID first) {
    return {PropertyGet(u"PositionMin", first, VT_R8), PropertyPut(u"PositionMin", first, VT_R8),
            PropertyGet(u"PositionMax", first + 1, VT_R8), PropertyPut(u"PositionMax", first + 1, VT_R8)};
}

// The steppers with ids from 0x1f6 have other properties or unused ids below it; the
// first-generation Hadrel2 stepper has nothing else and starts at 0x1f4.
template <class I> Entries AngleRangeEntries(DISPID first) {
    return {DispatchTo<&I::get_PositionMin>(first, INVOKE_PROPERTYGET),
            DispatchTo<&I::put_PositionMin>(first, INVOKE_PROPERTYPUT),
            DispatchTo<&I::get_PositionMax>(first + 1, INVOKE_PROPERTYGET),
            DispatchTo<&I::put_PositionMax>(first + 1, INVOKE_PROPERTYPUT)};
}

// The ids are fixed because the group has one user, the Hadrel2 V2 stepper, where it follows the
// angle range ending at 0x1f7. The names also occur in SteppingMembers, but there the limits have
// no setter.
Members RawLimitMembers() {
    return {
        PropertyGet(u"PositionDevMinPhys", 0x1f8, VT_I4), PropertyPut(u"PositionDevMinPhys", 0x1f8, VT_I4),
        PropertyGet(u"PositionDevMaxPhys", 0x1f9, VT_I4), PropertyPut(u"PositionDevMaxPhys", 0x1f9, VT_I4)};
}

// Bound directly to the V2 stepper, so another interface that needs writable limits would need
// this turned into a template first.
Entries RawLimitEntries() {
    using I = IDrvHadrel2StepperV2;
    return {DispatchTo<&I::get_PositionDevMinPhys>(0x1f8, INVOKE_PROPERTYGET),
            DispatchTo<&I::put_PositionDevMinPhys>(0x1f8, INVOKE_PROPERTYPUT),
            DispatchTo<&I::get_PositionDevMaxPhys>(0x1f9, INVOKE_PROPERTYGET),
            DispatchTo<&I::put_PositionDevMaxPhys>(0x1f9, INVOKE_PROPERTYPUT)};
}

// The interface's own lines after those of its generation's sub-device interface.
template <class I, class Base> std::span<const DispatchEntry> TableOf(const Entries& own) {
    static const Entries table = platform::com::JoinEntries({CLComInterface<Base>::Table(), own});
    return table;
}

// Looks up a base interface by the value of its IID. The IID has to be in the list, because the
// search result is used directly.
const InterfaceInfo* Find(std::span<const InterfaceInfo* const> infos, const IID& iid) {
    return *std::find_if(infos.begin(), infos.end(),
                         [&](const InterfaceInfo* info) { return info->iid == iid; });
}

// Owns everything the records need, in an order that matters: fields are initialised as declared,
// so the bases and member lists must stand before the records that use them, and the records
// before the array of their addresses. That array points into the object itself, so a copy would
// still refer to the original; the one instance in ScanHeadMotorInterfaceInfos is never copied.
struct SInterfaces {
    // The three base pointers are borrowed from the lists of other interface groups, so those
    // records must outlive this object. Building it calls their accessors, which is why it happens
    // on demand.
    const InterfaceInfo* korvathBase =
        Find(LineHeadControllerInterfaceInfos(), IID_IDrvKorvathControllerV1Device);
    const InterfaceInfo* gorvan4Base =
        Find(LineHeadControllerInterfaceInfos(), IID_IDrvGorvan4ControllerV1Device);
    const InterfaceInfo* hadrel2Base = Find(Hadrel2DeviceInterfaceInfos(), IID_IDrvHadrel2ControllerV2Device);

    // 0x1f4 to 0x1fc from the slot motor, then 0x1fd to 0x202 from the spectrum group. The Korvath
    // motor below stops at 0x1fc.
    Members hadrel2MotorMembers = Join({SlotMotorMembers(), SpectrumMembers()});
    Members korvathMotorMembers = SlotMotorMembers();
    // The stepping block starts at 0x1fd, right after CalPosDevMax at 0x1fc, and ends at 0x206.
    // The start must agree with the one in the Gorvan4 motor's Table.
    Members gorvan4MotorMembers = Join({Gorvan4MotorMembers(), SteppingMembers(0x1fd)});
    // One list serves both the Korvath and the Hadrel2 V2 pinhole, so an edit to it changes both
    // interfaces.
    Members numberedPinholeMembers = Join({PinholeMembers(), NumberedDriveMembers(0x1fb)});
    // The pinhole group ends at 0x1fa but stepping starts at 0x1fe, so 0x1fb to 0x1fd are unused
    // and the block ends at 0x207.
    Members gorvan4PinholeMembers = Join({PinholeMembers(), SteppingMembers(0x1fe)});
    Members korvathStepperMembers = Join({NumberedDriveMembers(0x1f4), AngleRangeMembers(0x1f6)});
    // Copies the Korvath stepper list and adds the raw limits, so it must stay below that field.
    // The ids then run from 0x1f4 to 0x1f9 without a hole.
    Members hadrel2StepperV2Members = Join({korvathStepperMembers, RawLimitMembers()});
    // 0x1f4 and 0x1f5, the motor and device number of the other steppers, are unused here. The
    // range keeps 0x1f6 and 0x1f7 as in those steppers, and stepping follows from 0x1f8 to 0x201.
    Members gorvan4StepperMembers = Join({AngleRangeMembers(0x1f6), SteppingMembers(0x1f8)});
    // With no numbers in front, the range moves down to 0x1f4 and 0x1f5. PositionMin is thus 0x1f4
    // on this interface but 0x1f6 on the other steppers.
    Members lurvinStepperMembers = AngleRangeMembers(0x1f4);
    Members numberedMirrorMembers = NumberedMirrorPairMembers();
    Members gorvan4MirrorMembers = Gorvan4MirrorPairMembers();

    // Each record joins the name clients see, the IID, the base record and the interface's own
    // members. Inherited members are not repeated, as the base pointer leads to them; the dispatch
    // tables, by contrast, hold the base lines as well.
    InterfaceInfo hadrel2Motor = {u"IDrvHadrel2MotorV2", IID_IDrvHadrel2MotorV2, hadrel2Base,
                                  hadrel2MotorMembers};
    InterfaceInfo korvathMotor = {u"IDrvKorvathMotorV1", IID_IDrvKorvathMotorV1, korvathBase,
                                  korvathMotorMembers};
    InterfaceInfo gorvan4Motor = {u"IDrvGorvan4MotorV1", IID_IDrvGorvan4MotorV1, gorvan4Base,
                                  gorvan4MotorMembers};
    InterfaceInfo korvathPinhole = {u"IDrvKorvathPinholeV1", IID_IDrvKorvathPinholeV1, korvathBase,
                                    numberedPinholeMembers};
    InterfaceInfo hadrel2Pinhole = {u"IDrvHadrel2PinholeV2", IID_IDrvHadrel2PinholeV2, hadrel2Base,
                                    numberedPinholeMembers};
    InterfaceInfo gorvan4Pinhole = {u"IDrvGorvan4PinholeV1", IID_IDrvGorvan4PinholeV1, gorvan4Base,
                                    gorvan4PinholeMembers};
    InterfaceInfo korvathStepper = {u"IDrvKorvathStepperV1", IID_IDrvKorvathStepperV1, korvathBase,
                                    korvathStepperMembers};
    InterfaceInfo hadrel2StepperV2 = {u"IDrvHadrel2StepperV2", IID_IDrvHadrel2StepperV2, hadrel2Base,
                                      hadrel2StepperV2Members};
    InterfaceInfo gorvan4Stepper = {u"IDrvGorvan4StepperV1", IID_IDrvGorvan4StepperV1, gorvan4Base,
                                    gorvan4StepperMembers};
    // The type library names the generation-2 sub-device as the first generation's base too.
    InterfaceInfo lurvinStepper = {u"IDrvHadrel2Stepper", IID_IDrvHadrel2Stepper, hadrel2Base,
                                   lurvinStepperMembers};
    InterfaceInfo korvathMirror = {u"IDrvKorvathMirrorDeviceV1", IID_IDrvKorvathMirrorDeviceV1, korvathBase,
                                   numberedMirrorMembers};
    InterfaceInfo hadrel2Mirror = {u"IDrvHadrel2MirrorDeviceV2", IID_IDrvHadrel2MirrorDeviceV2, hadrel2Base,
                                   numberedMirrorMembers};
    InterfaceInfo gorvan4Mirror = {u"IDrvGorvan4MirrorDeviceV1", IID_IDrvGorvan4MirrorDeviceV1, gorvan4Base,
                                   gorvan4MirrorMembers};
    // Declared last so that every record it points to already exists. A new interface needs both
    // an entry and a larger size: too small a size does not compile, but too large a one leaves a
    // null pointer at the end for whoever walks the list.
    const InterfaceInfo* all[13] = {&hadrel2Motor,   &korvathMotor,   &gorvan4Motor,   &korvathPinhole,
                                    &hadrel2Pinhole, &gorvan4Pinhole, &korvathStepper, &hadrel2StepperV2,
                                    &gorvan4Stepper, &lurvinStepper,  &korvathMirror,  &hadrel2Mirror,
                                    &gorvan4Mirror};
};

// The text is what the type library shows and the constant supplies the number, so a value changed
// in the enumeration carries over by itself, while a renamed or added one has to be edited here.
constexpr EnumValueInfo kFilterWheelValues[] = {
    {u"eUnknownFilter", eUnknownFilter},
    {u"eExcitationFilterUV", eExcitationFilterUV},
    {u"eExcitationFilterVisible", eExcitationFilterVisible},
    {u"eExcitationFilterMP", eExcitationFilterMP},
    {u"eUVLensWheel", eUVLensWheel},
    {u"eExcitationBeamSplitter", eExcitationBeamSplitter},
    {u"eDetectionBeamSplitterChannel1", eDetectionBeamSplitterChannel1},
    {u"eDetectionBeamSplitterChannel2", eDetectionBeamSplitterChannel2},
    {u"eDetectionBeamSplitterChannel3", eDetectionBeamSplitterChannel3},
    {u"eBarrierFilterChannel1", eBarrierFilterChannel1},
    {u"eBarrierFilterChannel2", eBarrierFilterChannel2},
    {u"eBarrierFilterChannel3", eBarrierFilterChannel3},
    {u"eBarrierFilterChannel4", eBarrierFilterChannel4},
    {u"eBeamExpander", eBeamExpander},
    {u"ePolarizationFW", ePolarizationFW},
    {u"eExternalDetectionFW", eExternalDetectionFW},
    {u"eHalfWavePlateFW", eHalfWavePlateFW},
    {u"eGalvoSlider", eGalvoSlider},
    {u"eTargetSlider", eTargetSlider},
};

// The SP sliders have one code for the right and one for the left motor, which fits the two
// function code properties of the Gorvan4 mirror interface. The spelling Exitation is part of the
// published names, and scripts may look values up by that text.
constexpr EnumValueInfo kFunctionCodeValues[] = {
    {u"eFCUnknown", eFCUnknown},
    {u"eFCSPSlider1Right", eFCSPSlider1Right},
    {u"eFCSPSlider1Left", eFCSPSlider1Left},
    {u"eFCSPSlider2Right", eFCSPSlider2Right},
    {u"eFCSPSlider2Left", eFCSPSlider2Left},
    {u"eFCSPSlider3Right", eFCSPSlider3Right},
    {u"eFCSPSlider3Left", eFCSPSlider3Left},
    {u"eFCSPSlider4Right", eFCSPSlider4Right},
    {u"eFCSPSlider4Left", eFCSPSlider4Left},
    {u"eFCSPSlider5Right", eFCSPSlider5Right},
    {u"eFCSPSlider5Left", eFCSPSlider5Left},
    {u"eFCPinhole", eFCPinhole},
    {u"eFCScanFieldRotator", eFCScanFieldRotator},
    {u"eFCGalvoSlider", eFCGalvoSlider},
    {u"eFCTargetSlider", eFCTargetSlider},
    {u"eFCExternalDetectionFW", eFCExternalDetectionFW},
    {u"eFCExitationBSFilterwheel", eFCExitationBSFilterwheel},
    {u"eFCUVLensFilterwheel", eFCUVLensFilterwheel},
    {u"eFCExitationFilterwheelUV", eFCExitationFilterwheelUV},
    {u"eFCExitationFilterwheelMP", eFCExitationFilterwheelMP},
    {u"eFCBeamExpander", eFCBeamExpander},
};

// The SP sliders appear once per number with no side, in line with the single FlashID property
// that the Gorvan4 mirror interface has for its two motors.
constexpr EnumValueInfo kFlashIDValues[] = {
    {u"eFlashUnknown", eFlashUnknown},
    {u"eFlashAotf", eFlashAotf},
    {u"eFlashPhase", eFlashPhase},
    {u"eFlashAotfCrystal", eFlashAotfCrystal},
    {u"eFlashPinhole", eFlashPinhole},
    {u"eFlashScanfieldRotator", eFlashScanfieldRotator},
    {u"eFlashGalvoSlider", eFlashGalvoSlider},
    {u"eFlashTargetSlider", eFlashTargetSlider},
    {u"eFlashSPSlider1", eFlashSPSlider1},
    {u"eFlashSPSlider2", eFlashSPSlider2},
    {u"eFlashSPSlider3", eFlashSPSlider3},
    {u"eFlashSPSlider4", eFlashSPSlider4},
    {u"eFlashSPSlider5", eFlashSPSlider5},
    {u"eFlashExitationBSFilterwheel", eFlashExitationBSFilterwheel},
    {u"eFlashUVLensFilterwheel", eFlashUVLensFilterwheel},
    {u"eFlashExitationFilterwheelUV", eFlashExitationFilterwheelUV},
    {u"eFlashExitationFilterwheelMP", eFlashExitationFilterwheelMP},
    {u"eFlashBeamExpander", eFlashBeamExpander},
    {u"eFlashExternalDetectionFW", eFlashExternalDetectionFW},
};

} // namespace

// These three stand outside the unnamed namespace, but a const at namespace scope is still local
// to its file unless an extern declaration precedes it. The value arrays they refer to have static
// storage and last as long as the program.
const EnumInfo kFilterWheelEnum = {u"EFilterWheel", GUID_EFilterWheel, kFilterWheelValues};
const EnumInfo kFunctionCodeEnum = {u"EFunctionCode", GUID_EFunctionCode, kFunctionCodeValues};
const EnumInfo kFlashIDEnum = {u"EFlashID", GUID_EFlashID, kFlashIDValues};

// The argument is put together on every call, although TableOf keeps only the first one. The cost
// is some short-lived vectors, so callers that dispatch often do better to hold on to the span.
std::span<const DispatchEntry> CLComInterface<IDrvHadrel2MotorV2>::Table() {
    using I = IDrvHadrel2MotorV2;
    return TableOf<I, IDrvHadrel2ControllerV2Device>(Join({SlotMotorEntries<I>(), SpectrumEntries()}));
}
// Has the slot motor lines alone, so an id from 0x1fd up is not among this interface's own lines.
std::span<const DispatchEntry> CLComInterface<IDrvKorvathMotorV1>::Table() {
    using I = IDrvKorvathMotorV1;
    return TableOf<I, IDrvKorvathControllerV1Device>(SlotMotorEntries<I>());
}
// The start 0x1fd repeats the one used for gorvan4MotorMembers; changing one without the other
// would send a client's id to a different method than the type library names.
std::span<const DispatchEntry> CLComInterface<IDrvGorvan4MotorV1>::Table() {
    using I = IDrvGorvan4MotorV1;
    return TableOf<I, IDrvGorvan4ControllerV1Device>(
        Join({Gorvan4MotorEntries(), SteppingEntries<I>(0x1fd)}));
}
// PinholeEntries ends at 0x1fa, so the motor number takes 0x1fb and the device number 0x1fc.
std::span<const DispatchEntry> CLComInterface<IDrvKorvathPinholeV1>::Table() {
    using I = IDrvKorvathPinholeV1;
    return TableOf<I, IDrvKorvathControllerV1Device>(
        Join({PinholeEntries<I>(), NumberedDriveEntries<I>(0x1fb)}));
}
// The own lines carry the same ids as the Korvath pinhole's, but they call methods of another
// interface and follow another base table, so the two tables cannot be shared.
std::span<const DispatchEntry> CLComInterface<IDrvHadrel2PinholeV2>::Table() {
    using I = IDrvHadrel2PinholeV2;
    return TableOf<I, IDrvHadrel2ControllerV2Device>(
        Join({PinholeEntries<I>(), NumberedDriveEntries<I>(0x1fb)}));
}
// Starts stepping at 0x1fe, as gorvan4PinholeMembers does, and leaves the three ids before it
// without a line.
std::span<const DispatchEntry> CLComInterface<IDrvGorvan4PinholeV1>::Table() {
    using I = IDrvGorvan4PinholeV1;
    return TableOf<I, IDrvGorvan4ControllerV1Device>(Join({PinholeEntries<I>(), SteppingEntries<I>(0x1fe)}));
}
// Four ids in a row: motor number 0x1f4, device number 0x1f5, minimum 0x1f6 and maximum 0x1f7.
std::span<const DispatchEntry> CLComInterface<IDrvKorvathStepperV1>::Table() {
    using I = IDrvKorvathStepperV1;
    return TableOf<I, IDrvKorvathControllerV1Device>(
        Join({NumberedDriveEntries<I>(0x1f4), AngleRangeEntries<I>(0x1f6)}));
}
// The Korvath stepper's ids plus the raw limits at 0x1f8 and 0x1f9, the same make-up as
// hadrel2StepperV2Members.
std::span<const DispatchEntry> CLComInterface<IDrvHadrel2StepperV2>::Table() {
    using I = IDrvHadrel2StepperV2;
    return TableOf<I, IDrvHadrel2ControllerV2Device>(
        Join({NumberedDriveEntries<I>(0x1f4), AngleRangeEntries<I>(0x1f6), RawLimitEntries()}));
}
// 0x1f8 is NumberOfCalPoints here but PositionDevMinPhys on the Hadrel2 V2 stepper, so the two
// steppers agree only on the range at 0x1f6 and 0x1f7.
std::span<const DispatchEntry> CLComInterface<IDrvGorvan4StepperV1>::Table() {
    using I = IDrvGorvan4StepperV1;
    return TableOf<I, IDrvGorvan4ControllerV1Device>(
        Join({AngleRangeEntries<I>(0x1f6), SteppingEntries<I>(0x1f8)}));
}
// Dispatch goes through the V1 sub-device table, because that is the base named here, while the
// type-library record of this interface points to the V2 base. The difference matters when the
// inherited members of the two descriptions are compared.
std::span<const DispatchEntry> CLComInterface<IDrvHadrel2Stepper>::Table() {
    using I = IDrvHadrel2Stepper;
    return TableOf<I, IDrvHadrel2ControllerV1Device>(AngleRangeEntries<I>(0x1f4));
}

// Shares its list of own lines with the Hadrel2 V2 mirror; the template argument selects whose
// methods are called.
std::span<const DispatchEntry> CLComInterface<IDrvKorvathMirrorDeviceV1>::Table() {
    return TableOf<IDrvKorvathMirrorDeviceV1, IDrvKorvathControllerV1Device>(
        NumberedMirrorPairEntries<IDrvKorvathMirrorDeviceV1>());
}
// Differs from the Korvath mirror in the methods called and in the base lines placed in front, not
// in its own ids.
std::span<const DispatchEntry> CLComInterface<IDrvHadrel2MirrorDeviceV2>::Table() {
    return TableOf<IDrvHadrel2MirrorDeviceV2, IDrvHadrel2ControllerV2Device>(
        NumberedMirrorPairEntries<IDrvHadrel2MirrorDeviceV2>());
}
// The own lines leave out 0x1f4, 0x1f6 and 0x1f7, so this interface has no device or motor numbers
// to set.
std::span<const DispatchEntry> CLComInterface<IDrvGorvan4MirrorDeviceV1>::Table() {
    return TableOf<IDrvGorvan4MirrorDeviceV1, IDrvGorvan4ControllerV1Device>(Gorvan4MirrorPairEntries());
}

// Gives the thirteen records in the order of SInterfaces::all. The span looks into the static
// object and stays valid until that object is destroyed.
std::span<const InterfaceInfo* const> ScanHeadMotorInterfaceInfos() {
    // Built on the first call and not at program start, so the lists it takes its bases from are
    // fetched only when needed and do not depend on the order in which files initialise their
    // globals. The language guarantees that concurrent first calls build it once.
    static const SInterfaces interfaces;
    return interfaces.all;
}
