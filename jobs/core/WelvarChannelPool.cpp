/*
 * Tracks taken channels and turns collected notes into published messages; the pool itself only
 * appends notes, so a caller can publish them after releasing its lock.
 */
#include "jobs/core/WelvarChannelPool.h"

#include "foundation/LPublisher.h"
#include "jobs/core/WelvarMessages.h"

#include <algorithm>

namespace {

SNotify ExhaustedNote(bool exhausted) {
    SNotify note;
    note.Kind = 4;
    note.Flag2 = exhausted ? 1 : 0;
    return note;
}

} // namespace

bool CWelvarChannelPool::Allocate(LONG& channel, CNotifyList& notes) {
    const auto free = std::find(m_taken.begin(), m_taken.end(), false);
    channel = -1;
    if (free != m_taken.end()) {
        *free = true;
        channel = LONG(free - m_taken.begin());
    }
    // Tested after taking: with two channels, the second call gets channel 1 and notes exhaustion,
    // and a third gets -1 and notes it again.
    if (IsFull())
        notes.push_back(ExhaustedNote(true));
    return channel >= 0;
}

void CWelvarChannelPool::Release(LONG channel, CNotifyList& notes) {
    // Releasing -1, which a failed Allocate hands out, or a channel already free does nothing.
    if (channel < 0 || size_t(channel) >= m_taken.size() || !m_taken[size_t(channel)])
        return;
    // Read before the flag is cleared, since the pool cannot be full afterwards.
    const bool wasFull = IsFull();
    m_taken[size_t(channel)] = false;
    if (wasFull)
        notes.push_back(ExhaustedNote(false));
}

bool CWelvarChannelPool::IsFull() const {
    return std::find(m_taken.begin(), m_taken.end(), false) == m_taken.end();
}

void PublishWelvarNotifications(const CNotifyList& notes) {
    for (const SNotify& note : notes) {
        switch (note.Kind) {
        case 1:
            CLPublisher::PublishNew(new TM_SCN_WELVARIntensity(note.Value1, note.Value2));
            break;
        case 2:
            CLPublisher::PublishNew(new TM_SCN_WELVARMode(note.Value1, note.Flag1 ? 2 : 1));
            break;
        case 3:
            CLPublisher::PublishNew(new TM_SCN_WELVARLaserConfigs(true));
            break;
        case 4:
            CLPublisher::PublishNew(new TM_SCN_WELVARChannelsEmpty(note.Flag2 != 0));
            break;
        default:
            break;
        }
    }
}
