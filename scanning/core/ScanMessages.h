#pragma once
// Bus messages of the scan settings that the devices' helpers subscribe to.

#include "foundation/LSubscriptive.h"
#include "platform/wintypes.h"

// Line-by-line sequential switching ended (mode 0).
class TM_SCN_SequentialModeOff : public CLSubscriptive {
public:
    explicit TM_SCN_SequentialModeOff(LONG mode = 0) : m_nMode(mode) {}
    LONG GetMode() const { return m_nMode; }

private:
    LONG m_nMode;
};
