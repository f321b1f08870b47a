#include "automation/core/ScanDriverInterfaces.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

constexpr DISPID kFirst = 0x12c;

constexpr MemberInfo kFrameGrabberMembers[] = {
    PropertyGet(u"LockTimeout", kFirst, VT_I4),
    PropertyPut(u"LockTimeout", kFirst, VT_I4),
    PropertyGet(u"LockTimeout_Unit", kFirst + 1, VT_BSTR),
    PropertyGet(u"UpdateLineThreshold", kFirst + 2, VT_I4),
    PropertyPut(u"UpdateLineThreshold", kFirst + 2, VT_I4),
};

constexpr MemberInfo kFrameGrabberSimulatorMembers[] = {
    PropertyGet(u"WaitTime", kFirst + 3, VT_I4),
    PropertyPut(u"WaitTime", kFirst + 3, VT_I4),
    PropertyGet(u"WaitTime_Unit", kFirst + 4, VT_BSTR),
};

constexpr MemberInfo kBoardGrabberMembers[] = {
    PropertyGet(u"RelativeConfigPath", kFirst + 3, VT_BSTR),
    PropertyPut(u"RelativeConfigPath", kFirst + 3, VT_BSTR),
    PropertyGet(u"IniFile", kFirst + 4, VT_BSTR),
    PropertyPut(u"IniFile", kFirst + 4, VT_BSTR),
    PropertyGet(u"DivTableNumber", kFirst + 5, VT_I4),
    PropertyPut(u"DivTableNumber", kFirst + 5, VT_I4),
};

constexpr MemberInfo kScanCtrlSimulatorMembers[] = {
    PropertyGet(u"SpeedDevMin", kFirst, VT_I4),
    PropertyPut(u"SpeedDevMin", kFirst, VT_I4),
    PropertyGet(u"SpeedDevMax", kFirst + 1, VT_I4),
    PropertyPut(u"SpeedDevMax", kFirst + 1, VT_I4),
    PropertyGet(u"PhaseDevMin", kFirst + 2, VT_I4),
    PropertyPut(u"PhaseDevMin", kFirst + 2, VT_I4),
    PropertyGet(u"PhaseDevMax", kFirst + 3, VT_I4),
    PropertyPut(u"PhaseDevMax", kFirst + 3, VT_I4),
    PropertyGet(u"InternalMagnification", kFirst + 4, VT_R8),
    PropertyPut(u"InternalMagnification", kFirst + 4, VT_R8),
    PropertyGet(u"SystemType", kFirst + 5, VT_I4),
    PropertyPut(u"SystemType", kFirst + 5, VT_I4),
    PropertyGet(u"SystemType_Choices", kFirst + 6, VT_VARIANT),
};

constexpr MemberInfo kPmtSimulatorMembers[] = {
    PropertyGet(u"DetectorNumber", kFirst, VT_I4),
    PropertyPut(u"DetectorNumber", kFirst, VT_I4),
    PropertyGet(u"HighVoltageDevMin", kFirst + 1, VT_I4),
    PropertyPut(u"HighVoltageDevMin", kFirst + 1, VT_I4),
    PropertyGet(u"HighVoltageDevMax", kFirst + 2, VT_I4),
    PropertyPut(u"HighVoltageDevMax", kFirst + 2, VT_I4),
    PropertyGet(u"VideoOffsetDevMin", kFirst + 3, VT_I4),
    PropertyPut(u"VideoOffsetDevMin", kFirst + 3, VT_I4),
    PropertyGet(u"VideoOffsetDevMax", kFirst + 4, VT_I4),
    PropertyPut(u"VideoOffsetDevMax", kFirst + 4, VT_I4),
    PropertyGet(u"HighVoltageMin", kFirst + 5, VT_R8),
    PropertyPut(u"HighVoltageMin", kFirst + 5, VT_R8),
    PropertyGet(u"HighVoltageMax", kFirst + 6, VT_R8),
    PropertyPut(u"HighVoltageMax", kFirst + 6, VT_R8),
    PropertyGet(u"HighVoltageMin_Unit", kFirst + 7, VT_BSTR),
    PropertyGet(u"HighVoltageMax_Unit", kFirst + 8, VT_BSTR),
    PropertyGet(u"VideoOffsetMin", kFirst + 9, VT_R8),
    PropertyPut(u"VideoOffsetMin", kFirst + 9, VT_R8),
    PropertyGet(u"VideoOffsetMax", kFirst + 10, VT_R8),
    PropertyPut(u"VideoOffsetMax", kFirst + 10, VT_R8),
    PropertyGet(u"VideoOffsetMin_Unit", kFirst + 11, VT_BSTR),
    PropertyGet(u"VideoOffsetMax_Unit", kFirst + 12, VT_BSTR),
    PropertyGet(u"LogicalChannel", kFirst + 13, VT_I4),
    PropertyPut(u"LogicalChannel", kFirst + 13, VT_I4),
    PropertyGet(u"LogicalChannel_Choices", kFirst + 14, VT_VARIANT),
    PropertyGet(u"SecondName", kFirst + 15, VT_BSTR),
    PropertyPut(u"SecondName", kFirst + 15, VT_BSTR),
};

constexpr DispatchEntry kFrameGrabberEntries[] = {
    DispatchTo<&IDrvFrameGrabber::get_LockTimeout>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvFrameGrabber::put_LockTimeout>(kFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvFrameGrabber::get_LockTimeout_Unit>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvFrameGrabber::get_UpdateLineThreshold>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvFrameGrabber::put_UpdateLineThreshold>(kFirst + 2, INVOKE_PROPERTYPUT),
};

constexpr DispatchEntry kFrameGrabberSimulatorEntries[] = {
    DispatchTo<&IDrvFrameGrabberSimulator32::get_WaitTime>(kFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvFrameGrabberSimulator32::put_WaitTime>(kFirst + 3, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvFrameGrabberSimulator32::get_WaitTime_Unit>(kFirst + 4, INVOKE_PROPERTYGET),
};

// The same members of both boards' interfaces.
template <class I>
constexpr DispatchEntry kBoardGrabberEntries[] = {
    DispatchTo<&I::get_RelativeConfigPath>(kFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_RelativeConfigPath>(kFirst + 3, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_IniFile>(kFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_IniFile>(kFirst + 4, INVOKE_PROPERTYPUT),
    DispatchTo<&I::get_DivTableNumber>(kFirst + 5, INVOKE_PROPERTYGET),
    DispatchTo<&I::put_DivTableNumber>(kFirst + 5, INVOKE_PROPERTYPUT),
};

constexpr DispatchEntry kScanCtrlSimulatorEntries[] = {
    DispatchTo<&IDrvScanCtrlSimulator::get_SpeedDevMin>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvScanCtrlSimulator::put_SpeedDevMin>(kFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvScanCtrlSimulator::get_SpeedDevMax>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvScanCtrlSimulator::put_SpeedDevMax>(kFirst + 1, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvScanCtrlSimulator::get_PhaseDevMin>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvScanCtrlSimulator::put_PhaseDevMin>(kFirst + 2, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvScanCtrlSimulator::get_PhaseDevMax>(kFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvScanCtrlSimulator::put_PhaseDevMax>(kFirst + 3, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvScanCtrlSimulator::get_InternalMagnification>(kFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvScanCtrlSimulator::put_InternalMagnification>(kFirst + 4, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvScanCtrlSimulator::get_SystemType>(kFirst + 5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvScanCtrlSimulator::put_SystemType>(kFirst + 5, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvScanCtrlSimulator::get_SystemType_Choices>(kFirst + 6, INVOKE_PROPERTYGET),
};

constexpr DispatchEntry kPmtSimulatorEntries[] = {
    DispatchTo<&IDrvPmtSimulator::get_DetectorNumber>(kFirst, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPmtSimulator::put_DetectorNumber>(kFirst, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPmtSimulator::get_HighVoltageDevMin>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPmtSimulator::put_HighVoltageDevMin>(kFirst + 1, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPmtSimulator::get_HighVoltageDevMax>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPmtSimulator::put_HighVoltageDevMax>(kFirst + 2, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPmtSimulator::get_VideoOffsetDevMin>(kFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPmtSimulator::put_VideoOffsetDevMin>(kFirst + 3, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPmtSimulator::get_VideoOffsetDevMax>(kFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPmtSimulator::put_VideoOffsetDevMax>(kFirst + 4, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPmtSimulator::get_HighVoltageMin>(kFirst + 5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPmtSimulator::put_HighVoltageMin>(kFirst + 5, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPmtSimulator::get_HighVoltageMax>(kFirst + 6, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPmtSimulator::put_HighVoltageMax>(kFirst + 6, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPmtSimulator::get_HighVoltageMin_Unit>(kFirst + 7, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPmtSimulator::get_HighVoltageMax_Unit>(kFirst + 8, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPmtSimulator::get_VideoOffsetMin>(kFirst + 9, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPmtSimulator::put_VideoOffsetMin>(kFirst + 9, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPmtSimulator::get_VideoOffsetMax>(kFirst + 10, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPmtSimulator::put_VideoOffsetMax>(kFirst + 10, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPmtSimulator::get_VideoOffsetMin_Unit>(kFirst + 11, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPmtSimulator::get_VideoOffsetMax_Unit>(kFirst + 12, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPmtSimulator::get_LogicalChannel>(kFirst + 13, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPmtSimulator::put_LogicalChannel>(kFirst + 13, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvPmtSimulator::get_LogicalChannel_Choices>(kFirst + 14, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPmtSimulator::get_SecondName>(kFirst + 15, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvPmtSimulator::put_SecondName>(kFirst + 15, INVOKE_PROPERTYPUT),
};

const InterfaceInfo kIDrvFrameGrabberInterface = {u"IDrvFrameGrabber", IID_IDrvFrameGrabber,
                                                  &kIPhysicalDeviceInterface, kFrameGrabberMembers};
const InterfaceInfo kIDrvFrameGrabberSimulator32Interface = {
    u"IDrvFrameGrabberSimulator32", IID_IDrvFrameGrabberSimulator32, &kIDrvFrameGrabberInterface,
    kFrameGrabberSimulatorMembers};
const InterfaceInfo kIDrvFGrabTitanInterface = {u"IDrvFGrabTitan", IID_IDrvFGrabTitan,
                                                &kIDrvFrameGrabberInterface, kBoardGrabberMembers};
const InterfaceInfo kIDrvPCImageInterface = {u"IDrvPCImage", IID_IDrvPCImage, &kIDrvFrameGrabberInterface,
                                             kBoardGrabberMembers};
const InterfaceInfo kIDrvScanCtrlSimulatorInterface = {u"IDrvScanCtrlSimulator", IID_IDrvScanCtrlSimulator,
                                                       &kIPhysicalDeviceInterface, kScanCtrlSimulatorMembers};
const InterfaceInfo kIDrvPmtSimulatorInterface = {u"IDrvPmtSimulator", IID_IDrvPmtSimulator,
                                                  &kIPhysicalDeviceInterface, kPmtSimulatorMembers};

} // namespace

std::span<const DispatchEntry> CLComInterface<IDrvFrameGrabber>::Table() {
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kFrameGrabberEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvFrameGrabberSimulator32>::Table() {
    static const std::vector<DispatchEntry> table = platform::com::JoinEntries(
        {CLComInterface<IDrvFrameGrabber>::Table(), kFrameGrabberSimulatorEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvFGrabTitan>::Table() {
    static const std::vector<DispatchEntry> table = platform::com::JoinEntries(
        {CLComInterface<IDrvFrameGrabber>::Table(), kBoardGrabberEntries<IDrvFGrabTitan>});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvPCImage>::Table() {
    static const std::vector<DispatchEntry> table = platform::com::JoinEntries(
        {CLComInterface<IDrvFrameGrabber>::Table(), kBoardGrabberEntries<IDrvPCImage>});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvScanCtrlSimulator>::Table() {
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kScanCtrlSimulatorEntries});
    return table;
}
std::span<const DispatchEntry> CLComInterface<IDrvPmtSimulator>::Table() {
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IPhysicalDevice>::Table(), kPmtSimulatorEntries});
    return table;
}

std::span<const InterfaceInfo* const> ScanDriverInterfaceInfos() {
    static const InterfaceInfo* const interfaces[] = {
        &kIDrvFrameGrabberInterface,      &kIDrvFrameGrabberSimulator32Interface,
        &kIDrvScanCtrlSimulatorInterface, &kIDrvPmtSimulatorInterface,
        &kIDrvFGrabTitanInterface,        &kIDrvPCImageInterface};
    return interfaces;
}
