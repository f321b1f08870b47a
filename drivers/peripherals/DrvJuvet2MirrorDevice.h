#pragma once
// One mirror slider pair of the spectral detector on a Juvet2 board: two stepper motors, the left and
// the right mirror, that together cut one detection band out of the spectrum. The board reports the
// pair's step range and keeps its calibration records; the pair is moved and calibrated by its device
// number, its motors are started by their own numbers.

#include "automation/core/MicroControllerDeviceInterfaces.h"
#include "devices/logical/DrvMirrorDevice.h"
#include "drivers/peripherals/DrvMicroControllerDevice.h"

class CDrvJuvet2MirrorDevice
    : public CMicroControllerDeviceDispatch<CDrvMicroControllerDevice, IDrvJuvet2MirrorDevice>,
      public IDrvMirrorDevice {
    DECLARE_SERIAL(CDrvJuvet2MirrorDevice)
public:
    static constexpr LONG kStateBase = 96;
    // The board keeps at most this many calibration records of a pair.
    static constexpr LONG kMaxRecords = 8;
    // Metres of mirror travel per motor step.
    static constexpr double kMetresPerStep = 5.20833e-06;
    // Less movement than this while the distances are measured means a stuck stepper.
    static constexpr LONG kLeastMeasuredTravel = 50;

    CDrvJuvet2MirrorDevice();

    // The numbers rename the device.
    void SetDeviceNumber(LONG number);
    void SetMotorNumbers(LONG left, LONG right);
    void SetLogicalChannel(LONG channel) { m_logicalChannel = channel; }
    const CRangeRecord& GetRange() const { return m_range; }

    // Version 1; version 0 lacks the logical channel. The range and the records come from the board.
    void Serialize(CArchive& archive) override;
    // "SP Mirror <mirror number> (Juvet2)".
    void OnLinkChanged() override;
    // Warns, without failing, when the board reports a motor not idle; 0x20002008 without a logical
    // channel. Reads the step range and the calibration records.
    void Initialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // The base's check, then, whatever the flag, 0x20002009 while the device or a motor number is unset.
    void CheckInitialized(bool noThrow) const override;
    // "SP Mirror <logical channel>", "SP Mirror ?" without one.
    CString GetDescription() const override;

    // IDrvMirrorDevice.
    bool MoveMirrorPair(LONG leftSteps, LONG rightSteps, bool wait) override;
    CSPCalibrationDataRecordArray& GetCalibrationData() override { return m_records; }
    // Rounded half away from zero and kept within the step range; the first step while the step
    // length is unknown.
    LONG PositionToSteps(double position) override;
    // Measures how far each mirror moves and stores one calibration point per motor so that both share
    // a common zero. False, with a report line and nothing more sent, when a mirror did not move or
    // a reply does not hold its numbers.
    bool MeasureMirrorPairSync(std::vector<CString>& report) override;
    // The first step and the step count of the board's range reply.
    void GetStepRange(LONG& first, LONG& count) override;
    // Starts both motors, then waits until the board is not busy.
    bool HomeMirrors() override;
    // At most eight records, up to the first that does not start above 0 or does not parse.
    void ReadCalibrationData() override;
    void WriteCalibrationData() override;
    void ClearCalibrationData() override { m_records.clear(); }
    // Appends the record, the steps as metres; the index is not used.
    void AddCalibrationRecord(LONG index, double value, LONG leftSteps, LONG rightSteps) override;
    LONG GetMirrorPairNumber() override { return m_deviceNumber == -1 ? -1 : m_deviceNumber + 1; }
    // The board stores its parameters, the calibration included.
    void CommitToController() override;
    LONG GetChannelNumber() override { return m_logicalChannel; }
    // Waits until the board is not busy, whatever the time-out.
    bool WaitUntilReady(LONG timeout) override;
    bool UsesSecondOpticalLayout() override { return false; }

    // The automation interface; no member sends a command.
    HRESULT get_DeviceNumber(LONG* value) override { return GetAutomationValue(value, m_deviceNumber); }
    HRESULT put_DeviceNumber(LONG value) override;
    HRESULT get_Position(LONG* value) override { return GetAutomationValue(value, GetMirrorPairNumber()); }
    HRESULT get_LeftMotorNumber(LONG* value) override { return GetAutomationValue(value, m_leftMotor); }
    HRESULT put_LeftMotorNumber(LONG value) override;
    HRESULT get_RightMotorNumber(LONG* value) override { return GetAutomationValue(value, m_rightMotor); }
    HRESULT put_RightMotorNumber(LONG value) override;
    HRESULT get_DeviceStateLeft(BSTR* state) override {
        return GetAutomationText(state, GetDeviceStateText(m_leftMotor));
    }
    HRESULT get_DeviceStateRight(BSTR* state) override {
        return GetAutomationText(state, GetDeviceStateText(m_rightMotor));
    }
    HRESULT get_LogicalChannel(LONG* value) override { return GetAutomationValue(value, m_logicalChannel); }
    HRESULT put_LogicalChannel(LONG value) override { return PutAutomationValue(m_logicalChannel, value); }
    HRESULT get_LogicalChannel_Choices(VARIANT* choices) override;

private:
    // The step range of the board's "lranged" reply; false, the range all 0, when it does not hold its
    // four numbers.
    bool ReadRange(CRangeRecord& range, LONG timeout);
    CString PairCommand(const wchar_t* format, LONG timeout = CDrvV24MicroControllerBase::kNoTimeout) const;

    LONG m_leftMotor = -1;
    LONG m_rightMotor = -1;
    LONG m_deviceNumber = -1;
    LONG m_logicalChannel = 0;
    CRangeRecord m_range;
    CSPCalibrationDataRecordArray m_records;
};
