#pragma once
// What the ROI scan's regions read of the instrument: the AOTFs the ROI configurator bound, the scan
// settings' on/off flag of switch-only lines and the beam splitter's configurator.

#include "devices/logical/DeviceAccess.h"
#include "roi/core/RoiAotf.h"

class CRoiScanInstrument : public CRoiAotfInstrument {
public:
    // The list stays the owner's; it holds every AOTF below the scan control unit but the beam splitter.
    explicit CRoiScanInstrument(const CAotfArray& aotfs) : m_aotfs(aotfs) {}

    std::vector<SAotf> GetAotfs() const override;
    bool IsSwitchedLineOn() const override;
    bool IsWelvarActive() const override;
    std::map<int32_t, int32_t> GetWelvarLines() const override;

private:
    const CAotfArray& m_aotfs;
};
