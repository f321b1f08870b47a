/*
 * Steers the gain of the detection units from one image to the next. Check reduces an image to a
 * low and a high value per channel, CheckValues passes them to StepChannel for the channels not
 * yet done, and StepChannel compares the high value with the target, narrows the channel's voltage
 * bracket and sets the next voltage or offset. Each step judges the voltage set by the step before
 * it, so the values must come from an image taken after that step. Reset comes first, since it
 * sizes the flags and records the others walk through.
 */
#include "scanning/engine/ScanImageMonitor.h"

#include "devices/logical/DetectionUnit.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/HighVoltageStepTable.h"
#include "imagetools/framework/core/ImageAnalyser.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// The high value may lie this far below and above the target.
constexpr LONG kBelowTarget = 15;
// With 8 bits the target is 242, so a high value from 227 to 252 ends the search.
constexpr LONG kAboveTarget = 10;

} // namespace

void CScanImageMonitor::Reset(LONG bitsPerSample, const CDetectionUnitArray& units) {
    // The clamp keeps the shift in range. 8 bits give a full scale of 255 and a target of 242,
    // which is 242.75 cut off.
    m_fullScale = LONG((1u << std::clamp(bitsPerSample, LONG(1), LONG(16))) - 1);
    m_target = LONG(m_fullScale * 0.95 + 0.5);
    m_units = units;
    m_done.assign(units.GetSize(), false);
    m_records.assign(units.GetSize(), SChannelRecord{});
    m_iteration = 0;
    m_stuck = 0;
}

bool CScanImageMonitor::Check(const CNDMultiDimImage& image) {
    const CNDImageDescription* description = image.GetDescription();
    CImageAnalyser analyser(&image);
    uint32_t stride = 0;
    uint32_t channels = 1;
    const uint32_t frameSamples =
        description->GetDimension(0)->GetSize() *
        (description->GetDimensionCount() > 1 ? description->GetDimension(1)->GetSize() : 1);
    if (!analyser.GetDimensionStrideAndSize(NDKind::Channel, stride, channels)) {
        channels = 1;
        stride = frameSamples;
    }
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    const size_t bytes = size_t(description->GetBytesPerSample());
    // The last channel starts (channels - 1) strides into the data and needs a whole frame from
    // there: 3 channels of 512 x 512 samples at 2 bytes need 1048576 + 524288 = 1572864 bytes. If
    // less is mapped, no sample is read.
    if (access && size_t(channels - 1) * stride * bytes + frameSamples * bytes <= access->GetSize())
        m_statistics.Compute(access->GetMemoryPtr(), channels, stride * bytes, frameSamples, int(bytes));
    else
        m_statistics.Compute(nullptr, channels, 0, 0, int(bytes));
    return CheckValues(m_statistics.GetLowHigh());
}

bool CScanImageMonitor::CheckValues(const std::vector<CImageChannelStatistics::LowHigh>& values) {
    size_t left = 0;
    for (size_t channel = 0; channel < m_done.size(); ++channel) {
        if (m_done[channel])
            continue;
        // A channel without values is not stepped and stays open, so the monitor can then end only
        // through the iteration limit.
        if (channel < values.size() &&
            StepChannel(values[channel], *m_units.GetAt(channel), m_records[channel]))
            m_done[channel] = true;
        else
            ++left;
    }
    ++m_iteration;
    return left == 0 || m_iteration > kMaxIterations;
}

LONG CScanImageMonitor::CalcHighVoltageStep(DWORD deviation, const CDetectionUnit& unit) const {
    return CHighVoltageStepTable(unit.GetHighVoltageDevMax() - unit.GetHighVoltageDevMin(), 0, m_fullScale)
        .GetStep(deviation);
}

bool CScanImageMonitor::StepChannel(const CImageChannelStatistics::LowHigh& values, CDetectionUnit& unit,
                                    SChannelRecord& record) {
    const auto [low, high] = values;
    const LONG distance = m_target - high;
    const bool saturated = high >= m_fullScale;
    // The bounds move only if the last step changed the voltage, as only then do the values judge
    // a new one: if 500 saturated, the upper bound drops to 500, otherwise the lower bound rises
    // to it.
    if (record.highVoltageStep != 0) {
        if (saturated)
            record.upperBound = std::min(record.upperBound, record.lastHighVoltage);
        else
            record.lowerBound = std::max(record.lowerBound, record.lastHighVoltage);
    }
    if ((distance >= -kAboveTarget && distance <= kBelowTarget) || record.upperBound - record.lowerBound < 2)
        return true;

    const LONG voltage = unit.GetHighVoltage();
    const LONG offset = unit.GetVideoOffset();
    const LONG voltageMin = unit.GetHighVoltageDevMin();
    const LONG voltageMax = unit.GetHighVoltageDevMax();
    const LONG offsetMin = unit.GetVideoOffsetDevMin();
    const LONG offsetRange = unit.GetVideoOffsetDevRange();
    const bool wasSaturated = record.lastHigh >= m_fullScale;
    LONG newVoltage = voltage;
    LONG newOffset = offset;
    if (m_iteration == 0) {
        newVoltage = voltageMin + unit.GetHighVoltageDevRange() / 3;
        newOffset = offsetMin + offsetRange / 2;
    } else if (saturated && wasSaturated && low > m_fullScale / 10 && offset > offsetMin + offsetRange / 4) {
        // Two saturated images in a row whose low value is also above a tenth of full scale: the
        // offset is lowered instead of the voltage, until it is down to a quarter of its range.
        newOffset = std::max(offsetMin, offset - offsetRange / 10);
    } else {
        const LONG step = CalcHighVoltageStep(DWORD(std::abs(distance)), unit);
        newVoltage = voltage + (distance >= 0 ? step : -step);
        // Inside the bracket: above the lower bound, at most the upper one.
        newVoltage = std::min(std::max(newVoltage, record.lowerBound + 1), record.upperBound);
        // The upper bound is known to saturate, so the try goes one below it if there is room:
        // with bounds 400 and 410, a step to 430 is cut to 410 and becomes 409.
        if (newVoltage == record.upperBound && newVoltage - 1 > record.lowerBound)
            --newVoltage;
        newVoltage = std::clamp(newVoltage, voltageMin, voltageMax);
    }
    // Bounds found with the old offset say nothing about the new one, so the bracket is opened
    // again.
    if (newOffset != offset) {
        unit.SetVideoOffset(newOffset, true);
        record.upperBound = 1000000000;
        record.lowerBound = 0;
    }
    if (newVoltage != voltage)
        unit.SetHighVoltage(newVoltage, true);
    if (m_iteration == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool changed = newVoltage != voltage || newOffset != offset;
    record.highVoltageStep = newVoltage - voltage;
    record.offsetStep = newOffset - offset;
    record.lastLow = low;
    record.lastHigh = high;
    record.lastHighVoltage = newVoltage;
    record.lastOffset = newOffset;
    // The count is shared by the channels: a change in one of them clears it, and the sixth
    // unchanged step in a row finishes the channel that makes it.
    m_stuck = changed ? 0 : m_stuck + 1;
    return m_stuck > kStuckLimit;
}
