#pragma once
// Smoothing, sharpening and high-pass filtering of gray images: a separable binomial low-pass along each
// listed degree of freedom in turn, one line at a time in 16.16 fixed point; sharpening and high-pass
// then combine the low-passed target with the unfiltered source.

#include "imagetools/framework/core/NDILToolCP.h"

#include <cstdint>
#include <memory>
#include <vector>

// The ring buffer of one line: the last k samples and the kernel weights in 16.16 fixed point. 32-bit
// samples sum in 64 bits, where a 32-bit sum would overflow.
template <typename T> class _TConvolutionFIFO {
public:
    using Accumulator = std::conditional_t<sizeof(T) < 4, uint32_t, uint64_t>;

    _TConvolutionFIFO(const double* kernel, int32_t size);
    virtual ~_TConvolutionFIFO() = default;

    void Push(T value) {
        m_samples[m_position] = value;
        if (++m_position == m_samples.size())
            m_position = 0;
    }
    // The weighted sum of the window, the newest sample meeting the first weight; its integer part.
    Accumulator Evaluate();
    // Every slot holds the value; the next push writes the first.
    void Fill(T value);

private:
    std::vector<T> m_samples;
    // Weight i is trunc(kernel[i] * 65536), the middle one taking what truncation lost; kept whole, so
    // that a single tap (65536) copies.
    std::vector<Accumulator> m_weights;
    size_t m_position = 0;
    Accumulator m_accumulator = 0;
};

class CNDILToolCPLinearFiltering : public CNDILToolCP {
    DECLARE_DYNCREATE(CNDILToolCPLinearFiltering)

public:
    static constexpr const char* kClassName = "CNDILToolCPLinearFiltering";
    // Filter types; any other acts as smoothing.
    static constexpr int32_t kSmooth = 0;
    static constexpr int32_t kSharpen = 1;
    static constexpr int32_t kHighPass = 2;

    void SetFilterType(int32_t type) { m_filterType = type; }
    void SetKernelSize(int32_t size) { m_kernelSize = size; }
    void SetSharpFactor(double factor) { m_sharpFactor = factor; }
    // The degree-of-freedom codes, filtered in list order.
    void SetFilterDOFs(const std::vector<uint32_t>& directions) { m_directions = directions; }

    bool CheckParameters() override;
    // True when at least one target image was made.
    bool Run(int32_t targetMode) override;
    bool Run() { return Run(kTargetCollection); }

private:
    bool Filter();
    // False when the input lacks the direction; an abort ends it with true.
    bool FilterDirection(const CNDMultiDimImage& input, const CNDMultiDimImage& output, uint32_t direction,
                         CIToolCtrl_Progress* progress);

    int32_t m_filterType = kSmooth;
    int32_t m_kernelSize = 3;
    std::vector<uint32_t> m_directions;
    bool m_failed = true;
    int32_t m_bits = 0;
    CNDMultiDimImage* m_currentTarget = nullptr;
    CNDMultiDimImage* m_currentSource = nullptr;
    std::unique_ptr<double[]> m_kernel;
    double m_sharpFactor = 2.0;
};
