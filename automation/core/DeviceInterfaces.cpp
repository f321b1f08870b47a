/*
 * Describes the hardware tree's device interfaces to COM automation in two parallel sets:
 * MemberInfo lists, which the InterfaceInfo records tie to a name, IID and base for the type
 * library, and dispatch tables, which CLComInterface<I>::Table() hands to the type information
 * holder. The type library finds inherited members through the base pointers, whereas each
 * dispatch table is flattened by JoinEntries and contains its bases' entries too. Ids are laid out
 * by depth: 1 to 3 for IBase, from 0x64 for IDevice, from 0xc8 for ILogicalDevice, from 0x12c for
 * the interfaces below. DeviceInterfaceInfos() finally collects the records.
 */
#include "automation/core/DeviceInterfaces.h"

#include "automation/core/ItemInterfaces.h"
#include "automation/core/ObjectiveInterface.h"
#include "automation/core/SerialDeviceInterfaces.h"

#include <array>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::JoinEntries;
using platform::com::MemberInfo;
using platform::com::PropertyGet;

namespace {

// Marks an out pointer that the client sees as the call's result; written out for members that
// take other arguments as well.
constexpr USHORT kRetval = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;

// A property's get and put share one dispid and are told apart by the invoke kind: Name is 2 in
// both lines. ID has only a get, so clients cannot assign it.
constexpr MemberInfo kBaseMembers[] = {
    {u"Beep", 1, INVOKE_FUNC, {}},
    PropertyGet(u"Name", 2, VT_BSTR),
    {u"Name", 2, INVOKE_PROPERTYPUT, {{u"newVal", VT_BSTR}}},
    PropertyGet(u"ID", 3, VT_I4),
};

// Item sits at id 0, DISPID_VALUE, and so is the default member, letting a script write
// device(index). The other ids run from 0x64 to 0x6c without a gap, so the next free one in this
// block is 0x6d.
constexpr MemberInfo kDeviceMembers[] = {
    {u"Add", 0x64, INVOKE_FUNC, {{u"sClass", VT_BSTR}, {u"ppVal", VT_BYREF | VT_DISPATCH, kRetval}}},
    PropertyGet(u"Class", 0x65, VT_BSTR),
    PropertyGet(u"SubNodes", 0x66, VT_I4),
    PropertyGet(u"RefCount", 0x67, VT_I4),
    PropertyGet(u"State", 0x68, VT_I4),
    PropertyGet(u"State_Choices", 0x69, VT_VARIANT),
    PropertyGet(u"Calibrateable", 0x6a, VT_I4),
    {u"DoCalibration", 0x6b, INVOKE_FUNC, {}},
    {u"Item", 0, INVOKE_PROPERTYGET, {{u"vIndex", VT_VARIANT}, {u"pVal", VT_BYREF | VT_DISPATCH, kRetval}}},
    PropertyGet(u"TotalSubNodes", 0x6c, VT_I4),
};

// PhysicalDevice is read and assigned as an object (VT_DISPATCH), and the put is a plain
// INVOKE_PROPERTYPUT. The choices come as one VARIANT under the next id, 0xc9.
constexpr MemberInfo kLogicalDeviceMembers[] = {
    PropertyGet(u"PhysicalDevice", 0xc8, VT_DISPATCH),
    {u"PhysicalDevice", 0xc8, INVOKE_PROPERTYPUT, {{u"newVal", VT_DISPATCH}}},
    PropertyGet(u"PhysicalDevice_Choices", 0xc9, VT_VARIANT),
};

// Each offset limit is a double that can be set, followed one id later by its read-only unit text:
// 0x12d with 0x12e, 0x12f with 0x130. Channel is a BSTR here, not a number.
constexpr MemberInfo kDetectionUnitMembers[] = {
    PropertyGet(u"Channel", 0x12c, VT_BSTR),
    PropertyGet(u"VideoOffsetMin", 0x12d, VT_R8),
    {u"VideoOffsetMin", 0x12d, INVOKE_PROPERTYPUT, {{u"newVal", VT_R8}}},
    PropertyGet(u"VideoOffsetMin_Unit", 0x12e, VT_BSTR),
    PropertyGet(u"VideoOffsetMax", 0x12f, VT_R8),
    {u"VideoOffsetMax", 0x12f, INVOKE_PROPERTYPUT, {{u"newVal", VT_R8}}},
    PropertyGet(u"VideoOffsetMax_Unit", 0x130, VT_BSTR),
};

// Intensity limits exist in two forms, whole numbers under the Dev names and doubles beside them,
// each with its own id. The two unit texts follow after both doubles, at 0x132 and 0x133, not next
// to each value as in kDetectionUnitMembers.
constexpr MemberInfo kAotfMembers[] = {
    PropertyGet(u"Type", 0x12c, VT_BSTR),
    PropertyGet(u"NumberOfLaserLines", 0x12d, VT_I4),
    PropertyGet(u"IntensityDevMin", 0x12e, VT_I4),
    {u"IntensityDevMin", 0x12e, INVOKE_PROPERTYPUT, {{u"newVal", VT_I4}}},
    PropertyGet(u"IntensityDevMax", 0x12f, VT_I4),
    {u"IntensityDevMax", 0x12f, INVOKE_PROPERTYPUT, {{u"newVal", VT_I4}}},
    PropertyGet(u"IntensityMin", 0x130, VT_R8),
    {u"IntensityMin", 0x130, INVOKE_PROPERTYPUT, {{u"newVal", VT_R8}}},
    PropertyGet(u"IntensityMax", 0x131, VT_R8),
    {u"IntensityMax", 0x131, INVOKE_PROPERTYPUT, {{u"newVal", VT_R8}}},
    PropertyGet(u"IntensityMin_Unit", 0x132, VT_BSTR),
    PropertyGet(u"IntensityMax_Unit", 0x133, VT_BSTR),
    PropertyGet(u"UVThreshold", 0x134, VT_I4),
    {u"UVThreshold", 0x134, INVOKE_PROPERTYPUT, {{u"newVal", VT_I4}}},
    PropertyGet(u"UVThreshold_Unit", 0x135, VT_BSTR),
};

// The maximum comes before the minimum in each pair, so 0x12c is PositionDevMax and 0x12d
// PositionDevMin. All six are read-only: with no put here or in kPinholeEntries, a client has no
// way to assign them through this interface.
constexpr MemberInfo kPinholeMembers[] = {
    PropertyGet(u"PositionDevMax", 0x12c, VT_I4), PropertyGet(u"PositionDevMin", 0x12d, VT_I4),
    PropertyGet(u"PositionMax", 0x12e, VT_R8),    PropertyGet(u"PositionMax_Unit", 0x12f, VT_BSTR),
    PropertyGet(u"PositionMin", 0x130, VT_R8),    PropertyGet(u"PositionMin_Unit", 0x131, VT_BSTR),
};

// Four limits, each taking two ids: the even one carries the value's get and put, the odd one
// after it the unit text, for example 0x132 for ExcitationSpectrumEnd and 0x133 for its unit.
constexpr MemberInfo kSpectrophotometerMembers[] = {
    PropertyGet(u"DetectionSpectrumBegin", 0x12c, VT_R8),
    {u"DetectionSpectrumBegin", 0x12c, INVOKE_PROPERTYPUT, {{u"newVal", VT_R8}}},
    PropertyGet(u"DetectionSpectrumBegin_Unit", 0x12d, VT_BSTR),
    PropertyGet(u"DetectionSpectrumEnd", 0x12e, VT_R8),
    {u"DetectionSpectrumEnd", 0x12e, INVOKE_PROPERTYPUT, {{u"newVal", VT_R8}}},
    PropertyGet(u"DetectionSpectrumEnd_Unit", 0x12f, VT_BSTR),
    PropertyGet(u"ExcitationSpectrumBegin", 0x130, VT_R8),
    {u"ExcitationSpectrumBegin", 0x130, INVOKE_PROPERTYPUT, {{u"newVal", VT_R8}}},
    PropertyGet(u"ExcitationSpectrumBegin_Unit", 0x131, VT_BSTR),
    PropertyGet(u"ExcitationSpectrumEnd", 0x132, VT_R8),
    {u"ExcitationSpectrumEnd", 0x132, INVOKE_PROPERTYPUT, {{u"newVal", VT_R8}}},
    PropertyGet(u"ExcitationSpectrumEnd_Unit", 0x133, VT_BSTR),
};

// Channel is at 0x12e here but at 0x12c in IDetectionUnit: sibling interfaces reuse the block from
// 0x12c with their own meanings, so a dispid is only valid for the interface it was looked up on.
constexpr MemberInfo kSpectrophotometerUnitMembers[] = {
    PropertyGet(u"WaveLengthMarginMin", 0x12c, VT_R8),
    {u"WaveLengthMarginMin", 0x12c, INVOKE_PROPERTYPUT, {{u"newVal", VT_R8}}},
    PropertyGet(u"WaveLengthMarginMin_Unit", 0x12d, VT_BSTR),
    PropertyGet(u"Channel", 0x12e, VT_BSTR),
};

// 300 is 0x12c in decimal, so this Channel has the same id as the one of IDetectionUnit.
constexpr MemberInfo kReferenceUnitMembers[] = {
    PropertyGet(u"Channel", 300, VT_BSTR),
};

// IFolderHardwareTree derives from IFolder, and its ids start at 400 (0x190), past the block from
// 0x12c where the other lists at this depth begin. The ids 401 and 402 have no member in this
// list.
constexpr MemberInfo kFolderHardwareTreeMembers[] = {
    PropertyGet(u"Serial", 400, VT_BSTR),
    {u"Serial", 400, INVOKE_PROPERTYPUT, {{u"newVal", VT_BSTR}}},
    PropertyGet(u"SWVersion", 403, VT_I4),
};

// The only member that takes new values is SetOffsetMinMax. It receives both ends of the offset
// range in one call, so a client need not pass through a state with a new minimum and an old
// maximum, as it would with two separate puts.
constexpr MemberInfo kScanActuatorMembers[] = {
    PropertyGet(u"GainDevMin", 0x12c, VT_I4),
    PropertyGet(u"GainDevMax", 0x12d, VT_I4),
    PropertyGet(u"GainMin", 0x12e, VT_R8),
    PropertyGet(u"GainMax", 0x12f, VT_R8),
    PropertyGet(u"OffsetMin", 0x130, VT_R8),
    PropertyGet(u"OffsetMax", 0x131, VT_R8),
    PropertyGet(u"OffsetDevMin", 0x132, VT_I4),
    PropertyGet(u"OffsetDevMax", 0x133, VT_I4),
    PropertyGet(u"PositionMin", 0x134, VT_R8),
    PropertyGet(u"PositionMax", 0x135, VT_R8),
    PropertyGet(u"PositionDevMin", 0x136, VT_I4),
    PropertyGet(u"PositionDevMax", 0x137, VT_I4),
    PropertyGet(u"PositionMax_Unit", 0x138, VT_BSTR),
    PropertyGet(u"PositionMin_Unit", 0x139, VT_BSTR),
    PropertyGet(u"OffsetMin_Unit", 0x13a, VT_BSTR),
    PropertyGet(u"OffsetMax_Unit", 0x13b, VT_BSTR),
    {u"SetOffsetMinMax", 0x13c, INVOKE_FUNC, {{u"OffsMin", VT_R8}, {u"OffsMax", VT_R8}}},
};

// The phase limits can be set; the calibration state is only reported, as a VT_I4 with its choices
// in a VARIANT.
constexpr MemberInfo kScanCtrlUnitMembers[] = {
    PropertyGet(u"PhaseMin", 0x12c, VT_R8),
    {u"PhaseMin", 0x12c, INVOKE_PROPERTYPUT, {{u"newVal", VT_R8}}},
    PropertyGet(u"PhaseMax", 0x12d, VT_R8),
    {u"PhaseMax", 0x12d, INVOKE_PROPERTYPUT, {{u"newVal", VT_R8}}},
    PropertyGet(u"PhaseMin_Unit", 0x12e, VT_BSTR),
    PropertyGet(u"PhaseMax_Unit", 0x12f, VT_BSTR),
    PropertyGet(u"PhaseCalibrationState", 0x130, VT_I4),
    PropertyGet(u"PhaseCalibrationState_Choices", 0x131, VT_VARIANT),
};

// Continues from the IDevice members and has no PhysicalDevice property, because the interface
// hangs below IPhysicalDevice, not ILogicalDevice.
constexpr MemberInfo kStateMachineDeviceMembers[] = {
    PropertyGet(u"StateMachine", 0x12c, VT_DISPATCH),
    {u"StateMachine", 0x12c, INVOKE_PROPERTYPUT, {{u"newVal", VT_DISPATCH}}},
    PropertyGet(u"StateMachine_Choices", 0x12d, VT_VARIANT),
};

// std::array, with its size deduced, lets JoinEntries merge these tables in constant expressions.
// Each entry binds a dispid and invoke kind to the method itself, whose parameters must agree with
// the types given in the MemberInfo list.
constexpr std::array kBaseEntries = {
    DispatchTo<&IBase::Beep>(1, INVOKE_FUNC),
    DispatchTo<&IBase::get_Name>(2, INVOKE_PROPERTYGET),
    DispatchTo<&IBase::put_Name>(2, INVOKE_PROPERTYPUT),
    DispatchTo<&IBase::get_ID>(3, INVOKE_PROPERTYGET),
};

// Adds ten entries to the four of IBase. These 14 also serve IPhysicalDevice, which has no members
// of its own.
constexpr std::array kDeviceEntries =
    JoinEntries(kBaseEntries, std::array{
                                  DispatchTo<&IDevice::Add>(0x64, INVOKE_FUNC),
                                  DispatchTo<&IDevice::get_Class>(0x65, INVOKE_PROPERTYGET),
                                  DispatchTo<&IDevice::get_SubNodes>(0x66, INVOKE_PROPERTYGET),
                                  DispatchTo<&IDevice::get_RefCount>(0x67, INVOKE_PROPERTYGET),
                                  DispatchTo<&IDevice::get_State>(0x68, INVOKE_PROPERTYGET),
                                  DispatchTo<&IDevice::get_State_Choices>(0x69, INVOKE_PROPERTYGET),
                                  DispatchTo<&IDevice::get_Calibrateable>(0x6a, INVOKE_PROPERTYGET),
                                  DispatchTo<&IDevice::DoCalibration>(0x6b, INVOKE_FUNC),
                                  DispatchTo<&IDevice::get_Item>(0, INVOKE_PROPERTYGET),
                                  DispatchTo<&IDevice::get_TotalSubNodes>(0x6c, INVOKE_PROPERTYGET),
                              });

// 17 entries: 14 from IDevice plus these three. Every joined table below starts from it except
// kStateMachineDeviceEntries, and it is handed out unchanged for the interfaces that add nothing
// to ILogicalDevice.
constexpr std::array kLogicalDeviceEntries = JoinEntries(
    kDeviceEntries, std::array{
                        DispatchTo<&ILogicalDevice::get_PhysicalDevice>(0xc8, INVOKE_PROPERTYGET),
                        DispatchTo<&ILogicalDevice::put_PhysicalDevice>(0xc8, INVOKE_PROPERTYPUT),
                        DispatchTo<&ILogicalDevice::get_PhysicalDevice_Choices>(0xc9, INVOKE_PROPERTYGET),
                    });

// 17 inherited entries and seven own ones, 24 in all. Properties that can be set need two entries
// with one id, so the seven entries cover only five ids, 0x12c to 0x130.
constexpr std::array kDetectionUnitEntries =
    JoinEntries(kLogicalDeviceEntries,
                std::array{
                    DispatchTo<&IDetectionUnit::get_Channel>(0x12c, INVOKE_PROPERTYGET),
                    DispatchTo<&IDetectionUnit::get_VideoOffsetMin>(0x12d, INVOKE_PROPERTYGET),
                    DispatchTo<&IDetectionUnit::put_VideoOffsetMin>(0x12d, INVOKE_PROPERTYPUT),
                    DispatchTo<&IDetectionUnit::get_VideoOffsetMin_Unit>(0x12e, INVOKE_PROPERTYGET),
                    DispatchTo<&IDetectionUnit::get_VideoOffsetMax>(0x12f, INVOKE_PROPERTYGET),
                    DispatchTo<&IDetectionUnit::put_VideoOffsetMax>(0x12f, INVOKE_PROPERTYPUT),
                    DispatchTo<&IDetectionUnit::get_VideoOffsetMax_Unit>(0x130, INVOKE_PROPERTYGET),
                });

// Fifteen entries for the ten ids 0x12c to 0x135: ten gets and five puts. Dropping a put here
// while its line stays in kAotfMembers would leave the type library announcing an assignment that
// the table cannot route.
constexpr std::array kAotfEntries = JoinEntries(
    kLogicalDeviceEntries, std::array{
                               DispatchTo<&IAotf::get_Type>(0x12c, INVOKE_PROPERTYGET),
                               DispatchTo<&IAotf::get_NumberOfLaserLines>(0x12d, INVOKE_PROPERTYGET),
                               DispatchTo<&IAotf::get_IntensityDevMin>(0x12e, INVOKE_PROPERTYGET),
                               DispatchTo<&IAotf::put_IntensityDevMin>(0x12e, INVOKE_PROPERTYPUT),
                               DispatchTo<&IAotf::get_IntensityDevMax>(0x12f, INVOKE_PROPERTYGET),
                               DispatchTo<&IAotf::put_IntensityDevMax>(0x12f, INVOKE_PROPERTYPUT),
                               DispatchTo<&IAotf::get_IntensityMin>(0x130, INVOKE_PROPERTYGET),
                               DispatchTo<&IAotf::put_IntensityMin>(0x130, INVOKE_PROPERTYPUT),
                               DispatchTo<&IAotf::get_IntensityMax>(0x131, INVOKE_PROPERTYGET),
                               DispatchTo<&IAotf::put_IntensityMax>(0x131, INVOKE_PROPERTYPUT),
                               DispatchTo<&IAotf::get_IntensityMin_Unit>(0x132, INVOKE_PROPERTYGET),
                               DispatchTo<&IAotf::get_IntensityMax_Unit>(0x133, INVOKE_PROPERTYGET),
                               DispatchTo<&IAotf::get_UVThreshold>(0x134, INVOKE_PROPERTYGET),
                               DispatchTo<&IAotf::put_UVThreshold>(0x134, INVOKE_PROPERTYPUT),
                               DispatchTo<&IAotf::get_UVThreshold_Unit>(0x135, INVOKE_PROPERTYGET),
                           });

// One get for each id, in the same order as kPinholeMembers. Swapping the ids of two methods with
// the same signature would still compile and quietly return the wrong limit.
constexpr std::array kPinholeEntries = JoinEntries(
    kLogicalDeviceEntries, std::array{
                               DispatchTo<&IPinhole::get_PositionDevMax>(0x12c, INVOKE_PROPERTYGET),
                               DispatchTo<&IPinhole::get_PositionDevMin>(0x12d, INVOKE_PROPERTYGET),
                               DispatchTo<&IPinhole::get_PositionMax>(0x12e, INVOKE_PROPERTYGET),
                               DispatchTo<&IPinhole::get_PositionMax_Unit>(0x12f, INVOKE_PROPERTYGET),
                               DispatchTo<&IPinhole::get_PositionMin>(0x130, INVOKE_PROPERTYGET),
                               DispatchTo<&IPinhole::get_PositionMin_Unit>(0x131, INVOKE_PROPERTYGET),
                           });

// Twelve entries over eight ids: a get and a put for each of the four limits, and a get for each
// unit.
constexpr std::array kSpectrophotometerEntries = JoinEntries(
    kLogicalDeviceEntries,
    std::array{
        DispatchTo<&ISpectrophotometer::get_DetectionSpectrumBegin>(0x12c, INVOKE_PROPERTYGET),
        DispatchTo<&ISpectrophotometer::put_DetectionSpectrumBegin>(0x12c, INVOKE_PROPERTYPUT),
        DispatchTo<&ISpectrophotometer::get_DetectionSpectrumBegin_Unit>(0x12d, INVOKE_PROPERTYGET),
        DispatchTo<&ISpectrophotometer::get_DetectionSpectrumEnd>(0x12e, INVOKE_PROPERTYGET),
        DispatchTo<&ISpectrophotometer::put_DetectionSpectrumEnd>(0x12e, INVOKE_PROPERTYPUT),
        DispatchTo<&ISpectrophotometer::get_DetectionSpectrumEnd_Unit>(0x12f, INVOKE_PROPERTYGET),
        DispatchTo<&ISpectrophotometer::get_ExcitationSpectrumBegin>(0x130, INVOKE_PROPERTYGET),
        DispatchTo<&ISpectrophotometer::put_ExcitationSpectrumBegin>(0x130, INVOKE_PROPERTYPUT),
        DispatchTo<&ISpectrophotometer::get_ExcitationSpectrumBegin_Unit>(0x131, INVOKE_PROPERTYGET),
        DispatchTo<&ISpectrophotometer::get_ExcitationSpectrumEnd>(0x132, INVOKE_PROPERTYGET),
        DispatchTo<&ISpectrophotometer::put_ExcitationSpectrumEnd>(0x132, INVOKE_PROPERTYPUT),
        DispatchTo<&ISpectrophotometer::get_ExcitationSpectrumEnd_Unit>(0x133, INVOKE_PROPERTYGET),
    });

constexpr std::array kSpectrophotometerUnitEntries = JoinEntries(
    kLogicalDeviceEntries,
    std::array{
        DispatchTo<&ISpectrophotometerUnit::get_WaveLengthMarginMin>(0x12c, INVOKE_PROPERTYGET),
        DispatchTo<&ISpectrophotometerUnit::put_WaveLengthMarginMin>(0x12c, INVOKE_PROPERTYPUT),
        DispatchTo<&ISpectrophotometerUnit::get_WaveLengthMarginMin_Unit>(0x12d, INVOKE_PROPERTYGET),
        DispatchTo<&ISpectrophotometerUnit::get_Channel>(0x12e, INVOKE_PROPERTYGET),
    });

constexpr std::array kReferenceUnitEntries = JoinEntries(
    kLogicalDeviceEntries, std::array{DispatchTo<&IReferenceUnit::get_Channel>(300, INVOKE_PROPERTYGET)});

// Joined to the ILogicalDevice entries directly, though the interface derives from IFolder. That
// is complete because IFolder adds no members; if it gains any, they have to be joined in here as
// well.
constexpr std::array kFolderHardwareTreeEntries = JoinEntries(
    kLogicalDeviceEntries, std::array{
                               DispatchTo<&IFolderHardwareTree::get_Serial>(400, INVOKE_PROPERTYGET),
                               DispatchTo<&IFolderHardwareTree::put_Serial>(400, INVOKE_PROPERTYPUT),
                               DispatchTo<&IFolderHardwareTree::get_SWVersion>(403, INVOKE_PROPERTYGET),
                           });

// The last id, 0x13c, is the one method after 16 gets, and is registered with INVOKE_FUNC. The
// kind has to stay the same as in kScanActuatorMembers, since id and kind together pick the
// method.
constexpr std::array kScanActuatorEntries = JoinEntries(
    kLogicalDeviceEntries, std::array{
                               DispatchTo<&IScanActuator::get_GainDevMin>(0x12c, INVOKE_PROPERTYGET),
                               DispatchTo<&IScanActuator::get_GainDevMax>(0x12d, INVOKE_PROPERTYGET),
                               DispatchTo<&IScanActuator::get_GainMin>(0x12e, INVOKE_PROPERTYGET),
                               DispatchTo<&IScanActuator::get_GainMax>(0x12f, INVOKE_PROPERTYGET),
                               DispatchTo<&IScanActuator::get_OffsetMin>(0x130, INVOKE_PROPERTYGET),
                               DispatchTo<&IScanActuator::get_OffsetMax>(0x131, INVOKE_PROPERTYGET),
                               DispatchTo<&IScanActuator::get_OffsetDevMin>(0x132, INVOKE_PROPERTYGET),
                               DispatchTo<&IScanActuator::get_OffsetDevMax>(0x133, INVOKE_PROPERTYGET),
                               DispatchTo<&IScanActuator::get_PositionMin>(0x134, INVOKE_PROPERTYGET),
                               DispatchTo<&IScanActuator::get_PositionMax>(0x135, INVOKE_PROPERTYGET),
                               DispatchTo<&IScanActuator::get_PositionDevMin>(0x136, INVOKE_PROPERTYGET),
                               DispatchTo<&IScanActuator::get_PositionDevMax>(0x137, INVOKE_PROPERTYGET),
                               DispatchTo<&IScanActuator::get_PositionMax_Unit>(0x138, INVOKE_PROPERTYGET),
                               DispatchTo<&IScanActuator::get_PositionMin_Unit>(0x139, INVOKE_PROPERTYGET),
                               DispatchTo<&IScanActuator::get_OffsetMin_Unit>(0x13a, INVOKE_PROPERTYGET),
                               DispatchTo<&IScanActuator::get_OffsetMax_Unit>(0x13b, INVOKE_PROPERTYGET),
                               DispatchTo<&IScanActuator::SetOffsetMinMax>(0x13c, INVOKE_FUNC),
                           });

// PhaseMin and PhaseMax take two entries each, the remaining four ids one each: eight entries over
// the six ids 0x12c to 0x131.
constexpr std::array kScanCtrlUnitEntries =
    JoinEntries(kLogicalDeviceEntries,
                std::array{
                    DispatchTo<&IScanCtrlUnit::get_PhaseMin>(0x12c, INVOKE_PROPERTYGET),
                    DispatchTo<&IScanCtrlUnit::put_PhaseMin>(0x12c, INVOKE_PROPERTYPUT),
                    DispatchTo<&IScanCtrlUnit::get_PhaseMax>(0x12d, INVOKE_PROPERTYGET),
                    DispatchTo<&IScanCtrlUnit::put_PhaseMax>(0x12d, INVOKE_PROPERTYPUT),
                    DispatchTo<&IScanCtrlUnit::get_PhaseMin_Unit>(0x12e, INVOKE_PROPERTYGET),
                    DispatchTo<&IScanCtrlUnit::get_PhaseMax_Unit>(0x12f, INVOKE_PROPERTYGET),
                    DispatchTo<&IScanCtrlUnit::get_PhaseCalibrationState>(0x130, INVOKE_PROPERTYGET),
                    DispatchTo<&IScanCtrlUnit::get_PhaseCalibrationState_Choices>(0x131, INVOKE_PROPERTYGET),
                });

// Starts from kDeviceEntries to match the base IPhysicalDevice; starting from
// kLogicalDeviceEntries would offer PhysicalDevice at 0xc8, which the type library does not list
// for this interface.
constexpr std::array kStateMachineDeviceEntries =
    JoinEntries(kDeviceEntries,
                std::array{
                    DispatchTo<&IDrvStateMachineDevice::get_StateMachine>(0x12c, INVOKE_PROPERTYGET),
                    DispatchTo<&IDrvStateMachineDevice::put_StateMachine>(0x12c, INVOKE_PROPERTYPUT),
                    DispatchTo<&IDrvStateMachineDevice::get_StateMachine_Choices>(0x12d, INVOKE_PROPERTYGET),
                });

} // namespace

// nullptr marks the top of the chain. From here on each record points at its base, for example
// IAotf to ILogicalDevice to IDevice to IBase.
const InterfaceInfo kIBaseInterface = {u"IBase", IID_IBase, nullptr, kBaseMembers};
const InterfaceInfo kIDeviceInterface = {u"IDevice", IID_IDevice, &kIBaseInterface, kDeviceMembers};
const InterfaceInfo kILogicalDeviceInterface = {u"ILogicalDevice", IID_ILogicalDevice, &kIDeviceInterface,
                                                kLogicalDeviceMembers};
// Empty member list: IPhysicalDevice adds only a name and an IID to IDevice. The record is still
// needed, since the camera interfaces and IDrvStateMachineDevice name it as their base.
const InterfaceInfo kIPhysicalDeviceInterface = {
    u"IPhysicalDevice", IID_IPhysicalDevice, &kIDeviceInterface, {}};
const InterfaceInfo kIDetectionUnitInterface = {u"IDetectionUnit", IID_IDetectionUnit,
                                                &kILogicalDeviceInterface, kDetectionUnitMembers};

const InterfaceInfo kIAotfInterface = {u"IAotf", IID_IAotf, &kILogicalDeviceInterface, kAotfMembers};
// No members beyond ILogicalDevice; the record gives the interface a name and IID of its own, and
// Table() below hands out the ILogicalDevice entries for it. The same holds for every record here
// with an empty list on that base.
const InterfaceInfo kIAOTFCrystalInterface = {
    u"IAOTFCrystal", IID_IAOTFCrystal, &kILogicalDeviceInterface, {}};
const InterfaceInfo kIShutterInterface = {u"IShutter", IID_IShutter, &kILogicalDeviceInterface, {}};
const InterfaceInfo kIPinholeInterface = {u"IPinhole", IID_IPinhole, &kILogicalDeviceInterface,
                                          kPinholeMembers};
const InterfaceInfo kISpectrophotometerInterface = {u"ISpectrophotometer", IID_ISpectrophotometer,
                                                    &kILogicalDeviceInterface, kSpectrophotometerMembers};
const InterfaceInfo kISpectrophotometerUnitInterface = {u"ISpectrophotometerUnit", IID_ISpectrophotometerUnit,
                                                        &kILogicalDeviceInterface,
                                                        kSpectrophotometerUnitMembers};
const InterfaceInfo kIRotatorInterface = {u"IRotator", IID_IRotator, &kILogicalDeviceInterface, {}};
const InterfaceInfo kIReferenceUnitInterface = {u"IReferenceUnit", IID_IReferenceUnit,
                                                &kILogicalDeviceInterface, kReferenceUnitMembers};
const InterfaceInfo kIFolderInterface = {u"IFolder", IID_IFolder, &kILogicalDeviceInterface, {}};
const InterfaceInfo kIFolderObjectivesInterface = {
    u"IFolderObjectives", IID_IFolderObjectives, &kILogicalDeviceInterface, {}};
const InterfaceInfo kIFolderFiltersInterface = {
    u"IFolderFilters", IID_IFolderFilters, &kILogicalDeviceInterface, {}};
const InterfaceInfo kIFolderStainsInterface = {
    u"IFolderStains", IID_IFolderStains, &kILogicalDeviceInterface, {}};
// The chain runs IFolderHardwareTree, IFolder, ILogicalDevice, IDevice, IBase. A member added to
// IFolder's list would be reached through this base pointer, but would not appear in the dispatch
// table by itself.
const InterfaceInfo kIFolderHardwareTreeInterface = {u"IFolderHardwareTree", IID_IFolderHardwareTree,
                                                     &kIFolderInterface, kFolderHardwareTreeMembers};
const InterfaceInfo kIScanActuatorInterface = {u"IScanActuator", IID_IScanActuator, &kILogicalDeviceInterface,
                                               kScanActuatorMembers};
const InterfaceInfo kIScanDataSourceInterface = {
    u"IScanDataSource", IID_IScanDataSource, &kILogicalDeviceInterface, {}};
const InterfaceInfo kIScanCtrlUnitInterface = {u"IScanCtrlUnit", IID_IScanCtrlUnit, &kILogicalDeviceInterface,
                                               kScanCtrlUnitMembers};
const InterfaceInfo kIDrvStateMachineDeviceInterface = {u"IDrvStateMachineDevice", IID_IDrvStateMachineDevice,
                                                        &kIPhysicalDeviceInterface,
                                                        kStateMachineDeviceMembers};

// The Table() functions return spans over constexpr arrays of static storage: nothing is copied or
// built on a call, and the data lives as long as the program. CLComTypeInfoHolder<I>() asks for
// the table once, when it creates its holder.
std::span<const DispatchEntry> CLComInterface<IBase>::Table() {
    return kBaseEntries;
}
std::span<const DispatchEntry> CLComInterface<IDevice>::Table() {
    return kDeviceEntries;
}
std::span<const DispatchEntry> CLComInterface<ILogicalDevice>::Table() {
    return kLogicalDeviceEntries;
}
// The IDevice table serves unchanged, in step with the empty member list of
// kIPhysicalDeviceInterface. CameraDriverTable() builds on this span as well, so an entry added to
// IDevice also reaches the camera drivers.
std::span<const DispatchEntry> CLComInterface<IPhysicalDevice>::Table() {
    return kDeviceEntries;
}

std::span<const DispatchEntry> CLComInterface<IDetectionUnit>::Table() {
    return kDetectionUnitEntries;
}

std::span<const DispatchEntry> CLComInterface<IAotf>::Table() {
    return kAotfEntries;
}
// Shared with ILogicalDevice. Should IAOTFCrystal get a member, it needs a joined array of its
// own; adding the entry to kLogicalDeviceEntries would expose it on each interface built from that
// table.
std::span<const DispatchEntry> CLComInterface<IAOTFCrystal>::Table() {
    return kLogicalDeviceEntries;
}
std::span<const DispatchEntry> CLComInterface<IShutter>::Table() {
    return kLogicalDeviceEntries;
}
std::span<const DispatchEntry> CLComInterface<IPinhole>::Table() {
    return kPinholeEntries;
}
std::span<const DispatchEntry> CLComInterface<ISpectrophotometer>::Table() {
    return kSpectrophotometerEntries;
}
std::span<const DispatchEntry> CLComInterface<ISpectrophotometerUnit>::Table() {
    return kSpectrophotometerUnitEntries;
}
std::span<const DispatchEntry> CLComInterface<IRotator>::Table() {
    return kLogicalDeviceEntries;
}
std::span<const DispatchEntry> CLComInterface<IReferenceUnit>::Table() {
    return kReferenceUnitEntries;
}
std::span<const DispatchEntry> CLComInterface<IFolder>::Table() {
    return kLogicalDeviceEntries;
}
std::span<const DispatchEntry> CLComInterface<IFolderObjectives>::Table() {
    return kLogicalDeviceEntries;
}
std::span<const DispatchEntry> CLComInterface<IFolderFilters>::Table() {
    return kLogicalDeviceEntries;
}
std::span<const DispatchEntry> CLComInterface<IFolderStains>::Table() {
    return kLogicalDeviceEntries;
}
std::span<const DispatchEntry> CLComInterface<IFolderHardwareTree>::Table() {
    return kFolderHardwareTreeEntries;
}
std::span<const DispatchEntry> CLComInterface<IScanActuator>::Table() {
    return kScanActuatorEntries;
}
// An interface without members of its own still needs this specialisation, as
// CLComTypeInfoHolder<I>() takes both the IID and the table from it.
std::span<const DispatchEntry> CLComInterface<IScanDataSource>::Table() {
    return kLogicalDeviceEntries;
}
std::span<const DispatchEntry> CLComInterface<IScanCtrlUnit>::Table() {
    return kScanCtrlUnitEntries;
}
// 17 entries, the same number as for ILogicalDevice, but with the StateMachine ids from 0x12c in
// place of the PhysicalDevice ids from 0xc8.
std::span<const DispatchEntry> CLComInterface<IDrvStateMachineDevice>::Table() {
    return kStateMachineDeviceEntries;
}

// Gathers the 22 records defined above and ten more declared by the included headers. A new
// interface has to be entered here by hand, as nothing registers itself.
std::span<const InterfaceInfo* const> DeviceInterfaceInfos() {
    // The array holds only addresses, which are constants, so it does not matter whether the
    // records of other source files have been initialised yet. Among the records defined above,
    // each base stands before the interfaces derived from it.
    static const InterfaceInfo* const interfaces[] = {&kIBaseInterface,
                                                      &kIDeviceInterface,
                                                      &kILogicalDeviceInterface,
                                                      &kIPhysicalDeviceInterface,
                                                      &kIDetectionUnitInterface,
                                                      &kIAotfInterface,
                                                      &kIAOTFCrystalInterface,
                                                      &kIShutterInterface,
                                                      &kIPinholeInterface,
                                                      &kISpectrophotometerInterface,
                                                      &kISpectrophotometerUnitInterface,
                                                      &kIRotatorInterface,
                                                      &kIReferenceUnitInterface,
                                                      &kIFolderInterface,
                                                      &kIFolderObjectivesInterface,
                                                      &kIFolderFiltersInterface,
                                                      &kIFolderStainsInterface,
                                                      &kIFolderHardwareTreeInterface,
                                                      &kIScanActuatorInterface,
                                                      &kIScanDataSourceInterface,
                                                      &kIScanCtrlUnitInterface,
                                                      &kIDrvStateMachineDeviceInterface,
                                                      &kIDrvV24Interface,
                                                      &kIDrvV24DeviceInterface,
                                                      &kIDrvV24MicroControllerBaseInterface,
                                                      &kIDrvMicroControllerV2Interface,
                                                      &kIFilter1Interface,
                                                      &kISlotInterface,
                                                      &kIObjectiveSlotInterface,
                                                      &kIFilterSlotInterface,
                                                      &kIStainInterface,
                                                      &kIObjectiveInterface};
    return interfaces;
}
