#pragma once
// Fills the laser-line and detector lists from the instrument as it stands now.

#include "jobs/core/ConditionLists.h"

// Empties the list; then, for every AOTF below the scan control unit except the beam splitter and for
// each of its lines in order: wavelength, the intensity of the value set, the low intensity, the line's
// index, the value set and the AOTF's kind. No beam-splitter values (-1, -1, 0).
void CaptureAllAotfs(CLaserLineSettingArray& lines, LONG valueSet);
// Empties the list; then every detection unit in channel order that reports itself active: channel,
// high voltage, offset and the external-dynamics values, with the value set.
void CaptureActiveUnits(CDetectorConditionArray& conditions, LONG valueSet);
