/*
 * Supplies the dispatch tables and type library descriptions of the spectrum analyser, panel box,
 * micro-controller device and pinhole drivers. Each interface that adds members has them in two
 * parallel forms: MemberInfo with name, ID and variant type, and DispatchEntry with the method to
 * call for an ID and invoke kind. A Table function puts the base interface's entries first and the
 * interface's own after them, so a derived table is built on top of its base's.
 * PeripheralDriverInterfaceInfos hands out the descriptions, which point to their base
 * descriptions. A change to a member has to be made in both forms and in the interface
 * declaration.
 */
#include "automation/core/PeripheralDriverInterfaces.h"

#include <iterator>
#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::JoinEntries;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// Dispatch IDs need to be unique only along one inheritance chain. The simulator and the
// micro-controller device both start at 0x12c, which is no clash because neither derives from the
// other.
constexpr DISPID kFirst = 0x12c;
// The Avantes interface derives from the simulator's, whose three members take 0x12c to 0x12e, so
// its own start at 0x12f. A fourth simulator member at kFirst + 3 would collide with SatDetType.
constexpr DISPID kAvantesFirst = kFirst + 3;
// Start of the IDs for the panel boxes and the pinholes. For the pinholes it lies well above 0x12c
// and 0x12d, which their base, the micro-controller device, already uses.
constexpr DISPID kSerialFirst = 0x190;

// The variant type has to match the method's parameter: VT_BSTR goes with BSTR*, VT_I4 with LONG*.
// There are no put lines, so these three properties are read-only.
constexpr MemberInfo kSimulatorMembers[] = {
    PropertyGet(u"DetectorName", kFirst, VT_BSTR),
    PropertyGet(u"WavelengthMin", kFirst + 1, VT_I4),
    PropertyGet(u"WavelengthMax", kFirst + 2, VT_I4),
};

constexpr DispatchEntry kSimulatorEntries[] = {
    DispatchTo<&IDrvSpectrumAnalyzerSimulator::get_DetectorName>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSpectrumAnalyzerSimulator::get_WavelengthMin>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSpectrumAnalyzerSimulator::get_WavelengthMax>(kFirst + 2, INVOKE_PROPERTYGET),
};

// A get and a put of the same property share one ID and differ only in invoke kind; a choice list
// or unit gets an ID of its own. SatDetType is thus 0x12f twice and its choices are 0x130.
constexpr MemberInfo kAvantesMembers[] = {
    PropertyGet(u"SatDetType", kAvantesFirst, VT_I4),
    PropertyPut(u"SatDetType", kAvantesFirst, VT_I4),
    PropertyGet(u"SatDetType_Choices", kAvantesFirst + 1, VT_VARIANT),
    PropertyGet(u"SatDetThreshold", kAvantesFirst + 2, VT_I4),
    PropertyPut(u"SatDetThreshold", kAvantesFirst + 2, VT_I4),
    PropertyGet(u"SatDetSelectivity", kAvantesFirst + 3, VT_I4),
    PropertyPut(u"SatDetSelectivity", kAvantesFirst + 3, VT_I4),
};

constexpr DispatchEntry kAvantesEntries[] = {
    DispatchTo<&IDrvSpectrumAnalyzerAvantes::get_SatDetType>(kAvantesFirst, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSpectrumAnalyzerAvantes::put_SatDetType>(kAvantesFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSpectrumAnalyzerAvantes::get_SatDetType_Choices>(kAvantesFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSpectrumAnalyzerAvantes::get_SatDetThreshold>(kAvantesFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSpectrumAnalyzerAvantes::put_SatDetThreshold>(kAvantesFirst + 2, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSpectrumAnalyzerAvantes::get_SatDetSelectivity>(kAvantesFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSpectrumAnalyzerAvantes::put_SatDetSelectivity>(kAvantesFirst + 3, INVOKE_PROPERTYPUT),
};

// Shared by the serial and the USB panel box, so a line added here shows up in both descriptions.
// It then also needs an entry in kKnobBoxEntries, which both tables use, and a method in IKnobBox.
// The IDs run from 0x190 to 0x196.
constexpr MemberInfo kPanelBoxMembers[] = {
    PropertyGet(u"Panels", kSerialFirst, VT_I4),
    PropertyPut(u"Panels", kSerialFirst, VT_I4),
    PropertyGet(u"ShuttdownTimeout", kSerialFirst + 1, VT_I4),
    PropertyPut(u"ShuttdownTimeout", kSerialFirst + 1, VT_I4),
    PropertyGet(u"ShuttdownTimeout_Unit", kSerialFirst + 2, VT_BSTR),
    PropertyGet(u"SleepTime", kSerialFirst + 3, VT_I4),
    PropertyPut(u"SleepTime", kSerialFirst + 3, VT_I4),
    PropertyGet(u"SleepTime_Unit", kSerialFirst + 4, VT_BSTR),
    PropertyGet(u"Steps", kSerialFirst + 5, VT_I4),
    PropertyPut(u"Steps", kSerialFirst + 5, VT_I4),
    PropertyGet(u"Steps_Unit", kSerialFirst + 6, VT_BSTR),
};

// The knob-box members of interface I.
template <class I>
constexpr DispatchEntry kKnobBoxEntries[] = {
    DispatchTo<&I::get_Panels>(kSerialFirst, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_Panels>(kSerialFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_ShuttdownTimeout>(kSerialFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_ShuttdownTimeout>(kSerialFirst + 1, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_ShuttdownTimeout_Unit>(kSerialFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_SleepTime>(kSerialFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_SleepTime>(kSerialFirst + 3, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_SleepTime_Unit>(kSerialFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_Steps>(kSerialFirst + 5, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_Steps>(kSerialFirst + 5, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_Steps_Unit>(kSerialFirst + 6, INVOKE_PROPERTYGET),
};

// Continues directly after Steps_Unit at kSerialFirst + 6, giving 0x197 and 0x198. A new member in
// kPanelBoxMembers must not take these IDs, because the USB box carries both lists.
constexpr MemberInfo kLcdMembers[] = {
    PropertyGet(u"LCD_Intensity", kSerialFirst + 7, VT_I4),
    PropertyPut(u"LCD_Intensity", kSerialFirst + 7, VT_I4),
    PropertyGet(u"LCD_Contrast", kSerialFirst + 8, VT_I4),
    PropertyPut(u"LCD_Contrast", kSerialFirst + 8, VT_I4),
};

constexpr DispatchEntry kLcdEntries[] = {
    DispatchTo<&IDrvPanelBoxUSB::get_LCD_Intensity>(kSerialFirst + 7, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPanelBoxUSB::put_LCD_Intensity>(kSerialFirst + 7, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPanelBoxUSB::get_LCD_Contrast>(kSerialFirst + 8, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPanelBoxUSB::put_LCD_Contrast>(kSerialFirst + 8, INVOKE_PROPERTYPUT),
};

// The board is passed as an object, hence VT_DISPATCH, which matches the IDispatch parameters of
// the getter and setter.
constexpr MemberInfo kMicroControllerDeviceMembers[] = {
    PropertyGet(u"MicroController", kFirst, VT_DISPATCH),
    PropertyPut(u"MicroController", kFirst, VT_DISPATCH),
    PropertyGet(u"MicroController_Choices", kFirst + 1, VT_VARIANT),
};

// The setter is registered under INVOKE_PROPERTYPUT, the kind used for plain values, and there is
// no separate entry for INVOKE_PROPERTYPUTREF.
constexpr DispatchEntry kMicroControllerDeviceEntries[] = {
    DispatchTo<&IDrvMicroControllerDevice::get_MicroController>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMicroControllerDevice::put_MicroController>(kFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvMicroControllerDevice::get_MicroController_Choices>(kFirst + 1, INVOKE_PROPERTYGET),
};

// The device limits are whole numbers (VT_I4) and the physical limits are doubles (VT_R8); only
// the physical ones have a unit member. Both pinhole interfaces use these IDs, 0x190 to 0x195.
constexpr MemberInfo kJuvet1PinholeMembers[] = {
    PropertyGet(u"PositionDevMax", kSerialFirst, VT_I4),
    PropertyGet(u"PositionDevMin", kSerialFirst + 1, VT_I4),
    PropertyGet(u"PositionMax", kSerialFirst + 2, VT_R8),
    PropertyGet(u"PositionMax_Unit", kSerialFirst + 3, VT_BSTR),
    PropertyGet(u"PositionMin", kSerialFirst + 4, VT_R8),
    PropertyGet(u"PositionMin_Unit", kSerialFirst + 5, VT_BSTR),
};
// Takes the next ID after the shared range members, 0x196, so that the joined list stays free of
// duplicates.
constexpr MemberInfo kJuvet2PinholeMembers[] = {
    PropertyGet(u"DeviceState", kSerialFirst + 6, VT_BSTR),
};

// The range members of pinhole interface I.
template <class I>
constexpr DispatchEntry kPinholeEntries[] = {
    DispatchTo<&I::get_PositionDevMax>(kSerialFirst, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_PositionDevMin>(kSerialFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_PositionMax>(kSerialFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_PositionMax_Unit>(kSerialFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_PositionMin>(kSerialFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&I::get_PositionMin_Unit>(kSerialFirst + 5, INVOKE_PROPERTYGET),
};
constexpr DispatchEntry kJuvet2PinholeEntries[] = {
    DispatchTo<&IDrvJuvet2Pinhole::get_DeviceState>(kSerialFirst + 6, INVOKE_PROPERTYGET),
};

// Taking the address of kMicroControllerDeviceInterface before its definition further down is
// fine: the header declares it, and only its address is needed here.
const InterfaceInfo kJuvet1PinholeInterface = {u"IDrvJuvet1Pinhole", IID_IDrvJuvet1Pinhole,
                                               &kMicroControllerDeviceInterface, kJuvet1PinholeMembers};
// The second pinhole's base is the micro-controller device, not the first pinhole, so it inherits
// no range members in the type library and has to list them itself. The six range members and
// DeviceState make seven.
const std::vector<MemberInfo> kJuvet2PinholeAllMembers = [] {
    std::vector<MemberInfo> members(std::begin(kJuvet1PinholeMembers), std::end(kJuvet1PinholeMembers));
    members.insert(members.end(), std::begin(kJuvet2PinholeMembers), std::end(kJuvet2PinholeMembers));
    return members;
}();
// Has to stay below kJuvet2PinholeAllMembers: objects in one translation unit are initialised in
// order of definition, and this one is built from the finished vector.
const InterfaceInfo kJuvet2PinholeInterface = {u"IDrvJuvet2Pinhole", IID_IDrvJuvet2Pinhole,
                                               &kMicroControllerDeviceInterface, kJuvet2PinholeAllMembers};
// Adds no members to the logical device, only a name and an IID by which a client can ask for a
// spectrum analyser.
const InterfaceInfo kSpectrumAnalyzerInterface = {
    u"ISpectrumAnalyzer", IID_ISpectrumAnalyzer, &kILogicalDeviceInterface, {}};
const InterfaceInfo kSimulatorInterface = {u"IDrvSpectrumAnalyzerSimulator",
                                           IID_IDrvSpectrumAnalyzerSimulator, &kIPhysicalDeviceInterface,
                                           kSimulatorMembers};
// Based on the simulator's description, so DetectorName and the two wavelength limits are
// inherited and not listed again.
const InterfaceInfo kAvantesInterface = {u"IDrvSpectrumAnalyzerAvantes", IID_IDrvSpectrumAnalyzerAvantes,
                                         &kSimulatorInterface, kAvantesMembers};
const InterfaceInfo kPanelBoxInterface = {u"IDrvPanelBox", IID_IDrvPanelBox, &kIDrvV24DeviceInterface,
                                          kPanelBoxMembers};
// The two panel boxes have different bases, so the USB box cannot inherit the common members from
// the serial one's description. They are copied in, 11 of them, followed by the 4 LCD lines, which
// makes 15.
const std::vector<MemberInfo> kPanelBoxUsbMembers = [] {
    std::vector<MemberInfo> members(std::begin(kPanelBoxMembers), std::end(kPanelBoxMembers));
    members.insert(members.end(), std::begin(kLcdMembers), std::end(kLcdMembers));
    return members;
}();
const InterfaceInfo kPanelBoxUsbInterface = {u"IDrvPanelBoxUSB", IID_IDrvPanelBoxUSB,
                                             &kIDrvJuvet16USBDeviceInterface, kPanelBoxUsbMembers};

} // namespace

// Stands outside the unnamed namespace because the header declares it extern, so that descriptions
// in other units can name it as their base.
const InterfaceInfo kMicroControllerDeviceInterface = {
    u"IDrvMicroControllerDevice", IID_IDrvMicroControllerDevice, &kIPhysicalDeviceInterface,
    kMicroControllerDeviceMembers};

// With no members of its own it passes on the logical device's table and needs no static copy.
std::span<const DispatchEntry> CLComInterface<ISpectrumAnalyzer>::Table() {
    return CLComInterface<ILogicalDevice>::Table();
}
std::span<const DispatchEntry> CLComInterface<IDrvSpectrumAnalyzerSimulator>::Table() {
    // The static is filled on the first call, with thread-safe initialisation, and never changed
    // afterwards. Returning a span over a local that is not static would leave the caller with a
    // dangling view.
    static const std::vector<DispatchEntry> table =
        JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kSimulatorEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvSpectrumAnalyzerAvantes>::Table() {
    // Calling the simulator's Table builds that table first if needed, so the order of calls from
    // outside does not matter. The result holds the physical device's entries, then 3, then 7.
    static const std::vector<DispatchEntry> table =
        JoinEntries({CLComInterface<IDrvSpectrumAnalyzerSimulator>::Table(), kAvantesEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvPanelBox>::Table() {
    static const std::vector<DispatchEntry> table =
        JoinEntries({CLComInterface<IDrvV24Device>::Table(), kKnobBoxEntries<IDrvPanelBox>});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvPanelBoxUSB>::Table() {
    // The template is instantiated for IDrvPanelBoxUSB, because its knob-box methods belong to a
    // different IKnobBox instantiation than those of IDrvPanelBox and cannot share one set of
    // member pointers.
    static const std::vector<DispatchEntry> table = JoinEntries(
        {CLComInterface<IDrvJuvet16USBDevice>::Table(), kKnobBoxEntries<IDrvPanelBoxUSB>, kLcdEntries});
    return table;
}

std::span<const DispatchEntry> CLComInterface<IDrvMicroControllerDevice>::Table() {
    static const std::vector<DispatchEntry> table =
        JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kMicroControllerDeviceEntries});
    return table;
}

std::span<const DispatchEntry> CLComInterface<IDrvJuvet1Pinhole>::Table() {
    static const std::vector<DispatchEntry> table =
        JoinEntries({CLComInterface<IDrvMicroControllerDevice>::Table(), kPinholeEntries<IDrvJuvet1Pinhole>});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvJuvet2Pinhole>::Table() {
    // Reaches the same members as the type library list: the board link from the base, the six
    // range getters, then DeviceState.
    static const std::vector<DispatchEntry> table =
        JoinEntries({CLComInterface<IDrvMicroControllerDevice>::Table(), kPinholeEntries<IDrvJuvet2Pinhole>,
                     kJuvet2PinholeEntries});
    return table;
}

std::span<const InterfaceInfo* const> PeripheralDriverInterfaceInfos() {
    // Holds pointers to the descriptions, which have static storage, so the span and what it
    // points to outlive the caller. Within the list a base precedes what derives from it: the
    // simulator comes before Avantes, and the micro-controller device before the pinholes. An
    // interface left out here would keep its dispatch table but be absent from this list.
    static const InterfaceInfo* const interfaces[] = {
        &kSpectrumAnalyzerInterface, &kSimulatorInterface,    &kAvantesInterface,
        &kPanelBoxInterface,         &kPanelBoxUsbInterface,  &kMicroControllerDeviceInterface,
        &kJuvet1PinholeInterface,    &kJuvet2PinholeInterface};
    return interfaces;
}
