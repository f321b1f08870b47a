#pragma once
// The merging tool. Callers that create it by class name find it once it is registered under that
// name; the scan settings use it directly.

#include "imagemodel/NDDimensionSingle.h"
#include "imagetools/framework/core/NDILToolCP.h"

#include <cstdint>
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
    // Samples of 8 to 16 bits; false, with no target image, otherwise or when a source does not fit.
    bool Run(int32_t targetMode) override;
    // The first source's description, each dimension as far as the sources reach along its kind, with
    // the range given for the kind; null when a source lacks a kind of the first.
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const;
};
