/*
 * Presents one mirror pair through three interfaces, for pair moves, for calibration and for
 * automation, all working on the same function codes, positions and records. The codes, flash id
 * and logical channel have to be set, or loaded from an archive, before Initialize. Initialize
 * then fills the scale, the limits and the calibration that pair moves and conversions use.
 * Positions are what was last sent, not what a motor reported.
 */
#pragma once
// The Gorvan4 mirror-slider pair: two steppers that the controller knows by function code, each moved
// with its own line, and one calibration point read from the controller's flash block.

#include "drivers/scanhead/DrvMirrorPair.h"
#include "drivers/scanhead/core/CalibrationDevices.h"

// Three different bounds apply to a move: MoveMirrorPair clamps to the calibrated travel, the
// automation puts refuse values outside 0 to kPositionMax, and the per-slider calibration moves
// have no bound.
class CDrvGorvan4MirrorDeviceV1
    : public CLineHeadDeviceDispatch<CDrvGorvan4ControllerV1Device, IDrvGorvan4MirrorDeviceV1>,
      public IDrvMirrorDevice,
      public ICalibrationGorvan4MirrorDevice {
    DECLARE_SERIAL(CDrvGorvan4MirrorDeviceV1)
public:
    // Step counts times this give metres: the full 75000 steps are about 0.0244 m.
    static constexpr double kMetresPerStep = 3.255208333333333e-07;
    // The last allowed step of either slider. The calibrated travel is a separate limit and can be
    // lower, as with the built-in record's roughly 64512 steps.
    static constexpr LONG kPositionMax = 75000;

    CDrvGorvan4MirrorDeviceV1();

    // Only the address is kept, so the clock must outlive the device or be replaced before it
    // goes.
    void SetClock(IHadrel2Clock& clock) { m_pClock = &clock; }
    // Both codes must be non-zero, or CheckInitialized throws. The right one also decides the pair
    // number.
    void SetFunctionCodes(LONG left, LONG right);
    void SetFlashId(LONG id) { m_flashId = id; }
    // 0 stands for no channel, and Initialize fails with a configuration error on it.
    void SetLogicalChannel(LONG channel) { m_logicalChannel = channel; }
    LONG GetLeftFunctionCode() const { return m_leftCode; }
    LONG GetRightFunctionCode() const { return m_rightCode; }
    LONG GetDeviceNumber() const { return m_deviceNumber; }
    LONG GetMotorTimeOut() const { return m_motorTimeOut; }
    // Polls "MSTATe" with the device number of an old record for up to the motor time-out.
    bool WaitForStepper();
    // Both steppers' reference runs, right first.
    bool RunHome();

    // IDrvMirrorDevice. Both positions are kept within lowest .. highest position.
    bool MoveMirrorPair(LONG left, LONG right, bool wait) override;
    // Hands out the live array: ReadCalibrationData and ClearCalibrationData change it under a
    // caller that holds the reference.
    CSPCalibrationDataRecordArray& GetCalibrationData() override { return m_records; }
    LONG PositionToSteps(double metres) override;
    // The pair cannot measure its travel.
    bool MeasureMirrorPairSync(std::vector<CString>&) override { return false; }
    // The two positions last sent.
    void GetStepRange(LONG& left, LONG& right) override;
    bool HomeMirrors() override { return RunHome(); }
    void ReadCalibrationData() override;
    // Calibration flows one way in this class, from the flash block to the records, so neither
    // writing nor committing does anything.
    void WriteCalibrationData() override {}
    // Empties the list only; the travel and the limits for pair moves stay as they were.
    void ClearCalibrationData() override { m_records.clear(); }
    void AddCalibrationRecord(LONG, double wavelength, LONG leftSteps, LONG rightSteps) override;
    LONG GetMirrorPairNumber() override;
    void CommitToController() override {}
    LONG GetChannelNumber() override { return m_logicalChannel; }
    // The time-out argument is ignored; the wait is bounded by m_motorTimeOut.
    bool WaitUntilReady(LONG) override { return WaitForStepper(); }
    bool UsesSecondOpticalLayout() override { return true; }

    // ICalibrationGorvan4MirrorDevice. The per-slider moves are sent unchecked.
    LONG GetNumberOfCalPoints() override { return 2; }
    // Index 0 is the left slider's point and index 1 the right one's. Outputs stay untouched for a
    // missing point, so callers must preset them.
    void GetCalibrationPoint(LONG index, LONG* steps, double* value) override;
    LONG GetPositionDevMinPhysLeft() override { return 0; }
    LONG GetPositionDevMaxPhysLeft() override { return kPositionMax; }
    LONG GetPositionDevMinPhysRight() override { return 0; }
    LONG GetPositionDevMaxPhysRight() override { return kPositionMax; }
    void SetPositionDevPhysRight(LONG steps) override;
    // 0 until the first move is sent; a reference run does not change it.
    LONG GetPositionDevPhysRight() override { return m_rightPosition; }
    void SetPositionDevPhysLeft(LONG steps) override;
    LONG GetPositionDevPhysLeft() override { return m_leftPosition; }
    // 0 until the calibration has been read for the first time, which Initialize does.
    LONG GetTravelSteps() override { return m_travel; }
    double GetMetresPerStep() override { return kMetresPerStep; }
    bool RunHomeLeft() override;
    bool RunHomeRight() override;

    // Forms the name from the pair number, so it has to run after the right code has changed.
    void OnLinkChanged() override;
    void Initialize() override;
    LONG GetState() const override { return GetStateIndex(scanhead::kMirrorStateBase); }
    // The base's check, then, whatever the flag, 0x20002009 while a function code is unset.
    void CheckInitialized(bool noThrow) const override;
    CString GetDescription() const override;
    void Serialize(CArchive& archive) override;

    // The number of the pair, 1 to 5, and not a step position; -1 when the right code is not one
    // of the right sliders' codes.
    HRESULT get_Position(LONG* value) override { return GetAutomationValue(value, GetMirrorPairNumber()); }
    // This pair has no state text per slider, so both sides answer an empty string.
    HRESULT get_DeviceStateLeft(BSTR* state) override { return GetAutomationText(state, CString()); }
    HRESULT get_DeviceStateRight(BSTR* state) override { return GetAutomationText(state, CString()); }
    HRESULT get_LogicalChannel(LONG* value) override { return GetAutomationValue(value, m_logicalChannel); }
    HRESULT put_LogicalChannel(LONG value) override { return PutAutomationValue(m_logicalChannel, value); }
    HRESULT get_LogicalChannel_Choices(VARIANT* choices) override;
    HRESULT get_FunctionCodeRightMotor(LONG* value) override {
        return GetAutomationValue(value, m_rightCode);
    }
    HRESULT put_FunctionCodeRightMotor(LONG value) override { return PutAutomationValue(m_rightCode, value); }
    HRESULT get_FunctionCodeRightMotor_Choices(VARIANT* choices) override;
    HRESULT get_FunctionCodeLeftMotor(LONG* value) override { return GetAutomationValue(value, m_leftCode); }
    HRESULT put_FunctionCodeLeftMotor(LONG value) override { return PutAutomationValue(m_leftCode, value); }
    HRESULT get_FunctionCodeLeftMotor_Choices(VARIANT* choices) override;
    HRESULT get_FlashID(LONG* value) override { return GetAutomationValue(value, m_flashId); }
    HRESULT put_FlashID(LONG value) override { return PutAutomationValue(m_flashId, value); }
    HRESULT get_FlashID_Choices(VARIANT* choices) override;
    HRESULT get_NumberOfCalPoints(LONG* value) override {
        return GetAutomationValue(value, GetNumberOfCalPoints());
    }
    HRESULT get_PositionDevPhysRight(LONG* value) override {
        return GetAutomationValue(value, m_rightPosition);
    }
    // The position puts take 0 .. 75000 only: 0x20009001 outside, nothing sent.
    HRESULT put_PositionDevPhysRight(LONG value) override;
    HRESULT get_PositionDevPhysLeft(LONG* value) override {
        return GetAutomationValue(value, m_leftPosition);
    }
    HRESULT put_PositionDevPhysLeft(LONG value) override;
    HRESULT get_PositionDevMinPhysRight(LONG* value) override { return GetAutomationValue(value, LONG(0)); }
    HRESULT get_PositionDevMaxPhysRight(LONG* value) override {
        return GetAutomationValue(value, kPositionMax);
    }
    HRESULT get_PositionDevMinPhysLeft(LONG* value) override { return GetAutomationValue(value, LONG(0)); }
    HRESULT get_PositionDevMaxPhysLeft(LONG* value) override {
        return GetAutomationValue(value, kPositionMax);
    }
    HRESULT RunHomeLeftMethod() override;
    HRESULT RunHomeRightMethod() override;
    HRESULT RunHomeMethod() override;

private:
    // Runs the operation for automation.
    template <class Operation> HRESULT Run(Operation&& operation) {
        // The operation's own result is dropped, so a false from it would still become S_OK; it
        // has to throw to report a failure.
        return AutomationCall([&] {
            operation();
            return S_OK;
        });
    }
    void CheckPosition(LONG steps, int line) const;

    // The record of the flash block, or the built-in one; sets the calibrated travel.
    CSPCalibrationDataRecord BuildFlashCalibrationRecord();
    // Positive when either motor's state is, -1 when a slider lacks its reference, else the lower
    // state.
    LONG GetPairMotorState() const;

    // Function codes; 0 means unset.
    LONG m_leftCode = 0;
    LONG m_rightCode = 0;
    LONG m_flashId = 0;
    LONG m_logicalChannel = 0;
    // Sum of both calibrated positions in steps, set along with the calibration record.
    LONG m_travel = 0;
    LONG m_leftPosition = 0;
    LONG m_rightPosition = 0;
    // Held by the first record version only.
    LONG m_motorTimeOut = 4000;
    // This and the three numbers below are loaded from an old record and not stored again, since
    // the current version has no place for them.
    LONG m_hysteresis = 1;
    LONG m_leftMotor = -1;
    LONG m_rightMotor = -1;
    LONG m_deviceNumber = -1;
    // Limits in steps for MoveMirrorPair and PositionToSteps; both are 0 until Initialize has run
    // through.
    LONG m_lowest = 0;
    LONG m_highest = 0;
    // 0.0 until Initialize sets it; the calibration code divides by it.
    double m_metresPerStep = 0.0;
    CSPCalibrationDataRecordArray m_records;
    CHadrel2SteadyClock m_steadyClock;
    // Points at the device's own clock from the start, so it can be used without a call to
    // SetClock.
    IHadrel2Clock* m_pClock = &m_steadyClock;
};
