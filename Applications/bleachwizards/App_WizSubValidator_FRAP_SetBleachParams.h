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

protected:
    void Check() override;

private:
    uint32_t m_nextTextId;
};
