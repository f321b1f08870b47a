#include "imagetools/processing/ImageHistogramCache.h"

#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/core/ImageSelection.h"
#include "imagetools/processing/core/NDILToolIAHistogram.h"

#include <array>

namespace {

constexpr size_t kEntries = 8;
// Histograms of one bin per value: beyond 16 bits they would not fit memory.
constexpr int32_t kMaxHistogramBits = 16;

struct SHistogramCache {
    std::array<CImageHist, kEntries> entries;
    std::array<uint32_t, kEntries> ages{};

    // Every entry in use grows one older; the chosen one becomes the youngest.
    void Touch(size_t chosen) {
        for (size_t i = 0; i < kEntries; ++i)
            if (entries[i].GetKey())
                ++ages[i];
        ages[chosen] = 0;
    }
    // The first free entry, else the oldest (the first of equal ones).
    size_t Victim() const {
        size_t oldest = 0;
        for (size_t i = 0; i < kEntries; ++i) {
            if (!entries[i].GetKey())
                return i;
            if (ages[i] > ages[oldest])
                oldest = i;
        }
        return oldest;
    }
};

SHistogramCache& Cache() {
    static SHistogramCache cache;
    return cache;
}

void CountChannels(CImageHist& entry, CNDMultiDimImage& image) {
    const CNDDimensionSingle* channels = image.GetDescription()->FindChannelDimension();
    const int32_t bits = image.GetBitsPerSample();
    if (!channels || bits > kMaxHistogramBits)
        return;
    // One bin per value, counted straight into the entry's histograms.
    for (uint32_t c = 0; bits > 0 && c < channels->GetSize(); ++c) {
        const auto channel =
            CNDILAlgorithmIPSelect::CreateSelection(&image, NDKind::Channel, int32_t(c), int32_t(c));
        auto histogram = channel ? SHistogramData::Create(uint32_t(1) << bits) : nullptr;
        if (!histogram ||
            !CNDILToolIAHistogram().CountImage(*channel, histogram->counts.data(), histogram->size))
            continue;
        histogram->ComputeValues();
        entry.Add(std::move(histogram));
    }
}

} // namespace

const SHistogramData* CImageHist::GetHistogram(int32_t channel) const {
    return channel >= 0 && channel < GetChannelCount() ? m_histograms[size_t(channel)].get() : nullptr;
}

void CImageHist::Reset(std::optional<SImageHistKey> key) {
    m_histograms.clear();
    m_key = key;
}

CImageHist* GetImageHistograms(CImageHistValidator* validator, CNDMultiDimImage* image) {
    if (!image || !image->GetDescription())
        return nullptr;
    // Images of one name and layout (a "Series001" in two experiments) differ in their stored image,
    // an image written again in place in its stamp; asking for the stamp costs no pass over the samples.
    const SImageHistKey key{image->GetStoreElementID(), image->GetMemoryOffset(),
                            image->GetCheckSum(CNDAImage::kCheckSumData | CNDAImage::kCheckSumCreation |
                                               CNDAImage::kCheckSumGeometry),
                            image->GetSampleStamp()};
    SHistogramCache& cache = Cache();
    size_t hit = kEntries;
    for (size_t i = 0; i < kEntries; ++i) {
        CImageHist& entry = cache.entries[i];
        if (validator && entry.GetKey() && !validator->IsKeyValid(*entry.GetKey()))
            entry.Reset(std::nullopt);
        if (key.stamp != 0 && entry.GetKey() && *entry.GetKey() == key && hit == kEntries)
            hit = i;
    }
    if (hit < kEntries) {
        cache.Touch(hit);
        return &cache.entries[hit];
    }
    const size_t chosen = cache.Victim();
    cache.Touch(chosen);
    CImageHist& entry = cache.entries[chosen];
    entry.Reset(key);
    CountChannels(entry, *image);
    return &entry;
}
