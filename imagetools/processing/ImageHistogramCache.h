#pragma once
// The per-channel histograms of the last eight images asked for, so that a tool and its preview do not
// recount the same image. Entries are keyed by the samples they count: the stored image and window
// they lie in, the layout, and the samples' write stamp, so that an image written again in place is
// counted again and one left alone is not. The cache is used from the GUI thread only, and an entry
// is valid only until the next lookup.

#include "imagetools/processing/HistogramData.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

class CNDMultiDimImage;

// The samples an entry counted.
struct SImageHistKey {
    uint32_t element = 0; // the stored image
    uint32_t offset = 0;  // the window's first byte in it
    uint32_t layout = 0;  // check sum of the description
    uint32_t stamp = 0;   // the samples' write stamp; 0: not known, never matched
    friend auto operator<=>(const SImageHistKey&, const SImageHistKey&) = default;
};

// Tells the cache whether the image behind a key still exists in its present form.
class CImageHistValidator {
public:
    virtual ~CImageHistValidator() = default;
    virtual bool IsKeyValid(const SImageHistKey& key) = 0;
};

class CImageHist {
public:
    virtual ~CImageHist() = default;

    int32_t GetChannelCount() const { return int32_t(m_histograms.size()); }
    // Null outside 0 … count - 1.
    const SHistogramData* GetHistogram(int32_t channel) const;

    // Null for a free entry.
    const SImageHistKey* GetKey() const { return m_key ? &*m_key : nullptr; }
    // Drops the histograms and takes the key (none: free).
    void Reset(std::optional<SImageHistKey> key);
    void Add(std::unique_ptr<SHistogramData> histogram) { m_histograms.push_back(std::move(histogram)); }

private:
    std::optional<SImageHistKey> m_key;
    std::deque<std::unique_ptr<SHistogramData>> m_histograms;
};

// The entry of the image, counted now unless cached; entries the validator rejects are cleared first.
// Channels of more than 16 bits per sample get no histogram. Null for a null image.
CImageHist* GetImageHistograms(CImageHistValidator* validator, CNDMultiDimImage* image);
