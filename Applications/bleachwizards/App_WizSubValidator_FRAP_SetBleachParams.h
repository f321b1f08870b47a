#pragma once
// The FRAP wizard's bleach step: the operator draws the bleach regions and sets the bleach intensities
// while the scanner scans only the regions, and chooses whether the bleach zooms in on them and changes
// the format. Its Next button reads "Run"; leaving it forward keeps the bleach settings for the run.

#include "Applications/bleachwizards/App_WizSubValidator_FRAP.h"

class CApp_WizSubValidator_FRAP_SetBleachParams : public CApp_WizSubValidator_FRAP {
public:
    CApp_WizSubValidator_FRAP_SetBleachParams(uint32_t uiId, const SFrapParamIds& ids,
                                              CApp_PersistentInformation_FRAP& record, uint32_t nextTextId);
    // ROI scan and ROI zoom-in off.
    ~CApp_WizSubValidator_FRAP_SetBleachParams() override;

    bool OnEnter() override;
    bool CanLeaveForward() override;
    bool OnLeave(bool forward) override;

    // The scanner's zoom-in mode for a format change and a zoom on the regions, by the fast capability.
    static LONG ZoomInMode(bool formatChange, bool zoom, bool fastCapability);
    // Zoom-in scanning off; the ROI zoom-in and the format zoom-in as the record holds them.
    bool SetBleachZoomState();
    // Prepares the acquisition without the fast mode: one series with the bleach switched in by the
    // scan engine at the first bleach and the first post-bleach frame, or the FRAP job of sub-series.
    bool BuildFrapSeries();
    // Prepares the fast acquisition: one series scanned twice per frame with the imaging setting while
    // AOTF actions switch between imaging and bleach intensities, and with "PostBleachExtended" the FRAP
    // job with the later post-bleach series. The flag is not used.
    bool BuildFastAsCanSeries(bool);
    // Lines lit now only for the bleach are switched on in the restore switch too.
    void PrepareRestoreSwitch();
    // The lines the beam splitter serves during the fast acquisition.
    void PrepareWelvarLines(CLaserLineSettingArray& out);

    // The speed from which the zoom switch needs a pause at the first bleach frame.
    static constexpr LONG kPauseSpeed = 1400;

protected:
    void Check() override;

private:
    // What every build starts from: the scanner's period, frames and second record, one period per
    // phase, and the frames of the first bleach and the first post-bleach image.
    struct SBuild {
        SYSTEMTIME period{};
        LONG frames = 0;
        SYSTEMTIME second{};
        std::array<SYSTEMTIME, kFrapPhaseCount> periods{};
        DWORD bleachStart = 0;
        DWORD bleachEnd = 0;
    };
    // The images of the separate sub-series, by phase; -1 where there is none.
    using CPhaseImages = std::array<LONG, kFrapPhaseCount>;

    SBuild StartBuild();
    void SetPeriod(const SBuild& build, SYSTEMTIME period, LONG frames);
    CApp_FrapJob* PrepareJob();
    void CopyRegionsInto(CROIs& target);
    // The bleach sub-series prepared at its period; the restore format run.
    CPhaseImages PrepareBleachImage(CApp_FrapJob& job, const SBuild& build, const SYSTEMTIME& bleachPeriod);
    // The other sub-series, the order, the actions around the bleach and the measurement's tags.
    void FinishSeparateJob(CApp_FrapJob& job, const SBuild& build, CPhaseImages images,
                           const SYSTEMTIME& bleachPeriod);
    void BuildCombinedJob(const SBuild& build);
    void BuildZoomed(const SBuild& build);
    void EndBuild(const SBuild& build);
    // The ROI configuration refreshed and the instrument back in the imaging state.
    void RestoreImagingState();
    // Pairs the AOTFs' lines now with the imaging lines (the beam splitter's left out): lit now but dark
    // for imaging into lit; dark now but lit for imaging into unlit.
    void CollectBleachOnlyLines(CLaserLineSettingArray& lit, CLaserLineSettingArray* unlit) const;
    // Some line of an AOTF is above 0 now, so the regions get light to bleach with.
    bool HasBleachLight() const;
    // A new measurement id, also published as "CurrentMeasurementID".
    CString NewMeasurement();

    uint32_t m_nextTextId;
};
