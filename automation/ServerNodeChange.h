#pragma once
// The type library's record of one node value, as clients write node values and as the value-change
// event hands them out.

#include "platform/com/Variant.h"
#include "platform/wintypes.h"

struct UDT_SERVERNODE_CHANGE {
    LONG NodeID;
    VARIANT Value;
};
