#pragma once
// The blocks the generation-2 Hadrel2 controller keeps in its flash, all of version 1: the X-blanking
// words of the speeds that have a block, and the Welvar beam-splitter calibration of crystals 1 and 2,
// nine words per table line (line, both frequencies, both powers, temperature coefficient).

#include "drivers/optics/core/WelvarCalibrationTable.h"
#include "drivers/scanhead/Hadrel2Flash.h"

#include <optional>
#include <span>

namespace hadrel2 {

constexpr LONG kXBlankingWords = 7;
constexpr LONG kWelvarWordsPerLine = 9;
constexpr uint16_t kBlockVersion = 1;

// nullopt for a speed without an X-blanking block.
std::optional<uint16_t> XBlankingBlock(LONG speed);
std::optional<uint16_t> WelvarBlock(LONG crystal);

// False for a speed without a block; words beyond the seven are not written.
bool WriteXBlanking(const CHadrel2Flash& flash, LONG speed, std::span<const LONG> words);
// False when the speed has no block or the flash none for it; the words are left as they are then.
bool ReadXBlanking(const CHadrel2Flash& flash, LONG speed, std::span<LONG, kXBlankingWords> words);

// False for a crystal other than 1 or 2.
bool WriteWelvarCalibration(const CHadrel2Flash& flash, LONG crystal, const CWelvarCalibrationTable& table);
// Reads as many lines as the table holds; false, the table untouched, when there is no such block.
bool ReadWelvarCalibration(const CHadrel2Flash& flash, LONG crystal, CWelvarCalibrationTable& table);

} // namespace hadrel2
