#pragma once
// Turns a target image into a view of one block of a source image's memory: no sample is copied, the
// target's stored image becomes a sub-image of the source's at the block's byte offset.

#include "imagetools/processing/core/NDILToolIP.h"

class CNDILToolIPExtraction : public CNDILToolIP {
public:
    bool CapabilityB() override { return false; }
    bool CheckParameters() override { return true; }
    // The target's dimensions in one block when they fit the source's, else line by line.
    int32_t GetBlockDimensionCount(const SNDILToolIPBlockArgs& block) override;
    // Raises the internal-assertion error when the target's own description does not fit the
    // source's; a view beyond what the store's 32-bit offsets reach is not made.
    void ProcessBlock(const SNDILToolIPBlockArgs& block) override;
};
