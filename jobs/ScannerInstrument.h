#pragma once
// The live instrument as the virtual settings records read and write it: the scan settings of the
// program's scan engine, the logical devices of the hardware tree and the beam-splitter interface.

#include "automation/core/VirtualScannerInstrument.h"

class CScanSettingsResponder;

class CScannerInstrument : public IVirtualScannerInstrument {
public:
    explicit CScannerInstrument(CScanSettingsResponder& responder) : m_responder(responder) {}

    LONG GetSystemType() const override;
    // The trigger output's timing is the scan settings' trigger-out pair for the next scan, which the
    // controller takes when it supports AOTF trigger masks.
    bool IsTriggerOutTimingSupported() const override;
    LONG GetBeamSplitterChannelCount() const override;

    bool IsShutterPresent(EVirtualShutter shutter) const override;
    bool IsShutterOpen(EVirtualShutter shutter) const override;
    // The scan control unit's speed code; 0 without a unit.
    LONG GetScanSpeed() const override;
    void GetScanFormat(LONG& x, LONG& y) const override;
    LONG GetZoom() const override;
    LONG GetMaxZoom(LONG speed) const override;
    LONG GetScanDirection() const override;
    // With a scan control unit.
    bool IsScanDirectionSettable() const override;
    bool IsBidirectionalSupported() const override;
    LONG GetPhase() const override;
    bool GetBands(std::vector<SMultiBand>& bands) const override;
    CDetectorConditionArray GetDetectors() const override;
    CDetectorListCounts GetDetectorListCounts() const override;
    std::vector<SWheel> GetFilterWheels() const override;
    // The stand's stage when it reports itself initialised; its position is also the reference.
    SVirtualStageSettings GetStage() const override;
    std::vector<SVirtualAOTF> GetAotfs() const override;
    bool IsRoiScan() const override;
    void CopyScanRois(CROIs& target) const override;
    bool HasBeamSplitter() const override;
    LONG GetBeamSplitterDefaultValue() const override;
    bool GetSecondCrystal() const override;
    bool AreAotfsReady() const override;
    LONG GetMaxChannels(const SVirtualScanValues& values) const override;
    bool IsBidirectionalPossible(const SVirtualScanValues& values) const override;
    bool IsFormatPossible(const SVirtualScanValues& values) const override;
    void GetPossibleFormats(const SVirtualScanValues& values,
                            std::vector<std::pair<LONG, LONG>>& formats) const override;
    void GetPossibleSpeeds(const SVirtualScanValues& values, std::vector<LONG>& speedCodes) const override;
    bool CanRoiScan() const override;

    void SetShutter(EVirtualShutter shutter, bool open) override;
    void SetScanSpeed(LONG speed) override;
    void SetScanFormat(LONG x, LONG y) override;
    void SetZoom(LONG zoom) override;
    void SetBand(const SMultiBand& band) override;
    void ApplyDetector(const SDetectorCondition& detector, bool externalDynamics) override;
    void ApplyFilterWheel(const SWheel& wheel, bool forced) override;
    void SetScanDirection(LONG direction) override;
    void SetPhase(LONG phase) override;
    void ApplyRoiScan(bool on, const CROIs& rois) override;
    // The table through the sequential AOTF change, then the output on or off.
    void ApplyAotf(const SVirtualAOTF& aotf) override;
    void ApplyBeamSplitterLine(const SLaserLineSetting& line) override;
    void SetSecondCrystal(bool on) override;
    // Only a stage that exists and reports itself initialised: speed, the joystick when it has one, then
    // the move.
    void ApplyStage(const SVirtualStageSettings& stage) override;
    void SetTriggerOutTiming(LONG cycle, LONG offset) override;

private:
    CScanSettingsResponder& m_responder;
};
