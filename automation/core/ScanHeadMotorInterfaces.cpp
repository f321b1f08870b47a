#include "automation/core/ScanHeadMotorInterfaces.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

constexpr MemberInfo kHadrel2MotorMembers[] = {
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

constexpr DispatchEntry kHadrel2MotorEntries[] = {
    DispatchTo<&IDrvHadrel2MotorV2::get_DeviceType>(0x1f4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2MotorV2::put_DeviceType>(0x1f4, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2MotorV2::get_DeviceType_Choices>(0x1f5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2MotorV2::get_DeviceNumber>(0x1f6, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2MotorV2::get_PositionMin>(0x1f7, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2MotorV2::put_PositionMin>(0x1f7, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2MotorV2::get_PositionMax>(0x1f8, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2MotorV2::put_PositionMax>(0x1f8, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2MotorV2::get_MotorState>(0x1f9, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2MotorV2::get_MotorNumber>(0x1fa, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2MotorV2::put_MotorNumber>(0x1fa, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2MotorV2::get_CalPosDevMin>(0x1fb, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2MotorV2::put_CalPosDevMin>(0x1fb, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2MotorV2::get_CalPosDevMax>(0x1fc, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2MotorV2::put_CalPosDevMax>(0x1fc, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2MotorV2::get_SpectrumPosMin>(0x1fd, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2MotorV2::put_SpectrumPosMin>(0x1fd, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2MotorV2::get_SpectrumPosMin_Unit>(0x1fe, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2MotorV2::get_SpectrumPosMax>(0x1ff, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2MotorV2::put_SpectrumPosMax>(0x1ff, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2MotorV2::get_SpectrumPosMax_Unit>(0x200, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2MotorV2::get_SpectrumPhysicalRange>(0x201, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvHadrel2MotorV2::put_SpectrumPhysicalRange>(0x201, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvHadrel2MotorV2::get_SpectrumPhysicalRange_Unit>(0x202, INVOKE_PROPERTYGET),
};

struct SInterfaces {
    InterfaceInfo hadrel2Motor = {u"IDrvHadrel2MotorV2", IID_IDrvHadrel2MotorV2,
                                  Hadrel2DeviceInterfaceInfos()[1], kHadrel2MotorMembers};
    const InterfaceInfo* all[1] = {&hadrel2Motor};
};

const SInterfaces& Interfaces() {
    static const SInterfaces interfaces;
    return interfaces;
}

} // namespace

std::span<const DispatchEntry> CLComInterface<IDrvHadrel2MotorV2>::Table() {
    static const std::vector<DispatchEntry> table = platform::com::JoinEntries(
        {CLComInterface<IDrvHadrel2ControllerV2Device>::Table(), kHadrel2MotorEntries});
    return table;
}

std::span<const InterfaceInfo* const> ScanHeadMotorInterfaceInfos() {
    return Interfaces().all;
}
