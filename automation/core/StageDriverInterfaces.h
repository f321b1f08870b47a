/*
 * Declares the COM property interfaces through which a motor axis and its stage controllers are
 * read and configured, and ties each interface to its IID and dispatch table. A setting is a get_
 * and put_ pair that returns an HRESULT and passes the value through the parameter; a setting
 * without a put_ is read-only through the interface. Where a value has a unit, a _Unit getter
 * returns it as text, and a _Choices getter returns a VARIANT for a selectable setting. The axis
 * and LStep interfaces extend IPhysicalDevice, the other four IDrvV24Device. The CLComInterface
 * specialisations lead from the interface type to its IID and table at compile time.
 */
#pragma once
// The dispatch interfaces of the motor-axis node and of the stage controllers that drive motor axes.

#include "automation/core/DeviceInterfaces.h"
#include "automation/core/SerialDeviceInterfaces.h"

// Inline gives the constant one address across all translation units. The kIid references further
// down bind to that object; with plain constexpr each unit would have its own copy, and the
// specialisations would differ between units.
inline constexpr IID IID_IDrvAxis = {
    0x6A3F2C91, 0xD04B, 0x4E7A, {0x9B, 0x15, 0x3C, 0x80, 0x2E, 0x47, 0xF1, 0x6D}};
inline constexpr IID IID_IDrvLStepStageController = {
    0x1F84B7E2, 0x3A69, 0x4C05, {0xA2, 0x7E, 0x58, 0x0D, 0x9C, 0x31, 0xB4, 0x8A}};
inline constexpr IID IID_IDrvSM1StageController = {
    0x5C2E9A14, 0x7B3D, 0x4F61, {0x8E, 0x02, 0xA9, 0x4B, 0x6D, 0x13, 0xC7, 0x58}};
inline constexpr IID IID_IDrvLNStageController = {
    0x3E71D0B6, 0x94A2, 0x4C8F, {0xB1, 0x6C, 0x27, 0xE5, 0x0A, 0x9D, 0x44, 0x1B}};
inline constexpr IID IID_IDrvMCX2StageController = {
    0x8D4A27C3, 0x1F6E, 0x4B90, {0xA5, 0x3D, 0x72, 0x0C, 0xE8, 0x19, 0x5B, 0x66}};
// A separate identity from IID_IDrvMCX2StageController, because the two interfaces have different
// method layouts. Sharing one IID would let QueryInterface hand out a pointer whose slots don't
// match the caller's type.
inline constexpr IID IID_IDrvMCX2StageControllerEx = {
    0x2B96E4F1, 0x5A07, 0x4D3C, {0x9F, 0x48, 0x1E, 0xB3, 0x67, 0x0D, 0xA2, 0x95}};

// The declaration order fixes the vtable layout, so inserting, removing or reordering a method
// shifts the slots after it. All code that implements or calls the interface must then be rebuilt
// together.
struct IDrvAxis : IPhysicalDevice {
    // Switches travel as LONG rather than bool, which keeps them in the same form as the numeric
    // properties and lets them pair with a _Choices getter.
    virtual HRESULT get_Active(LONG* value) = 0;
    virtual HRESULT put_Active(LONG value) = 0;
    // By COM convention the caller owns the VARIANT it gets back and releases it with
    // VariantClear, so an implementation must not keep using memory it has placed there.
    virtual HRESULT get_Active_Choices(VARIANT* value) = 0;
    virtual HRESULT get_Type(LONG* value) = 0;
    virtual HRESULT put_Type(LONG value) = 0;
    virtual HRESULT get_Type_Choices(VARIANT* value) = 0;
    // The position limits are whole numbers with no _Unit getter, unlike the speeds below. A
    // client that shows them can't ask this interface for a unit text.
    virtual HRESULT get_PosDevMin(LONG* value) = 0;
    virtual HRESULT put_PosDevMin(LONG value) = 0;
    virtual HRESULT get_PosDevMax(LONG* value) = 0;
    virtual HRESULT put_PosDevMax(LONG value) = 0;
    virtual HRESULT get_SpeedMin(double* value) = 0;
    virtual HRESULT put_SpeedMin(double value) = 0;
    // By COM convention the caller frees the returned string with SysFreeString. An implementation
    // therefore has to allocate a new BSTR per call instead of returning one it still holds.
    virtual HRESULT get_SpeedMin_Unit(BSTR* value) = 0;
    virtual HRESULT get_SpeedMax(double* value) = 0;
    virtual HRESULT put_SpeedMax(double value) = 0;
    virtual HRESULT get_SpeedMax_Unit(BSTR* value) = 0;
    virtual HRESULT get_ThreadPitch(double* value) = 0;
    virtual HRESULT put_ThreadPitch(double value) = 0;
    virtual HRESULT get_ThreadPitch_Unit(BSTR* value) = 0;
    virtual HRESULT get_PositionAccuracy(double* value) = 0;
    virtual HRESULT put_PositionAccuracy(double value) = 0;
    virtual HRESULT get_PositionAccuracy_Unit(BSTR* value) = 0;
    // No put_StepSize exists, so a client can read the step size and its unit but can't set it
    // here, whereas thread pitch and position accuracy can be written.
    virtual HRESULT get_StepSize(double* value) = 0;
    virtual HRESULT get_StepSize_Unit(BSTR* value) = 0;
    virtual HRESULT get_Channel(LONG* value) = 0;
    virtual HRESULT put_Channel(LONG value) = 0;
    virtual HRESULT get_Channel_Choices(VARIANT* value) = 0;
    virtual HRESULT get_ReverseJoystick(LONG* value) = 0;
    virtual HRESULT put_ReverseJoystick(LONG value) = 0;
    virtual HRESULT get_ReverseJoystick_Choices(VARIANT* value) = 0;
    virtual HRESULT get_MaxMotorCurrent(double* value) = 0;
    virtual HRESULT put_MaxMotorCurrent(double value) = 0;
    virtual HRESULT get_MaxMotorCurrent_Unit(BSTR* value) = 0;

protected:
    // Being protected, the destructor keeps a delete through an interface pointer from compiling;
    // lifetime is left to the implementing object. The controller interfaces below follow the same
    // rule.
    ~IDrvAxis() = default;
};

// Extends IPhysicalDevice directly, not IDrvV24Device, and so declares its own ComPort and
// BaudRate properties. Code that handles controllers through IDrvV24Device can't take this one by
// a plain pointer conversion.
struct IDrvLStepStageController : IPhysicalDevice {
    virtual HRESULT get_ComPort(LONG* value) = 0;
    virtual HRESULT put_ComPort(LONG value) = 0;
    virtual HRESULT get_ComPort_Choices(VARIANT* value) = 0;
    virtual HRESULT get_MotorStepsPerTurn(LONG* value) = 0;
    virtual HRESULT put_MotorStepsPerTurn(LONG value) = 0;
    virtual HRESULT get_MotorStepsPerTurn_Unit(BSTR* value) = 0;
    virtual HRESULT get_AutoWait(LONG* value) = 0;
    virtual HRESULT put_AutoWait(LONG value) = 0;
    virtual HRESULT get_AutoWait_Choices(VARIANT* value) = 0;
    virtual HRESULT get_PosTimeout(LONG* value) = 0;
    virtual HRESULT put_PosTimeout(LONG value) = 0;
    virtual HRESULT get_PosTimeout_Unit(BSTR* value) = 0;
    virtual HRESULT get_StatusPollTime(LONG* value) = 0;
    virtual HRESULT put_StatusPollTime(LONG value) = 0;
    virtual HRESULT get_StatusPollTime_Unit(BSTR* value) = 0;
    virtual HRESULT get_VersionInfo(BSTR* value) = 0;
    virtual HRESULT get_SerialNr(BSTR* value) = 0;
    virtual HRESULT get_Speed(double* value) = 0;
    virtual HRESULT put_Speed(double value) = 0;
    virtual HRESULT get_Speed_Unit(BSTR* value) = 0;
    virtual HRESULT get_CalibrationSpeed(double* value) = 0;
    virtual HRESULT put_CalibrationSpeed(double value) = 0;
    virtual HRESULT get_CalibrationSpeed_Unit(BSTR* value) = 0;
    virtual HRESULT get_Acceleration(double* value) = 0;
    virtual HRESULT put_Acceleration(double value) = 0;
    virtual HRESULT get_Acceleration_Unit(BSTR* value) = 0;
    // Read-only, in contrast to the Active property of IDrvAxis, which has a setter.
    virtual HRESULT get_ActiveAxes(LONG* value) = 0;
    virtual HRESULT get_Joystick(LONG* value) = 0;
    virtual HRESULT put_Joystick(LONG value) = 0;
    virtual HRESULT get_Joystick_Choices(VARIANT* value) = 0;
    virtual HRESULT get_InverseStage(LONG* value) = 0;
    virtual HRESULT put_InverseStage(LONG value) = 0;
    virtual HRESULT get_InverseStage_Choices(VARIANT* value) = 0;
    // CurrentReduction and TBFactor are doubles without a _Unit getter, so their values come
    // without any unit text.
    virtual HRESULT get_CurrentReduction(double* value) = 0;
    virtual HRESULT put_CurrentReduction(double value) = 0;
    virtual HRESULT get_TBMode(LONG* value) = 0;
    virtual HRESULT put_TBMode(LONG value) = 0;
    virtual HRESULT get_TBMode_Choices(VARIANT* value) = 0;
    virtual HRESULT get_TBFactor(double* value) = 0;
    virtual HRESULT put_TBFactor(double value) = 0;
    virtual HRESULT get_BaudRate(LONG* value) = 0;
    virtual HRESULT put_BaudRate(LONG value) = 0;
    virtual HRESULT get_BaudRate_Choices(VARIANT* value) = 0;
    virtual HRESULT get_SwitchActive(LONG* value) = 0;
    virtual HRESULT put_SwitchActive(LONG value) = 0;
    virtual HRESULT get_SwitchActive_Choices(VARIANT* value) = 0;
    virtual HRESULT get_SwitchPolarity(LONG* value) = 0;
    virtual HRESULT put_SwitchPolarity(LONG value) = 0;
    virtual HRESULT get_SwitchPolarity_Choices(VARIANT* value) = 0;

protected:
    ~IDrvLStepStageController() = default;
};

// Carries limits and thread pitches for X, Y and Z as separate properties of the controller
// itself, where IDrvAxis holds one set per axis object. A change for one axis must use the methods
// with that axis letter.
struct IDrvSM1StageController : IDrvV24Device {
    // Here the limits are LONG and writable. IDrvMCX2StageController uses the same names with
    // double and no setter, so code can't be moved between the two without changing the variable
    // types.
    virtual HRESULT get_XPosMaxDev(LONG* value) = 0;
    virtual HRESULT put_XPosMaxDev(LONG value) = 0;
    virtual HRESULT get_YPosMaxDev(LONG* value) = 0;
    virtual HRESULT put_YPosMaxDev(LONG value) = 0;
    virtual HRESULT get_ZPosMaxDev(LONG* value) = 0;
    virtual HRESULT put_ZPosMaxDev(LONG value) = 0;
    virtual HRESULT get_XPosMinDev(LONG* value) = 0;
    virtual HRESULT put_XPosMinDev(LONG value) = 0;
    virtual HRESULT get_YPosMinDev(LONG* value) = 0;
    virtual HRESULT put_YPosMinDev(LONG value) = 0;
    virtual HRESULT get_ZPosMinDev(LONG* value) = 0;
    virtual HRESULT put_ZPosMinDev(LONG value) = 0;
    virtual HRESULT get_AutoWait(LONG* value) = 0;
    virtual HRESULT put_AutoWait(LONG value) = 0;
    virtual HRESULT get_AutoWait_Choices(VARIANT* value) = 0;
    virtual HRESULT get_MotorTimeOut(LONG* value) = 0;
    virtual HRESULT put_MotorTimeOut(LONG value) = 0;
    virtual HRESULT get_MotorTimeOut_Unit(BSTR* value) = 0;
    virtual HRESULT get_MotorPosAccuracy(double* value) = 0;
    virtual HRESULT put_MotorPosAccuracy(double value) = 0;
    virtual HRESULT get_MotorPosAccuracy_Unit(BSTR* value) = 0;
    virtual HRESULT get_XMotorThreadPitch(double* value) = 0;
    virtual HRESULT put_XMotorThreadPitch(double value) = 0;
    virtual HRESULT get_XMotorThreadPitch_Unit(BSTR* value) = 0;
    virtual HRESULT get_YMotorThreadPitch(double* value) = 0;
    virtual HRESULT put_YMotorThreadPitch(double value) = 0;
    virtual HRESULT get_YMotorThreadPitch_Unit(BSTR* value) = 0;
    virtual HRESULT get_ZMotorThreadPitch(double* value) = 0;
    virtual HRESULT put_ZMotorThreadPitch(double value) = 0;
    virtual HRESULT get_ZMotorThreadPitch_Unit(BSTR* value) = 0;

protected:
    ~IDrvSM1StageController() = default;
};
// AutoWait, PosTimeout and Joystick have the same signatures as in IDrvLStepStageController, yet
// the interfaces are unrelated below their bases. Shared handling needs a template or a separate
// call per type.
struct IDrvLNStageController : IDrvV24Device {
    virtual HRESULT get_ActiveAxes(LONG* value) = 0;
    virtual HRESULT get_AutoWait(LONG* value) = 0;
    virtual HRESULT put_AutoWait(LONG value) = 0;
    virtual HRESULT get_AutoWait_Choices(VARIANT* value) = 0;
    virtual HRESULT get_PosTimeout(LONG* value) = 0;
    virtual HRESULT put_PosTimeout(LONG value) = 0;
    virtual HRESULT get_PosTimeout_Unit(BSTR* value) = 0;
    virtual HRESULT get_Joystick(LONG* value) = 0;
    virtual HRESULT put_Joystick(LONG value) = 0;
    virtual HRESULT get_Joystick_Choices(VARIANT* value) = 0;

protected:
    ~IDrvLNStageController() = default;
};
struct IDrvMCX2StageController : IDrvV24Device {
    virtual HRESULT get_StatusPollTime(LONG* value) = 0;
    virtual HRESULT put_StatusPollTime(LONG value) = 0;
    virtual HRESULT get_StatusPollTime_Unit(BSTR* value) = 0;
    virtual HRESULT get_VersionInfo(BSTR* value) = 0;
    // The position limits are reported as doubles with their unit and have no setter, so a client
    // can display them but not change them through this interface.
    virtual HRESULT get_XPosMaxDev(double* value) = 0;
    virtual HRESULT get_XPosMaxDev_Unit(BSTR* value) = 0;
    virtual HRESULT get_YPosMaxDev(double* value) = 0;
    virtual HRESULT get_YPosMaxDev_Unit(BSTR* value) = 0;
    virtual HRESULT get_ZPosMaxDev(double* value) = 0;
    virtual HRESULT get_ZPosMaxDev_Unit(BSTR* value) = 0;
    virtual HRESULT get_XPosMinDev(double* value) = 0;
    virtual HRESULT get_XPosMinDev_Unit(BSTR* value) = 0;
    virtual HRESULT get_YPosMinDev(double* value) = 0;
    virtual HRESULT get_YPosMinDev_Unit(BSTR* value) = 0;
    virtual HRESULT get_ZPosMinDev(double* value) = 0;
    virtual HRESULT get_ZPosMinDev_Unit(BSTR* value) = 0;
    // Speed and CalibrationSpeed have no _Unit getters here, while IDrvMCX2StageControllerEx has
    // them for both.
    virtual HRESULT get_Speed(double* value) = 0;
    virtual HRESULT put_Speed(double value) = 0;
    virtual HRESULT get_CalibrationSpeed(double* value) = 0;
    virtual HRESULT put_CalibrationSpeed(double value) = 0;

protected:
    ~IDrvMCX2StageController() = default;
};
// Despite its name this doesn't derive from IDrvMCX2StageController, and it has no position
// limits. A cast between the two would go wrong quietly: the first slot after the base is
// get_StatusPollTime there and get_AutoWait here, both taking a LONG pointer, so the call would
// succeed with the wrong value. Ask for the interface by its IID instead.
struct IDrvMCX2StageControllerEx : IDrvV24Device {
    virtual HRESULT get_AutoWait(LONG* value) = 0;
    virtual HRESULT put_AutoWait(LONG value) = 0;
    virtual HRESULT get_AutoWait_Choices(VARIANT* value) = 0;
    virtual HRESULT get_PosTimeout(LONG* value) = 0;
    virtual HRESULT put_PosTimeout(LONG value) = 0;
    virtual HRESULT get_PosTimeout_Unit(BSTR* value) = 0;
    virtual HRESULT get_StatusPollTime(LONG* value) = 0;
    virtual HRESULT put_StatusPollTime(LONG value) = 0;
    virtual HRESULT get_StatusPollTime_Unit(BSTR* value) = 0;
    virtual HRESULT get_VersionInfo(BSTR* value) = 0;
    virtual HRESULT get_Speed(double* value) = 0;
    virtual HRESULT put_Speed(double value) = 0;
    virtual HRESULT get_Speed_Unit(BSTR* value) = 0;
    virtual HRESULT get_CalibrationSpeed(double* value) = 0;
    virtual HRESULT put_CalibrationSpeed(double value) = 0;
    virtual HRESULT get_CalibrationSpeed_Unit(BSTR* value) = 0;
    virtual HRESULT get_JoystickSpeed(double* value) = 0;
    virtual HRESULT put_JoystickSpeed(double value) = 0;
    virtual HRESULT get_JoystickSpeed_Unit(BSTR* value) = 0;
    virtual HRESULT get_Acceleration(double* value) = 0;
    virtual HRESULT put_Acceleration(double value) = 0;
    virtual HRESULT get_Acceleration_Unit(BSTR* value) = 0;
    virtual HRESULT get_ActiveAxes(LONG* value) = 0;
    virtual HRESULT get_Joystick(LONG* value) = 0;
    virtual HRESULT put_Joystick(LONG value) = 0;
    virtual HRESULT get_Joystick_Choices(VARIANT* value) = 0;
    // These three timeouts are plain LONG values with neither _Unit nor _Choices getters, unlike
    // PosTimeout above.
    virtual HRESULT get_TestTimeout1(LONG* value) = 0;
    virtual HRESULT put_TestTimeout1(LONG value) = 0;
    virtual HRESULT get_TestTimeout2(LONG* value) = 0;
    virtual HRESULT put_TestTimeout2(LONG value) = 0;
    virtual HRESULT get_TestTimeout3(LONG* value) = 0;
    virtual HRESULT put_TestTimeout3(LONG value) = 0;

protected:
    ~IDrvMCX2StageControllerEx() = default;
};
// Maps the interface type to its IID and dispatch entries, so templates need only the type. A new
// interface needs its own specialisation, and a wrong IID here would still compile, since all IIDs
// share one type.
template <> struct CLComInterface<IDrvAxis> {
    static constexpr const IID& kIid = IID_IDrvAxis;
    // A span is a view without ownership, so the entries behind it must outlive all users of the
    // returned value; static storage satisfies that.
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvLStepStageController> {
    static constexpr const IID& kIid = IID_IDrvLStepStageController;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvSM1StageController> {
    static constexpr const IID& kIid = IID_IDrvSM1StageController;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvLNStageController> {
    static constexpr const IID& kIid = IID_IDrvLNStageController;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<IDrvMCX2StageController> {
    static constexpr const IID& kIid = IID_IDrvMCX2StageController;
    static std::span<const platform::com::DispatchEntry> Table();
};
// Names the Ex constant, not the one of the similarly named interface above; the pair must stay
// matched with the method layout that the table describes.
template <> struct CLComInterface<IDrvMCX2StageControllerEx> {
    static constexpr const IID& kIid = IID_IDrvMCX2StageControllerEx;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Their lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> StageDriverInterfaceInfos();
