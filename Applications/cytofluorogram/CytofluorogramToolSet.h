#pragma once
// The computations behind the slots of the cytofluorogram cache, one operation each, over the packed
// histogram and cytofluorogram tools; tests count their calls by deriving. Each gives none when it
// fails, and the caller owns what it gives.

#include "imagemodel/OwnedImage.h"
#include "imagetools/processing/core/NDIAPackedHistogram.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CNDImageCollection;
class CNDMultiDimImage;
class CPointSets;

class CCytofluorogramToolSet {
public:
    using SRange = std::pair<uint32_t, uint32_t>;
    // What one filter run keeps of the parent's selected entries: per-channel value ranges, a count
    // range or the entries inside shapes.
    struct SFilter {
        std::vector<SRange> valueRanges;
        std::optional<SRange> countRange;
        CPointSets* shapes = nullptr;
    };

    virtual ~CCytofluorogramToolSet() = default;
    static CCytofluorogramToolSet& GetDefault();

    // Over the channel images, only inside the region when it holds a point set.
    virtual std::unique_ptr<CNDIAPackedHistogram> CreatePackedHistogram(CNDImageCollection& source,
                                                                        CPointSets* region);
    // A subset of the parent with its own copy of the parent's marks, whose entries the filter keeps
    // marked with the bit.
    virtual std::unique_ptr<CNDIAPackedHistogram> CreateSubset(CNDIAPackedHistogram& parent, BYTE mark,
                                                               const SFilter& filter);
    // The largest count of the subset's selected entries.
    virtual std::optional<uint32_t> ComputeFrequencyScale(CNDIAPackedHistogram& subset);
    // One colour per entry of the histogram.
    virtual OwnedImage CreateColourTable(CNDIAPackedHistogram& histogram, CNDAImage& tableA, bool colourFlag,
                                         CNDAImage* tableB, CNDAImage* tableC, uint32_t colourParameter,
                                         uint32_t frequencyScale);
    // 8-bit grey, shaped like the first source image.
    virtual OwnedImage CreateMaskImage(CNDImageCollection& source, CNDIAPackedHistogram& subset, bool invert);
    // A collection of one histogram image per source image, owning them.
    virtual OwnedImage CreateChannelHistograms(CNDImageCollection& source);
};
