#pragma once
// One numbered record of virtual scanner settings: what the models edit in place of the hardware while
// the scanner works in virtual mode. Reference-counted; whoever holds a pointer holds a reference.
// The per-channel contents arrive with the scan settings.

#include "automation/core/VirtualStageSettings.h"
#include "foundation/RefCount.h"

#include <mutex>

class CVirtualScannerSettings : public CSelfDestruct {
public:
    std::recursive_mutex& GetLock() { return m_lock; }
    SVirtualStageSettings& GetStageSettings() { return m_stage; }

protected:
    ~CVirtualScannerSettings() override = default;

private:
    std::recursive_mutex m_lock;
    SVirtualStageSettings m_stage;
};
