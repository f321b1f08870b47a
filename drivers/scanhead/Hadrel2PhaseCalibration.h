#pragma once
// The phase-correction table in the Hadrel2 controller's flash (block 5, 256 words): the number of
// curves and of points per curve, each curve's key and its (position, value) pairs, and last the
// calibrated flag. Loading it also hands every point to the controller.

#include "drivers/scanhead/Hadrel2FlashBlocks.h"

class CPhaseArray;

namespace hadrel2 {

constexpr uint16_t kPhaseBlock = 5;
constexpr LONG kPhaseBlockWords = 256;

// False, nothing written, when the table does not fit the block.
bool SavePhaseCalibration(const CHadrel2Flash& flash, const CPhaseArray& table);
// False, the table untouched and nothing sent, when the block is missing or its counts do not fit it.
bool LoadPhaseCalibration(const CHadrel2CommandChannel& channel, const CHadrel2Flash& flash,
                          CPhaseArray& table);

} // namespace hadrel2
