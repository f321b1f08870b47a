/*
 * Builds two parallel descriptions of the driver interfaces: member lists with names, dispatch ids
 * and value types, and dispatch tables that tie the same ids to the C++ methods. The two are
 * numbered separately, so a property added, moved or removed in one must change the same way in
 * the other, or a name leads to the wrong method. The member lists are gathered in one SInterfaces
 * object, while each Table puts its base interface's entries first and then its own. What is
 * handed out lives in function-local statics, built on first use, so the returned spans stay valid
 * between calls.
 */
#include "automation/core/BeamSplitterInterfaces.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchIndexedTo;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// Where the members of one interface begin: its scalar settings, and line A of the calibration.
struct SControllerIds {
    // Scalar ids run upwards from here without gaps: 0x12c to 0x133 for the AOTF controller, 0x190
    // to 0x199 for the serial ones, which have two test delays more. They must end below
    // calibration (0x140 and 0x1a4).
    DISPID first;
    DISPID calibration;
};
constexpr SControllerIds kAotfControllerIds = {0x12c, 0x140};
constexpr SControllerIds kSerialControllerIds = {0x190, 0x1a4};
// Each further calibration line is this much higher.
constexpr DISPID kCalibrationLineStep = 10;

// The dispatch ids of one simulated AOTF line's LaserLine, its unit, PhysicalChannel and its choices.
struct SLineIds {
    DISPID laserLine, unit, channel, choices;
};
constexpr SLineIds kSimulatedLineIds[kSimulatedAotfLineCount] = {
    {0x131, 0x133, 0x134, 0x135}, {0x136, 0x138, 0x139, 0x13a}, {0x13b, 0x13d, 0x13e, 0x13f},
    {0x140, 0x142, 0x143, 0x144}, {0x14a, 0x14c, 0x14d, 0x14e}, {0x154, 0x156, 0x157, 0x158},
    {0x15e, 0x160, 0x161, 0x162}, {0x168, 0x16a, 0x16b, 0x16c}, {0x172, 0x174, 0x175, 0x176},
    {0x17c, 0x17d, 0x17e, 0x17f}};

// Names made at run time keep their storage for the life of the program.
const OLECHAR* Interned(std::u16string name) {
    // A deque leaves its elements in place when it grows at the end, so pointers returned earlier
    // stay valid; a vector would move the strings, and short ones with their characters inside
    // would leave dangling pointers. Equal names are not merged: each call stores another string.
    static std::deque<std::u16string> names;
    return names.emplace_back(std::move(name)).c_str();
}

std::u16string Number(LONG value) {
    std::u16string text;
    for (const char digit : std::to_string(value))
        text += char16_t(digit);
    return text;
}

DISPID CalibrationId(DISPID lineA, LONG index) {
    return lineA + kCalibrationLineStep * (index / kCalFieldCount) + index % kCalFieldCount;
}

// "LaserlineA", "FreqA1", "FreqA2", "PowerA1", "PowerA2", "TempA" for line A, and so on to line H.
std::u16string CalibrationName(LONG index) {
    // Index 13 gives 'A' + 2 and field 1, hence "FreqC1".
    const std::u16string line(1, char16_t(u'A' + index / kCalFieldCount));
    switch (index % kCalFieldCount) {
    case kCalLaserline:
        return u"Laserline" + line;
    case kCalFreq1:
        return u"Freq" + line + u"1";
    case kCalFreq2:
        return u"Freq" + line + u"2";
    case kCalPower1:
        return u"Power" + line + u"1";
    case kCalPower2:
        return u"Power" + line + u"2";
    // Only kCalTemp is left here, as the remainder of a non-negative index runs from 0 to 5.
    default:
        return u"Temp" + line;
    }
}

// The getter and the setter share one name and one id; the kind of invocation tells them apart.
// Without put the property is read-only.
void AddProperty(std::vector<MemberInfo>& members, const OLECHAR* name, DISPID id, VARTYPE type, bool put) {
    members.push_back(PropertyGet(name, id, type));
    if (put)
        members.push_back(PropertyPut(name, id, type));
}

// The order of the calls assigns the ids, and ControllerEntries has to count through the same
// order. The two test delays take ids of their own, so TempUpdateThreshold is 0x132 without them
// but 0x198 in the serial list.
std::vector<MemberInfo> ControllerMembers(const SControllerIds& ids, bool serial) {
    std::vector<MemberInfo> members;
    DISPID id = ids.first;
    AddProperty(members, u"CrystalID", id++, VT_I4, true);
    AddProperty(members, u"ChannelMax", id++, VT_I4, false);
    AddProperty(members, u"FreqMin", id++, VT_R8, true);
    AddProperty(members, u"FreqMax", id++, VT_R8, true);
    AddProperty(members, u"PowerMin", id++, VT_I4, true);
    AddProperty(members, u"PowerMax", id++, VT_I4, true);
    if (serial) {
        AddProperty(members, u"TestDelay1", id++, VT_I4, true);
        AddProperty(members, u"TestDelay2", id++, VT_I4, true);
    }
    AddProperty(members, u"TempUpdateThreshold", id++, VT_R8, true);
    AddProperty(members, u"TempSensorChannel", id++, VT_I4, true);
    for (LONG index = 0; index < kCalibrationRecordCount * kCalFieldCount; ++index)
        AddProperty(members, Interned(CalibrationName(index)), CalibrationId(ids.calibration, index),
                    IsCalibrationLongField(index % kCalFieldCount) ? VT_I4 : VT_R8, true);
    return members;
}

// Index is a template argument because DispatchIndexedTo binds it at compile time; hence the
// expansion over an integer sequence instead of a loop. The field's type picks the integer or the
// double accessor and has to agree with the VT_I4 or VT_R8 that ControllerMembers states for the
// same index.
template <class I, LONG Index> void AddCalibrationEntries(std::vector<DispatchEntry>& entries, DISPID lineA) {
    const DISPID id = CalibrationId(lineA, Index);
    if (IsCalibrationLongField(Index % kCalFieldCount)) {
        entries.push_back(DispatchIndexedTo<&I::get_CalibrationLong, Index>(id, INVOKE_PROPERTYGET));
        entries.push_back(DispatchIndexedTo<&I::put_CalibrationLong, Index>(id, INVOKE_PROPERTYPUT));
    } else {
        entries.push_back(DispatchIndexedTo<&I::get_CalibrationDouble, Index>(id, INVOKE_PROPERTYGET));
        entries.push_back(DispatchIndexedTo<&I::put_CalibrationDouble, Index>(id, INVOKE_PROPERTYPUT));
    }
}

template <class I, LONG... Index>
void AddAllCalibrationEntries(std::vector<DispatchEntry>& entries, DISPID lineA,
                              std::integer_sequence<LONG, Index...>) {
    (AddCalibrationEntries<I, Index>(entries, lineA), ...);
}

// The table of a controller interface after its base's.
template <class I, class Base> std::vector<DispatchEntry> ControllerEntries(const SControllerIds& ids) {
    const auto base = CLComInterface<Base>::Table();
    std::vector<DispatchEntry> entries(base.begin(), base.end());
    DISPID id = ids.first;
    entries.push_back(DispatchTo<&I::get_CrystalID>(id, INVOKE_PROPERTYGET));
    // The id moves on only with the last entry of a property, so a getter and its setter share it;
    // ChannelMax has no setter and moves on at its getter.
    entries.push_back(DispatchTo<&I::put_CrystalID>(id++, INVOKE_PROPERTYPUT));
    entries.push_back(DispatchTo<&I::get_ChannelMax>(id++, INVOKE_PROPERTYGET));
    entries.push_back(DispatchTo<&I::get_FreqMin>(id, INVOKE_PROPERTYGET));
    entries.push_back(DispatchTo<&I::put_FreqMin>(id++, INVOKE_PROPERTYPUT));
    entries.push_back(DispatchTo<&I::get_FreqMax>(id, INVOKE_PROPERTYGET));
    entries.push_back(DispatchTo<&I::put_FreqMax>(id++, INVOKE_PROPERTYPUT));
    entries.push_back(DispatchTo<&I::get_PowerMin>(id, INVOKE_PROPERTYGET));
    entries.push_back(DispatchTo<&I::put_PowerMin>(id++, INVOKE_PROPERTYPUT));
    entries.push_back(DispatchTo<&I::get_PowerMax>(id, INVOKE_PROPERTYGET));
    entries.push_back(DispatchTo<&I::put_PowerMax>(id++, INVOKE_PROPERTYPUT));
    // Decided at compile time, as an interface without the serial base has no TestDelay methods to
    // name. The result must match the serial flag given to ControllerMembers for the same
    // interface, or the ids after PowerMax drift apart by two.
    if constexpr (std::is_base_of_v<IWelvarSerialController<Base>, I>) {
        entries.push_back(DispatchTo<&I::get_TestDelay1>(id, INVOKE_PROPERTYGET));
        entries.push_back(DispatchTo<&I::put_TestDelay1>(id++, INVOKE_PROPERTYPUT));
        entries.push_back(DispatchTo<&I::get_TestDelay2>(id, INVOKE_PROPERTYGET));
        entries.push_back(DispatchTo<&I::put_TestDelay2>(id++, INVOKE_PROPERTYPUT));
    }
    entries.push_back(DispatchTo<&I::get_TempUpdateThreshold>(id, INVOKE_PROPERTYGET));
    entries.push_back(DispatchTo<&I::put_TempUpdateThreshold>(id++, INVOKE_PROPERTYPUT));
    entries.push_back(DispatchTo<&I::get_TempSensorChannel>(id, INVOKE_PROPERTYGET));
    entries.push_back(DispatchTo<&I::put_TempSensorChannel>(id++, INVOKE_PROPERTYPUT));
    AddAllCalibrationEntries<I>(entries, ids.calibration,
                                std::make_integer_sequence<LONG, kCalibrationRecordCount * kCalFieldCount>{});
    return entries;
}

// Ids need to be unique only within one interface: 0x12c is CrystalID here and IntensityMin in the
// simulated AOTF. Unlike in the controllers, ChannelMax can be written here.
constexpr MemberInfo kCrystalSimulatorMembers[] = {
    PropertyGet(u"CrystalID", 0x12c, VT_I4),
    PropertyPut(u"CrystalID", 0x12c, VT_I4),
    PropertyGet(u"ChannelMax", 0x12d, VT_I4),
    PropertyPut(u"ChannelMax", 0x12d, VT_I4),
};

std::vector<MemberInfo> AotfSimulatorMembers() {
    std::vector<MemberInfo> members;
    AddProperty(members, u"IntensityMin", 0x12c, VT_I4, true);
    AddProperty(members, u"IntensityMax", 0x12d, VT_I4, true);
    AddProperty(members, u"AotfType", 0x12e, VT_I4, true);
    AddProperty(members, u"AotfType_Choices", 0x12f, VT_VARIANT, false);
    AddProperty(members, u"NumberOfLaserLines", 0x130, VT_I4, false);
    for (LONG line = 0; line < kSimulatedAotfLineCount; ++line) {
        const SLineIds& ids = kSimulatedLineIds[line];
        AddProperty(members, Interned(u"LaserLine" + Number(line)), ids.laserLine, VT_I4, true);
        AddProperty(members, Interned(u"LaserLine" + Number(line) + u"_Unit"), ids.unit, VT_BSTR, false);
        AddProperty(members, Interned(u"PhysicalChannel" + Number(line)), ids.channel, VT_I4, true);
        AddProperty(members, Interned(u"PhysicalChannel" + Number(line) + u"_Choices"), ids.choices,
                    VT_VARIANT, false);
    }
    return members;
}

// Counterpart of the loop in AotfSimulatorMembers, reading the same row of kSimulatedLineIds, so
// names and methods meet at the same ids.
template <LONG Line> void AddLineEntries(std::vector<DispatchEntry>& entries) {
    using I = IDrvAotfSimulator;
    const SLineIds& ids = kSimulatedLineIds[Line];
    entries.push_back(DispatchIndexedTo<&I::get_LaserLineOf, Line>(ids.laserLine, INVOKE_PROPERTYGET));
    entries.push_back(DispatchIndexedTo<&I::put_LaserLineOf, Line>(ids.laserLine, INVOKE_PROPERTYPUT));
    entries.push_back(DispatchIndexedTo<&I::get_LaserLineUnitOf, Line>(ids.unit, INVOKE_PROPERTYGET));
    entries.push_back(DispatchIndexedTo<&I::get_PhysicalChannelOf, Line>(ids.channel, INVOKE_PROPERTYGET));
    entries.push_back(DispatchIndexedTo<&I::put_PhysicalChannelOf, Line>(ids.channel, INVOKE_PROPERTYPUT));
    entries.push_back(
        DispatchIndexedTo<&I::get_PhysicalChannelChoicesOf, Line>(ids.choices, INVOKE_PROPERTYGET));
}

template <LONG... Line>
void AddAllLineEntries(std::vector<DispatchEntry>& entries, std::integer_sequence<LONG, Line...>) {
    (AddLineEntries<Line>(entries), ...);
}

std::vector<DispatchEntry> AotfSimulatorEntries() {
    using I = IDrvAotfSimulator;
    const auto base = CLComInterface<IPhysicalDevice>::Table();
    std::vector<DispatchEntry> entries(base.begin(), base.end());
    entries.push_back(DispatchTo<&I::get_IntensityMin>(0x12c, INVOKE_PROPERTYGET));
    entries.push_back(DispatchTo<&I::put_IntensityMin>(0x12c, INVOKE_PROPERTYPUT));
    entries.push_back(DispatchTo<&I::get_IntensityMax>(0x12d, INVOKE_PROPERTYGET));
    entries.push_back(DispatchTo<&I::put_IntensityMax>(0x12d, INVOKE_PROPERTYPUT));
    entries.push_back(DispatchTo<&I::get_AotfType>(0x12e, INVOKE_PROPERTYGET));
    entries.push_back(DispatchTo<&I::put_AotfType>(0x12e, INVOKE_PROPERTYPUT));
    entries.push_back(DispatchTo<&I::get_AotfType_Choices>(0x12f, INVOKE_PROPERTYGET));
    entries.push_back(DispatchTo<&I::get_NumberOfLaserLines>(0x130, INVOKE_PROPERTYGET));
    AddAllLineEntries(entries, std::make_integer_sequence<LONG, kSimulatedAotfLineCount>{});
    return entries;
}

struct SInterfaces {
    // The lists stand before the InterfaceInfo members because members are initialised in order of
    // declaration and the descriptions below take them as input.
    std::vector<MemberInfo> aotfControllerMembers = ControllerMembers(kAotfControllerIds, false);
    std::vector<MemberInfo> serialControllerMembers = ControllerMembers(kSerialControllerIds, true);
    std::vector<MemberInfo> aotfSimulatorMembers = AotfSimulatorMembers();
    InterfaceInfo aotfController = {u"IDrvAOTFControllerCTI", IID_IDrvAOTFControllerCTI,
                                    &kIPhysicalDeviceInterface, aotfControllerMembers};
    InterfaceInfo serialController = {u"IDrvWelvarControllerCTI", IID_IDrvWelvarControllerCTI,
                                      &kIDrvV24DeviceInterface, serialControllerMembers};
    // Shares the member list of the CTI variant, since both interfaces use kSerialControllerIds;
    // only name and IID differ.
    InterfaceInfo inHouseController = {u"IDrvWelvarController", IID_IDrvWelvarController,
                                       &kIDrvV24DeviceInterface, serialControllerMembers};
    InterfaceInfo crystalSimulator = {u"IDrvAotfCrystalSimulator", IID_IDrvAotfCrystalSimulator,
                                      &kIPhysicalDeviceInterface, kCrystalSimulatorMembers};
    InterfaceInfo aotfSimulator = {u"IDrvAotfSimulator", IID_IDrvAotfSimulator, &kIPhysicalDeviceInterface,
                                   aotfSimulatorMembers};
    // Points at members of this same object, so a copy would still refer to the original;
    // Interfaces therefore gives out a reference to its single instance.
    const InterfaceInfo* all[5] = {&aotfController, &serialController, &inHouseController, &crystalSimulator,
                                   &aotfSimulator};
};

const SInterfaces& Interfaces() {
    static const SInterfaces interfaces;
    return interfaces;
}

} // namespace

std::span<const DispatchEntry> CLComInterface<IDrvAOTFControllerCTI>::Table() {
    // The first call builds the table, asking the base interface for its own on the way; later
    // calls return the same storage.
    static const std::vector<DispatchEntry> table =
        ControllerEntries<IDrvAOTFControllerCTI, IPhysicalDevice>(kAotfControllerIds);
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvWelvarControllerCTI>::Table() {
    static const std::vector<DispatchEntry> table =
        ControllerEntries<IDrvWelvarControllerCTI, IDrvV24Device>(kSerialControllerIds);
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvWelvarController>::Table() {
    // Same ids as the CTI variant, but a table of its own, since the entries are bound to the
    // methods of this interface type.
    static const std::vector<DispatchEntry> table =
        ControllerEntries<IDrvWelvarController, IDrvV24Device>(kSerialControllerIds);
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvAotfCrystalSimulator>::Table() {
    using I = IDrvAotfCrystalSimulator;
    // Written out by hand; its ids have to match kCrystalSimulatorMembers.
    static const std::vector<DispatchEntry> table = [] {
        const auto base = CLComInterface<IPhysicalDevice>::Table();
        std::vector<DispatchEntry> entries(base.begin(), base.end());
        entries.push_back(DispatchTo<&I::get_CrystalID>(0x12c, INVOKE_PROPERTYGET));
        entries.push_back(DispatchTo<&I::put_CrystalID>(0x12c, INVOKE_PROPERTYPUT));
        entries.push_back(DispatchTo<&I::get_ChannelMax>(0x12d, INVOKE_PROPERTYGET));
        entries.push_back(DispatchTo<&I::put_ChannelMax>(0x12d, INVOKE_PROPERTYPUT));
        return entries;
    }();
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvAotfSimulator>::Table() {
    static const std::vector<DispatchEntry> table = AotfSimulatorEntries();
    return table;
}

std::span<const InterfaceInfo* const> BeamSplitterInterfaceInfos() {
    // The first call builds all the descriptions; the span covers the array inside the static
    // object, in the order of all.
    return Interfaces().all;
}
