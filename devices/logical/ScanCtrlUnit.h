#pragma once
// The logical device of the scan-head controller: speed, X and Y phase with their operator scales, the
// phase-correction table, the detection channels below it and the laser-monitor photodiode. Most
// operations check the initialisation and pass on to the linked driver's IDrvScanCtrlDevice; the unit
// adds range checks, conversions, its part of the instrument parameter setting and the TM_HW_Speed,
// TM_HW_Phase, TM_HW_PhaseY and TM_HW_LaserDiode messages.

#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DrvScanCtrlDevice.h"
#include "devices/logical/PhaseArray.h"
#include "foundation/LSubscriptive.h"

#include <memory>
#include <utility>

class CPhotoDiode;
class CSpectrophotometer;

// Without fields: a subscriber re-reads the unit.
class TM_HW_Speed : public CLSubscriptive {};
class TM_HW_Phase : public CLSubscriptive {};
class TM_HW_PhaseY : public CLSubscriptive {};
class TM_HW_LaserDiode : public CLSubscriptive {};

class CScanCtrlUnit : public CLogicalDeviceDispatch<CLogicalDevice, IScanCtrlUnit> {
    DECLARE_SERIAL(CScanCtrlUnit)
    IDrvScanCtrlDevice* CheckedDriver() const;
    // The driver operation after the initialisation check.
    template <auto Operation, class... Args> decltype(auto) Forward(Args&&... args) const {
        return (CheckedDriver()->*Operation)(std::forward<Args>(args)...);
    }

public:
    static constexpr LONG kStateBase = 9;

    CScanCtrlUnit();
    ~CScanCtrlUnit() override;

    // The linked driver as the capability; null without one.
    IDrvScanCtrlDevice* GetScanCtrlDriver() const { return GetDriverCapability<IDrvScanCtrlDevice>(); }

    // Pass-through operations, each after the initialisation check.
    void StartScan() { Forward<&IDrvScanCtrlDevice::StartScan>(); }
    void StopScan() { Forward<&IDrvScanCtrlDevice::StopScan>(); }
    LONG GetFormat(LONG& pixelsPerLine, LONG& lines) const {
        return Forward<&IDrvScanCtrlDevice::GetFormat>(pixelsPerLine, lines);
    }
    void SetFormat(LONG pixelsPerLine, LONG lines) {
        Forward<&IDrvScanCtrlDevice::SetFormat>(pixelsPerLine, lines);
    }
    LONG GetScanDirection() const { return Forward<&IDrvScanCtrlDevice::GetScanDirection>(); }
    void SetScanDirection(LONG direction) { Forward<&IDrvScanCtrlDevice::SetScanDirection>(direction); }
    double GetSpeedValueMin() const { return Forward<&IDrvScanCtrlDevice::GetSpeedValueMin>(); }
    double GetSpeedValueMax() const { return Forward<&IDrvScanCtrlDevice::GetSpeedValueMax>(); }
    LONG GetSpeedCodeMin() const { return Forward<&IDrvScanCtrlDevice::GetSpeedCodeMin>(); }
    LONG GetSpeedCodeMax() const { return Forward<&IDrvScanCtrlDevice::GetSpeedCodeMax>(); }
    LONG GetSpeed() const { return Forward<&IDrvScanCtrlDevice::GetSpeed>(); }
    void GetDiscreteSpeeds(CDiscreteSpeedArray& speeds) const {
        Forward<&IDrvScanCtrlDevice::GetDiscreteSpeeds>(speeds);
    }
    CString GetSpeedUnit() const { return Forward<&IDrvScanCtrlDevice::GetSpeedUnit>(); }
    LONG GetPhase() const { return Forward<&IDrvScanCtrlDevice::GetPhase>(); }
    LONG GetPhaseY() const { return Forward<&IDrvScanCtrlDevice::GetPhaseY>(); }
    double GetChaserLeadPercent() const { return Forward<&IDrvScanCtrlDevice::GetChaserLeadPercent>(); }

    // The rest of the controller's operations, each after the initialisation check.
    void TriggerScan() { Forward<&IDrvScanCtrlDevice::TriggerScan>(); }
    void SetScanCount(LONG count) { Forward<&IDrvScanCtrlDevice::SetScanCount>(count); }
    double GetTimerPeriod() const { return Forward<&IDrvScanCtrlDevice::GetTimerPeriod>(); }
    void StartTimer(LONG a, LONG b) { Forward<&IDrvScanCtrlDevice::StartTimer>(a, b); }
    void StopTimer() { Forward<&IDrvScanCtrlDevice::StopTimer>(); }
    void CheckImageDataLost() { Forward<&IDrvScanCtrlDevice::CheckImageDataLost>(); }
    bool SupportsTimerScan() const { return Forward<&IDrvScanCtrlDevice::SupportsTimerScan>(); }
    LONG LimitLinesPerTransfer(LONG pixelsPerLine, LONG& lines, LONG bitsPerSample, LONG channels) {
        return Forward<&IDrvScanCtrlDevice::LimitLinesPerTransfer>(pixelsPerLine, lines, bitsPerSample,
                                                                   channels);
    }
    LONG GetLineFactor() const { return Forward<&IDrvScanCtrlDevice::GetLineFactor>(); }
    LONG GetYLength() const { return Forward<&IDrvScanCtrlDevice::GetYLength>(); }
    bool HasFormatList() const { return Forward<&IDrvScanCtrlDevice::HasFormatList>(); }
    bool IsLineCountEditable() const { return Forward<&IDrvScanCtrlDevice::IsLineCountEditable>(); }
    bool IsPixelCountEditable() const { return Forward<&IDrvScanCtrlDevice::IsPixelCountEditable>(); }
    LONG GetFormatStep() const { return Forward<&IDrvScanCtrlDevice::GetFormatStep>(); }
    bool HasSpeedList() const { return Forward<&IDrvScanCtrlDevice::HasSpeedList>(); }
    void PresetScanDirection(LONG direction) { Forward<&IDrvScanCtrlDevice::PresetScanDirection>(direction); }
    void SetScanDirectionY(LONG direction) { Forward<&IDrvScanCtrlDevice::SetScanDirectionY>(direction); }
    bool UsesPhaseY() const { return Forward<&IDrvScanCtrlDevice::UsesPhaseY>(); }
    void SetPhaseCorrectionMode(bool on) { Forward<&IDrvScanCtrlDevice::SetPhaseCorrectionMode>(on); }
    void GetPossibleFormats(CScanFormatList& list, LONG speedCode, LONG channelCount, LONG bitsPerSample,
                            LONG scanDirection) const {
        Forward<&IDrvScanCtrlDevice::GetPossibleFormats>(list, speedCode, channelCount, bitsPerSample,
                                                         scanDirection);
    }
    void GetPossibleFormatsForSize(CDiscreteSpeedArray& speeds, LONG x, LONG y, LONG channelCount,
                                   LONG bitsPerSample, LONG scanDirection) const {
        Forward<&IDrvScanCtrlDevice::GetPossibleFormatsForSize>(speeds, x, y, channelCount, bitsPerSample,
                                                                scanDirection);
    }
    // At the current speed (or format) and the channels of the detection units.
    void GetPossibleFormats(CScanFormatList& list, LONG bitsPerSample, LONG scanDirection) const;
    void GetPossibleFormatsForSize(CDiscreteSpeedArray& speeds, LONG bitsPerSample, LONG scanDirection) const;
    void GetAxisFormatLimits(LONG speedCode, LONG& a, LONG& b) const {
        Forward<&IDrvScanCtrlDevice::GetAxisFormatLimits>(speedCode, a, b);
    }
    bool IsAxisFormatLimited() const { return Forward<&IDrvScanCtrlDevice::IsAxisFormatLimited>(); }
    LONG GetStatusCode() const { return Forward<&IDrvScanCtrlDevice::GetStatusCode>(); }
    double GetInternalMagnification() const {
        return Forward<&IDrvScanCtrlDevice::GetInternalMagnification>();
    }
    bool HasLineTrigger() const { return Forward<&IDrvScanCtrlDevice::HasLineTrigger>(); }
    void GetOutputTriggerQualifiers(CTriggerQualifierList& list) const {
        Forward<&IDrvScanCtrlDevice::GetOutputTriggerQualifiers>(list);
    }
    void SetAotfTriggerOut(LONG qualifier, bool on, bool send) {
        Forward<&IDrvScanCtrlDevice::SetAotfTriggerOut>(qualifier, on, send);
    }
    void SetAotfTriggerMask(LONG mask) { Forward<&IDrvScanCtrlDevice::SetAotfTriggerMask>(mask); }
    bool HasTriggerFirst() const { return Forward<&IDrvScanCtrlDevice::HasTriggerFirst>(); }
    void SetTriggerFirst(LONG a, LONG b) { Forward<&IDrvScanCtrlDevice::SetTriggerFirst>(a, b); }
    LONG ReadFcsTrigger() { return Forward<&IDrvScanCtrlDevice::ReadFcsTrigger>(); }
    // Whether the controller has the FCS trigger input (its trigger-first operations work).
    bool HasFcsTrigger() const { return HasTriggerFirst(); }
    // Enables or disables one trigger-input line (0 to 3) for the FCS trigger.
    void SetTriggerInputLine(LONG line, bool on) { SetOutputTrigger(line, on); }
    void ArmTrigger(bool arm, LONG value) { Forward<&IDrvScanCtrlDevice::ArmTrigger>(arm, value); }
    bool IsTriggerArmed() const { return Forward<&IDrvScanCtrlDevice::IsTriggerArmed>(); }
    LONG GetTriggerInput(LONG qualifier) const {
        return Forward<&IDrvScanCtrlDevice::GetTriggerInput>(qualifier);
    }
    void GetInputTriggerQualifiers(CTriggerQualifierList& list) const {
        Forward<&IDrvScanCtrlDevice::GetInputTriggerQualifiers>(list);
    }
    LONG SetOutputTrigger(LONG qualifier, bool on) {
        return Forward<&IDrvScanCtrlDevice::SetOutputTrigger>(qualifier, on);
    }
    LONG GetOutputTriggerCount() const;
    LONG GetInputTriggerCount() const;
    bool HasRealtimePeriod() const { return Forward<&IDrvScanCtrlDevice::HasRealtimePeriod>(); }
    LONG GetMaxRealtimePeriod() const { return Forward<&IDrvScanCtrlDevice::GetMaxRealtimePeriod>(); }
    void SetRealtimePeriod(LONG period) { Forward<&IDrvScanCtrlDevice::SetRealtimePeriod>(period); }
    void SendRealtimePeriod() { Forward<&IDrvScanCtrlDevice::SendRealtimePeriod>(); }
    double RealtimePeriodToSeconds(LONG period) const {
        return Forward<&IDrvScanCtrlDevice::RealtimePeriodToSeconds>(period);
    }
    LONG SecondsToRealtimePeriod(double seconds) const {
        return Forward<&IDrvScanCtrlDevice::SecondsToRealtimePeriod>(seconds);
    }
    bool IsLargeStorageB() const { return Forward<&IDrvScanCtrlDevice::IsLargeStorageB>(); }
    bool IsExtendedStorage() const { return Forward<&IDrvScanCtrlDevice::IsExtendedStorage>(); }
    void SetStandMode() { Forward<&IDrvScanCtrlDevice::SetStandMode>(); }
    void SetAutoMode(LONG mode) { Forward<&IDrvScanCtrlDevice::SetAutoMode>(mode); }
    bool HasAutoMode() const { return Forward<&IDrvScanCtrlDevice::HasAutoMode>(); }
    bool IsInterlockActive() const { return Forward<&IDrvScanCtrlDevice::IsInterlockActive>(); }
    void EnableBeamParking() { Forward<&IDrvScanCtrlDevice::EnableBeamParking>(); }
    // 0 without a driver; no initialisation check.
    LONG GetMaxActuatorGain(CScanActuator* actuator, LONG speedCode) const;
    LONG GetMaxChannels(LONG pixelsPerLine, LONG lines, LONG speedCode, LONG bitsPerSample,
                        LONG scanDirection) const;

    void SetChannels();
    bool IsFormatPossible(LONG pixelsPerLine) const;
    bool IsBidirectionalPossible(LONG bitsPerSample, LONG channelCount, LONG pixelsPerLine,
                                 LONG speedCode) const;
    void SetCalibrationMode(bool on);
    bool IsCalibrationMode() const { return m_calibrationMode; }
    // Without the initialisation check.
    void ReadPhaseDevMin();
    void ReadPhaseDevMax();
    void ReadPhaseYDevMin();
    void ReadPhaseYDevMax();
    bool LoadPhaseTable();
    bool SaveControllerFlash();
    // The calibrations' names of the steps above: the controller's calibration mode, the phase table
    // sent to the controller, and the calibration kept permanently.
    void SetXBlankingCalibration(bool on) { SetCalibrationMode(on); }
    bool ApplyPhaseTable() { return LoadPhaseTable(); }
    bool SaveCalibration() { return SaveControllerFlash(); }
    // The scan format the controller uses at the speed, in place of x and y; both kept when it has none.
    void GetScanFormatForSpeed(LONG speedCode, LONG& x, LONG& y) const;
    // Writes the calibration of every initialised scan-head controller into the file (replaced), or,
    // without such a controller, that of the micro-controllers; true when one was written.
    bool ExportControllerCalibration(const CString& fileName, const CString& header);
    // 0 without a driver; no initialisation check.
    LONG GetMaxChannelsNow(LONG bitsPerSample, LONG scanDirection) const;

    // Sends only a new code, or any code in calibration mode.
    void SetSpeed(LONG code, bool publish);
    bool IsSpeedCodeInRange(LONG code) const;
    bool IsSpeedValueInRange(double value) const;
    double SpeedCodeToValue(LONG code) const;
    // Lines per second at a speed code; a code outside the controller's range is its range error.
    double GetLineFrequency(LONG code) const { return SpeedCodeToValue(code); }
    // The seconds of one line at the current speed; false, and 0, without a driver or a frequency.
    bool GetLinePeriod(double& seconds) const;
    LONG SpeedValueToCode(double value) const;

    // Both send even an unchanged value.
    void SetPhase(LONG phase, bool publish);
    void SetPhaseY(LONG phase, bool publish);
    double PhaseToDisplay(LONG phase) const;
    LONG DisplayToPhase(double value) const;
    double PhaseYToDisplay(LONG phase) const;
    LONG DisplayToPhaseY(double value) const;
    double GetPhaseMin() const { return m_phaseMin; }
    double GetPhaseMax() const { return m_phaseMax; }
    LONG GetPhaseDevMin() const { return m_phaseDevMin; }
    LONG GetPhaseDevMax() const { return m_phaseDevMax; }
    LONG GetPhaseYDevMin() const { return m_phaseYDevMin; }
    LONG GetPhaseYDevMax() const { return m_phaseYDevMax; }
    // The y phase is shown in device-independent units, like the x phase's range.
    CString GetPhaseYUnit() const { return CString(); }
    LONG GetPhaseRangeSize() const { return m_phaseDevMax - m_phaseDevMin + 1; }
    LONG GetPhaseYRangeSize() const { return m_phaseYDevMax - m_phaseYDevMin + 1; }
    bool IsPhaseInRange(LONG phase) const { return IsInRange(phase, m_phaseDevMin, m_phaseDevMax); }
    bool IsPhaseYInRange(LONG phase) const { return IsInRange(phase, m_phaseYDevMin, m_phaseYDevMax); }
    bool IsPhaseDisplayInRange(double value) const { return IsInRange(value, m_phaseMin, m_phaseMax); }
    bool IsPhaseYDisplayInRange(double value) const { return IsInRange(value, m_phaseYMin, m_phaseYMax); }
    LONG GetCorrectedPhase(LONG speedCode, double zoom) const;
    void SetPhaseCorrectionPoint(LONG speed, double zoom, LONG phase);
    void CreatePhaseTable(LONG speedCount, LONG zoomCount);
    CPhaseArray& GetPhaseTable() { return *m_phaseTable; }
    bool IsPhaseRangeOnDriver() const { return m_phaseRangeOnDriver; }
    // An ESystemType value; -1 until the driver told it.
    LONG GetSystemType() const { return m_systemType; }

    // The OR of the channel masks of the detection units below the unit.
    LONG GetChannelMask() const;
    // One bit per detection unit with a channel mask: channel n is bit n - 1, the transmission channel
    // follows the channels 1 to 10, and 1000 to 1003 follow that; other channel numbers give no bit.
    LONG GetChannelBits() const;
    static LONG GetChannelCount(LONG mask);

    // The first child that is a spectrophotometer, kept while the unit stays initialised.
    CSpectrophotometer* GetSpectrophotometer() const;

    // -1, 0.0 and nothing without a photodiode.
    LONG GetLaserDiodeValue() const;
    double GetLaserDiodeReal(LONG raw) const;
    CString GetLaserDiodeUnit() const { return L"%"; }
    void PublishLaserDiode();

    bool IsInitialized() const override;
    // Refuses a missing driver with 0x20002008; hands the phase range to the driver once and reads it
    // back ever after; takes the system type into the first hardware-tree folder.
    void Initialize() override;
    // Also de-initialises the micro-controllers; errors are caught.
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // "Speed", "Phase" and "Y-Phase".
    void SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    // Under "Speed, Phase" only; true when the direction or a phase changed.
    bool LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    void GetPhysicalDeviceChoices(VARIANT* choices) override;
    // Version 4 written; 0 to 4 read.
    void Serialize(CArchive& archive) override;

    // IScanCtrlUnit.
    HRESULT get_PhaseMin(double* value) override;
    HRESULT put_PhaseMin(double value) override;
    HRESULT get_PhaseMax(double* value) override;
    HRESULT put_PhaseMax(double value) override;
    HRESULT get_PhaseMin_Unit(BSTR* unit) override;
    HRESULT get_PhaseMax_Unit(BSTR* unit) override;
    HRESULT get_PhaseCalibrationState(LONG* state) override;
    HRESULT get_PhaseCalibrationState_Choices(VARIANT* choices) override;

private:
    [[noreturn]] void ThrowEmptyRange(const wchar_t* quantity) const;
    // The linear maps between the controller's phase units and the operator's scale.
    double ToDisplay(LONG phase, LONG devMin, LONG devMax, double min, double max, const wchar_t* name) const;
    LONG FromDisplay(double value, LONG devMin, LONG devMax, double min, double max,
                     const wchar_t* name) const;
    void InitializeSteps(CPhysicalDevice& driver);
    template <class T> HRESULT GetValue(T* value, T stored);
    HRESULT GetEmptyUnit(BSTR* unit);

    LONG m_phaseDevMin = 0;
    LONG m_phaseDevMax = 4095;
    double m_phaseMin = -100.0;
    double m_phaseMax = 100.0;
    LONG m_phaseYDevMin = 0;
    LONG m_phaseYDevMax = 4095;
    double m_phaseYMin = 0.0;
    double m_phaseYMax = 100.0;
    bool m_calibrationMode = false;
    std::unique_ptr<CPhaseArray> m_phaseTable;
    CPhotoDiode* m_photoDiode = nullptr;
    mutable CSpectrophotometer* m_spectrophotometer = nullptr;
    LONG m_systemType = -1;
    bool m_phaseRangeOnDriver = false;
};
