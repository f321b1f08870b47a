#pragma once
// The scan-field rotator steppers of the scan head on the controller generations: the angle range
// in degrees is configuration, the device range follows from it by a fixed number of motor steps
// per degree, and moves go relative to the zero offset that calibration point 0 gives (the Lurvin
// scanner's stepper has its own commands and no calibration).

#include "devices/logical/DrvLinearDevice.h"
#include "drivers/scanhead/DrvGorvan4Stepping.h"
#include "drivers/scanhead/DrvNumberedDrive.h"
#include "drivers/scanhead/MotorStartUp.h"

#include <utility>

// What tells the rotators apart.
struct SRotatorClass {
    const wchar_t* unit;
    const wchar_t* description;
    const wchar_t* defaultName;
    double stepsPerDegree;
    double lowestAngle;
    double highestAngle;
};

// The angle range, the device range derived from it and the last commanded position of a rotator.
template <class Base> class TScanFieldRotator : public Base, public IDrvLinearDevice {
public:
    static constexpr LONG kStateBase = 93;

    void SetAngleRange(double lowest, double highest);

    // IDrvLinearDevice: the device range is the angle range in whole motor steps, toward zero.
    LONG GetDevMin() override;
    LONG GetDevMax() override;
    // The position last commanded, relative to the zero.
    LONG GetPosition() override { return m_current; }
    double GetPhysicalMin() override { return m_lowestAngle; }
    double GetPhysicalMax() override { return m_highestAngle; }
    CString GetUnit() override { return L"\u00b0"; }
    CString GetLaserNames() override { return CString(); }

    LONG GetState() const override { return this->GetStateIndex(kStateBase); }
    CString GetDescription() const override { return m_rotator.description; }
    void OnLinkChanged() override { this->SetName(m_rotator.defaultName); }

    HRESULT get_PositionMin(double* value) override { return this->GetAutomationValue(value, m_lowestAngle); }
    HRESULT put_PositionMin(double value) override { return this->PutAutomationValue(m_lowestAngle, value); }
    HRESULT get_PositionMax(double* value) override {
        return this->GetAutomationValue(value, m_highestAngle);
    }
    HRESULT put_PositionMax(double value) override { return this->PutAutomationValue(m_highestAngle, value); }

protected:
    template <typename... BaseArgs>
    explicit TScanFieldRotator(const SRotatorClass& rotator, BaseArgs&&... args)
        : Base(std::forward<BaseArgs>(args)...), m_rotator(rotator), m_lowestAngle(rotator.lowestAngle),
          m_highestAngle(rotator.highestAngle) {
        OnLinkChanged();
    }

    // 0x20009001 unless the value lies between the bounds (either way round).
    void CheckInRange(LONG value, LONG bound1, LONG bound2) const;
    void SerializeAngles(CArchive& archive);

    const SRotatorClass& m_rotator;
    double m_lowestAngle;
    double m_highestAngle;
    LONG m_current = 0;
};

// What tells the stepper classes on a drive layer apart.
struct SStepperClass {
    const SRotatorClass& rotator;
    DWORD archiveVersion;
    // The first archive versions holding the motor's address, the angles and the raw limits.
    DWORD addressFrom;
    DWORD anglesFrom;
    DWORD rawLimitsFrom;
    scanhead::EMotorStart start;
    bool savesCalibration;
    // Calibration moves go to raw positions inside the raw limits; otherwise they are ordinary moves.
    bool rawCalibrationMoves;
};

// Drive is the layer that addresses the motor (TNumberedDrive or TGorvan4Stepping).
template <class Drive> class TScanHeadStepper : public TScanFieldRotator<Drive> {
public:
    // 0x20009001 outside the device range; sends the zero offset plus the position.
    void MoveTo(LONG position) override;
    bool IsReady(LONG timeout) override;

    // The calibration interface: one point, whose value 0.0 marks the zero.
    LONG GetCalPosDevMin() override { return m_rawLower; }
    LONG GetCalPosDevMax() override { return m_rawUpper; }
    void SetMotorPosition(LONG raw) override;
    LONG GetMotorPosition() override;
    LONG GetNumberOfSlots() override { return 1; }
    LONG GetCalibrationKind() override { return 2; }
    // The controller's flash save where the class has one, else false with nothing sent; overrides the
    // calibration interface's operation where it has one.
    virtual bool SaveCalibration();
    LONG GetZeroOffset() const { return m_zeroOffset; }

    // Starts the motor, then moves to the zero when calibration point 0 marks one.
    void Initialize() override;
    void Serialize(CArchive& archive) override;

protected:
    template <typename... DriveArgs>
    explicit TScanHeadStepper(const SStepperClass& stepperClass, DriveArgs&&... args)
        : TScanFieldRotator<Drive>(stepperClass.rotator, std::forward<DriveArgs>(args)...),
          m_class(stepperClass) {}

    const SStepperClass& m_class;
    LONG m_zeroOffset = 0;
    LONG m_rawLower = -200;
    LONG m_rawUpper = 200;
};

class CDrvKorvathStepperV1
    : public TScanHeadStepper<
          TNumberedDrive<CLineHeadDeviceDispatch<CDrvKorvathControllerV1Device, IDrvKorvathStepperV1>>> {
    DECLARE_SERIAL(CDrvKorvathStepperV1)
public:
    CDrvKorvathStepperV1();
};

class CDrvHadrel2StepperV2
    : public TScanHeadStepper<
          TNumberedDrive<CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2StepperV2>>> {
    DECLARE_SERIAL(CDrvHadrel2StepperV2)
public:
    CDrvHadrel2StepperV2();

    HRESULT get_PositionDevMinPhys(LONG* value) override { return GetAutomationValue(value, m_rawLower); }
    HRESULT put_PositionDevMinPhys(LONG value) override { return PutAutomationValue(m_rawLower, value); }
    HRESULT get_PositionDevMaxPhys(LONG* value) override { return GetAutomationValue(value, m_rawUpper); }
    HRESULT put_PositionDevMaxPhys(LONG value) override { return PutAutomationValue(m_rawUpper, value); }
};

class CDrvGorvan4StepperV1
    : public TScanHeadStepper<
          TGorvan4Stepping<CLineHeadDeviceDispatch<CDrvGorvan4ControllerV1Device, IDrvGorvan4StepperV1>>> {
    DECLARE_SERIAL(CDrvGorvan4StepperV1)
public:
    CDrvGorvan4StepperV1();
};

// The Lurvin scanner's stepper: absolute moves that wait for the stepper to report ready.
class CDrvHadrel2Stepper
    : public TScanFieldRotator<CLineHeadDeviceDispatch<CDrvHadrel2ControllerV1Device, IDrvHadrel2Stepper>> {
    DECLARE_SERIAL(CDrvHadrel2Stepper)
public:
    static constexpr std::chrono::milliseconds kPollInterval{100};

    CDrvHadrel2Stepper();

    // Waits of the stepper; the steady clock unless a test gives its own.
    void SetClock(IHadrel2Clock& clock) { m_pClock = &clock; }

    // 0x20009001 outside the device range; then waits for the stepper.
    void MoveTo(LONG position) override;
    bool IsReady(LONG) override { return true; }
    // Asks "GSTEPPER" every poll interval until it answers non-zero; 0x20002005 naming the device after
    // a minute.
    void WaitForStepper();

    // Moves to 0.
    void Initialize() override;
    // Version 1; version 0 held no angles.
    void Serialize(CArchive& archive) override;

private:
    CHadrel2SteadyClock m_steadyClock;
    IHadrel2Clock* m_pClock = &m_steadyClock;
};
