#pragma once
// The x-blanking entries of the scan-electronics board, keyed by scan speed, as the tree container's
// automation member sets them.

#include "platform/wintypes.h"

class IDrvXBlankingTable {
public:
    virtual ~IDrvXBlankingTable() = default;
    // Changes the entry of that speed; false when no entry has it.
    virtual bool SetXBlanking(LONG speed, LONG on1, LONG off1, LONG on2, LONG off2) = 0;
};
