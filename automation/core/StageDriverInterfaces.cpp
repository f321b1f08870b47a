/*
 * Describes six stage driver interfaces to COM automation twice over: as member lists with name,
 * dispatch id and value type, and as dispatch tables that tie the same ids to the C++ accessors.
 * Each interface has a namespace with its first id and both arrays. The Table() specialisations
 * join the entries of the base interface with the interface's own, and StageDriverInterfaceInfos()
 * hands out the descriptions. The two arrays of an interface must agree on ids and on getter or
 * setter, since no code here compares them.
 */
#include "automation/core/StageDriverInterfaces.h"

#include <vector>

using platform::com::DispatchEntry;
using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

namespace axis {

// 0x12c is 300, so the offsets 0 to 21 give the ids 300 to 321 without a gap, clear of the
// controller ids that start at 400. Both arrays count from this constant; changing it moves them
// together, but also changes numbers that an automation client may have bound at compile time.
constexpr DISPID kFirst = 0x12c;

// The getter and setter of a property are two rows with one id, and a property without a
// PropertyPut row is described as read-only. SpeedMax, for example, has a VT_R8 getter and setter
// at 300 + 8 = 308, and its unit follows as a getter at 309. The _Unit rows are VT_BSTR and the
// _Choices rows VT_VARIANT, whatever the type of the property they accompany. The 22 ids take 33
// rows, because 11 properties can be written.
constexpr MemberInfo kMembers[] = {
    PropertyGet(u"Active", kFirst + 0, VT_I4),
    PropertyPut(u"Active", kFirst + 0, VT_I4),
    PropertyGet(u"Active_Choices", kFirst + 1, VT_VARIANT),
    PropertyGet(u"Type", kFirst + 2, VT_I4),
    PropertyPut(u"Type", kFirst + 2, VT_I4),
    PropertyGet(u"Type_Choices", kFirst + 3, VT_VARIANT),
    PropertyGet(u"PosDevMin", kFirst + 4, VT_I4),
    PropertyPut(u"PosDevMin", kFirst + 4, VT_I4),
    PropertyGet(u"PosDevMax", kFirst + 5, VT_I4),
    PropertyPut(u"PosDevMax", kFirst + 5, VT_I4),
    PropertyGet(u"SpeedMin", kFirst + 6, VT_R8),
    PropertyPut(u"SpeedMin", kFirst + 6, VT_R8),
    PropertyGet(u"SpeedMin_Unit", kFirst + 7, VT_BSTR),
    PropertyGet(u"SpeedMax", kFirst + 8, VT_R8),
    PropertyPut(u"SpeedMax", kFirst + 8, VT_R8),
    PropertyGet(u"SpeedMax_Unit", kFirst + 9, VT_BSTR),
    PropertyGet(u"ThreadPitch", kFirst + 10, VT_R8),
    PropertyPut(u"ThreadPitch", kFirst + 10, VT_R8),
    PropertyGet(u"ThreadPitch_Unit", kFirst + 11, VT_BSTR),
    PropertyGet(u"PositionAccuracy", kFirst + 12, VT_R8),
    PropertyPut(u"PositionAccuracy", kFirst + 12, VT_R8),
    PropertyGet(u"PositionAccuracy_Unit", kFirst + 13, VT_BSTR),
    PropertyGet(u"StepSize", kFirst + 14, VT_R8),
    PropertyGet(u"StepSize_Unit", kFirst + 15, VT_BSTR),
    PropertyGet(u"Channel", kFirst + 16, VT_I4),
    PropertyPut(u"Channel", kFirst + 16, VT_I4),
    PropertyGet(u"Channel_Choices", kFirst + 17, VT_VARIANT),
    PropertyGet(u"ReverseJoystick", kFirst + 18, VT_I4),
    PropertyPut(u"ReverseJoystick", kFirst + 18, VT_I4),
    PropertyGet(u"ReverseJoystick_Choices", kFirst + 19, VT_VARIANT),
    PropertyGet(u"MaxMotorCurrent", kFirst + 20, VT_R8),
    PropertyPut(u"MaxMotorCurrent", kFirst + 20, VT_R8),
    PropertyGet(u"MaxMotorCurrent_Unit", kFirst + 21, VT_BSTR),
};

// Same ids in the same order as kMembers, with the invoke flag in place of the value type. The
// flag separates the two rows of a shared id: 308 with INVOKE_PROPERTYGET stands for get_SpeedMax,
// with INVOKE_PROPERTYPUT for put_SpeedMax. The accessor is a template argument, so a renamed
// interface method stops the build here, whereas a wrong offset does not. A new property needs
// rows in both arrays.
constexpr DispatchEntry kEntries[] = {
    DispatchTo<&IDrvAxis::get_Active>(kFirst + 0, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::put_Active>(kFirst + 0, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvAxis::get_Active_Choices>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::get_Type>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::put_Type>(kFirst + 2, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvAxis::get_Type_Choices>(kFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::get_PosDevMin>(kFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::put_PosDevMin>(kFirst + 4, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvAxis::get_PosDevMax>(kFirst + 5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::put_PosDevMax>(kFirst + 5, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvAxis::get_SpeedMin>(kFirst + 6, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::put_SpeedMin>(kFirst + 6, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvAxis::get_SpeedMin_Unit>(kFirst + 7, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::get_SpeedMax>(kFirst + 8, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::put_SpeedMax>(kFirst + 8, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvAxis::get_SpeedMax_Unit>(kFirst + 9, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::get_ThreadPitch>(kFirst + 10, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::put_ThreadPitch>(kFirst + 10, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvAxis::get_ThreadPitch_Unit>(kFirst + 11, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::get_PositionAccuracy>(kFirst + 12, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::put_PositionAccuracy>(kFirst + 12, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvAxis::get_PositionAccuracy_Unit>(kFirst + 13, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::get_StepSize>(kFirst + 14, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::get_StepSize_Unit>(kFirst + 15, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::get_Channel>(kFirst + 16, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::put_Channel>(kFirst + 16, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvAxis::get_Channel_Choices>(kFirst + 17, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::get_ReverseJoystick>(kFirst + 18, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::put_ReverseJoystick>(kFirst + 18, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvAxis::get_ReverseJoystick_Choices>(kFirst + 19, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::get_MaxMotorCurrent>(kFirst + 20, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvAxis::put_MaxMotorCurrent>(kFirst + 20, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvAxis::get_MaxMotorCurrent_Unit>(kFirst + 21, INVOKE_PROPERTYGET),
};

} // namespace axis

namespace lstep {

// 0x190 is 400, and the offsets run to 32, giving 400 to 432. The other controller namespaces use
// the same base, which works because no table joined below holds two of them. An id has a meaning
// only together with its interface: 400 is ComPort here, XPosMaxDev in sm1 and ActiveAxes in ln.
constexpr DISPID kFirst = 0x190;

// The 33 ids carry 33 getters and 16 setters. Besides the _Choices and _Unit companions,
// VersionInfo, SerialNr and ActiveAxes have no setter. CurrentReduction and TBFactor are doubles
// without a _Unit row, so the next property follows directly: CurrentReduction is 423 and TBMode
// already 424.
constexpr MemberInfo kMembers[] = {
    PropertyGet(u"ComPort", kFirst + 0, VT_I4),
    PropertyPut(u"ComPort", kFirst + 0, VT_I4),
    PropertyGet(u"ComPort_Choices", kFirst + 1, VT_VARIANT),
    PropertyGet(u"MotorStepsPerTurn", kFirst + 2, VT_I4),
    PropertyPut(u"MotorStepsPerTurn", kFirst + 2, VT_I4),
    PropertyGet(u"MotorStepsPerTurn_Unit", kFirst + 3, VT_BSTR),
    PropertyGet(u"AutoWait", kFirst + 4, VT_I4),
    PropertyPut(u"AutoWait", kFirst + 4, VT_I4),
    PropertyGet(u"AutoWait_Choices", kFirst + 5, VT_VARIANT),
    PropertyGet(u"PosTimeout", kFirst + 6, VT_I4),
    PropertyPut(u"PosTimeout", kFirst + 6, VT_I4),
    PropertyGet(u"PosTimeout_Unit", kFirst + 7, VT_BSTR),
    PropertyGet(u"StatusPollTime", kFirst + 8, VT_I4),
    PropertyPut(u"StatusPollTime", kFirst + 8, VT_I4),
    PropertyGet(u"StatusPollTime_Unit", kFirst + 9, VT_BSTR),
    PropertyGet(u"VersionInfo", kFirst + 10, VT_BSTR),
    PropertyGet(u"SerialNr", kFirst + 11, VT_BSTR),
    PropertyGet(u"Speed", kFirst + 12, VT_R8),
    PropertyPut(u"Speed", kFirst + 12, VT_R8),
    PropertyGet(u"Speed_Unit", kFirst + 13, VT_BSTR),
    PropertyGet(u"CalibrationSpeed", kFirst + 14, VT_R8),
    PropertyPut(u"CalibrationSpeed", kFirst + 14, VT_R8),
    PropertyGet(u"CalibrationSpeed_Unit", kFirst + 15, VT_BSTR),
    PropertyGet(u"Acceleration", kFirst + 16, VT_R8),
    PropertyPut(u"Acceleration", kFirst + 16, VT_R8),
    PropertyGet(u"Acceleration_Unit", kFirst + 17, VT_BSTR),
    PropertyGet(u"ActiveAxes", kFirst + 18, VT_I4),
    PropertyGet(u"Joystick", kFirst + 19, VT_I4),
    PropertyPut(u"Joystick", kFirst + 19, VT_I4),
    PropertyGet(u"Joystick_Choices", kFirst + 20, VT_VARIANT),
    PropertyGet(u"InverseStage", kFirst + 21, VT_I4),
    PropertyPut(u"InverseStage", kFirst + 21, VT_I4),
    PropertyGet(u"InverseStage_Choices", kFirst + 22, VT_VARIANT),
    PropertyGet(u"CurrentReduction", kFirst + 23, VT_R8),
    PropertyPut(u"CurrentReduction", kFirst + 23, VT_R8),
    PropertyGet(u"TBMode", kFirst + 24, VT_I4),
    PropertyPut(u"TBMode", kFirst + 24, VT_I4),
    PropertyGet(u"TBMode_Choices", kFirst + 25, VT_VARIANT),
    PropertyGet(u"TBFactor", kFirst + 26, VT_R8),
    PropertyPut(u"TBFactor", kFirst + 26, VT_R8),
    PropertyGet(u"BaudRate", kFirst + 27, VT_I4),
    PropertyPut(u"BaudRate", kFirst + 27, VT_I4),
    PropertyGet(u"BaudRate_Choices", kFirst + 28, VT_VARIANT),
    PropertyGet(u"SwitchActive", kFirst + 29, VT_I4),
    PropertyPut(u"SwitchActive", kFirst + 29, VT_I4),
    PropertyGet(u"SwitchActive_Choices", kFirst + 30, VT_VARIANT),
    PropertyGet(u"SwitchPolarity", kFirst + 31, VT_I4),
    PropertyPut(u"SwitchPolarity", kFirst + 31, VT_I4),
    PropertyGet(u"SwitchPolarity_Choices", kFirst + 32, VT_VARIANT),
};

// Inserting a property in the middle renumbers everything after it. A new one at offset 4 would
// push AutoWait from 404 to 405, and a client that has stored 404 would then reach another member.
// Adding at the end, from offset 33 (id 433) on, leaves the present ids alone.
constexpr DispatchEntry kEntries[] = {
    DispatchTo<&IDrvLStepStageController::get_ComPort>(kFirst + 0, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::put_ComPort>(kFirst + 0, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvLStepStageController::get_ComPort_Choices>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::get_MotorStepsPerTurn>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::put_MotorStepsPerTurn>(kFirst + 2, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvLStepStageController::get_MotorStepsPerTurn_Unit>(kFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::get_AutoWait>(kFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::put_AutoWait>(kFirst + 4, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvLStepStageController::get_AutoWait_Choices>(kFirst + 5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::get_PosTimeout>(kFirst + 6, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::put_PosTimeout>(kFirst + 6, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvLStepStageController::get_PosTimeout_Unit>(kFirst + 7, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::get_StatusPollTime>(kFirst + 8, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::put_StatusPollTime>(kFirst + 8, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvLStepStageController::get_StatusPollTime_Unit>(kFirst + 9, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::get_VersionInfo>(kFirst + 10, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::get_SerialNr>(kFirst + 11, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::get_Speed>(kFirst + 12, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::put_Speed>(kFirst + 12, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvLStepStageController::get_Speed_Unit>(kFirst + 13, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::get_CalibrationSpeed>(kFirst + 14, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::put_CalibrationSpeed>(kFirst + 14, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvLStepStageController::get_CalibrationSpeed_Unit>(kFirst + 15, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::get_Acceleration>(kFirst + 16, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::put_Acceleration>(kFirst + 16, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvLStepStageController::get_Acceleration_Unit>(kFirst + 17, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::get_ActiveAxes>(kFirst + 18, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::get_Joystick>(kFirst + 19, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::put_Joystick>(kFirst + 19, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvLStepStageController::get_Joystick_Choices>(kFirst + 20, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::get_InverseStage>(kFirst + 21, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::put_InverseStage>(kFirst + 21, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvLStepStageController::get_InverseStage_Choices>(kFirst + 22, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::get_CurrentReduction>(kFirst + 23, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::put_CurrentReduction>(kFirst + 23, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvLStepStageController::get_TBMode>(kFirst + 24, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::put_TBMode>(kFirst + 24, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvLStepStageController::get_TBMode_Choices>(kFirst + 25, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::get_TBFactor>(kFirst + 26, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::put_TBFactor>(kFirst + 26, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvLStepStageController::get_BaudRate>(kFirst + 27, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::put_BaudRate>(kFirst + 27, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvLStepStageController::get_BaudRate_Choices>(kFirst + 28, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::get_SwitchActive>(kFirst + 29, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::put_SwitchActive>(kFirst + 29, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvLStepStageController::get_SwitchActive_Choices>(kFirst + 30, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::get_SwitchPolarity>(kFirst + 31, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLStepStageController::put_SwitchPolarity>(kFirst + 31, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvLStepStageController::get_SwitchPolarity_Choices>(kFirst + 32, INVOKE_PROPERTYGET),
};

} // namespace lstep

namespace sm1 {

// Offsets 0 to 17 give 400 to 417. These rows end up in one table with those of IDrvV24Device, so
// an id added here must not fall on one that the base already uses.
constexpr DISPID kFirst = 0x190;

// The position limits are grouped by end first and by axis second: the maxima of X, Y and Z at 400
// to 402, the minima at 403 to 405. They are writable integers without a _Unit row. The thread
// pitches are doubles, each followed by its unit, and so step by two: 412, 414, 416.
constexpr MemberInfo kMembers[] = {
    PropertyGet(u"XPosMaxDev", kFirst + 0, VT_I4),
    PropertyPut(u"XPosMaxDev", kFirst + 0, VT_I4),
    PropertyGet(u"YPosMaxDev", kFirst + 1, VT_I4),
    PropertyPut(u"YPosMaxDev", kFirst + 1, VT_I4),
    PropertyGet(u"ZPosMaxDev", kFirst + 2, VT_I4),
    PropertyPut(u"ZPosMaxDev", kFirst + 2, VT_I4),
    PropertyGet(u"XPosMinDev", kFirst + 3, VT_I4),
    PropertyPut(u"XPosMinDev", kFirst + 3, VT_I4),
    PropertyGet(u"YPosMinDev", kFirst + 4, VT_I4),
    PropertyPut(u"YPosMinDev", kFirst + 4, VT_I4),
    PropertyGet(u"ZPosMinDev", kFirst + 5, VT_I4),
    PropertyPut(u"ZPosMinDev", kFirst + 5, VT_I4),
    PropertyGet(u"AutoWait", kFirst + 6, VT_I4),
    PropertyPut(u"AutoWait", kFirst + 6, VT_I4),
    PropertyGet(u"AutoWait_Choices", kFirst + 7, VT_VARIANT),
    PropertyGet(u"MotorTimeOut", kFirst + 8, VT_I4),
    PropertyPut(u"MotorTimeOut", kFirst + 8, VT_I4),
    PropertyGet(u"MotorTimeOut_Unit", kFirst + 9, VT_BSTR),
    PropertyGet(u"MotorPosAccuracy", kFirst + 10, VT_R8),
    PropertyPut(u"MotorPosAccuracy", kFirst + 10, VT_R8),
    PropertyGet(u"MotorPosAccuracy_Unit", kFirst + 11, VT_BSTR),
    PropertyGet(u"XMotorThreadPitch", kFirst + 12, VT_R8),
    PropertyPut(u"XMotorThreadPitch", kFirst + 12, VT_R8),
    PropertyGet(u"XMotorThreadPitch_Unit", kFirst + 13, VT_BSTR),
    PropertyGet(u"YMotorThreadPitch", kFirst + 14, VT_R8),
    PropertyPut(u"YMotorThreadPitch", kFirst + 14, VT_R8),
    PropertyGet(u"YMotorThreadPitch_Unit", kFirst + 15, VT_BSTR),
    PropertyGet(u"ZMotorThreadPitch", kFirst + 16, VT_R8),
    PropertyPut(u"ZMotorThreadPitch", kFirst + 16, VT_R8),
    PropertyGet(u"ZMotorThreadPitch_Unit", kFirst + 17, VT_BSTR),
};

// A row that pairs a Y accessor with an X offset is still valid C++, so the match has to be
// checked by eye against kMembers. YPosMinDev, for instance, is offset 4 in both arrays and for
// both flags, id 404.
constexpr DispatchEntry kEntries[] = {
    DispatchTo<&IDrvSM1StageController::get_XPosMaxDev>(kFirst + 0, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSM1StageController::put_XPosMaxDev>(kFirst + 0, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSM1StageController::get_YPosMaxDev>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSM1StageController::put_YPosMaxDev>(kFirst + 1, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSM1StageController::get_ZPosMaxDev>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSM1StageController::put_ZPosMaxDev>(kFirst + 2, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSM1StageController::get_XPosMinDev>(kFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSM1StageController::put_XPosMinDev>(kFirst + 3, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSM1StageController::get_YPosMinDev>(kFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSM1StageController::put_YPosMinDev>(kFirst + 4, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSM1StageController::get_ZPosMinDev>(kFirst + 5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSM1StageController::put_ZPosMinDev>(kFirst + 5, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSM1StageController::get_AutoWait>(kFirst + 6, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSM1StageController::put_AutoWait>(kFirst + 6, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSM1StageController::get_AutoWait_Choices>(kFirst + 7, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSM1StageController::get_MotorTimeOut>(kFirst + 8, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSM1StageController::put_MotorTimeOut>(kFirst + 8, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSM1StageController::get_MotorTimeOut_Unit>(kFirst + 9, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSM1StageController::get_MotorPosAccuracy>(kFirst + 10, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSM1StageController::put_MotorPosAccuracy>(kFirst + 10, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSM1StageController::get_MotorPosAccuracy_Unit>(kFirst + 11, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSM1StageController::get_XMotorThreadPitch>(kFirst + 12, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSM1StageController::put_XMotorThreadPitch>(kFirst + 12, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSM1StageController::get_XMotorThreadPitch_Unit>(kFirst + 13, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSM1StageController::get_YMotorThreadPitch>(kFirst + 14, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSM1StageController::put_YMotorThreadPitch>(kFirst + 14, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSM1StageController::get_YMotorThreadPitch_Unit>(kFirst + 15, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSM1StageController::get_ZMotorThreadPitch>(kFirst + 16, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvSM1StageController::put_ZMotorThreadPitch>(kFirst + 16, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvSM1StageController::get_ZMotorThreadPitch_Unit>(kFirst + 17, INVOKE_PROPERTYGET),
};

} // namespace sm1

namespace ln {

// Offsets 0 to 6 give 400 to 406. AutoWait, PosTimeout and Joystick also occur in lstep, but at
// 404, 406 and 419 instead of 401, 403 and 405, so ids cannot be carried over between the
// interfaces.
constexpr DISPID kFirst = 0x190;

// ActiveAxes has a getter alone; the other three properties come as getter, setter and companion,
// so 7 ids make 10 rows. The companion of PosTimeout is a unit text, those of AutoWait and
// Joystick are choices.
constexpr MemberInfo kMembers[] = {
    PropertyGet(u"ActiveAxes", kFirst + 0, VT_I4),
    PropertyGet(u"AutoWait", kFirst + 1, VT_I4),
    PropertyPut(u"AutoWait", kFirst + 1, VT_I4),
    PropertyGet(u"AutoWait_Choices", kFirst + 2, VT_VARIANT),
    PropertyGet(u"PosTimeout", kFirst + 3, VT_I4),
    PropertyPut(u"PosTimeout", kFirst + 3, VT_I4),
    PropertyGet(u"PosTimeout_Unit", kFirst + 4, VT_BSTR),
    PropertyGet(u"Joystick", kFirst + 5, VT_I4),
    PropertyPut(u"Joystick", kFirst + 5, VT_I4),
    PropertyGet(u"Joystick_Choices", kFirst + 6, VT_VARIANT),
};

// The offset counts properties, not rows: get_AutoWait and put_AutoWait share 1, and
// AutoWait_Choices has 2. Counting rows would give the choices offset 3, id 403, which belongs to
// PosTimeout.
constexpr DispatchEntry kEntries[] = {
    DispatchTo<&IDrvLNStageController::get_ActiveAxes>(kFirst + 0, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLNStageController::get_AutoWait>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLNStageController::put_AutoWait>(kFirst + 1, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvLNStageController::get_AutoWait_Choices>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLNStageController::get_PosTimeout>(kFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLNStageController::put_PosTimeout>(kFirst + 3, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvLNStageController::get_PosTimeout_Unit>(kFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLNStageController::get_Joystick>(kFirst + 5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvLNStageController::put_Joystick>(kFirst + 5, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvLNStageController::get_Joystick_Choices>(kFirst + 6, INVOKE_PROPERTYGET),
};

} // namespace ln

namespace mcx2 {

// Offsets 0 to 16 give 400 to 416. The numbering is independent of mcx2ex in spite of the shared
// names: StatusPollTime is 400 here and 404 there, VersionInfo 402 here and 406 there.
constexpr DISPID kFirst = 0x190;

// Unlike in sm1, the position limits are doubles without setters, each with its unit at the next
// id: the X maximum is 403, its unit 404, the Y maximum 405. Speed and CalibrationSpeed have no
// _Unit row, unlike the same names in mcx2ex. The setters are those of StatusPollTime, Speed and
// CalibrationSpeed.
constexpr MemberInfo kMembers[] = {
    PropertyGet(u"StatusPollTime", kFirst + 0, VT_I4),
    PropertyPut(u"StatusPollTime", kFirst + 0, VT_I4),
    PropertyGet(u"StatusPollTime_Unit", kFirst + 1, VT_BSTR),
    PropertyGet(u"VersionInfo", kFirst + 2, VT_BSTR),
    PropertyGet(u"XPosMaxDev", kFirst + 3, VT_R8),
    PropertyGet(u"XPosMaxDev_Unit", kFirst + 4, VT_BSTR),
    PropertyGet(u"YPosMaxDev", kFirst + 5, VT_R8),
    PropertyGet(u"YPosMaxDev_Unit", kFirst + 6, VT_BSTR),
    PropertyGet(u"ZPosMaxDev", kFirst + 7, VT_R8),
    PropertyGet(u"ZPosMaxDev_Unit", kFirst + 8, VT_BSTR),
    PropertyGet(u"XPosMinDev", kFirst + 9, VT_R8),
    PropertyGet(u"XPosMinDev_Unit", kFirst + 10, VT_BSTR),
    PropertyGet(u"YPosMinDev", kFirst + 11, VT_R8),
    PropertyGet(u"YPosMinDev_Unit", kFirst + 12, VT_BSTR),
    PropertyGet(u"ZPosMinDev", kFirst + 13, VT_R8),
    PropertyGet(u"ZPosMinDev_Unit", kFirst + 14, VT_BSTR),
    PropertyGet(u"Speed", kFirst + 15, VT_R8),
    PropertyPut(u"Speed", kFirst + 15, VT_R8),
    PropertyGet(u"CalibrationSpeed", kFirst + 16, VT_R8),
    PropertyPut(u"CalibrationSpeed", kFirst + 16, VT_R8),
};

// Offsets 1 to 14 have no INVOKE_PROPERTYPUT row, so an assignment to 403, say, has no entry in
// this array. Making a limit writable takes a put accessor in the interface, a PropertyPut row
// above and a put entry here, both on the getter's id.
constexpr DispatchEntry kEntries[] = {
    DispatchTo<&IDrvMCX2StageController::get_StatusPollTime>(kFirst + 0, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageController::put_StatusPollTime>(kFirst + 0, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvMCX2StageController::get_StatusPollTime_Unit>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageController::get_VersionInfo>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageController::get_XPosMaxDev>(kFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageController::get_XPosMaxDev_Unit>(kFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageController::get_YPosMaxDev>(kFirst + 5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageController::get_YPosMaxDev_Unit>(kFirst + 6, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageController::get_ZPosMaxDev>(kFirst + 7, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageController::get_ZPosMaxDev_Unit>(kFirst + 8, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageController::get_XPosMinDev>(kFirst + 9, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageController::get_XPosMinDev_Unit>(kFirst + 10, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageController::get_YPosMinDev>(kFirst + 11, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageController::get_YPosMinDev_Unit>(kFirst + 12, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageController::get_ZPosMinDev>(kFirst + 13, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageController::get_ZPosMinDev_Unit>(kFirst + 14, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageController::get_Speed>(kFirst + 15, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageController::put_Speed>(kFirst + 15, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvMCX2StageController::get_CalibrationSpeed>(kFirst + 16, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageController::put_CalibrationSpeed>(kFirst + 16, INVOKE_PROPERTYPUT),
};

} // namespace mcx2

namespace mcx2ex {

// Offsets 0 to 20 give 400 to 420. The overlap with mcx2 does no harm, because this interface is
// built on IDrvV24Device and not on IDrvMCX2StageController.
constexpr DISPID kFirst = 0x190;

// The three speeds and the acceleration are doubles with a unit each, at 407, 409, 411 and 413.
// TestTimeout1 to TestTimeout3 are writable integers with neither unit nor choices, so they take
// the successive ids 418, 419 and 420. In all there are 21 getters and 11 setters.
constexpr MemberInfo kMembers[] = {
    PropertyGet(u"AutoWait", kFirst + 0, VT_I4),
    PropertyPut(u"AutoWait", kFirst + 0, VT_I4),
    PropertyGet(u"AutoWait_Choices", kFirst + 1, VT_VARIANT),
    PropertyGet(u"PosTimeout", kFirst + 2, VT_I4),
    PropertyPut(u"PosTimeout", kFirst + 2, VT_I4),
    PropertyGet(u"PosTimeout_Unit", kFirst + 3, VT_BSTR),
    PropertyGet(u"StatusPollTime", kFirst + 4, VT_I4),
    PropertyPut(u"StatusPollTime", kFirst + 4, VT_I4),
    PropertyGet(u"StatusPollTime_Unit", kFirst + 5, VT_BSTR),
    PropertyGet(u"VersionInfo", kFirst + 6, VT_BSTR),
    PropertyGet(u"Speed", kFirst + 7, VT_R8),
    PropertyPut(u"Speed", kFirst + 7, VT_R8),
    PropertyGet(u"Speed_Unit", kFirst + 8, VT_BSTR),
    PropertyGet(u"CalibrationSpeed", kFirst + 9, VT_R8),
    PropertyPut(u"CalibrationSpeed", kFirst + 9, VT_R8),
    PropertyGet(u"CalibrationSpeed_Unit", kFirst + 10, VT_BSTR),
    PropertyGet(u"JoystickSpeed", kFirst + 11, VT_R8),
    PropertyPut(u"JoystickSpeed", kFirst + 11, VT_R8),
    PropertyGet(u"JoystickSpeed_Unit", kFirst + 12, VT_BSTR),
    PropertyGet(u"Acceleration", kFirst + 13, VT_R8),
    PropertyPut(u"Acceleration", kFirst + 13, VT_R8),
    PropertyGet(u"Acceleration_Unit", kFirst + 14, VT_BSTR),
    PropertyGet(u"ActiveAxes", kFirst + 15, VT_I4),
    PropertyGet(u"Joystick", kFirst + 16, VT_I4),
    PropertyPut(u"Joystick", kFirst + 16, VT_I4),
    PropertyGet(u"Joystick_Choices", kFirst + 17, VT_VARIANT),
    PropertyGet(u"TestTimeout1", kFirst + 18, VT_I4),
    PropertyPut(u"TestTimeout1", kFirst + 18, VT_I4),
    PropertyGet(u"TestTimeout2", kFirst + 19, VT_I4),
    PropertyPut(u"TestTimeout2", kFirst + 19, VT_I4),
    PropertyGet(u"TestTimeout3", kFirst + 20, VT_I4),
    PropertyPut(u"TestTimeout3", kFirst + 20, VT_I4),
};

// The last three pairs differ by one digit in the accessor and by one in the offset: TestTimeout2
// is 19, id 419, for getter and setter alike. If kMembers said otherwise, a client resolving the
// name would get an id that leads to another accessor.
constexpr DispatchEntry kEntries[] = {
    DispatchTo<&IDrvMCX2StageControllerEx::get_AutoWait>(kFirst + 0, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::put_AutoWait>(kFirst + 0, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvMCX2StageControllerEx::get_AutoWait_Choices>(kFirst + 1, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::get_PosTimeout>(kFirst + 2, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::put_PosTimeout>(kFirst + 2, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvMCX2StageControllerEx::get_PosTimeout_Unit>(kFirst + 3, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::get_StatusPollTime>(kFirst + 4, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::put_StatusPollTime>(kFirst + 4, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvMCX2StageControllerEx::get_StatusPollTime_Unit>(kFirst + 5, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::get_VersionInfo>(kFirst + 6, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::get_Speed>(kFirst + 7, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::put_Speed>(kFirst + 7, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvMCX2StageControllerEx::get_Speed_Unit>(kFirst + 8, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::get_CalibrationSpeed>(kFirst + 9, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::put_CalibrationSpeed>(kFirst + 9, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvMCX2StageControllerEx::get_CalibrationSpeed_Unit>(kFirst + 10, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::get_JoystickSpeed>(kFirst + 11, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::put_JoystickSpeed>(kFirst + 11, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvMCX2StageControllerEx::get_JoystickSpeed_Unit>(kFirst + 12, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::get_Acceleration>(kFirst + 13, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::put_Acceleration>(kFirst + 13, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvMCX2StageControllerEx::get_Acceleration_Unit>(kFirst + 14, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::get_ActiveAxes>(kFirst + 15, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::get_Joystick>(kFirst + 16, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::put_Joystick>(kFirst + 16, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvMCX2StageControllerEx::get_Joystick_Choices>(kFirst + 17, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::get_TestTimeout1>(kFirst + 18, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::put_TestTimeout1>(kFirst + 18, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvMCX2StageControllerEx::get_TestTimeout2>(kFirst + 19, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::put_TestTimeout2>(kFirst + 19, INVOKE_PROPERTYPUT),
    DispatchTo<&IDrvMCX2StageControllerEx::get_TestTimeout3>(kFirst + 20, INVOKE_PROPERTYGET),
    DispatchTo<&IDrvMCX2StageControllerEx::put_TestTimeout3>(kFirst + 20, INVOKE_PROPERTYPUT),
};

} // namespace mcx2ex

// Holds the name, the IID, a pointer to the description of the base and the interface's own
// members; inherited members are not repeated in the list. The base named here must be the one
// whose Table() is joined for IDrvAxis below, otherwise the described members and the dispatched
// ones differ.
const InterfaceInfo kAxisInterface = {u"IDrvAxis", IID_IDrvAxis, &kIPhysicalDeviceInterface, axis::kMembers};
// The base is IPhysicalDevice, as for the axis, although this controller has ComPort and BaudRate
// properties; the four controllers that follow name IDrvV24Device.
const InterfaceInfo kLStepInterface = {u"IDrvLStepStageController", IID_IDrvLStepStageController,
                                       &kIPhysicalDeviceInterface, lstep::kMembers};
// Changing the base pointer alone would alter the description but not the dispatching, because the
// joined table names its base separately.
const InterfaceInfo kSM1Interface = {u"IDrvSM1StageController", IID_IDrvSM1StageController,
                                     &kIDrvV24DeviceInterface, sm1::kMembers};
// No member count is written here, so rows added to ln::kMembers need no change to this
// definition.
const InterfaceInfo kLNInterface = {u"IDrvLNStageController", IID_IDrvLNStageController,
                                    &kIDrvV24DeviceInterface, ln::kMembers};
// Name, IID and member list must belong to the same interface. With the list of mcx2ex under this
// IID, a client would take 400 for AutoWait, while the dispatch table has StatusPollTime there.
const InterfaceInfo kMCX2Interface = {u"IDrvMCX2StageController", IID_IDrvMCX2StageController,
                                      &kIDrvV24DeviceInterface, mcx2::kMembers};
// Nothing of mcx2 is taken over: the position limits such as XPosMaxDev are in that list and not
// in this one.
const InterfaceInfo kMCX2ExInterface = {u"IDrvMCX2StageControllerEx", IID_IDrvMCX2StageControllerEx,
                                        &kIDrvV24DeviceInterface, mcx2ex::kMembers};

} // namespace

// Calling the Table() of IPhysicalDevice makes the inherited members available through IDrvAxis as
// well. The result is a view, so the caller has nothing to free.
std::span<const DispatchEntry> CLComInterface<IDrvAxis>::Table() {
    // The static is initialised on the first call, and the language makes concurrent first callers
    // wait until that is done. Fetching the base table inside the function also avoids the
    // unspecified initialisation order of globals in different source files.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IPhysicalDevice>::Table(), axis::kEntries});
    // The span stays valid after the return because the vector is static and const: it is not
    // destroyed with the call and does not reallocate.
    return table;
}
// Has the same inherited entries as the axis table, together with the 49 rows of lstep.
std::span<const DispatchEntry> CLComInterface<IDrvLStepStageController>::Table() {
    // An id and flag that occurred in both lists would be ambiguous in the joined table, so the
    // own ids have to stay clear of the inherited ones.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IPhysicalDevice>::Table(), lstep::kEntries});
    return table;
}

// Names the direct base alone and relies on its Table() to bring whatever that interface inherits
// itself.
std::span<const DispatchEntry> CLComInterface<IDrvSM1StageController>::Table() {
    // Later calls skip the join and return a view of the same storage, so a caller may keep the
    // span.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvV24Device>::Table(), sm1::kEntries});
    return table;
}
// The interface type selects the specialisation at compile time, which keeps the reused ids from
// 400 on apart.
std::span<const DispatchEntry> CLComInterface<IDrvLNStageController>::Table() {
    // If the join throws, for instance for lack of memory, the static counts as uninitialised and
    // the next call tries again.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvV24Device>::Table(), ln::kEntries});
    return table;
}

// The same id resolves differently here and in the Ex table: a get of 407 is ZPosMaxDev in this
// one and Speed in that one.
std::span<const DispatchEntry> CLComInterface<IDrvMCX2StageController>::Table() {
    // The vector holds its own entries, so after the join it no longer depends on the storage of
    // the base table.
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvV24Device>::Table(), mcx2::kEntries});
    return table;
}

// Leaves the entries of mcx2 out; joining them as well would put two getters on each id from 400
// to 416.
std::span<const DispatchEntry> CLComInterface<IDrvMCX2StageControllerEx>::Table() {
    static const std::vector<DispatchEntry> table =
        platform::com::JoinEntries({CLComInterface<IDrvV24Device>::Table(), mcx2ex::kEntries});
    return table;
}

// The descriptions have internal linkage, so other code reaches them through this list. A new
// interface needs its pointer here besides its description and its Table(), or code that walks the
// list does not see it.
std::span<const InterfaceInfo* const> StageDriverInterfaceInfos() {
    // Static because the returned span points into the array; an automatic one would be gone after
    // the return. The length follows from the initialisers, so a seventh pointer needs no count.
    static const InterfaceInfo* const interfaces[] = {&kAxisInterface, &kLStepInterface, &kSM1Interface,
                                                      &kLNInterface,   &kMCX2Interface,  &kMCX2ExInterface};
    return interfaces;
}
