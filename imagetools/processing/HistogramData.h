#pragma once
// Histograms as plain count arrays with their statistics, and the two automatic threshold methods
// (minimum within-class variance, maximum entropy) that the threshold tools and the channel statistics
// run on them. Bin ranges a … b include both ends.

#include <cstdint>
#include <memory>
#include <vector>

class CNDMultiDimImage;

struct SHistogramData {
    std::vector<uint32_t> counts;
    // A display value per bin (see FromHistogramImage); zero otherwise.
    std::vector<double> values;
    uint32_t size = 0;

    // Zeroed counts and values; false when they cannot be allocated.
    bool Init(uint32_t binCount);
    static std::unique_ptr<SHistogramData> Create(uint32_t binCount);
    void Clear();

    double SumCounts(int32_t a, int32_t b) const;
    // Σ i·h[i] / Σ h[i], 0 without counts; count gets the sum of the counts.
    double Mean(int32_t a, int32_t b, uint32_t* count = nullptr) const;
    // Σ (i − mean)²·h[i] / Σ h[i], 0 without counts; mean gets the mean.
    double Variance(int32_t a, int32_t b, double* mean = nullptr) const;
    double Entropy(int32_t a, int32_t b) const;
    // low: the end of the leading run of bins of at most limit counts (0 when the first bin is above
    // it); high: the start of the trailing run of such bins, not below low (the last bin when it is
    // above the limit).
    void FindRange(int32_t& low, int32_t& high, uint32_t limit) const;
    // 128 bins (mode 1), 256 (mode 2) or as many as now (0); old bins fold into new bin i >> s. Null
    // when a smaller size is not a power-of-two part of the old one.
    std::unique_ptr<SHistogramData> Rebin(int32_t mode) const;
    // Counts from a one-dimensional histogram image of 8, 16 or 32-bit samples; values become
    // 1000 × log10(count + 1). False for anything else.
    bool FromHistogramImage(const CNDMultiDimImage& image);
    // The values of the counts: 1000 × log10(count + 1).
    void ComputeValues();
    // A one-dimensional image "Hist" of 32-bit samples holding the counts, or the values truncated.
    static std::unique_ptr<CNDMultiDimImage> CreateHistogramImage(const SHistogramData& histogram,
                                                                  bool fromValues);
};

class CHistAlgoBase {
public:
    virtual ~CHistAlgoBase() = default;
    // The threshold bin within from … to (to < 0: the last non-empty bin), limited to the non-empty
    // range; ignored is not read. Callers pass (1, -1, -1) for the whole non-empty range.
    virtual double ComputeThreshold(const SHistogramData& histogram, int32_t ignored, int32_t from,
                                    int32_t to) = 0;

protected:
    // Copies the counts and finds the non-empty ends; every histogram given to one method object
    // must be of the same size.
    void Prepare(const SHistogramData& histogram);
    // The search range lo … hi of the arguments within the non-empty ends.
    void SearchRange(int32_t from, int32_t to, int32_t& lo, int32_t& hi) const;

    std::vector<uint32_t> m_counts;
    std::vector<double> m_p;
    uint32_t m_size = 0;
    int32_t m_first = -1;
    int32_t m_last = -1;
};

// Maximises the sum of the entropies of the two classes; ties keep the earlier candidate.
class CHistAlgoEntropy : public CHistAlgoBase {
public:
    double ComputeThreshold(const SHistogramData& histogram, int32_t ignored, int32_t from,
                            int32_t to) override;
};

// Minimises the weighted variance within the two classes; ties keep the earlier candidate.
class CHistAlgoVariance : public CHistAlgoBase {
public:
    double ComputeThreshold(const SHistogramData& histogram, int32_t ignored, int32_t from,
                            int32_t to) override;

private:
    // Weight, and w·variance, of bins a … b of p.
    void ClassMoments(int32_t a, int32_t b, double& weight, double& weightedVariance) const;
};
