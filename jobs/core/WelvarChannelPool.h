#pragma once
// The beam splitter's channel bookkeeping as a virtual scanner settings record keeps it: which channels
// are taken, which laser line holds which channel, and the publishing of what happened to them.

#include "jobs/core/ScanSettingsRecords.h"
#include "platform/wintypes.h"

#include <vector>

// The channels one laser line of the visible AOTF holds; -1 is none.
struct SChannelConf {
    LONG Wavelength = -1;
    LONG FirstChannel = -1;
    LONG SecondChannel = -1;
};

// One occupied flag per channel. Running out of channels and getting one back again are noted, so
// that the owner can tell the panels once its lock is released.
class CWelvarChannelPool {
public:
    explicit CWelvarChannelPool(LONG channelCount = 0)
        : m_taken(size_t(channelCount > 0 ? channelCount : 0)) {}

    // The lowest free channel, or -1 and false; notes an exhausted pool (kind 4, Flag2 1) when none
    // is left afterwards.
    bool Allocate(LONG& channel, CNotifyList& notes);
    // Notes that a channel is free again (kind 4, Flag2 0) when the pool was full.
    void Release(LONG channel, CNotifyList& notes);
    void FreeAll() { m_taken.assign(m_taken.size(), false); }
    bool IsFull() const;
    LONG GetCount() const { return LONG(m_taken.size()); }

private:
    std::vector<bool> m_taken;
};

// Wavelengths of laser lines in nanometres.
using CLaserVector = std::vector<LONG>;

// Kind 1 -> TM_SCN_WELVARIntensity, 2 -> TM_SCN_WELVARMode, 3 -> TM_SCN_WELVARLaserConfigs (from the
// virtual settings), 4 -> TM_SCN_WELVARChannelsEmpty, in list order; other kinds are skipped.
void PublishWelvarNotifications(const CNotifyList& notes);
