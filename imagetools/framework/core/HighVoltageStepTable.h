#pragma once
// The automatic gain's step table: how far to move a detector's high voltage, in device units, for a
// deviation of the highest sample from its target. The deviation's fraction of the search's intensity
// window picks a divisor of the high-voltage range: large deviations take large steps, small ones fine
// steps; at least 1.

#include <cstdint>

class CHighVoltageStepTable {
public:
    CHighVoltageStepTable(int32_t highVoltageRange, int32_t lowerBound, int32_t upperBound)
        : m_range(highVoltageRange), m_span(int64_t(upperBound) - lowerBound) {}

    int32_t GetStep(uint32_t deviation) const {
        struct SRow {
            double fraction;
            int32_t divisor;
        };
        static constexpr SRow kRows[] = {{0.75, 5},  {0.5, 10},   {0.3, 20},    {0.2, 100},
                                         {0.1, 300}, {0.08, 500}, {0.05, 1000}, {0.025, 1500}};
        if (m_span <= 0)
            return 1;
        const double fraction = double(deviation) / double(m_span);
        for (const SRow& row : kRows)
            if (fraction >= row.fraction) {
                const int32_t step = m_range / row.divisor;
                return step == 0 ? 1 : step;
            }
        return 1;
    }

private:
    int32_t m_range;
    int64_t m_span;
};
