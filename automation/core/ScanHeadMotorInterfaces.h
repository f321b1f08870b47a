#pragma once
// The dispatch interfaces of the scan-head motors of the three controller generations: the changers
// that turn to slots, the pinholes and the scan-field rotator steppers, and the enumerations of the
// type library they speak in.

#include "automation/core/Hadrel2DeviceInterfaces.h"
#include "automation/core/LineHeadControllerInterfaces.h"

inline constexpr IID IID_IDrvKorvathMotorV1 = {
    0x3A27B13D, 0x51A4, 0x4C33, {0x89, 0x93, 0x6E, 0xE6, 0x3A, 0xDB, 0x12, 0x24}};
inline constexpr IID IID_IDrvGorvan4MotorV1 = {
    0x2D9EDD92, 0xE6FD, 0x11D4, {0x9A, 0xED, 0x00, 0x50, 0xDA, 0x76, 0x99, 0xC5}};
inline constexpr IID IID_IDrvKorvathPinholeV1 = {
    0xF33D1439, 0xCE90, 0x4064, {0xAB, 0x85, 0x2F, 0xD6, 0x9D, 0x15, 0x67, 0x33}};
inline constexpr IID IID_IDrvGorvan4PinholeV1 = {
    0x2D9EDD91, 0xE6FD, 0x11D4, {0x9A, 0xED, 0x00, 0x50, 0xDA, 0x76, 0x99, 0xC5}};
inline constexpr IID IID_IDrvHadrel2PinholeV2 = {
    0x02F77C71, 0x69D1, 0x11D3, {0x87, 0x5D, 0x00, 0x10, 0x4B, 0x55, 0x58, 0x04}};
inline constexpr IID IID_IDrvKorvathStepperV1 = {
    0x4FE62526, 0xB545, 0x459C, {0xB9, 0x6B, 0x24, 0xBD, 0x03, 0xC8, 0x5E, 0xCE}};
inline constexpr IID IID_IDrvGorvan4StepperV1 = {
    0x2D9EDD93, 0xE6FD, 0x11D4, {0x9A, 0xED, 0x00, 0x50, 0xDA, 0x76, 0x99, 0xC5}};
inline constexpr IID IID_IDrvHadrel2StepperV2 = {
    0x45C97F01, 0x809B, 0x11D3, {0x87, 0x7E, 0x00, 0x10, 0x4B, 0x55, 0x58, 0x04}};
inline constexpr IID IID_IDrvHadrel2Stepper = {
    0xDC92E961, 0x2A34, 0x11D3, {0xA1, 0x8B, 0x00, 0xA0, 0x24, 0xA6, 0xE2, 0x46}};
inline constexpr IID IID_IDrvKorvathMirrorDeviceV1 = {
    0xA3FB8F67, 0xF905, 0x415B, {0x8E, 0x6C, 0x97, 0x10, 0xE4, 0xED, 0x91, 0x7E}};
inline constexpr IID IID_IDrvHadrel2MirrorDeviceV2 = {
    0xBA11E6C1, 0x6A8F, 0x11D3, {0x87, 0x5E, 0x00, 0x10, 0x4B, 0x55, 0x58, 0x04}};
inline constexpr IID IID_IDrvGorvan4MirrorDeviceV1 = {
    0x524A6AED, 0x0965, 0x49DD, {0x9A, 0x2A, 0xB6, 0x81, 0xEF, 0x5F, 0xE2, 0xED}};

inline constexpr GUID GUID_EFilterWheel = {
    0xD72A1210, 0xE253, 0x4877, {0x83, 0x39, 0xFE, 0x15, 0xF5, 0xD6, 0x43, 0x83}};
inline constexpr GUID GUID_EFunctionCode = {
    0x2446D5DA, 0xB359, 0x41E0, {0x93, 0x6F, 0x9C, 0x77, 0xFF, 0x28, 0x03, 0x97}};
inline constexpr GUID GUID_EFlashID = {
    0x28932512, 0x6DFC, 0x464C, {0xB8, 0x0E, 0x0E, 0x4C, 0xF4, 0x1B, 0x36, 0xB3}};

// The members of a changer that the Korvath and Hadrel2 V2 motors share.
template <class Base> struct IScanHeadSlotMotor : Base {
    virtual HRESULT get_DeviceType(LONG* value) = 0;
    virtual HRESULT put_DeviceType(LONG value) = 0;
    virtual HRESULT get_DeviceType_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_DeviceNumber(LONG* value) = 0;
    virtual HRESULT get_PositionMin(LONG* value) = 0;
    virtual HRESULT put_PositionMin(LONG value) = 0;
    virtual HRESULT get_PositionMax(LONG* value) = 0;
    virtual HRESULT put_PositionMax(LONG value) = 0;
    virtual HRESULT get_MotorState(BSTR* state) = 0;
    virtual HRESULT get_MotorNumber(LONG* value) = 0;
    virtual HRESULT put_MotorNumber(LONG value) = 0;
    virtual HRESULT get_CalPosDevMin(LONG* value) = 0;
    virtual HRESULT put_CalPosDevMin(LONG value) = 0;
    virtual HRESULT get_CalPosDevMax(LONG* value) = 0;
    virtual HRESULT put_CalPosDevMax(LONG value) = 0;

protected:
    ~IScanHeadSlotMotor() = default;
};

struct IDrvHadrel2MotorV2 : IScanHeadSlotMotor<IDrvHadrel2ControllerV2Device> {
    virtual HRESULT get_SpectrumPosMin(double* value) = 0;
    virtual HRESULT put_SpectrumPosMin(double value) = 0;
    virtual HRESULT get_SpectrumPosMin_Unit(BSTR* unit) = 0;
    virtual HRESULT get_SpectrumPosMax(double* value) = 0;
    virtual HRESULT put_SpectrumPosMax(double value) = 0;
    virtual HRESULT get_SpectrumPosMax_Unit(BSTR* unit) = 0;
    virtual HRESULT get_SpectrumPhysicalRange(double* value) = 0;
    virtual HRESULT put_SpectrumPhysicalRange(double value) = 0;
    virtual HRESULT get_SpectrumPhysicalRange_Unit(BSTR* unit) = 0;

protected:
    ~IDrvHadrel2MotorV2() = default;
};

struct IDrvKorvathMotorV1 : IScanHeadSlotMotor<IDrvKorvathControllerV1Device> {
protected:
    ~IDrvKorvathMotorV1() = default;
};

// The members through which a Gorvan4 motor, pinhole or stepper is calibrated and addressed (its
// function code and flash block), in their order in each interface.
template <class Base> struct IGorvan4Stepping : Base {
    virtual HRESULT get_NumberOfCalPoints(LONG* value) = 0;
    virtual HRESULT get_PositionDevPhys(LONG* value) = 0;
    virtual HRESULT put_PositionDevPhys(LONG value) = 0;
    // The method "RunHome"; named apart from the calibration interface's operation of that name, which
    // answers a bool.
    virtual HRESULT RunHomeMethod() = 0;
    virtual HRESULT get_PositionDevMinPhys(LONG* value) = 0;
    virtual HRESULT get_PositionDevMaxPhys(LONG* value) = 0;
    virtual HRESULT get_CurrentState(LONG* value) = 0;
    virtual HRESULT get_FunctionCode(LONG* value) = 0;
    virtual HRESULT put_FunctionCode(LONG value) = 0;
    virtual HRESULT get_FunctionCode_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_FlashID(LONG* value) = 0;
    virtual HRESULT put_FlashID(LONG value) = 0;
    virtual HRESULT get_FlashID_Choices(VARIANT* choices) = 0;

protected:
    ~IGorvan4Stepping() = default;
};

struct IDrvGorvan4MotorV1 : IGorvan4Stepping<IDrvGorvan4ControllerV1Device> {
    virtual HRESULT get_DeviceType(LONG* value) = 0;
    virtual HRESULT put_DeviceType(LONG value) = 0;
    virtual HRESULT get_DeviceType_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_PositionMin(LONG* value) = 0;
    virtual HRESULT put_PositionMin(LONG value) = 0;
    virtual HRESULT get_PositionMax(LONG* value) = 0;
    virtual HRESULT put_PositionMax(LONG value) = 0;
    virtual HRESULT get_MotorState(BSTR* state) = 0;
    virtual HRESULT get_CalPosDevMin(LONG* value) = 0;
    virtual HRESULT put_CalPosDevMin(LONG value) = 0;
    virtual HRESULT get_CalPosDevMax(LONG* value) = 0;
    virtual HRESULT put_CalPosDevMax(LONG value) = 0;

protected:
    ~IDrvGorvan4MotorV1() = default;
};

// The motor channel and the constant device number of a Korvath or Hadrel2 V2 pinhole or stepper.
template <class Base> struct INumberedDrive : Base {
    virtual HRESULT get_MotorNumber(LONG* value) = 0;
    virtual HRESULT put_MotorNumber(LONG value) = 0;
    virtual HRESULT get_DeviceNumber(LONG* value) = 0;

protected:
    ~INumberedDrive() = default;
};

template <class Base> struct IScanHeadPinhole : Base {
    virtual HRESULT get_PositionDevMax(LONG* value) = 0;
    virtual HRESULT get_PositionDevMin(LONG* value) = 0;
    virtual HRESULT get_PositionMax(double* value) = 0;
    virtual HRESULT get_PositionMax_Unit(BSTR* unit) = 0;
    virtual HRESULT get_PositionMin(double* value) = 0;
    virtual HRESULT get_PositionMin_Unit(BSTR* unit) = 0;
    virtual HRESULT get_DeviceState(BSTR* state) = 0;

protected:
    ~IScanHeadPinhole() = default;
};

struct IDrvKorvathPinholeV1 : INumberedDrive<IScanHeadPinhole<IDrvKorvathControllerV1Device>> {
protected:
    ~IDrvKorvathPinholeV1() = default;
};
struct IDrvHadrel2PinholeV2 : INumberedDrive<IScanHeadPinhole<IDrvHadrel2ControllerV2Device>> {
protected:
    ~IDrvHadrel2PinholeV2() = default;
};
struct IDrvGorvan4PinholeV1 : IGorvan4Stepping<IScanHeadPinhole<IDrvGorvan4ControllerV1Device>> {
protected:
    ~IDrvGorvan4PinholeV1() = default;
};

// The angle range of a scan-field rotator, in degrees.
template <class Base> struct IAngleRange : Base {
    virtual HRESULT get_PositionMin(double* value) = 0;
    virtual HRESULT put_PositionMin(double value) = 0;
    virtual HRESULT get_PositionMax(double* value) = 0;
    virtual HRESULT put_PositionMax(double value) = 0;

protected:
    ~IAngleRange() = default;
};

struct IDrvKorvathStepperV1 : IAngleRange<INumberedDrive<IDrvKorvathControllerV1Device>> {
protected:
    ~IDrvKorvathStepperV1() = default;
};
struct IDrvHadrel2StepperV2 : IAngleRange<INumberedDrive<IDrvHadrel2ControllerV2Device>> {
    // The raw limits of calibration moves.
    virtual HRESULT get_PositionDevMinPhys(LONG* value) = 0;
    virtual HRESULT put_PositionDevMinPhys(LONG value) = 0;
    virtual HRESULT get_PositionDevMaxPhys(LONG* value) = 0;
    virtual HRESULT put_PositionDevMaxPhys(LONG value) = 0;

protected:
    ~IDrvHadrel2StepperV2() = default;
};
struct IDrvGorvan4StepperV1 : IGorvan4Stepping<IAngleRange<IDrvGorvan4ControllerV1Device>> {
protected:
    ~IDrvGorvan4StepperV1() = default;
};
struct IDrvHadrel2Stepper : IAngleRange<IDrvHadrel2ControllerV1Device> {
protected:
    ~IDrvHadrel2Stepper() = default;
};

// The members every mirror-slider pair offers.
template <class Base> struct IMirrorPair : Base {
    virtual HRESULT get_Position(LONG* value) = 0;
    virtual HRESULT get_DeviceStateLeft(BSTR* state) = 0;
    virtual HRESULT get_DeviceStateRight(BSTR* state) = 0;
    virtual HRESULT get_LogicalChannel(LONG* value) = 0;
    virtual HRESULT put_LogicalChannel(LONG value) = 0;
    virtual HRESULT get_LogicalChannel_Choices(VARIANT* choices) = 0;

protected:
    ~IMirrorPair() = default;
};

// The Korvath and Hadrel2 V2 pairs, one device of the electronics.
template <class Base> struct INumberedMirrorPair : IMirrorPair<Base> {
    virtual HRESULT get_DeviceNumber(LONG* value) = 0;
    virtual HRESULT put_DeviceNumber(LONG value) = 0;
    virtual HRESULT get_LeftMotorNumber(LONG* value) = 0;
    virtual HRESULT put_LeftMotorNumber(LONG value) = 0;
    virtual HRESULT get_RightMotorNumber(LONG* value) = 0;
    virtual HRESULT put_RightMotorNumber(LONG value) = 0;
    virtual HRESULT get_MotorTimeOut(LONG* value) = 0;
    virtual HRESULT put_MotorTimeOut(LONG value) = 0;
    virtual HRESULT get_MotorTimeOut_Unit(BSTR* unit) = 0;
    virtual HRESULT get_HysteresisSwitch(LONG* value) = 0;
    virtual HRESULT put_HysteresisSwitch(LONG value) = 0;
    virtual HRESULT get_HysteresisSwitch_Choices(VARIANT* choices) = 0;

protected:
    ~INumberedMirrorPair() = default;
};
struct IDrvKorvathMirrorDeviceV1 : INumberedMirrorPair<IDrvKorvathControllerV1Device> {
protected:
    ~IDrvKorvathMirrorDeviceV1() = default;
};
struct IDrvHadrel2MirrorDeviceV2 : INumberedMirrorPair<IDrvHadrel2ControllerV2Device> {
protected:
    ~IDrvHadrel2MirrorDeviceV2() = default;
};
struct IDrvGorvan4MirrorDeviceV1 : IMirrorPair<IDrvGorvan4ControllerV1Device> {
    virtual HRESULT get_FunctionCodeRightMotor(LONG* value) = 0;
    virtual HRESULT put_FunctionCodeRightMotor(LONG value) = 0;
    virtual HRESULT get_FunctionCodeRightMotor_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_FunctionCodeLeftMotor(LONG* value) = 0;
    virtual HRESULT put_FunctionCodeLeftMotor(LONG value) = 0;
    virtual HRESULT get_FunctionCodeLeftMotor_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_FlashID(LONG* value) = 0;
    virtual HRESULT put_FlashID(LONG value) = 0;
    virtual HRESULT get_FlashID_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_NumberOfCalPoints(LONG* value) = 0;
    virtual HRESULT get_PositionDevPhysRight(LONG* value) = 0;
    virtual HRESULT put_PositionDevPhysRight(LONG value) = 0;
    virtual HRESULT get_PositionDevPhysLeft(LONG* value) = 0;
    virtual HRESULT put_PositionDevPhysLeft(LONG value) = 0;
    virtual HRESULT get_PositionDevMinPhysRight(LONG* value) = 0;
    virtual HRESULT get_PositionDevMaxPhysRight(LONG* value) = 0;
    virtual HRESULT get_PositionDevMinPhysLeft(LONG* value) = 0;
    virtual HRESULT get_PositionDevMaxPhysLeft(LONG* value) = 0;
    virtual HRESULT RunHomeLeftMethod() = 0;
    virtual HRESULT RunHomeRightMethod() = 0;
    virtual HRESULT RunHomeMethod() = 0;

protected:
    ~IDrvGorvan4MirrorDeviceV1() = default;
};

#define VARNOK_MOTOR_INTERFACE(I)                                                                            \
    template <> struct CLComInterface<I> {                                                                   \
        static constexpr const IID& kIid = IID_##I;                                                          \
        static std::span<const platform::com::DispatchEntry> Table();                                        \
    };
VARNOK_MOTOR_INTERFACE(IDrvHadrel2MotorV2)
VARNOK_MOTOR_INTERFACE(IDrvKorvathMotorV1)
VARNOK_MOTOR_INTERFACE(IDrvGorvan4MotorV1)
VARNOK_MOTOR_INTERFACE(IDrvKorvathPinholeV1)
VARNOK_MOTOR_INTERFACE(IDrvHadrel2PinholeV2)
VARNOK_MOTOR_INTERFACE(IDrvGorvan4PinholeV1)
VARNOK_MOTOR_INTERFACE(IDrvKorvathStepperV1)
VARNOK_MOTOR_INTERFACE(IDrvHadrel2StepperV2)
VARNOK_MOTOR_INTERFACE(IDrvKorvathMirrorDeviceV1)
VARNOK_MOTOR_INTERFACE(IDrvHadrel2MirrorDeviceV2)
VARNOK_MOTOR_INTERFACE(IDrvGorvan4MirrorDeviceV1)
VARNOK_MOTOR_INTERFACE(IDrvGorvan4StepperV1)
VARNOK_MOTOR_INTERFACE(IDrvHadrel2Stepper)
#undef VARNOK_MOTOR_INTERFACE

// Their lines of the program's type library.
std::span<const platform::com::InterfaceInfo* const> ScanHeadMotorInterfaceInfos();

// EFilterWheel, EFunctionCode and EFlashID of the type library.
extern const platform::com::EnumInfo kFilterWheelEnum;
extern const platform::com::EnumInfo kFunctionCodeEnum;
extern const platform::com::EnumInfo kFlashIDEnum;
