#pragma once
// The process-wide manager of the quantifications. The application creates it once at start-up, among
// its other process-wide managers, and destroys it at shut-down; outside that time there is none.

#include "Applications/core/ResourceManager.h"
#include "foundation/LValidObject.h"

// A quantification the manager keeps.
class CApp_Quantification {
public:
    virtual ~CApp_Quantification() = default;
};

class CApp_QuantificationManager : public TCApp_ResourceManager<CApp_Quantification>,
                                   public CLValidObject<1>,
                                   public TCApp_ProcessWideManager<CApp_QuantificationManager> {};

// Whether the manager exists afterwards; a second call keeps the first manager.
bool CreateQuantificationManager();
CApp_QuantificationManager* GetQuantificationManager();
void DestroyQuantificationManager();
