#pragma once
// The driver of one motorised changer on a generation-2 Hadrel2 controller (filter wheels, beam
// expander, wave plates): it turns to slots, whose raw positions the controller keeps as calibration
// points, and, for the wave plates, drives a continuous angle between the last two slots. The device
// type chooses what the changer is and loads its ranges.

#include "automation/core/ScanHeadMotorInterfaces.h"
#include "devices/logical/DrvDeviceInfo.h"
#include "devices/logical/DrvLinearDevice.h"
#include "devices/logical/DrvSpectrumDevice.h"
#include "drivers/scanhead/Hadrel2Clock.h"
#include "drivers/scanhead/core/CalibrationDevices.h"
#include "drivers/transport/DrvHadrel2ControllerDevice.h"

class CDrvHadrel2MotorV2 : public CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2MotorV2>,
                           public IDrvLinearDevice,
                           public IDrvSpectrumDevice,
                           public IDrvDeviceInfo,
                           public ICalibrationMotorDevice {
    DECLARE_SERIAL(CDrvHadrel2MotorV2)
public:
    static constexpr LONG kStateBase = 93;

    // The start-up's waits for the motor; the steady clock unless a test gives its own.
    void SetClock(IHadrel2Clock& clock) { m_pClock = &clock; }

    // Stores the type and loads its defaults (the spectrum travel only for the wave plates), then
    // renames the driver.
    void SetDeviceType(LONG type);
    LONG GetDeviceNumber() const { return m_deviceNumber; }
    // The detection channel (1 to 3) the changer serves, -1 for none.
    LONG GetDetectionChannel() const;
    // "MINIT device,1,motor"; false while either number is unset.
    bool GetMotorInitCommand(CString& command) const;

    // IDrvLinearDevice: slots.
    LONG GetDevMin() override { return m_positionMin; }
    LONG GetDevMax() override { return m_positionMax; }
    void MoveTo(LONG slot) override;
    // -1 while no slot was moved to, after checking the device.
    LONG GetPosition() override;
    double GetPhysicalMin() override { return 0.0; }
    double GetPhysicalMax() override { return 0.0; }
    CString GetUnit() override { return L"Position"; }
    CString GetLaserNames() override;
    // With a time-out: waits through the controller until no motor moves.
    bool IsReady(LONG timeout) override;

    // IDrvSpectrumDevice: raw positions inside the centre of the last two slots' travel.
    void SetAngle(LONG raw) override;
    LONG GetAngle() override { return GetMotorPosition(); }
    LONG GetAngleDevMin() override;
    LONG GetAngleDevMax() override;
    double GetAngleMin() override { return m_spectrumPosMin; }
    double GetAngleMax() override { return m_spectrumPosMax; }
    CString GetAngleUnit() override { return L"\u00b0"; }

    // IDrvDeviceInfo.
    LONG GetDeviceKind() override;

    // ICalibrationMotorDevice.
    LONG GetCalPosDevMin() override { return m_calPosDevMin; }
    LONG GetCalPosDevMax() override { return m_calPosDevMax; }
    void SetMotorPosition(LONG raw) override;
    // -1 when the reply holds no number.
    LONG GetMotorPosition() override;
    bool IsInitialized() override { return CDrvHadrel2ControllerV2Device::IsInitialized(); }
    LONG GetNumberOfSlots() override { return m_positionMax + 1; }
    LONG GetCalibrationKind() override { return 1; }
    // The value is the slot itself: only the raw position is sent.
    void SetCalibrationPoint(LONG slot, LONG raw, double value) override;
    void GetCalibrationPoint(LONG slot, LONG& raw, double& value) override;
    bool SaveCalibration() override;
    bool RunHome() override;
    LONG GetMotorState() override { return CDrvHadrel2ControllerV2Device::GetMotorState(m_deviceNumber); }

    bool IsInitialized() const override { return CDrvHadrel2ControllerV2Device::IsInitialized(); }
    // Waits for the motor to stop and references it; a motor still in error is reported in a box and
    // leaves the driver initialised with its error flag set.
    void Initialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // The base's check, then, whatever the flag, 0x20002009 while the type or the slots are unset.
    void CheckInitialized(bool noThrow) const override;
    CString GetDescription() const override;
    // Version 4; versions 0 to 3 are read.
    void Serialize(CArchive& archive) override;

    // IDrvHadrel2MotorV2.
    HRESULT get_DeviceType(LONG* value) override;
    HRESULT put_DeviceType(LONG value) override;
    HRESULT get_DeviceType_Choices(VARIANT* choices) override;
    HRESULT get_DeviceNumber(LONG* value) override;
    HRESULT get_PositionMin(LONG* value) override;
    HRESULT put_PositionMin(LONG value) override;
    HRESULT get_PositionMax(LONG* value) override;
    HRESULT put_PositionMax(LONG value) override;
    // Leaves the output as the caller passed it.
    HRESULT get_MotorState(BSTR* state) override;
    HRESULT get_MotorNumber(LONG* value) override;
    HRESULT put_MotorNumber(LONG value) override;
    HRESULT get_CalPosDevMin(LONG* value) override;
    HRESULT put_CalPosDevMin(LONG value) override;
    HRESULT get_CalPosDevMax(LONG* value) override;
    HRESULT put_CalPosDevMax(LONG value) override;
    HRESULT get_SpectrumPosMin(double* value) override;
    HRESULT put_SpectrumPosMin(double value) override;
    HRESULT get_SpectrumPosMin_Unit(BSTR* unit) override;
    HRESULT get_SpectrumPosMax(double* value) override;
    HRESULT put_SpectrumPosMax(double value) override;
    HRESULT get_SpectrumPosMax_Unit(BSTR* unit) override;
    HRESULT get_SpectrumPhysicalRange(double* value) override;
    HRESULT put_SpectrumPhysicalRange(double value) override;
    HRESULT get_SpectrumPhysicalRange_Unit(BSTR* unit) override;

private:
    // The raw positions of the last two slots' calibration points.
    void SpectrumTravel(LONG& lower, LONG& upper);
    // The part of the travel's ends that lies outside the usable angle, halved.
    LONG SpectrumMargin(LONG lower, LONG upper) const;
    // The command with the device number in front of the values.
    template <typename... Values> void SendDeviceCommand(const wchar_t* format, Values... values) const;

    LONG m_motorNumber = -1;
    LONG m_deviceNumber = -1;
    LONG m_positionMin = -1;
    LONG m_positionMax = -1;
    LONG m_currentSlot = -1;
    LONG m_calPosDevMin = -1;
    LONG m_calPosDevMax = -1;
    double m_spectrumPosMin = 0.0;
    double m_spectrumPosMax = 0.0;
    double m_spectrumPhysicalRange = 0.0;
    CHadrel2SteadyClock m_steadyClock;
    IHadrel2Clock* m_pClock = &m_steadyClock;
};
