/*
 * Tracks which line slots of the beam splitter are occupied and keeps the laser-line array of each
 * AOTF entry. Slots are handed out lowest index first. Changes to and from the full state are
 * reported by appending to the caller's notification list, not by calling anyone.
 */
#include "scanning/core/WelvarLineSlots.h"

#include <algorithm>

namespace {

constexpr LONG kSlotsExhausted = 4;

SNotify SlotsExhausted(bool exhausted) {
    SNotify notify;
    notify.Kind = kSlotsExhausted;
    notify.Flag2 = exhausted ? 1 : 0;
    return notify;
}

} // namespace

CLaserLineSlotEntry::CLaserLineSlotEntry(LONG aotfKind)
    : m_aotfKind(aotfKind), m_lines(std::make_unique<CLaserLineSettingArray>()) {}

// A released source has no array; the copy then gets an empty one, so a fresh copy never holds
// null.
CLaserLineSlotEntry::CLaserLineSlotEntry(const CLaserLineSlotEntry& other)
    : m_bState(other.m_bState), m_bChanged(other.m_bChanged), m_aotfKind(other.m_aotfKind),
      m_lines(std::make_unique<CLaserLineSettingArray>(other.m_lines ? *other.m_lines
                                                                     : CLaserLineSettingArray())) {}

void CLaserLineSlotEntry::ReleaseSettings() {
    m_lines.reset();
}

bool IsChaserKind(const CLaserLineSlotEntry& entry) {
    return entry.GetAotfKind() == 70 || entry.GetAotfKind() == 80;
}

// A negative count is raised to 0, since its cast to size_t would ask for an enormous vector.
CWelvarSlotFlags::CWelvarSlotFlags(LONG slotCount)
    : m_occupied(size_t(std::max<LONG>(slotCount, 0)), false) {}

void CWelvarSlotFlags::FreeAll() {
    std::fill(m_occupied.begin(), m_occupied.end(), false);
}

bool CWelvarSlotFlags::TakeFreeSlot(LONG& index, CNotifyList& notifications) {
    index = -1;
    const auto free = std::find(m_occupied.begin(), m_occupied.end(), false);
    if (free != m_occupied.end()) {
        *free = true;
        index = LONG(free - m_occupied.begin());
    }
    // Checked even when no slot was found, so each further call on a full set appends the
    // notification again.
    if (AllOccupied())
        notifications.push_back(SlotsExhausted(true));
    return index >= 0;
}

void CWelvarSlotFlags::ReleaseSlot(LONG index, CNotifyList& notifications) {
    // Must be read before the flag is cleared, as the full state can no longer be seen afterwards.
    const bool wasFull = AllOccupied();
    if (index >= 0 && size_t(index) < m_occupied.size())
        m_occupied[size_t(index)] = false;
    if (wasFull)
        notifications.push_back(SlotsExhausted(false));
}

bool CWelvarSlotFlags::AllOccupied() const {
    return std::all_of(m_occupied.begin(), m_occupied.end(), [](bool occupied) { return occupied; });
}
