#pragma once
// The automatic gain's step table: how far to move a detector's high voltage, in device units, for a
// distance between the highest sample and the target, from the high-voltage range and the full scale.
// A quarter of the proportional move, so that the search approaches from one side; at least 1.

#include <cstdint>
#include <cstdlib>

class CHighVoltageStepTable {
public:
    CHighVoltageStepTable(int32_t highVoltageRange, int32_t fullScale)
        : m_range(highVoltageRange), m_fullScale(fullScale > 0 ? fullScale : 1) {}

    int32_t GetStep(int32_t distance) const {
        const int64_t step = int64_t(std::abs(distance)) * m_range / (4 * int64_t(m_fullScale));
        return step < 1 ? 1 : int32_t(step);
    }

private:
    int32_t m_range;
    int32_t m_fullScale;
};
