#pragma once
// The program-wide manager of regions of interest that sets and applications publish: it lists regions
// that their containers own, by the ids under which subjects name them.

#include "Applications/core/ResourceManager.h"

class CROI;

// Exists from first use on, for the life of the process.
TCApp_ResourceManager<CROI>& GetROIManager();
