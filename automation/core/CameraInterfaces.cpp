/*
 * Describes the camera drivers' four interfaces, which differ only in name and IID and share one
 * member list and one dispatch table. The member list feeds the type information, where the
 * IPhysicalDevice members come in through the base pointer; the dispatch table has no such link,
 * so it is joined with the IPhysicalDevice entries. A member added to one list needs its
 * counterpart, with the same dispid and invoke kind, in the other.
 */
#include "automation/core/CameraInterfaces.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

// The properties take kFirst to kFirst + 3, that is 0x12c to 0x12f, above the inherited ids, which
// end at 0x6c.
constexpr DISPID kFirst = 0x12c;

constexpr MemberInfo kCameraMembers[] = {
    PropertyGet(u"CMountInterface", kFirst, VT_I4),
    PropertyPut(u"CMountInterface", kFirst, VT_I4),
    PropertyGet(u"CMountInterface_Choices", kFirst + 1, VT_VARIANT),
    PropertyGet(u"CCD_SensorSize", kFirst + 2, VT_I4),
    PropertyPut(u"CCD_SensorSize", kFirst + 2, VT_I4),
    PropertyGet(u"CCD_SensorSize_Choices", kFirst + 3, VT_VARIANT),
};

constexpr DispatchEntry kCameraEntries[] = {
    DispatchTo<&ICameraDriverMembers::get_CMountInterface>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&ICameraDriverMembers::put_CMountInterface>(kFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&ICameraDriverMembers::get_CMountInterface_Choices>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&ICameraDriverMembers::get_CCD_SensorSize>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&ICameraDriverMembers::put_CCD_SensorSize>(kFirst + 2, INVOKE_PROPERTYPUT),
    DispatchTo<&ICameraDriverMembers::get_CCD_SensorSize_Choices>(kFirst + 3, INVOKE_PROPERTYGET),
};

constexpr InterfaceInfo CameraInterface(const char16_t* name, const IID& iid) {
    return {name, iid, &kIPhysicalDeviceInterface, kCameraMembers};
}

const InterfaceInfo kCameraInterfaces[] = {
    CameraInterface(u"IDrvDigitalCameraSimulator", IID_IDrvDigitalCameraSimulator),
    CameraInterface(u"IDrvDigitalCameraOmbrix", IID_IDrvDigitalCameraOmbrix),
    CameraInterface(u"IDrvDigitalCameraZeltra", IID_IDrvDigitalCameraZeltra),
    CameraInterface(u"IDrvTWAINDigitalCamera", IID_IDrvTWAINDigitalCamera),
};

} // namespace

std::span<const DispatchEntry> CameraDriverTable() {
    // Built on the first call and kept for the life of the program, so the returned span stays
    // valid.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kCameraEntries});
    return table;
}

std::span<const InterfaceInfo* const> CameraInterfaceInfos() {
    static const InterfaceInfo* const interfaces[] = {&kCameraInterfaces[0], &kCameraInterfaces[1],
                                                      &kCameraInterfaces[2], &kCameraInterfaces[3]};
    return interfaces;
}
