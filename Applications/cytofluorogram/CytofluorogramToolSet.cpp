/*
 * Runs the packed histogram and cytofluorogram tools, one per operation, by filling in a tool's
 * inputs, executing it and handing the result to the caller. A packed histogram made from the
 * channel images is the parent from which subsets are filtered; scales, colour tables and mask
 * images are then derived from such histograms. No results are kept here between calls, so reusing
 * them is left to the caller.
 */
#include "Applications/cytofluorogram/CytofluorogramToolSet.h"

#include "Applications/cytofluorogram/CytofluorogramImages.h"
#include "imagemodel/NDLookUpTable.h"
#include "imagetools/processing/core/HistogramTools.h"
#include "imagetools/processing/core/NDIAPackedHistogramFilter.h"
#include "imagetools/processing/core/NDILToolPackedHistogram.h"
#include "roi/analyses/CytofluorogramTools.h"
#include "roi/core/PointSet.h"

CCytofluorogramToolSet& CCytofluorogramToolSet::GetDefault() {
    static CCytofluorogramToolSet tools;
    return tools;
}

std::unique_ptr<CNDIAPackedHistogram>
CCytofluorogramToolSet::CreatePackedHistogram(CNDImageCollection& source, CPointSets* region) {
    CNDILToolPackedHistogram tool;
    tool.SetSource(&source);
    // A region without point sets is passed as null, the same as no region, so the whole images
    // are counted.
    tool.regions = region && region->GetCount() > 0 ? region : nullptr;
    if (!tool.Run())
        return nullptr;
    return tool.DetachHistogram();
}

std::unique_ptr<CNDIAPackedHistogram> CCytofluorogramToolSet::CreateSubset(CNDIAPackedHistogram& parent,
                                                                           BYTE mark, const SFilter& filter) {
    auto subset = std::make_unique<CNDIAPackedHistogramSubSet>();
    if (!subset->Attach(parent, true))
        return nullptr;
    CNDIAPackedHistogramFilter filtering;
    filtering.source = &parent;
    filtering.target = subset.get();
    filtering.selectionBit = mark;
    // The position in valueRanges is the channel number; a channel beyond the end of the list gets
    // no range set here.
    for (size_t c = 0; c < filter.valueRanges.size(); ++c)
        filtering.SetValueRange(int32_t(c), filter.valueRanges[c].first, filter.valueRanges[c].second);
    if (filter.countRange)
        filtering.SetCountRange(filter.countRange->first, filter.countRange->second);
    // Passed on even when null, unlike the count range, which is set only when there is one.
    filtering.SetRegions(filter.shapes);
    filtering.Apply();
    return subset;
}

std::optional<uint32_t> CCytofluorogramToolSet::ComputeFrequencyScale(CNDIAPackedHistogram& subset) {
    const uint32_t scale = subset.GetMaxCount();
    // The sentinel is turned into an empty optional here, so that callers cannot take it for a
    // real count.
    if (scale == CNDIAPackedHistogram::kNotComputed)
        return std::nullopt;
    return scale;
}

OwnedImage CCytofluorogramToolSet::CreateColourTable(CNDIAPackedHistogram& histogram, CNDAImage& tableA,
                                                     bool colourFlag, CNDAImage* tableB, CNDAImage* tableC,
                                                     uint32_t colourParameter, uint32_t frequencyScale) {
    if (histogram.GetEntryCount() == 0)
        return nullptr;
    OwnedImage table(new CNDLookUpTable);
    auto* colours = static_cast<CNDLookUpTable*>(table.get());
    colours->SetEntryCount(histogram.GetEntryCount());
    // Reading the count back shows whether the table took the wanted size; the colouring below
    // gets one entry per histogram entry.
    if (colours->GetEntryCount() != histogram.GetEntryCount())
        return nullptr;
    // The first table is one per channel: a collection as it stands, a single table as one of one.
    CNDImageCollection single;
    CNDImageCollection* channelLUTs = tableA.AsImageCollection();
    if (!channelLUTs) {
        // Added only after the early returns, so the RemoveAll below is reached whenever the
        // caller's table has been listed.
        single.Add(&tableA);
        channelLUTs = &single;
    }
    CNDILToolPackedHistogramCLut colouring;
    colouring.histogram = &histogram;
    colouring.colourList = colours;
    colouring.channelLUTs = channelLUTs;
    colouring.interpolate = colourFlag ? 1 : 0;
    // A second or third table that is not a multi-dimensional image counts as absent.
    colouring.colourTable = tableB ? tableB->AsMultiDimImage() : nullptr;
    colouring.countLUT = tableC ? tableC->AsMultiDimImage() : nullptr;
    colouring.mode = int32_t(colourParameter);
    colouring.maxValue = frequencyScale;
    colouring.Execute();
    // Table A still belongs to the caller, so the local collection lets go of it before going out
    // of scope.
    single.RemoveAll();
    return table;
}

OwnedImage CCytofluorogramToolSet::CreateMaskImage(CNDImageCollection& source, CNDIAPackedHistogram& subset,
                                                   bool invert) {
    CNDMultiDimImage* first = ImageAt(&source, 0);
    if (!first)
        return nullptr;
    OwnedImage mask = NewImageLike(*first, 1, 8, NDSampleKind::Single);
    if (!mask)
        return nullptr;
    CNDILToolCFMaskCreator creator;
    creator.channels = &source;
    creator.mask = mask->AsMultiDimImage();
    creator.histogram = &subset;
    creator.invert = invert ? 1 : 0;
    creator.Execute();
    return mask;
}

OwnedImage CCytofluorogramToolSet::CreateChannelHistograms(CNDImageCollection& source) {
    OwnedImage histograms(new CNDImageCollection);
    CNDImageCollection* collection = histograms->AsImageCollection();
    for (int32_t i = 0; i < source.GetCount(); ++i) {
        CNDMultiDimImage* image = ImageAt(&source, i);
        std::unique_ptr<CNDMultiDimImage> histogram =
            image ? CreateHistogram(image, image->GetBitsPerSample()) : nullptr;
        // One member that is no image, or one histogram that fails, gives up the whole result, so
        // a returned collection has the same count and order as the source. An empty source gives
        // an empty collection, not null.
        if (!histogram || !FillHistogram(histogram.get(), image, nullptr))
            return nullptr;
        collection->Add(histogram.release());
    }
    return histograms;
}
