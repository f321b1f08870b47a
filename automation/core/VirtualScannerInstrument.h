#pragma once
// What a virtual scanner settings record reads of the live instrument and writes back to it. The
// record sits below the scan engine, so it reaches the instrument only through this face; the scanner
// model installs the one implementation when it initialises and removes it when it de-initialises.

#include "automation/core/DetectorListCounts.h"
#include "automation/core/VirtualStageSettings.h"
#include "jobs/core/ConditionLists.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <utility>
#include <vector>

class CROIs;

// One AOTF's laser lines as a record keeps them; the beam splitter has none of its own.
struct SVirtualAOTF {
    // 10 visible, 20 UV, 40 visible and UV, 50 MP, 70 chaser visible, 80 chaser UV.
    LONG Kind = 0;
    CLaserLineSettingArray Lines;
    bool Enabled = false;
    bool Changed = false;
};

// One filter wheel: its slot, or for a wheel set by wavelength its spectral position.
struct SWheel {
    LONG Kind = 0;
    LONG Position = 0;
    LONG Spectrum = 0;
    std::vector<CString> SlotNames;
    bool SpectrumMode = false;
    bool PositionChanged = false;
    bool SpectrumChanged = false;
};

// A spectrophotometer unit's band, by the unit's number (the detection channel it serves).
struct SMultiBand {
    LONG Unit = 0;
    double Begin = 0.0;
    double End = 0.0;
};

enum class EVirtualShutter { UV, Visible, MP, ChaserUV, ChaserVisible };

// A record's own values that its derived scan queries put to the scan control unit, which adds the
// scan settings' bits per sample.
struct SVirtualScanValues {
    LONG formatX = 512;
    LONG formatY = 512;
    LONG speed = 400;
    LONG direction = 1;
    LONG activeDetectors = 0;
    bool operator==(const SVirtualScanValues&) const = default;
};

class IVirtualScannerInstrument {
public:
    virtual ~IVirtualScannerInstrument() = default;

    // Read once by a new record: the scan control unit's system type (-1 without one), whether the
    // trigger output's timing can be set, the beam splitter's channel count (0 without one).
    virtual LONG GetSystemType() const = 0;
    virtual bool IsTriggerOutTimingSupported() const = 0;
    virtual LONG GetBeamSplitterChannelCount() const = 0;

    virtual bool IsShutterPresent(EVirtualShutter shutter) const = 0;
    virtual bool IsShutterOpen(EVirtualShutter shutter) const = 0;
    virtual LONG GetScanSpeed() const = 0;
    virtual void GetScanFormat(LONG& x, LONG& y) const = 0;
    virtual LONG GetZoom() const = 0;
    // The largest zoom the given speed allows.
    virtual LONG GetMaxZoom(LONG speed) const = 0;
    virtual LONG GetScanDirection() const = 0;
    virtual bool IsScanDirectionSettable() const = 0;
    virtual bool IsBidirectionalSupported() const = 0;
    virtual LONG GetPhase() const = 0;
    // False, the list untouched, without a spectrophotometer.
    virtual bool GetBands(std::vector<SMultiBand>& bands) const = 0;
    // One condition per detection unit, ordered by channel.
    virtual CDetectorConditionArray GetDetectors() const = 0;
    virtual CDetectorListCounts GetDetectorListCounts() const = 0;
    // Every filter wheel with the names of its slots.
    virtual std::vector<SWheel> GetFilterWheels() const = 0;
    // present is false without an initialised stage; the points are the scan settings'.
    virtual SVirtualStageSettings GetStage() const = 0;
    // Every AOTF except the beam splitter; the visible AOTF's lines carry the beam splitter's values.
    virtual std::vector<SVirtualAOTF> GetAotfs() const = 0;
    virtual bool IsRoiScan() const = 0;
    // Appends copies of the scan's ROIs.
    virtual void CopyScanRois(CROIs& target) const = 0;
    virtual bool HasBeamSplitter() const = 0;
    // What a line newly given a beam-splitter channel starts with.
    virtual LONG GetBeamSplitterDefaultValue() const = 0;
    virtual bool GetSecondCrystal() const = 0;
    // Every AOTF besides the beam splitter reports itself ready; false when there is none.
    virtual bool AreAotfsReady() const = 0;

    // The scan control unit's answers for given values, as it gives them for the live ones; without a
    // scan control unit 0, false or nothing.
    virtual LONG GetMaxChannels(const SVirtualScanValues& values) const = 0;
    virtual bool IsBidirectionalPossible(const SVirtualScanValues& values) const = 0;
    virtual bool IsFormatPossible(const SVirtualScanValues& values) const = 0;
    // The formats possible at the values' speed, and the codes of the speeds possible for their format.
    virtual void GetPossibleFormats(const SVirtualScanValues& values,
                                    std::vector<std::pair<LONG, LONG>>& formats) const = 0;
    virtual void GetPossibleSpeeds(const SVirtualScanValues& values, std::vector<LONG>& speedCodes) const = 0;
    // The scan settings can scan ROIs now.
    virtual bool CanRoiScan() const = 0;

    // Writing back. Devices that are missing are skipped; device errors pass to the caller.
    virtual void SetShutter(EVirtualShutter shutter, bool open) = 0;
    virtual void SetScanSpeed(LONG speed) = 0;
    virtual void SetScanFormat(LONG x, LONG y) = 0;
    virtual void SetZoom(LONG zoom) = 0;
    virtual void SetBand(const SMultiBand& band) = 0;
    // externalDynamics: the system's detectors have them (types 1 and 3).
    virtual void ApplyDetector(const SDetectorCondition& detector, bool externalDynamics) = 0;
    // forced moves the wheel whether or not its values changed.
    virtual void ApplyFilterWheel(const SWheel& wheel, bool forced) = 0;
    virtual void SetScanDirection(LONG direction) = 0;
    virtual void SetPhase(LONG phase) = 0;
    virtual void ApplyRoiScan(bool on, const CROIs& rois) = 0;
    virtual void ApplyAotf(const SVirtualAOTF& aotf) = 0;
    // The line's value and double mode, and its ROI value when that is at least 0.
    virtual void ApplyBeamSplitterLine(const SLaserLineSetting& line) = 0;
    virtual void SetSecondCrystal(bool on) = 0;
    virtual void ApplyStage(const SVirtualStageSettings& stage) = 0;
    virtual void SetTriggerOutTiming(LONG cycle, LONG offset) = 0;
};
