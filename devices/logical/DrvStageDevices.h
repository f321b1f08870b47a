#pragma once
// What a stage controller offers the XYZ stage: the whole stage (positions of all axes together, unit
// conversions, limits, waiting behaviour) and, where it has them, its axes one at a time. Axes are
// named 100 X, 200 Y, 300 Z; positions are whole device units, speeds the driver's own.

#include "devices/framework/DrvBase.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

inline constexpr LONG kStageAxisX = 100;
inline constexpr LONG kStageAxisY = 200;
inline constexpr LONG kStageAxisZ = 300;

class IDrvXYZStageDevice : public IDrvBase {
public:
    virtual LONG ToDevice(double physical, LONG axis) = 0;
    virtual double ToPhysical(LONG device, LONG axis) = 0;
    // Not range-checked by the caller; whether a move waits for the stage is the AutoWait setting.
    virtual void SetPositionXYZ(LONG x, LONG y, LONG z) = 0;
    virtual void SetPositionXY(LONG x, LONG y) = 0;
    virtual void GetPositionXYZ(LONG& x, LONG& y, LONG& z) = 0;
    virtual void GetPositionXY(LONG& x, LONG& y) = 0;
    virtual void GetMinPositionXYZ(LONG& x, LONG& y, LONG& z) = 0;
    virtual void GetMinPositionXY(LONG& x, LONG& y) = 0;
    virtual void GetMaxPositionXYZ(LONG& x, LONG& y, LONG& z) = 0;
    virtual void GetMaxPositionXY(LONG& x, LONG& y) = 0;
    virtual void GetXYZValues(LONG& x, LONG& y, LONG& z) = 0;
    virtual void SetAutoWait(bool wait) = 0;
    virtual bool GetAutoWait() = 0;
    virtual void SetTimeout(LONG timeout) = 0;
    virtual LONG GetTimeout() = 0;
    virtual void GetSpeedRange(LONG& min, LONG& max) = 0;
    virtual void SetSpeed(LONG speed) = 0;
    virtual LONG GetSpeed() = 0;
    // Seconds between two device positions of one axis.
    virtual double GetTravelTime(const LONG& from, const LONG& to, const LONG& axis) = 0;
};

// For a controller that answers per axis what the stage asks of all axes together: the values of one
// per-axis query for X and Y (and Z).
template <class PerAxis> void ValuesXY(PerAxis&& perAxis, LONG& x, LONG& y) {
    x = perAxis(kStageAxisX);
    y = perAxis(kStageAxisY);
}
template <class PerAxis> void ValuesXYZ(PerAxis&& perAxis, LONG& x, LONG& y, LONG& z) {
    ValuesXY(perAxis, x, y);
    z = perAxis(kStageAxisZ);
}

// The settings of one motor axis as axis and controller exchange them.
struct SAxisSettings {
    LONG Type = 0;
    bool Active = false;
    LONG Channel = 0;
    LONG PosDevMin = 0;
    LONG PosDevMax = 0;
    double Speed = 0.0;
    double SpeedMin = 0.0;
    double SpeedMax = 0.0;
    double PositionAccuracy = 0.0;
    double ThreadPitch = 0.0;
    double StepSize = 0.0;
    double MaxMotorCurrent = 0.0;

    bool operator==(const SAxisSettings&) const = default;
};

class IDrvAxisDevice : public IDrvBase {
public:
    virtual void SetProperties(LONG axis, SAxisSettings* settings) = 0;
    virtual void GetProperties(LONG axis, SAxisSettings* settings) = 0;
    virtual void GetAxisStateAndType(LONG index, LONG* type, BOOL* active) = 0;
    virtual LONG GetMaxAxes() = 0;
    virtual LONG GetMaxAxisCount() = 0;
    virtual CString GetAxesText() = 0;
    virtual bool HasXYAxes() = 0;
    virtual bool HasZAxis() = 0;
    // Called before every single-axis operation; refuses an axis that is not active.
    virtual void SelectAxis(LONG axis) = 0;
    virtual void SetPosition(LONG axis, LONG position) = 0;
    virtual LONG GetPosition(LONG axis) = 0;
    virtual LONG GetPositionMin(LONG axis) = 0;
    virtual LONG GetPositionMax(LONG axis) = 0;
    // The axis reads 0 afterwards.
    virtual void SetZero(LONG axis) = 0;
    virtual void SetZeroAll() = 0;
    virtual void SetSpeed(LONG axis, double speed) = 0;
    virtual void SetSpeedAll(double speed) = 0;
    virtual double GetSpeed(LONG axis) = 0;
    virtual double GetSpeedMin(LONG axis) = 0;
    virtual double GetSpeedMax(LONG axis) = 0;
    virtual double GetStepSize(LONG axis) = 0;
    virtual void SetAccuracy(LONG axis, double accuracy) = 0;
    virtual double GetAccuracy(LONG axis) = 0;
};
