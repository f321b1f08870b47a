/*
 * Supplies type-library descriptions and dispatch tables for the devices attached to a controller.
 * The galvanometer and the AOTF both build on the generation-2 base, which in turn reuses the
 * controller link's entries unchanged. Descriptions and tables are kept apart and agree only
 * through dispatch ids and invoke kinds, so both must be edited together. The descriptions sit in
 * one object created on first use, because the AOTF's member list is assembled at run time; the
 * joined tables are likewise created on first use.
 */
#include "automation/core/Hadrel2DeviceInterfaces.h"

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

// 300 in decimal, the same id that IDrvHadrel2Controller gives its own Controller property. The
// two do not clash, because neither interface derives from the other and their tables are
// separate.
constexpr DISPID kController = 0x12c;
constexpr DISPID kControllerChoices = 0x12d;

// The link can be read and replaced, while the list of choices is read-only.
constexpr MemberInfo kControllerMembers[] = {
    PropertyGet(u"Controller", kController, VT_DISPATCH),
    PropertyPut(u"Controller", kController, VT_DISPATCH),
    PropertyGet(u"Controller_Choices", kControllerChoices, VT_VARIANT),
};

// These entries end up in the tables of all four interfaces here, so their ids must stay clear of
// the galvanometer's and the AOTF's.
constexpr DispatchEntry kControllerEntries[] = {
    DispatchTo<&IDrvHadrel2ControllerDevice::get_Controller>(kController, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2ControllerDevice::put_Controller>(kController, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2ControllerDevice::get_Controller_Choices>(kControllerChoices, INVOKE_PROPERTYGET),
};

// The ids run from 0x1f4 (500) to 0x20b (523) with gaps at 0x1fe, 0x1ff, 0x202 and 0x203, so an id
// cannot be worked out from a row's position. Type_Choices, CodeID and the _Unit members have no
// setter.
constexpr MemberInfo kGalvoMembers[] = {
    PropertyGet(u"Type", 0x1f4, VT_I4),
    PropertyPut(u"Type", 0x1f4, VT_I4),
    PropertyGet(u"Type_Choices", 0x1f5, VT_VARIANT),
    PropertyGet(u"GainDevMin", 0x1f6, VT_I4),
    PropertyPut(u"GainDevMin", 0x1f6, VT_I4),
    PropertyGet(u"GainDevMax", 0x1f7, VT_I4),
    PropertyPut(u"GainDevMax", 0x1f7, VT_I4),
    PropertyGet(u"GainMin", 0x1f8, VT_R8),
    PropertyPut(u"GainMin", 0x1f8, VT_R8),
    PropertyGet(u"GainMax", 0x1f9, VT_R8),
    PropertyPut(u"GainMax", 0x1f9, VT_R8),
    PropertyGet(u"OffsetMin", 0x1fa, VT_R8),
    PropertyPut(u"OffsetMin", 0x1fa, VT_R8),
    PropertyGet(u"OffsetMax", 0x1fb, VT_R8),
    PropertyPut(u"OffsetMax", 0x1fb, VT_R8),
    PropertyGet(u"OffsetDevMin", 0x1fc, VT_I4),
    PropertyPut(u"OffsetDevMin", 0x1fc, VT_I4),
    PropertyGet(u"OffsetDevMax", 0x1fd, VT_I4),
    PropertyPut(u"OffsetDevMax", 0x1fd, VT_I4),
    PropertyGet(u"PositionDevMin", 0x200, VT_I4),
    PropertyPut(u"PositionDevMin", 0x200, VT_I4),
    PropertyGet(u"PositionDevMax", 0x201, VT_I4),
    PropertyPut(u"PositionDevMax", 0x201, VT_I4),
    PropertyGet(u"OffsetMin_Unit", 0x204, VT_BSTR),
    PropertyGet(u"OffsetMax_Unit", 0x205, VT_BSTR),
    PropertyGet(u"CodeID", 0x206, VT_BSTR),
    PropertyGet(u"DampingDelay", 0x207, VT_I4),
    PropertyPut(u"DampingDelay", 0x207, VT_I4),
    PropertyGet(u"DampingDelay_Unit", 0x208, VT_BSTR),
    PropertyGet(u"ZGalvoFarMoveDelay", 0x209, VT_I4),
    PropertyPut(u"ZGalvoFarMoveDelay", 0x209, VT_I4),
    PropertyGet(u"GainCalValue", 0x20a, VT_I4),
    PropertyPut(u"GainCalValue", 0x20a, VT_I4),
    PropertyGet(u"DynamicSwingBuffer", 0x20b, VT_I4),
    PropertyPut(u"DynamicSwingBuffer", 0x20b, VT_I4),
};

// Ids are written out a second time here, so each must be checked against kGalvoMembers. Id 0x200,
// for instance, is PositionDevMin in both lists; a mismatch would compile and send the call to
// another method.
constexpr DispatchEntry kGalvoEntries[] = {
    DispatchTo<&IDrvHadrel2GalvoV2::get_Type>(0x1f4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2GalvoV2::put_Type>(0x1f4, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2GalvoV2::get_Type_Choices>(0x1f5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2GalvoV2::get_GainDevMin>(0x1f6, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2GalvoV2::put_GainDevMin>(0x1f6, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2GalvoV2::get_GainDevMax>(0x1f7, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2GalvoV2::put_GainDevMax>(0x1f7, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2GalvoV2::get_GainMin>(0x1f8, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2GalvoV2::put_GainMin>(0x1f8, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2GalvoV2::get_GainMax>(0x1f9, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2GalvoV2::put_GainMax>(0x1f9, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2GalvoV2::get_OffsetMin>(0x1fa, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2GalvoV2::put_OffsetMin>(0x1fa, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2GalvoV2::get_OffsetMax>(0x1fb, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2GalvoV2::put_OffsetMax>(0x1fb, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2GalvoV2::get_OffsetDevMin>(0x1fc, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2GalvoV2::put_OffsetDevMin>(0x1fc, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2GalvoV2::get_OffsetDevMax>(0x1fd, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2GalvoV2::put_OffsetDevMax>(0x1fd, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2GalvoV2::get_PositionDevMin>(0x200, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2GalvoV2::put_PositionDevMin>(0x200, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2GalvoV2::get_PositionDevMax>(0x201, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2GalvoV2::put_PositionDevMax>(0x201, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2GalvoV2::get_OffsetMin_Unit>(0x204, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2GalvoV2::get_OffsetMax_Unit>(0x205, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2GalvoV2::get_CodeID>(0x206, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2GalvoV2::get_DampingDelay>(0x207, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2GalvoV2::put_DampingDelay>(0x207, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2GalvoV2::get_DampingDelay_Unit>(0x208, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2GalvoV2::get_ZGalvoFarMoveDelay>(0x209, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2GalvoV2::put_ZGalvoFarMoveDelay>(0x209, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2GalvoV2::get_GainCalValue>(0x20a, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2GalvoV2::put_GainCalValue>(0x20a, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2GalvoV2::get_DynamicSwingBuffer>(0x20b, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2GalvoV2::put_DynamicSwingBuffer>(0x20b, INVOKE_PROPERTYPUT),
};

// After the members every scan-head AOTF has.
constexpr MemberInfo kAotfTailMembers[] = {
    PropertyGet(u"PollTempSensorFreq", 0x222, VT_I4),
    PropertyPut(u"PollTempSensorFreq", 0x222, VT_I4),
    PropertyGet(u"PollTempSensorFreq_Unit", 0x223, VT_BSTR),
    PropertyGet(u"TTLBlankOffset", 0x224, VT_I4),
    PropertyPut(u"TTLBlankOffset", 0x224, VT_I4),
    PropertyGet(u"TTLBlanking", 0x225, VT_I4),
    PropertyPut(u"TTLBlanking", 0x225, VT_I4),
    PropertyGet(u"TTLBlanking_Choices", 0x226, VT_VARIANT),
};

// The ids 0x222 to 0x226 lie above the galvanometer's last id, 0x20b. The two units are siblings,
// so these entries never share a table with the galvanometer's.
constexpr DispatchEntry kAotfTailEntries[] = {
    DispatchTo<&IDrvHadrel2AotfV2::get_PollTempSensorFreq>(0x222, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2AotfV2::put_PollTempSensorFreq>(0x222, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2AotfV2::get_PollTempSensorFreq_Unit>(0x223, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2AotfV2::get_TTLBlankOffset>(0x224, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2AotfV2::put_TTLBlankOffset>(0x224, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2AotfV2::get_TTLBlanking>(0x225, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2AotfV2::put_TTLBlanking>(0x225, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2AotfV2::get_TTLBlanking_Choices>(0x226, INVOKE_PROPERTYGET),
};

// Members are initialised in the order of declaration, and later ones depend on earlier ones. The
// base pointers and the array hold addresses inside this same object, so a copy would still point
// into the original; it is therefore created once and handed out by reference.
struct SInterfaces {
    // Must stay ahead of aotf, which is built from it. It has to live as long as the descriptions
    // do, so it is a member and not a temporary.
    std::vector<MemberInfo> aotfMembers = ScanHeadAotfLineMembers(kAotfTailMembers);
    InterfaceInfo controllerDevice = {u"IDrvHadrel2ControllerDevice", IID_IDrvHadrel2ControllerDevice,
                                      &kIPhysicalDeviceInterface, kControllerMembers};
    // Has an empty list of its own; the controller members are reached through controllerDevice.
    InterfaceInfo controllerV2Device = {
        u"IDrvHadrel2ControllerV2Device", IID_IDrvHadrel2ControllerV2Device, &controllerDevice, {}};
    InterfaceInfo galvo = {u"IDrvHadrel2GalvoV2", IID_IDrvHadrel2GalvoV2, &controllerV2Device, kGalvoMembers};
    InterfaceInfo aotf = {u"IDrvHadrel2AotfV2", IID_IDrvHadrel2AotfV2, &controllerV2Device, aotfMembers};
    // Bases stand before the interfaces that derive from them. The array's size is fixed at 4, so
    // another interface needs a larger bound as well as another address.
    const InterfaceInfo* all[4] = {&controllerDevice, &controllerV2Device, &galvo, &aotf};
};

const SInterfaces& Interfaces() {
    // Created by the first call, and only once even if several threads call at the same time, as
    // the language guarantees for local statics. This also keeps ScanHeadAotfLineMembers from
    // running during start-up.
    static const SInterfaces interfaces;
    return interfaces;
}

} // namespace

// The root of the sub-device tables: physical device entries joined with the controller link. The
// vector is static because the returned span only refers to it.
std::span<const DispatchEntry> CLComInterface<IDrvHadrel2ControllerDevice>::Table() {
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kControllerEntries});
    return table;
}
// The generation-2 base adds no entries, so it passes on the same table.
std::span<const DispatchEntry> CLComInterface<IDrvHadrel2ControllerV2Device>::Table() {
    return CLComInterface<IDrvHadrel2ControllerDevice>::Table();
}
// Asks the direct base for its table and not the controller device, so entries later added to the
// generation-2 base reach the galvanometer without a change here.
std::span<const DispatchEntry> CLComInterface<IDrvHadrel2GalvoV2>::Table() {
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvHadrel2ControllerV2Device>::Table(), kGalvoEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvHadrel2AotfV2>::Table() {
    // The shared laser line entries are instantiated for this interface, so that they call the
    // methods through IDrvHadrel2AotfV2. The vector must be declared before the table, which is
    // built from it.
    static const std::vector<DispatchEntry> lines = ScanHeadAotfLineEntries<IDrvHadrel2AotfV2>();
    // Joins three parts: the inherited entries, the laser lines and the members that follow them.
    // Leaving out a part would keep its members in the type library but make them unreachable by
    // dispatch.
    static const std::vector<DispatchEntry> table = platform::com::JoinEntries(
        {CLComInterface<IDrvHadrel2ControllerV2Device>::Table(), lines, kAotfTailEntries});
    return table;
}

// The span refers to the array inside the static object and so stays valid until program exit.
std::span<const InterfaceInfo* const> Hadrel2DeviceInterfaceInfos() {
    return Interfaces().all;
}
