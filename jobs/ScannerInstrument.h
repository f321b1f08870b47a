#pragma once
// The live instrument as the virtual settings records read and write it: the scan settings of the
// program's scan engine, the logical devices of the hardware tree and the beam-splitter interface.

#include "automation/core/VirtualScannerInstrument.h"

class CScanSettingsResponder;

class CScannerInstrument : public IVirtualScannerInstrument {
public:
    explicit CScannerInstrument(CScanSettingsResponder& responder) : m_responder(responder) {}

    LONG GetSystemType() const override;
    // The scan settings offer no timing of the trigger output.
    bool IsTriggerOutTimingSupported() const override { return false; }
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
    std::vector<SWheel> GetFilterWheels() const override;
    // The stage is not yet reached from here: it reads as absent, so that apply never moves it.
    SVirtualStageSettings GetStage() const override { return {}; }
    std::vector<SVirtualAOTF> GetAotfs() const override;
    bool IsRoiScan() const override;
    void CopyScanRois(CROIs& target) const override;
    bool HasBeamSplitter() const override;
    LONG GetBeamSplitterDefaultValue() const override;
    bool GetSecondCrystal() const override;
    bool AreAotfsReady() const override;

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
    void ApplyAotf(const SVirtualAOTF& aotf) override;
    void ApplyBeamSplitterLine(const SLaserLineSetting& line) override;
    void SetSecondCrystal(bool on) override;
    void ApplyStage(const SVirtualStageSettings&) override {}
    void SetTriggerOutTiming(LONG, LONG) override {}

private:
    CScanSettingsResponder& m_responder;
};
