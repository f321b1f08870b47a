#pragma once
// What the actions between the scans of a series change in the scan settings: the time series'
// timing, the scan format and the ROI scan. The scan settings register it while they are initialised;
// without it those actions change nothing.

#include "platform/wintypes.h"

class CInterScanSettingsFace {
public:
    virtual ~CInterScanSettingsFace() = default;
    // Entry mode 1 derives the period from the count and the total, 2 the count, 3 the total, each
    // written back; a count below 1 becomes 1.
    virtual void SetTimePeriod(SYSTEMTIME& period, LONG& count, SYSTEMTIME& total, LONG mode) = 0;
    // Pixels per line and lines.
    virtual void SetScanSize(LONG width, LONG height) = 0;
    // Only the switch, as between scans; answers the ROI scan's answer.
    virtual bool SetRoiScanFlag(bool on) = 0;
    // While held, the ROIs of the ROI scan keep their shapes as the scan field changes under them.
    virtual void SetRoiHoldMark(bool hold) = 0;

    // Null while no scan settings registered; a registration replaces the previous one.
    static CInterScanSettingsFace* GetInstance();
    static void Register(CInterScanSettingsFace* settings);
};
