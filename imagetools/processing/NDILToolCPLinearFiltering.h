#pragma once
// Smoothing, sharpening and high-pass filtering of gray images: a separable binomial low-pass along each
// listed degree of freedom in turn, in 16.16 fixed point, batches of lines spread over the cores;
// sharpening and high-pass then combine the low-passed target with the unfiltered source.

#include "imagetools/framework/core/NDILToolCP.h"
#include "imagetools/processing/core/FixedPointLineFilter.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

// The line filter of a kernel for samples of type T: weight i is trunc(kernel[i] * 65536), the middle
// one taking what truncation lost, so that a kernel summing to 1 keeps a flat line flat (and a single tap
// of 65536 copies). 32-bit samples sum in 64 bits, where a 32-bit sum would overflow.
template <typename T> using TLinearAccumulator = std::conditional_t<sizeof(T) < 4, uint32_t, uint64_t>;
template <typename T> using TCLinearLineFilter = TCFixedPointLineFilter<T, TLinearAccumulator<T>>;
template <typename T> TCLinearLineFilter<T> MakeLinearLineFilter(const double* kernel, int32_t size);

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
