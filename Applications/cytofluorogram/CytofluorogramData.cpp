// The compute-or-fetch operations of the cytofluorogram record and its uncached creators, over the
// cytofluorogram tools.

#include "Applications/core/CytofluorogramData.h"

#include "Applications/cytofluorogram/CytofluorogramImages.h"
#include "Applications/cytofluorogram/CytofluorogramToolSet.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "jobs/core/ScannerViewFace.h"
#include "numerics/core/Crc32.h"
#include "roi/analyses/ColocalisationMasking.h"
#include "roi/analyses/CytofluorogramTools.h"
#include "roi/core/PointSet.h"

#include <algorithm>
#include <array>

namespace {

// The mark bits of the three filter runs.
constexpr BYTE kRangeMark = 2;
// The marks are separate bits, so taking one off an entry, as a shape filter does, leaves the
// marks of the other runs in place.
constexpr BYTE kSecondRangeMark = 4;
constexpr BYTE kShapeMark = 8;
// Stands for a scale that could not be computed: GetFrequencyScale does not store it, and
// CreateCytofluorogramImage draws nothing with it.
constexpr uint32_t kFailedScale = 0xFFFFFFFF;

// A running key over little-endian 32-bit words and single bytes.
class CKey {
public:
    // Shifting the bytes out one by one makes the key independent of the machine's byte order:
    // 0x01020304 is fed as 04 03 02 01.
    CKey& Word(uint32_t word) {
        const std::array<uint8_t, 4> bytes{uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16),
                                           uint8_t(word >> 24)};
        m_crc.Update(bytes.data(), bytes.size());
        return *this;
    }
    CKey& Byte(bool value) {
        const uint8_t byte = value ? 1 : 0;
        m_crc.Update(&byte, 1);
        return *this;
    }
    uint32_t Value() const { return m_crc.GetValue(); }

private:
    CCrc32 m_crc;
};

// A missing image counts as 0, so a key can be formed without one.
uint32_t ChecksumOf(const CNDAImage* image, uint32_t aspects) {
    return image ? image->GetCheckSum(aspects) : 0;
}

// The wrapper takes over the histogram. The base key is the key of the slot the subset was cut
// from. A null histogram stays null, which tells Refresh that there is nothing to store.
CCachedObject* Wrapped(std::unique_ptr<CNDIAPackedHistogram> histogram, uint32_t baseKey = 0) {
    if (!histogram)
        return nullptr;
    auto* cached = new CCachedPackedHistogram(histogram.release());
    cached->SetBaseKey(baseKey);
    return cached;
}

CCachedObject* Wrapped(OwnedImage image) {
    return image ? new CCachedNDImage(image.release()) : nullptr;
}

} // namespace

// Without a tool set lent to it, the record works with the shared default one.
CCytofluorogramToolSet& SCytofluorogramData::Tools() {
    return tools ? *tools : CCytofluorogramToolSet::GetDefault();
}

// Derived slots mix in the key of the slot they are built from, so a new source or region changes
// the keys all the way down to the mask. This holds only if the parent slot was refreshed first,
// which the getters see to. The slot number goes in too: without a region, the packed histogram
// and the channel histograms would otherwise share a key, since both depend on the source checksum
// alone.
uint32_t SCytofluorogramData::ComputeKey(int32_t slot) {
    CBLOBCache& cache = GetCache();
    CKey key;
    key.Word(uint32_t(slot));
    const uint32_t sourceChecksum = ChecksumOf(source, kSourceChecksumAspects);
    switch (slot) {
    case CBLOBCache::kPackedHistogram:
        key.Word(sourceChecksum);
        // The histogram of a region is another than that of the whole source or of another region.
        if (region && region->GetCount() > 0)
            key.Word(region->GetChecksum());
        break;
    case CBLOBCache::kChannelHistograms:
        key.Word(sourceChecksum);
        break;
    case CBLOBCache::kRangeSubset: {
        key.Word(cache.GetKey(CBLOBCache::kPackedHistogram));
        // Ranges beyond the number of images stay out of the key: changing the third range of a
        // two-channel source does not rebuild the subset.
        const int32_t images = source ? std::min(source->GetCount(), kMaxChannels) : 0;
        for (int32_t i = 0; i < images; ++i)
            key.Word(channelRanges[size_t(i)].first).Word(channelRanges[size_t(i)].second);
        break;
    }
    case CBLOBCache::kSecondRangeSubset:
        key.Word(cache.GetKey(CBLOBCache::kRangeSubset)).Word(secondRange.first).Word(secondRange.second);
        break;
    case CBLOBCache::kShapeSubset:
        key.Word(cache.GetKey(CBLOBCache::kSecondRangeSubset)).Word(shapes ? shapes->GetChecksum() : 0);
        break;
    case CBLOBCache::kFrequencyScale:
        key.Word(cache.GetKey(CBLOBCache::kSecondRangeSubset));
        break;
    case CBLOBCache::kColourTable:
        key.Word(cache.GetKey(CBLOBCache::kPackedHistogram)).Word(colourParameter);
        key.Word(ChecksumOf(colourTableA, kColourTableChecksumAspects));
        if (colourTableB)
            key.Word(ChecksumOf(colourTableB, kColourTableChecksumAspects));
        if (colourTableC)
            key.Word(ChecksumOf(colourTableC, kColourTableChecksumAspects));
        // The scale is read without an update, so it must be current by now; GetColourTable
        // refreshes it before it asks for this key.
        key.Byte(colourFlag).Word(GetEffectiveFrequencyScale(false));
        break;
    case CBLOBCache::kMaskImage:
        // The source counts beside the subset because the mask is made from both, and the flag
        // because it changes the result for the same entries.
        key.Word(sourceChecksum).Word(cache.GetKey(CBLOBCache::kShapeSubset)).Byte(maskFlag);
        break;
    default:
        break;
    }
    return key.Value();
}

// Brings one slot up to date. The key is computed from the current inputs, and the costly compute
// step runs only when Bind asks for it by returning true. A compute step that returns null stores
// nothing, so the getter then finds whatever the cache holds for the slot after Bind.
template <typename Compute>
void SCytofluorogramData::Refresh(int32_t slot, bool prerequisite, Compute compute) {
    CBLOBCache& cache = GetCache();
    // A slot whose parent is missing must not go on offering its former result, so that is given
    // up. The compute step is not called, which is why the getters' lambdas may dereference their
    // parent unchecked.
    if (!prerequisite) {
        if (cache.ReleaseBLOB(cache.GetKey(slot)))
            cache.RemoveReference(slot);
        return;
    }
    const uint32_t key = ComputeKey(slot);
    if (!cache.Bind(slot, key))
        return;
    CCachedObject* object = compute();
    if (!object)
        return;
    // An object without a payload is not stored. Insert comes before Release, which gives up the
    // reference held here.
    if (object->GetPayload())
        cache.Insert(slot, key, object);
    object->Release();
}

// With update false this is a mere lookup and computes nothing, as in the getters below. With
// update true, each getter first updates its parent, so one call for the mask runs through
// histogram, range, second range and shape subset in that order.
CNDIAPackedHistogram* SCytofluorogramData::GetPackedHistogram(bool update) {
    if (update)
        Refresh(CBLOBCache::kPackedHistogram, true, [this]() -> CCachedObject* {
            if (!source || !ImageAt(source, 0))
                return nullptr;
            return Wrapped(Tools().CreatePackedHistogram(*source, region));
        });
    return GetCache().GetPackedHistogram();
}

// Keeps the entries whose value lies within the range of each channel. The filter gets one range
// per histogram channel, in channel order.
CNDIAPackedHistogram* SCytofluorogramData::GetRangeSubset(bool update) {
    if (update) {
        CNDIAPackedHistogram* parent = GetPackedHistogram(true);
        Refresh(CBLOBCache::kRangeSubset, parent != nullptr, [&]() -> CCachedObject* {
            // The record holds the ranges of three channels: more images have no ranges to keep.
            if (!source || source->GetCount() > kMaxChannels)
                return nullptr;
            CCytofluorogramToolSet::SFilter filter;
            for (int32_t c = 0; c < parent->GetChannelCount() && c < kMaxChannels; ++c)
                filter.valueRanges.push_back(channelRanges[size_t(c)]);
            return Wrapped(Tools().CreateSubset(*parent, kRangeMark, filter),
                           GetCache().GetKey(CBLOBCache::kPackedHistogram));
        });
    }
    return GetCache().GetRangeSubset();
}

// Filters by how many pixels an entry stands for, not by its channel values; those were dealt with
// in the range subset.
CNDIAPackedHistogram* SCytofluorogramData::GetSecondRangeSubset(bool update) {
    if (update) {
        CNDIAPackedHistogram* parent = GetRangeSubset(true);
        Refresh(CBLOBCache::kSecondRangeSubset, parent != nullptr, [&]() -> CCachedObject* {
            CCytofluorogramToolSet::SFilter filter;
            filter.countRange = secondRange;
            return Wrapped(Tools().CreateSubset(*parent, kSecondRangeMark, filter),
                           GetCache().GetKey(CBLOBCache::kRangeSubset));
        });
    }
    return GetCache().GetSecondRangeSubset();
}

CNDIAPackedHistogram* SCytofluorogramData::GetShapeSubset(bool update) {
    if (update) {
        CNDIAPackedHistogram* parent = GetSecondRangeSubset(true);
        Refresh(CBLOBCache::kShapeSubset, parent != nullptr, [&]() -> CCachedObject* {
            CCytofluorogramToolSet::SFilter filter;
            // Without shapes no entry passes: a range no value reaches.
            if (shapes && shapes->GetCount() > 0)
                filter.shapes = shapes;
            else
                filter.valueRanges = {{0xFFFFFFFF, 0xFFFFFFFF}};
            return Wrapped(Tools().CreateSubset(*parent, kShapeMark, filter),
                           GetCache().GetKey(CBLOBCache::kSecondRangeSubset));
        });
    }
    // The cast gives null for an empty slot as well as for an object of another type, so both
    // cases return null.
    auto* cached = dynamic_cast<CCachedPackedHistogram*>(GetCache().GetObject(CBLOBCache::kShapeSubset));
    return cached ? cached->GetHistogram() : nullptr;
}

// Computed from the entries left by the second range, so changing that range can change the scale.
uint32_t SCytofluorogramData::GetFrequencyScale(bool update) {
    if (update) {
        CNDIAPackedHistogram* subset = GetSecondRangeSubset(true);
        Refresh(CBLOBCache::kFrequencyScale, subset != nullptr, [&]() -> CCachedObject* {
            const std::optional<uint32_t> scale = Tools().ComputeFrequencyScale(*subset);
            if (!scale || *scale == kFailedScale)
                return nullptr;
            // A plain number becomes a cached object of its own, so the scale goes through the
            // same key and lifetime handling as the images.
            return new CCachedIntegralType<unsigned int>(new unsigned int(*scale));
        });
    }
    return GetCache().GetFrequencyScale();
}

// A nonzero override wins, and then nothing is fetched or refreshed, even with update true. With
// an override of 500 the result is 500; with 0 it is the computed scale.
uint32_t SCytofluorogramData::GetEffectiveFrequencyScale(bool update) {
    return frequencyOverride != 0 ? frequencyOverride : GetFrequencyScale(update);
}

// The scale has to be settled before Refresh, because both the key and the table depend on it.
// Without a first colour table nothing is built.
CNDAImage* SCytofluorogramData::GetColourTable(bool update) {
    if (update) {
        CNDIAPackedHistogram* histogram = GetPackedHistogram(true);
        const uint32_t scale = histogram ? GetEffectiveFrequencyScale(true) : 0;
        Refresh(CBLOBCache::kColourTable, histogram != nullptr, [&]() -> CCachedObject* {
            if (!colourTableA)
                return nullptr;
            return Wrapped(Tools().CreateColourTable(*histogram, *colourTableA, colourFlag, colourTableB,
                                                     colourTableC, colourParameter, scale));
        });
    }
    return GetCache().GetColourTable();
}

CNDAImage* SCytofluorogramData::GetMaskImage(bool update) {
    // Runs on each call, a mere lookup included: where a scanner view face exists, its region scan
    // is switched off. Code that reads the mask straight from the cache does not cause this.
    if (CScannerViewFace* scanner = CScannerViewFace::Get())
        scanner->EnableRoiScan(false);
    if (update) {
        CNDIAPackedHistogram* subset = GetShapeSubset(true);
        // The mask needs the images as well as the subset, so losing either one gives up the
        // former mask.
        Refresh(CBLOBCache::kMaskImage, subset != nullptr && source, [&]() -> CCachedObject* {
            return Wrapped(Tools().CreateMaskImage(*source, *subset, maskFlag));
        });
    }
    return GetCache().GetMaskImage();
}

// Depends on the source alone, so neither region nor ranges change these histograms.
CNDAImage* SCytofluorogramData::GetChannelHistograms(bool update) {
    if (update)
        Refresh(CBLOBCache::kChannelHistograms, source != nullptr,
                [&]() -> CCachedObject* { return Wrapped(Tools().CreateChannelHistograms(*source)); });
    return GetCache().GetChannelHistograms();
}

// Draws a new diagram at each call and hands it to the caller; only the subset, colours and scale
// come from the cache. It shows the second range subset and takes no account of the shapes.
OwnedImage SCytofluorogramData::CreateCytofluorogramImage(uint32_t maxBins, int32_t axis0, int32_t axis1,
                                                          bool reversed) {
    CNDIAPackedHistogram* subset = GetSecondRangeSubset(true);
    CNDAImage* colours = GetColourTable(true);
    const uint32_t scale = GetEffectiveFrequencyScale(true);
    if (!subset || !colours || !colours->AsMultiDimImage() || scale == kFailedScale)
        return nullptr;
    // Limiting the bits to 31 keeps the shift defined. The side is one pixel per value up to
    // maxBins: 8 bits give 256, and 12 bits with maxBins 1024 give 1024 instead of 4096.
    const int32_t bits = std::clamp(subset->GetBitsPerValue(), 0, 31);
    const uint32_t side = std::min<uint32_t>(uint32_t(1) << bits, maxBins);
    constexpr uint32_t kAxisKinds[] = {NDKind::Intensity, NDKind::Pack(L'I', L'1'), NDKind::Pack(L'I', L'2')};
    auto kindOf = [&](int32_t axis) { return kAxisKinds[size_t(std::clamp(axis, 0, 2))]; };
    std::vector<CNDDimensionSingle> dimensions(2);
    // Equal axes mean a one-channel diagram: the first axis is then the plain intensity and the
    // second gets a kind of its own, so that the two dimensions do not share one.
    dimensions[0].GetDegreeOfFreedom().SetKind(axis0 == axis1 ? NDKind::Intensity : kindOf(axis0));
    dimensions[1].GetDegreeOfFreedom().SetKind(axis0 == axis1 ? NDKind::Pack(L'f') : kindOf(axis1));
    // A reversed diagram keeps its size but gets a negative length, so its axes run from 0 down to
    // -side.
    const double length = reversed ? -double(side) : double(side);
    for (CNDDimensionSingle& dimension : dimensions) {
        dimension.SetSize(side);
        dimension.SetOriginAndLength(CQuantity(0, CUnit()), CQuantity(length, CUnit()));
    }
    OwnedImage diagram = NewImage(dimensions, 3, 8, NDSampleKind::Rgb);
    if (!diagram)
        return nullptr;
    // The first two places choose the channels of the axes; the rest keep their own number.
    const std::array<int32_t, 10> channels{axis0, axis1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Row 0 is the top: the second axis runs upwards unless reversed.
    const std::array<BYTE, 10> flips{BYTE(reversed ? 1 : 0), BYTE(reversed ? 0 : 1)};
    CNDILToolCytofluorogram scatter;
    scatter.histogram = subset;
    scatter.colourList = colours->AsMultiDimImage();
    scatter.channelMap = channels.data();
    scatter.axisFlip = flips.data();
    scatter.maxCount = scale;
    scatter.SetTargetImage(diagram.get());
    scatter.Execute();
    return diagram;
}

// Paints the entries of the second range subset into a new image shaped like the first source
// image. Nothing is cached, and the shapes are not applied.
OwnedImage SCytofluorogramData::CreateOverlayImage() {
    CNDIAPackedHistogram* subset = GetSecondRangeSubset(true);
    CNDAImage* colours = GetColourTable(true);
    CNDMultiDimImage* first = ImageAt(source, 0);
    if (!subset || !colours || !colours->AsMultiDimImage() || !first)
        return nullptr;
    OwnedImage overlay = NewImageLike(*first, 3, 8, NDSampleKind::Rgb);
    if (!overlay)
        return nullptr;
    CNDILToolCFOverlay painter;
    painter.channels = source;
    painter.overlay = overlay->AsMultiDimImage();
    painter.histogram = subset;
    painter.colourList = colours->AsMultiDimImage();
    painter.Execute();
    return overlay;
}

// Works on its arguments alone, so it needs no filled record. The result takes its shape from the
// image, not from the mask, and belongs to the caller. The lookup table is optional: null is
// passed on, whereas a missing image or mask ends in null.
OwnedImage SCytofluorogramData::CreateMaskedImage(CNDAImage* first, CNDAImage* second, int32_t mode,
                                                  CNDAImage* lut) {
    CNDMultiDimImage* image = first ? first->AsMultiDimImage() : nullptr;
    CNDMultiDimImage* mask = second ? second->AsMultiDimImage() : nullptr;
    if (!image || !mask)
        return nullptr;
    OwnedImage masked = NewImageLike(*image, 3, 8, NDSampleKind::Rgb);
    if (!masked)
        return nullptr;
    CNDILToolCFMasking masking;
    masking.target = masked->AsMultiDimImage();
    masking.source = image;
    masking.mask = mask;
    masking.lut = lut ? lut->AsMultiDimImage() : nullptr;
    masking.mode = mode;
    masking.Execute();
    return masked;
}
