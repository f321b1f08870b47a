#pragma once
// The layer that the Korvath and Hadrel2 V2 pinholes and steppers put on their sub-device base: the
// controller addresses the motor by a constant device number, keeps its linear calibration points,
// and starts the motor channel with an init line.

#include "automation/core/ScanHeadMotorInterfaces.h"
#include "drivers/scanhead/DrvLineHeadControllerDevice.h"
#include "drivers/scanhead/Hadrel2Clock.h"
#include "drivers/scanhead/core/CalibrationDevices.h"
#include "drivers/transport/DrvHadrel2ControllerDevice.h"

template <class DispatchBase> class TNumberedDrive : public DispatchBase, public ICalibrationMotorDevice {
public:
    LONG GetDeviceNumber() const { return m_deviceNumber; }
    LONG GetMotorNumber() const { return m_motorNumber; }
    void SetMotorNumber(LONG motor) { m_motorNumber = motor; }
    // Waits of the start-up; the steady clock unless a test gives its own.
    void SetClock(IHadrel2Clock& clock) { m_pClock = &clock; }
    // "MINIT device,2,motor", also while the motor is unset; false then.
    bool GetMotorInitCommand(CString& command) const;

    // ICalibrationMotorDevice.
    bool IsInitialized() override { return DispatchBase::IsInitialized(); }
    bool IsInitialized() const override { return DispatchBase::IsInitialized(); }
    void SetCalibrationPoint(LONG index, LONG raw, double value) override;
    // Outputs the reply does not hold stay as they are.
    void GetCalibrationPoint(LONG index, LONG& raw, double& value) override;
    // "mhome device"; true when the motor is ready afterwards.
    bool RunHome() override;
    LONG GetMotorState() override { return DispatchBase::GetMotorState(m_deviceNumber); }

    HRESULT get_MotorNumber(LONG* value) override { return this->GetAutomationValue(value, m_motorNumber); }
    HRESULT put_MotorNumber(LONG value) override { return this->PutAutomationValue(m_motorNumber, value); }
    HRESULT get_DeviceNumber(LONG* value) override { return this->GetAutomationValue(value, m_deviceNumber); }

protected:
    explicit TNumberedDrive(LONG deviceNumber) : m_deviceNumber(deviceNumber) {}

    // "MSETPOS device,raw".
    void SendRawMove(LONG raw) const;
    // The motor number, from version addressFrom on.
    void SerializeAddress(CArchive& archive, DWORD version, DWORD addressFrom);

    const LONG m_deviceNumber;
    LONG m_motorNumber = -1;
    CHadrel2SteadyClock m_steadyClock;
    IHadrel2Clock* m_pClock = &m_steadyClock;
};
