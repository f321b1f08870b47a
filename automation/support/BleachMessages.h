#pragma once
// The bus messages of a bleach run: whether a run is active (the scanner model follows it) and which
// bleach ROI is about to be bleached (the FCS application follows it). The bus never merges two of them.

#include "foundation/LSubscriptive.h"

#include <cstdint>

class TM_SCN_BleachState : public CLSubscriptive {
public:
    explicit TM_SCN_BleachState(bool bleaching) : m_bBleaching(bleaching) {}
    bool IsBleaching() const { return m_bBleaching; }

private:
    bool m_bBleaching;
};

class TM_SCN_BleachROIState : public CLSubscriptive {
public:
    // From 0, in the run's list of bleach ROIs.
    explicit TM_SCN_BleachROIState(int32_t roiIndex) : m_nRoiIndex(roiIndex) {}
    int32_t GetRoiIndex() const { return m_nRoiIndex; }

private:
    int32_t m_nRoiIndex;
};
