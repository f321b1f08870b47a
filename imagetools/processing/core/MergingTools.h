#pragma once
// The merging tool. Callers that create it by class name find it once it is registered under that
// name; the scan settings use it directly.

#include "imagemodel/NDDimensionSingle.h"
#include "imagetools/framework/core/NDILToolCP.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <vector>

class CNDImageDescription;

// Joins the images of its source collection into one image of its target collection: each source at
// its offsets, the larger sample kept where sources overlap. Offsets below 0 move every source along
// that kind until the smallest is 0.
class CNDILToolCPMultiMerging : public CNDILToolCP {
public:
    static constexpr const char* kClassName = "CNDILToolCPMultiMerging";

    // Where each source image goes and how large the result is, both by degree-of-freedom kind.
    struct SMergeDescription {
        // One record per source image, in source order: the pixel offsets from the first image; only
        // non-zero offsets have an entry.
        std::vector<std::map<uint32_t, int32_t>> offsets;
        // The result's extent per kind, each a copy of the first image's dimension with the extent's
        // ends as its range.
        std::map<uint32_t, CNDDimensionSingle> ranges;
    };
    SMergeDescription m_description;

    // At least two sources of one sample kind and depth, with one offset record each.
    bool CheckParameters() override;
    // Samples of 8 to 16 bits; false, with no target image, otherwise, when a source does not fit, or
    // when the memory budget does not hold one row of the result.
    bool Run(int32_t targetMode) override;
    // The bytes a run maps of an image at a time: a third of the free memory, at most the limit.
    uint32_t GetMemoryBudget() const { return m_memoryBudget; }
    void SetMemoryBudgetLimit(uint32_t bytes) { m_memoryBudgetLimit = bytes; }
    // The bytes to map from offset on: the budget unless a row needs more or the image ends sooner.
    static uint64_t ClampWindow(uint64_t offset, uint64_t needed, uint64_t total, uint64_t budget);
    // The first source's description, each dimension as far as the sources reach along its kind, with
    // the range given for the kind; null when a source lacks a kind of the first.
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const override;

private:
    uint32_t m_memoryBudget = 0;
    uint32_t m_memoryBudgetLimit = std::numeric_limits<uint32_t>::max();
};
