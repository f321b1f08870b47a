/*
 * Reads a flash block of alternating integer positions and float values and turns each pair into
 * one calibration point.
 */
#include "drivers/scanhead/ScanHeadMotorChannel.h"

#include <cstdint>

namespace scanhead {

std::optional<std::vector<CCalibrationPoint>> ReadFlashPoints(IDrvGorvan4CtrlV1& channel, LONG flashId,
                                                              LONG slots) {
    // No slots gives an empty list, not nullopt, and the controller isn't asked.
    if (slots <= 0)
        return std::vector<CCalibrationPoint>();
    // Every slot takes two words; a count beyond a 16-bit block cannot name a stored block.
    if (slots > INT16_MAX / 2)
        return std::nullopt;
    std::vector<UDT_FLASHDATASTRUCT_VARIABLE> items(size_t(2 * slots));
    // Odd words hold the values; they are marked as floats before the read because the channel
    // reads each item by its kind.
    for (size_t i = 1; i < items.size(); i += 2)
        items[i].bIsFloatValue = 1;
    LONG found = 0;
    channel.ReadFlashBlock(int16_t(flashId), int16_t(items.size()), 1, &found, items.data());
    if (found != 1)
        return std::nullopt;
    std::vector<CCalibrationPoint> points;
    for (size_t i = 0; i < items.size(); i += 2)
        points.push_back({items[i].nIntValue, double(items[i + 1].fFloatValue)});
    return points;
}

} // namespace scanhead
