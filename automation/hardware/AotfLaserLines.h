#pragma once
// The laser lines of the instrument's AOTF models as laser-line settings, for the wizards that capture
// imaging and bleach intensities and switch between them during a scan.

#include "jobs/core/ConditionLists.h"

#include <vector>

class CModelAotf;
class CModelWelvar;

// Empties the list and appends one line per laser line of every AOTF model, the models in the given
// order and the lines in index order: wavelength, index, the intensity of the value set, the low (ROI)
// intensity, the value set and the AOTF kind. On the AOTF combined with the beam splitter (kind 10) the
// beam splitter's value and double mode of the wavelength are taken when the beam splitter is active;
// otherwise the beam-splitter values are -1 and the double mode 0.
void ReadFromAotfs(CLaserLineSettingArray& lines, const std::vector<CModelAotf*>& aotfs,
                   const CModelWelvar* welvar, LONG valueSet);
// The beam-splitter values and double mode of every line read anew; without an active beam splitter the
// lines keep theirs.
void RefreshWelvarValues(CLaserLineSettingArray& lines, const CModelWelvar* welvar);
