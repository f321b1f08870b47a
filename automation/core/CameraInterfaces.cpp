#include "automation/core/CameraInterfaces.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

constexpr DISPID kFirst = 0x12c;

constexpr MemberInfo kCameraMembers[] = {
    PropertyGet(u"CMountInterface", kFirst, VT_I4),
    PropertyPut(u"CMountInterface", kFirst, VT_I4),
    PropertyGet(u"CMountInterface_Choices", kFirst + 1, VT_VARIANT),
    PropertyGet(u"CCD_SensorSize", kFirst + 2, VT_I4),
    PropertyPut(u"CCD_SensorSize", kFirst + 2, VT_I4),
    PropertyGet(u"CCD_SensorSize_Choices", kFirst + 3, VT_VARIANT),
};

constexpr DispatchEntry kSimulatorEntries[] = {
    DispatchTo<&IDrvDigitalCameraSimulator::get_CMountInterface>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvDigitalCameraSimulator::put_CMountInterface>(kFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvDigitalCameraSimulator::get_CMountInterface_Choices>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvDigitalCameraSimulator::get_CCD_SensorSize>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvDigitalCameraSimulator::put_CCD_SensorSize>(kFirst + 2, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvDigitalCameraSimulator::get_CCD_SensorSize_Choices>(kFirst + 3, INVOKE_PROPERTYGET),
};

const InterfaceInfo kIDrvDigitalCameraSimulatorInterface = {u"IDrvDigitalCameraSimulator",
                                                            IID_IDrvDigitalCameraSimulator,
                                                            &kIPhysicalDeviceInterface, kCameraMembers};

} // namespace

std::span<const DispatchEntry> CLComInterface<IDrvDigitalCameraSimulator>::Table() {
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kSimulatorEntries});
    return table;
}

std::span<const InterfaceInfo* const> CameraInterfaceInfos() {
    static const InterfaceInfo* const interfaces[] = {&kIDrvDigitalCameraSimulatorInterface};
    return interfaces;
}
