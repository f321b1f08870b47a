#pragma once
// The first-generation Hadrel2 controller of the Lurvin 1000 scanner: one scan speed, one image format
// and no start-up sequence. It only connects its transport, and sends the scan start and the phase; the
// rest of the scan-control interface answers fixed values, and its sub-devices use only the command
// channel's exchange.

#include "drivers/scanhead/DrvHadrel2Controller.h"

class CDrvHadrel2ControllerV1
    : public CHadrel2ControllerDispatch<CDrvHadrel2Controller, IDrvHadrel2ControllerV1> {
    DECLARE_SERIAL(CDrvHadrel2ControllerV1)
public:
    static constexpr LONG kFormatX = 640;
    static constexpr LONG kFormatY = 512;

    CDrvHadrel2ControllerV1();
    ~CDrvHadrel2ControllerV1() override;

    // Device: connecting is the whole start-up; a failure disconnects, sets the error flag and is thrown on.
    void Initialize() override;
    void DeInitialize() override;
    void OnLinkChanged() override;
    CString GetRevision() const override { return CString(); }
    void TriggerInputLoop() override {}
    // Version 3; reads 0 to 2, the older layouts.
    void Serialize(CArchive& archive) override;

    // IDrvScanCtrlDevice.
    void StartScan() override;
    void SetChannels(LONG /*channels*/) override { CheckInitialized(false); }
    void SetFormat(LONG /*pixelsPerLine*/, LONG /*lines*/) override { CheckInitialized(false); }
    LONG GetFormat(LONG& pixelsPerLine, LONG& lines) override;
    void GetPossibleFormats(CScanFormatList& list, LONG speed, LONG channels, LONG bitsPerSample,
                            LONG direction) override;
    LONG GetStandardFormats(CScanFormatList& list) override;
    LONG LimitLinesPerTransfer(LONG /*pixelsPerLine*/, LONG& lines, LONG /*bitsPerSample*/,
                               LONG /*channels*/) override {
        lines = kFormatY;
        return lines;
    }
    LONG GetLineFactor() override { return 1; }
    LONG GetYLength() override { return 792; }
    bool HasFormatList() override { return false; }
    bool IsLineCountEditable() override { return false; }
    bool IsPixelCountEditable() override { return false; }
    LONG GetFormatStep() override { return 0; }
    bool HasSpeedList() override { return false; }
    void SetScanDirection(LONG direction) override { m_directionX = direction; }
    LONG GetScanDirection() override { return m_directionX; }
    bool IsBidirectionalPossible(LONG, LONG, LONG, LONG) override { return true; }
    bool IsFormatPossible(LONG, LONG) override { return true; }
    void PresetScanDirection(LONG) override {}
    void SetScanDirectionY(LONG) override {}
    LONG GetScanDirectionY() override { return 1; }
    bool UsesPhaseY() override { return false; }
    LONG GetFirstSpeedIndex() override { return 0; }
    LONG GetLastSpeedIndex() override { return LONG(m_speeds.size()) - 1; }
    void SetSpeed(LONG speed) override;
    CString GetSpeedName(LONG index) override;
    LONG GetSpeedScanSpeedCode(LONG index) override;
    LONG GetSpeedId(LONG index) override;
    double GetSpeedValueAt(LONG index) override;
    void GetPossibleFormatsForSize(CDiscreteSpeedArray& speeds, LONG, LONG, LONG, LONG, LONG) override {
        speeds = m_speeds;
    }
    void GetDiscreteSpeeds(CDiscreteSpeedArray& speeds) override { speeds = m_speeds; }
    // In hexadecimal both ways.
    void SetPhase(LONG phase) override;
    LONG GetPhase() override;
    void SetPhaseY(LONG) override {}
    LONG GetPhaseY() override { return 0; }
    void GetAxisFormatLimits(LONG, LONG&, LONG&) override {}
    bool IsAxisFormatLimited() override { return false; }
    bool LoadPhaseTable(CPhaseArray*) override { return false; }
    void SetPhaseTable(CPhaseArray*) override {}
    void SetPhaseCorrectionMode(bool) override {}
    bool SaveControllerFlash() override { return false; }
    // The actuator's own limit at every speed.
    LONG GetMaxActuatorGain(CScanActuator* actuator, LONG speed) override;
    // The data-rate checks always pass; the one for the current format only while initialised.
    LONG GetMaxChannels(LONG, LONG, LONG, LONG, LONG) override { return 1; }
    LONG GetMaxChannelsNow(LONG bitsPerSample, LONG direction) override {
        return IsInitialized() ? GetMaxChannels(kFormatX, kFormatY, m_currentSpeed, bitsPerSample, direction)
                               : 0;
    }
    bool HasLineTrigger() override { return false; }
    void ArmTrigger(bool, LONG) override {}
    bool IsTriggerArmed() override { return false; }
    LONG GetTriggerInput(LONG) override { return 0; }
    void GetInputTriggerQualifiers(CTriggerQualifierList&) override {}
    LONG SetOutputTrigger(LONG, bool) override { return 0; }
    void GetOutputTriggerQualifiers(CTriggerQualifierList&) override {}
    void SetAotfTriggerOut(LONG, bool, bool) override {}
    void SetAotfTriggerMask(LONG) override {}
    bool HasTriggerFirst() override { return false; }
    void SetTriggerFirst(LONG, LONG) override {}
    LONG ReadFcsTrigger() override { return 0; }
    bool HasRealtimePeriod() override { return false; }
    LONG GetRealtimePeriodMin() override { return 0; }
    LONG GetRealtimePeriodLow() override { return 0; }
    LONG GetMaxRealtimePeriod() override { return 0; }
    void SetRealtimePeriod(LONG) override {}
    LONG GetRealtimePeriod() override { return 0; }
    void SendRealtimePeriod() override {}
    double RealtimePeriodToSeconds(LONG) override { return 0.0; }
    LONG SecondsToRealtimePeriod(double) override { return 0; }
    void SetStandMode() override {}
    void SetAutoMode(LONG) override {}
    bool HasAutoMode() override { return false; }
    bool IsInterlockActive() override { return false; }
    void EnableBeamParking() override {}
    double GetChaserLeadPercent() override { return 0.0; }

    // IDrvHadrel2CtrlV1: the generation has only the exchange.
    void SetCalibPointLinear(LONG, LONG, LONG, double) override {}
    void GetCalibPointLinear(LONG, LONG, LONG&, double&) override {}
    void SetCalibPointSP(LONG, LONG, LONG, LONG, LONG) override {}
    void GetCalibPointSP(LONG, LONG, LONG&, LONG&, LONG&) override {}
    void SetCalibPointSlot(LONG, LONG, LONG) override {}
    void GetCalibPointSlot(LONG, LONG, LONG&) override {}
    void SetChannelCommandLock(bool) override {}
    void SetAuxiliaryWord(LONG) override {}
    bool SaveToFlash() override { return false; }
    bool Burn0() override { return false; }
    bool Burn2() override { return false; }
    void SaveAotfCrystalCalibration() override {}
    void LoadAotfCrystalCalibration() override {}
    LONG ImportFlashData(const CString&, CString&) override { return 0; }
    void ExportFlashData(std::ostream&, CString*, const CString&) override {}
    bool GetXBlanking(LONG[7], LONG&) override { return false; }
    void WriteXBlanking(const LONG*, LONG, LONG) override {}
    void SendAotfBlanking() override {}
    void SetBlankingShiftOff(bool) override {}
    void WaitMotorsIdle() override {}
    void SetScanHeadKind(LONG) override {}
    LONG GetScanHeadKind() override { return 0; }
    double GetPixelAspect(bool) override { return 1.0; }
    LONG GetClock() override { return 0; }

private:
    const CDiscreteSpeed* SpeedAt(LONG index) const;
};
