#pragma once
// The image monitor of a monitor scan (automatic gain): after each image it moves every detection
// unit's high voltage, and where the image saturates its offset, until the brightest sample lies just
// below full scale. A bracketing search: a high voltage that does not saturate raises the lower bound,
// one that saturates lowers the upper bound, and the next try lies between them.

#include "devices/logical/DetectionUnitArray.h"
#include "platform/wintypes.h"
#include "roi/core/ImageChannelStatistics.h"

#include <vector>

class CNDMultiDimImage;

class CScanImageMonitor {
public:
    static constexpr LONG kMaxIterations = 30;
    static constexpr LONG kStuckLimit = 5;

    struct SChannelRecord {
        LONG highVoltageStep = 0;
        LONG offsetStep = 0;
        LONG lastLow = 0;
        LONG lastHigh = 0;
        LONG lastHighVoltage = 0;
        LONG lastOffset = 0;
        LONG upperBound = 1000000000;
        LONG lowerBound = 0;
    };

    // At the start of a monitor scan.
    void Reset(LONG bitsPerSample, const CDetectionUnitArray& units);
    // After each image: true when the monitor has finished (every channel done, or 31 iterations).
    bool Check(const CNDMultiDimImage& image);
    // Channel c of the low and high values; the image reading of Check.
    bool CheckValues(const std::vector<CImageChannelStatistics::LowHigh>& values);

    LONG GetFullScale() const { return m_fullScale; }
    LONG GetTarget() const { return m_target; }
    LONG GetIteration() const { return m_iteration; }
    const std::vector<bool>& GetDoneFlags() const { return m_done; }
    // How far to move the unit's high voltage for a deviation of the high value from the target: the
    // step table over the unit's high-voltage range and the intensity window 0 to full scale.
    LONG CalcHighVoltageStep(DWORD deviation, const CDetectionUnit& unit) const;

private:
    // True when the channel is done.
    bool StepChannel(const CImageChannelStatistics::LowHigh& values, CDetectionUnit& unit,
                     SChannelRecord& record);

    CImageChannelStatistics m_statistics;
    CDetectionUnitArray m_units;
    LONG m_iteration = 0;
    LONG m_fullScale = 255;
    LONG m_target = 242;
    LONG m_stuck = 0;
    std::vector<bool> m_done;
    std::vector<SChannelRecord> m_records;
};
