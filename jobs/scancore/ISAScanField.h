#pragma once
// Inter-scan actions that change the scan field between two scans: the ROI scan on or off with the
// AOTF settings taken when the action was set, the galvo zoom taken likewise, and the scan format.
// Zoom and format hold the ROIs of the ROI scan in place while the field changes under them.

#include "automation/core/FilterSetting.h"
#include "devices/logical/DeviceAccess.h"
#include "imagemodel/NDInterScanActions.h"
#include "jobs/core/InstrumentSettingsMask.h"

#include <vector>

class CISASwitchROI : public CNDInterScanActionBase {
public:
    CISASwitchROI();
    // Stores the switch and takes the present settings of every AOTF but the beam splitter.
    void SetSwitchROI(bool roiScanOn, bool silent);
    void SetSilent(bool silent) { m_silent = silent; }
    // Leaves the AOTFs as the switch finds them.
    void SetKeepAotfs(bool keep) { m_keepAotfs = keep; }
    std::unique_ptr<CNDInterScanActionBase> Clone() const override;
    // Switches the ROI scan and, unless the AOTFs are kept, gives them back the taken settings (only
    // the AOTF group). Answers the ROI scan's answer; false without scan settings.
    bool Execute(void* context) override;

private:
    bool m_roiScanOn = false;
    bool m_silent = false;
    bool m_keepAotfs = false;
    CFilterSetting m_filterSetting;
    CInstrumentSettingsMask m_mask;
    CAotfArray m_aotfs;
};

class CISAChangeGalvoZoom : public CNDInterScanActionBase {
public:
    CISAChangeGalvoZoom();
    // Takes the present settings of the scan actuators (axes 1 to 3 that exist).
    void CaptureGalvoZoom();
    std::unique_ptr<CNDInterScanActionBase> Clone() const override;
    // Gives every activated actuator taken back its zoom (the galvo-zoom group and the groups it
    // drives). Device errors pass on, the ROIs released.
    bool Execute(void* context) override;

private:
    CFilterSetting m_filterSetting;
    CInstrumentSettingsMask m_mask;
    std::vector<CScanActuator*> m_actuators;
};

class CISAChangeFormat : public CNDInterScanActionBase {
public:
    // Pixels per line and lines.
    void SetFormat(LONG formatIn, LONG formatOut);
    std::unique_ptr<CNDInterScanActionBase> Clone() const override;
    bool Execute(void* context) override;

private:
    LONG m_formatIn = 0;
    LONG m_formatOut = 0;
};
