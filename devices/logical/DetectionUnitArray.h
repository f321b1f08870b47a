#pragma once
// The detection units of the hardware with their counts by detector family: confocal channels 1 to 10,
// the transmission channel 100 and the non-descanned channels 1000 to 1003. Units of other channels
// are kept but not counted; the counts only grow on insertion and are reset by RemoveAll.

#include "platform/wintypes.h"

#include <cstddef>
#include <vector>

class CDetectionUnit;

class CDetectionUnitArray {
public:
    // Classifies and appends; answers the unit's index.
    size_t Add(CDetectionUnit* unit);
    // Classifies and inserts at the index, growing the array with empty places up to it; a negative
    // index raises std::invalid_argument.
    void InsertAt(LONG index, CDetectionUnit* unit);
    void RemoveAll();

    const std::vector<CDetectionUnit*>& GetUnits() const { return m_units; }
    size_t GetSize() const { return m_units.size(); }
    // std::invalid_argument for an index outside the array.
    CDetectionUnit* GetAt(size_t index) const;
    LONG GetConfocalCount() const { return m_confocal; }
    LONG GetTransmissionCount() const { return m_transmission; }
    LONG GetNonDescannedCount() const { return m_nonDescanned; }

    // The n-th active unit, counting from 1; null when there are fewer.
    CDetectionUnit* GetActiveUnit(LONG n) const;
    LONG CountActiveConfocal() const;
    LONG CountActive() const;

private:
    void Count(const CDetectionUnit& unit);

    std::vector<CDetectionUnit*> m_units;
    LONG m_confocal = 0;
    LONG m_transmission = 0;
    LONG m_nonDescanned = 0;
};
