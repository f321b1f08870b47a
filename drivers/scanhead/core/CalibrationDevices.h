#pragma once
// What the calibration dialog needs of a motor-type sub-device (motor, pinhole, stepper) and of the
// Gorvan4 mirror device: its range, moving it, reading its position, its calibration points and the
// home run. The device list finds the interface by a run-time cast of the selected device.

#include "drivers/scanhead/core/CalibrationPointArray.h"
#include "platform/wintypes.h"

// The motors, pinholes and steppers of the Korvath and second Hadrel2 generations.
class ICalibrationMotorDevice {
public:
    virtual ~ICalibrationMotorDevice() = default;
    // The raw positions calibration may use.
    virtual LONG GetCalPosDevMin() = 0;
    virtual LONG GetCalPosDevMax() = 0;
    // Bypasses the slot table.
    virtual void SetMotorPosition(LONG raw) = 0;
    virtual LONG GetMotorPosition() = 0;
    virtual bool IsInitialized() { return false; }
    virtual LONG GetNumberOfSlots() { return -1; }
    // 1: the points are slot positions of a changer; 2: the two ends of a linear drive.
    virtual LONG GetCalibrationKind() = 0;
    virtual void SetCalibrationPoint(LONG slot, LONG raw, double value) = 0;
    virtual void GetCalibrationPoint(LONG slot, LONG& raw, double& value) = 0;
    // The controller stores its calibration in its flash; true on success.
    virtual bool SaveCalibration() = 0;
    // The reference run; true when the motor stands referenced afterwards.
    virtual bool RunHome() = 0;
    // Above 0 moving, 0 referenced, -1 needs a reference run, other negative values errors.
    virtual LONG GetMotorState() = 0;
};

// The motors, pinholes and steppers of the Gorvan4 generation, whose points live in the controller's
// flash blocks.
class ICalibrationGorvan4MotorDevice {
public:
    virtual ~ICalibrationGorvan4MotorDevice() = default;
    virtual LONG GetCalPosDevMin() = 0;
    virtual LONG GetCalPosDevMax() = 0;
    virtual void SetMotorPosition(LONG raw) = 0;
    virtual LONG GetMotorPosition() = 0;
    virtual bool IsInitialized() { return false; }
    virtual LONG GetNumberOfSlots() { return -1; }
    virtual LONG GetCalibrationKind() = 0;
    virtual void GetCalibrationPoint(LONG slot, LONG& raw, double& value) = 0;
    // Every point of the device, indexed by slot.
    virtual void LoadCalibrationPoints(CCalibrationPointArray& /*points*/) {}
    virtual bool RunHome() = 0;
};

// The Gorvan4 mirror device: the left and right slider of a spectral mirror pair, each a stepper.
class ICalibrationGorvan4MirrorDevice {
public:
    virtual ~ICalibrationGorvan4MirrorDevice() = default;
    virtual LONG GetNumberOfCalPoints() = 0;
    virtual void GetCalibrationPoint(LONG index, LONG* steps, double* value) = 0;
    virtual LONG GetPositionDevMinPhysLeft() = 0;
    virtual LONG GetPositionDevMaxPhysLeft() = 0;
    virtual LONG GetPositionDevMinPhysRight() = 0;
    virtual LONG GetPositionDevMaxPhysRight() = 0;
    virtual void SetPositionDevPhysRight(LONG steps) = 0;
    virtual LONG GetPositionDevPhysRight() = 0;
    virtual void SetPositionDevPhysLeft(LONG steps) = 0;
    virtual LONG GetPositionDevPhysLeft() = 0;
    virtual LONG GetTravelSteps() = 0;
    virtual double GetMetresPerStep() = 0;
    virtual bool RunHomeLeft() = 0;
    virtual bool RunHomeRight() = 0;
};
