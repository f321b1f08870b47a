#pragma once
// The base of every message published on the bus (the TM_ classes): its class is its topic. The creator
// holds the first reference and releases it after publishing; a receiver that keeps a message adds its
// own reference.

#include "foundation/RefCount.h"

class CLSubscriptive : public CSelfDestruct {
public:
    // For code that holds messages back and merges two of one kind into one; the bus never calls them.
    virtual bool IsSameKind(const CLSubscriptive* /*other*/) const { return false; }
    virtual bool MergeFrom(const CLSubscriptive* /*other*/) { return true; }
};
