/*
 * Keeps an ordered list of unit pointers, which it never deletes, and running counts per detector
 * family. Add and InsertAt classify a non-null unit through Count by its channel at that moment,
 * whereas GetActiveUnit and the CountActive queries ask the units anew on every call.
 */
#include "devices/logical/DetectionUnitArray.h"

#include "automation/core/DetectorListCounts.h"
#include "devices/logical/DetectionUnit.h"

#include <algorithm>
#include <stdexcept>

namespace {

bool IsConfocal(LONG channel) {
    return DetectorListCountOf(channel) == eConfocalCount;
}

bool IsActiveUnit(const CDetectionUnit* unit) {
    return unit && unit->IsActive();
}

} // namespace

void CDetectionUnitArray::Count(const CDetectionUnit& unit) {
    const int count = DetectorListCountOf(unit.GetChannel());
    m_confocal += count == eConfocalCount ? 1 : 0;
    m_transmission += count == eTransmissionCount ? 1 : 0;
    m_nonDescanned += count == eNonDescannedCount ? 1 : 0;
}

size_t CDetectionUnitArray::Add(CDetectionUnit* unit) {
    m_units.push_back(unit);
    if (unit)
        Count(*unit);
    return m_units.size() - 1;
}

void CDetectionUnitArray::InsertAt(LONG index, CDetectionUnit* unit) {
    if (index < 0)
        throw std::invalid_argument("negative detection-unit index");
    // With two units and index 5, three null places are added and the unit lands at 5; an index
    // inside the array shifts later units up by one.
    if (size_t(index) > m_units.size())
        m_units.resize(size_t(index), nullptr);
    m_units.insert(m_units.begin() + index, unit);
    if (unit)
        Count(*unit);
}

void CDetectionUnitArray::RemoveAll() {
    *this = CDetectionUnitArray();
}

CDetectionUnit* CDetectionUnitArray::GetAt(size_t index) const {
    if (index >= m_units.size())
        throw std::invalid_argument("detection-unit index out of range");
    return m_units[index];
}

CDetectionUnit* CDetectionUnitArray::GetActiveUnit(LONG n) const {
    // Advances on active units only: for off, on, on, n = 2 gives the third unit; n below 1 never
    // matches.
    LONG seen = 0;
    for (CDetectionUnit* unit : m_units)
        if (IsActiveUnit(unit) && ++seen == n)
            return unit;
    return nullptr;
}

LONG CDetectionUnitArray::CountActiveConfocal() const {
    return LONG(std::count_if(m_units.begin(), m_units.end(), [](const CDetectionUnit* unit) {
        // The activity test comes first because it rejects null places before GetChannel is
        // called.
        return IsActiveUnit(unit) && IsConfocal(unit->GetChannel());
    }));
}

LONG CDetectionUnitArray::CountActive() const {
    return LONG(std::count_if(m_units.begin(), m_units.end(), IsActiveUnit));
}
