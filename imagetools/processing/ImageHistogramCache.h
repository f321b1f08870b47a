#pragma once
// The per-channel histograms of the last eight images asked for, so that a tool and its preview do not
// recount the same image. Entries are keyed by the image's check sum, its samples included; the cache
// is used from the GUI thread only, and an entry is valid only until the next lookup.

#include "imagetools/processing/HistogramData.h"

#include <cstdint>
#include <deque>
#include <memory>

class CNDMultiDimImage;

// Tells the cache whether the image behind a key still exists in its present form.
class CImageHistValidator {
public:
    virtual ~CImageHistValidator() = default;
    virtual bool IsKeyValid(uint32_t key) = 0;
};

class CImageHist {
public:
    virtual ~CImageHist() = default;

    int32_t GetChannelCount() const { return int32_t(m_histograms.size()); }
    // Null outside 0 … count - 1.
    const SHistogramData* GetHistogram(int32_t channel) const;

    uint32_t GetKey() const { return m_key; }
    // Drops the histograms and takes the key (0: free).
    void Reset(uint32_t key);
    void Add(std::unique_ptr<SHistogramData> histogram) { m_histograms.push_back(std::move(histogram)); }

private:
    uint32_t m_key = 0;
    std::deque<std::unique_ptr<SHistogramData>> m_histograms;
};

// The entry of the image, counted now unless cached; entries the validator rejects are cleared first.
// Channels of more than 16 bits per sample get no histogram. Null for a null image.
CImageHist* GetImageHistograms(CImageHistValidator* validator, CNDMultiDimImage* image);
