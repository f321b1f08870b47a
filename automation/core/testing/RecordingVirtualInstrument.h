#pragma once
// An instrument for virtual scanner settings records in tests: every value it reports is a public
// field, and every write-back is logged by category, in order, with the values written.

#include "automation/core/VirtualScannerInstrument.h"
#include "automation/core/VirtualScannerSettings.h"

#include <functional>
#include <string>
#include <vector>

class CRecordingVirtualInstrument : public IVirtualScannerInstrument {
public:
    // Installs itself for the records; removes itself again when it goes.
    CRecordingVirtualInstrument() { CVirtualScannerSettings::SetInstrument(this); }
    ~CRecordingVirtualInstrument() override;

    LONG GetSystemType() const override { return systemType; }
    bool IsTriggerOutTimingSupported() const override { return triggerOutSupported; }
    LONG GetBeamSplitterChannelCount() const override { return beamSplitter ? channelCount : 0; }
    bool IsShutterPresent(EVirtualShutter) const override { return shuttersPresent; }
    bool IsShutterOpen(EVirtualShutter shutter) const override { return shutters[size_t(shutter)]; }
    LONG GetScanSpeed() const override { return speed; }
    void GetScanFormat(LONG& x, LONG& y) const override {
        x = formatX;
        y = formatY;
    }
    LONG GetZoom() const override { return zoom; }
    // Faster speeds allow less zoom.
    LONG GetMaxZoom(LONG atSpeed) const override { return atSpeed >= 800 ? 4 : 32; }
    LONG GetScanDirection() const override { return direction; }
    bool IsScanDirectionSettable() const override { return directionSettable; }
    bool IsBidirectionalSupported() const override { return bidirectional; }
    LONG GetPhase() const override { return phase; }
    bool GetBands(std::vector<SMultiBand>& out) const override;
    CDetectorConditionArray GetDetectors() const override { return detectors; }
    CDetectorListCounts GetDetectorListCounts() const override { return detectorListCounts; }
    std::vector<SWheel> GetFilterWheels() const override { return wheels; }
    SVirtualStageSettings GetStage() const override { return stage; }
    std::vector<SVirtualAOTF> GetAotfs() const override { return aotfs; }
    bool IsRoiScan() const override { return roiScan; }
    void CopyScanRois(CROIs&) const override {}
    bool HasBeamSplitter() const override { return beamSplitter; }
    LONG GetBeamSplitterDefaultValue() const override { return beamSplitterDefault; }
    bool GetSecondCrystal() const override { return secondCrystal; }
    bool AreAotfsReady() const override { return aotfsReady; }
    // The derived scan queries keep the values they were asked with and answer the fields below; the
    // possible format and speed are the ones asked about.
    LONG GetMaxChannels(const SVirtualScanValues& values) const override {
        return Asked(values, maxChannels);
    }
    bool IsBidirectionalPossible(const SVirtualScanValues& values) const override {
        return Asked(values, bidirectionalPossible);
    }
    bool IsFormatPossible(const SVirtualScanValues& values) const override {
        return Asked(values, formatPossible);
    }
    void GetPossibleFormats(const SVirtualScanValues& values,
                            std::vector<std::pair<LONG, LONG>>& formats) const override {
        formats.emplace_back(Asked(values, values.formatX), values.formatY);
    }
    void GetPossibleSpeeds(const SVirtualScanValues& values, std::vector<LONG>& speedCodes) const override {
        speedCodes.push_back(Asked(values, values.speed));
    }
    bool CanRoiScan() const override { return roiScanPossible; }

    void SetShutter(EVirtualShutter shutter, bool open) override;
    void SetScanSpeed(LONG value) override;
    void SetScanFormat(LONG x, LONG y) override;
    void SetZoom(LONG value) override;
    void SetBand(const SMultiBand& band) override;
    void ApplyDetector(const SDetectorCondition& detector, bool externalDynamics) override;
    void ApplyFilterWheel(const SWheel& wheel, bool forced) override;
    void SetScanDirection(LONG value) override;
    void SetPhase(LONG value) override;
    void ApplyRoiScan(bool on, const CROIs& rois) override;
    void ApplyAotf(const SVirtualAOTF& aotf) override;
    void ApplyBeamSplitterLine(const SLaserLineSetting& line) override;
    void SetSecondCrystal(bool on) override;
    void ApplyStage(const SVirtualStageSettings& value) override;
    void SetTriggerOutTiming(LONG cycle, LONG offset) override;

    // The categories written, in order, without repeats of the one before.
    std::vector<std::string> Categories() const;

    LONG systemType = 2;
    bool triggerOutSupported = true;
    bool shuttersPresent = true;
    std::array<bool, 5> shutters{};
    LONG speed = 400;
    LONG formatX = 512;
    LONG formatY = 512;
    LONG zoom = 1;
    LONG direction = 1;
    bool directionSettable = true;
    bool bidirectional = true;
    LONG phase = 0;
    bool spectrophotometer = false;
    std::vector<SMultiBand> bands;
    CDetectorConditionArray detectors;
    CDetectorListCounts detectorListCounts{};
    std::vector<SWheel> wheels;
    SVirtualStageSettings stage;
    std::vector<SVirtualAOTF> aotfs;
    bool roiScan = false;
    bool beamSplitter = false;
    LONG channelCount = 4;
    LONG beamSplitterDefault = 2000;
    bool secondCrystal = true;
    bool aotfsReady = true;
    LONG maxChannels = 2;
    bool bidirectionalPossible = true;
    bool formatPossible = true;
    bool roiScanPossible = true;
    // What the derived scan queries were asked with, in order.
    mutable std::vector<SVirtualScanValues> asked;

    // "category" or "category:value" per write.
    std::vector<std::string> log;
    // Called after each write with its log entry, while the write-back runs.
    std::function<void(const std::string&)> onWrite;

private:
    void Log(std::string entry);
    template <class T> T Asked(const SVirtualScanValues& values, T answer) const {
        asked.push_back(values);
        return answer;
    }
};
