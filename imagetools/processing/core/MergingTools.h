#pragma once
// The merging tool as its callers set it up; the processing-tools issue implements and registers it
// under this class name.

#include "imagemodel/NDDimensionSingle.h"
#include "imagetools/framework/core/NDILToolCP.h"

#include <cstdint>
#include <map>
#include <vector>

// Joins the images of its source collection into one image of its target collection.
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
};
