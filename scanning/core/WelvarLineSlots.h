#pragma once
// Building blocks the virtual scanner settings own: the per-AOTF entry of the laser-line settings being
// edited, the occupancy of the beam splitter's line slots (which serves only a fixed number of lines at
// once) and the stage part of the record.

#include "automation/core/StagePoint.h"
#include "jobs/core/ScanSettingsRecords.h"
#include "platform/wintypes.h"

#include <memory>
#include <vector>

class CLaserLineSlotEntry {
public:
    explicit CLaserLineSlotEntry(LONG aotfKind);
    // A new array with copies of the other's settings.
    CLaserLineSlotEntry(const CLaserLineSlotEntry& other);
    CLaserLineSlotEntry& operator=(const CLaserLineSlotEntry&) = delete;

    LONG GetAotfKind() const { return m_aotfKind; }
    // Null once released.
    CLaserLineSettingArray* GetLaserLines() const { return m_lines.get(); }
    // Empties and drops the laser-line array; a second call does nothing.
    void ReleaseSettings();

    bool m_bState = false;
    bool m_bChanged = false;

private:
    LONG m_aotfKind;
    std::unique_ptr<CLaserLineSettingArray> m_lines;
};

// The entry's AOTF is a chaser (kind 70 or 80).
bool IsChaserKind(const CLaserLineSlotEntry& entry);

class CWelvarSlotFlags {
public:
    // One free slot per line slot of the beam splitter; the count does not change afterwards.
    explicit CWelvarSlotFlags(LONG slotCount);

    void Assign(const CWelvarSlotFlags& other) { m_occupied = other.m_occupied; }
    // Frees every slot without notifying.
    void FreeAll();
    // Takes the first free slot (index -1 when none) and, when none is left afterwards, appends the
    // notification {4, 0, 0, 0, true}.
    bool TakeFreeSlot(LONG& index, CNotifyList& notifications);
    // Frees the slot when the index is one; when all were occupied before, appends {4, 0, 0, 0, false}.
    void ReleaseSlot(LONG index, CNotifyList& notifications);
    // Also true without slots.
    bool AllOccupied() const;
    const std::vector<bool>& GetFlags() const { return m_occupied; }

private:
    std::vector<bool> m_occupied;
};

// The stage part of the virtual scanner settings.
struct CStageRecord {
    bool Present = false;
    bool UseZ = false;
    LONG X = 0;
    LONG Y = 0;
    LONG Z = 0;
    LONG ReferenceX = 0;
    LONG ReferenceY = 0;
    LONG ReferenceZ = 0;
    double AxisSpeed = 0.001;
    bool JoystickActive = true;
    // Set by every edit of the stage part.
    bool Changed = false;
    CStagePointList Points;

    // Every member, the speed exactly, the point lists pairwise.
    bool operator==(const CStageRecord&) const = default;
};
