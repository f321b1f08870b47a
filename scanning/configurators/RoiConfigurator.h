#pragma once
// ROI scanning: the lasers are on only inside the regions of interest of the scan field. Each ROI says
// in its laser-line attachments which lines are on inside it; the configurator programs these states
// raster line by raster line, as horizontal segments, into the AOTF drivers, reprograms them whenever
// format, speed, direction, ROIs or beam-splitter lines change, keeps the laser intensities from before
// ROI scanning to restore them after it, and writes the per-ROI line states into scanner settings.
// Programming never runs during a scan: it is deferred until the engine's next ProgramPendingRois.

#include "devices/logical/Aotf.h"
#include "devices/logical/DeviceAccess.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriber.h"
#include "roi/core/ROIAttachmentLaserLines.h"
#include "roi/core/ROIContainer.h"
#include "scanning/configurators/RoiScanInstrument.h"

#include <memory>
#include <vector>

class CInstrumentSettingsMask;
class CScannerSetting;
class CScanSettingsResponder;
class CRoiConfigurator;

// The ROIs of the ROI scan. A ROI added without laser-line attachments gets the lines' present states;
// a change of the ROIs tells the configurator instead of being counted.
class CRoiAotfContainer : public CROIContainer {
public:
    explicit CRoiAotfContainer(CRoiConfigurator& configurator) : m_configurator(configurator) {}
    void AddROI(CROI* roi) override;
    // The entries' flags go with them.
    void DeleteAllROIs() override;
    void IncrementChangeCount() override;

    // The per-entry flag that marks the entry a regulated bleach measures. Index -1 gives every entry
    // the value; another index clears every entry and gives that one, when it exists, the value.
    void SetEntryFlag(bool value, int index);
    // False for an entry that does not exist.
    bool GetEntryFlag(int index) const;

    // "ROI_<i>_Line_<wavelength>" and "Chaser-ROI_<i>_Line_<wavelength>", i the ROI's position.
    void WriteRoiLineSettings(CScannerSetting& setting);
    // Replaces the values of the entries the ROIs have; entries are never added. False when a record
    // was missing.
    bool ReadRoiLineSettings(const CScannerSetting& setting);

private:
    CRoiConfigurator& m_configurator;
    std::vector<bool> m_entryFlags;
};

struct SRoiScanState {
    // Every AOTF below the scan control unit but the beam splitter; not owned.
    CAotfArray aotfs;
    CAotf* beamSplitter = nullptr;
    bool roiScanEnabled = false;
    // The segments of all ROIs are programmed for the current format and speed.
    bool programmed = false;
    // The normal intensities by wavelength while ROI scanning is on.
    CROIAttachmentAOTF storedAotf;
    CROIAttachmentChaserAOTF storedChaser;
    CROIAttachmentWelvar storedWelvar;
};

class CRoiConfigurator : public CLSubscriber, public CLPublisher {
public:
    explicit CRoiConfigurator(CScanSettingsResponder& responder);
    ~CRoiConfigurator() override;

    // Takes the AOTFs and the beam splitter of the instrument, which new ROI-scan regions then read.
    void Initialize();
    void Release();

    CRoiAotfContainer& GetRoiContainer() { return *m_container; }
    bool IsRoiScanEnabled() const { return m_state.roiScanEnabled; }
    bool IsProgrammed() const { return m_state.programmed; }
    bool IsProgrammingPending() const { return m_pending; }
    // Not with a bidirectional x scan unless the x actuator allows it, never with a bidirectional y
    // scan; every AOTF must scan ROIs, and no scan may run.
    bool CanRoiScan() const;
    // The visible AOTF's ratio for the current speed and pixels per line.
    double GetAotfRoiRatio() const;
    // The ROIs' box widened by one pixel left and right; the ROI receives it as its shape.
    bool GetRoisBoundingBox(CROI& roi, SROIRect& box);

    // Stores the intensities when switched on and restores them when switched off; answers the
    // previous state.
    bool EnableRoiScan(bool on);
    // Only the flag, for switching between scans; answers the programmed flag from before.
    bool SetRoiScanFlag(bool on);
    // Off without ROIs; tells every AOTF whether ROI scanning is on.
    bool UpdateAotfRoiMode();
    void OnRoisChanged();
    bool SetRoiContext(const CROIContext& context);
    // While locked, the ROIs keep their shapes when the scan field changes under them (a zoom or a
    // format change between the scans of a series). Only a container with ROIs is locked.
    void LockRoiContexts(bool lock);
    bool AreContextsLocked() const { return m_contextsLocked; }
    bool Reprogram();
    // Deferred (false) while a scan runs.
    bool ProgramRois();
    void ProgramPendingRois();

    bool WriteSetting(CScannerSetting& setting) const;
    // Answers whether ROI scanning changed.
    bool ReadSetting(const CScannerSetting& setting, const CInstrumentSettingsMask& mask);

    void OnMessage(CLSubscriptive* message) override;

private:
    // Stops at a ROI without shape, leaving programmed clear for the next trigger.
    bool ProgramRoiSegments();
    void ProgramRoi(CROI& roi, LONG width, LONG height, LONG chaserOffset);
    bool IsScanIdle() const;
    void StoreIntensities();
    void SetLowIntensitiesFromStored();
    void RestoreIntensities();
    void ClearLowIntensities();
    CROIAttachmentLaserLines& StoredFor(const CAotf& aotf);

    CScanSettingsResponder& m_responder;
    SRoiScanState m_state;
    std::unique_ptr<CRoiAotfContainer> m_container;
    CRoiScanInstrument m_instrument{m_state.aotfs};
    bool m_contextsLocked = false;
    bool m_pending = false;
};
