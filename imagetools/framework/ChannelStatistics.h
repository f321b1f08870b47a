#pragma once
// Per channel of a gray image: the value range, an automatic threshold (minimum within-class variance)
// and the mean background level below it, for the baseline correction and its validator.

#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "imagetools/processing/HistogramData.h"

#include <cstdint>
#include <memory>
#include <vector>

class CNDMultiDimImage;

// Minimum, maximum and a histogram of one bin per value of the samples fed to it.
class CAlgorithmMinMaxSearch {
public:
    CAlgorithmMinMaxSearch() { Reset(); }
    virtual ~CAlgorithmMinMaxSearch() = default;

    // count samples from data on, step samples apart; false, touching nothing, for no data or count.
    virtual bool Accumulate(const void* data, int32_t count, int32_t step) = 0;
    void Reset();

    uint32_t GetMinimum() const { return m_minimum; }
    uint32_t GetMaximum() const { return m_maximum; }
    // Null before the first samples after a reset.
    const SHistogramData* GetHistogram() const { return m_histogram.get(); }

protected:
    uint32_t m_minimum = 0;
    uint32_t m_maximum = 0;
    bool m_firstBlock = true;
    std::unique_ptr<SHistogramData> m_histogram;
};

template <typename T>
class TCAlgorithmMinMaxSearch : public CAlgorithmMinMaxSearch, public TCImageToolBaseTemplate<T> {
public:
    explicit TCAlgorithmMinMaxSearch(uint32_t bits) : TCImageToolBaseTemplate<T>(bits) {}

    bool Accumulate(const void* data, int32_t count, int32_t step) override;
};

struct SChannelStatistics {
    uint32_t minimum = 0;
    uint32_t maximum = 0;
    uint32_t threshold = 0;
    uint32_t backgroundMean = 0;
};

// Appends one record per channel. False for an invalid image, one without channel dimension or of
// more than 16 bits per sample (a histogram of one bin per value would not fit), or when a block
// cannot be read; records of channels done by then stay.
bool ComputeChannelStatistics(const CNDMultiDimImage* image, std::vector<SChannelStatistics>& statistics);
