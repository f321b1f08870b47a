// The detector conditions of a virtual scanner settings record.

#include "automation/core/VirtualScannerSettings.h"

#include <algorithm>
#include <utility>

// Finds the condition by channel and lets the caller's lambda change it, all under m_lock. An
// unknown channel is ignored and flags nothing; a known one flags eDetectors even when the new
// value equals the old. MarkChanged takes m_lock again, so the mutex must be recursive.
template <class Change> void CVirtualScannerSettings::ChangeDetector(LONG channel, Change change) {
    const std::lock_guard lock(m_lock);
    const auto found = std::find_if(m_detectors.begin(), m_detectors.end(),
                                    [channel](const SDetectorCondition& d) { return d.Channel == channel; });
    if (found == m_detectors.end())
        return;
    change(*found);
    MarkChanged(eDetectors);
}

// An unknown channel gives a value-initialised result of the lambda's type: false for
// IsDetectorActive, 0 for GetDetectorHighVoltage. A caller cannot tell that from a real false or
// 0.
template <class Read> auto CVirtualScannerSettings::ReadDetector(LONG channel, Read read) const {
    const std::lock_guard lock(m_lock);
    const auto found = std::find_if(m_detectors.begin(), m_detectors.end(),
                                    [channel](const SDetectorCondition& d) { return d.Channel == channel; });
    return found != m_detectors.end() ? read(*found) : decltype(read(*found))();
}

void CVirtualScannerSettings::SetDetectorActive(bool active, LONG channel) {
    ChangeDetector(channel, [active](SDetectorCondition& d) { d.Active = active; });
}

bool CVirtualScannerSettings::IsDetectorActive(LONG channel) const {
    return ReadDetector(channel, [](const SDetectorCondition& d) { return d.Active; });
}

void CVirtualScannerSettings::SetDetectorHighVoltage(LONG value, LONG channel) {
    ChangeDetector(channel, [value](SDetectorCondition& d) { d.HighVoltage = value; });
}

LONG CVirtualScannerSettings::GetDetectorHighVoltage(LONG channel) const {
    return ReadDetector(channel, [](const SDetectorCondition& d) { return d.HighVoltage; });
}

void CVirtualScannerSettings::SetDetectorOffset(LONG value, LONG channel) {
    ChangeDetector(channel, [value](SDetectorCondition& d) { d.Offset = value; });
}

LONG CVirtualScannerSettings::GetDetectorOffset(LONG channel) const {
    return ReadDetector(channel, [](const SDetectorCondition& d) { return d.Offset; });
}

void CVirtualScannerSettings::SetExtDynActive(bool active, LONG channel) {
    ChangeDetector(channel, [active](SDetectorCondition& d) { d.ExtDynActive = active; });
}

bool CVirtualScannerSettings::IsExtDynActive(LONG channel) const {
    return ReadDetector(channel, [](const SDetectorCondition& d) { return d.ExtDynActive; });
}

// Replaces the whole list and its counts under one lock, so a reader holding m_lock never sees the
// new list with the old counts. Unlike the setters for one channel, it flags no change.
void CVirtualScannerSettings::SetDetectors(std::vector<SDetectorCondition> detectors,
                                           const std::array<LONG, 3>& listCounts) {
    const std::lock_guard lock(m_lock);
    m_detectors = std::move(detectors);
    m_detectorListCounts = listCounts;
}
