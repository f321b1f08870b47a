#pragma once
// The program-wide manager of regions of interest that sets and applications publish: it lists regions
// that their containers own, by the ids under which subjects name them.

#include "Applications/core/ResourceManager.h"

class CROI;

// A region that its owner deleted without clearing its entry is no longer handed out: its validity
// mark is the second guard after the owners' rule to clear their entries before deleting.
class CApp_ROIManager : public TCApp_ResourceManager<CROI> {
protected:
    bool IsValidResource(const CROI* roi) const override;
};

// Exists from first use on, for the life of the process.
CApp_ROIManager& GetROIManager();
// Whether the manager exists: it always does once asked for.
bool CreateROIManager();
// Empties the manager; the regions stay with their owners.
void DestroyROIManager();
