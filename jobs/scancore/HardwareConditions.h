#pragma once
// Fills the laser-line and detector lists from the instrument as it stands now.

#include "jobs/core/ConditionLists.h"

// Empty the list first; then, for every AOTF below the scan control unit except the beam splitter
// (or the one AOTF of the kind, none when the instrument lacks it) and for each of its lines in order:
// wavelength, the intensity of the value set, the low intensity, the line's index, the beam-splitter
// values as FillWelvarValues gives them, the value set and the AOTF's kind.
void CaptureAllAotfs(CLaserLineSettingArray& lines, LONG valueSet);
void CaptureAotf(CLaserLineSettingArray& lines, LONG kind, LONG valueSet);
// The beam splitter's value, low value and double mode for the wavelength of every visible line while
// the beam splitter is set up; -1, -1 and 0 for every other line.
void FillWelvarValues(CLaserLineSettingArray& lines);

// Empty the list first; then every detection unit in channel order (or only those that report
// themselves active): channel, active flag, high voltage, offset and the external-dynamics values,
// with the value set.
void CaptureAllUnits(CDetectorConditionArray& conditions, LONG valueSet);
void CaptureActiveUnits(CDetectorConditionArray& conditions, LONG valueSet);
