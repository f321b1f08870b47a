#pragma once
// The filter against the axial side lobes of a 4Pi point-spread function: every z line of an image is
// convolved with a short symmetric kernel (the sample itself with weight 1 and shifted copies at the
// lobe distances with the lobe weights, negative weights subtracting them); the samples within the
// kernel's reach of a line's ends are left as created.

#include "imagetools/framework/core/NDILToolCP.h"

#include <cstdint>
#include <vector>

struct S4PIKernelTap {
    int32_t distance = 0; // z elements
    double weight = 0.0;
};
using C4PIKernel = std::vector<S4PIKernelTap>;

class C4PIDeconvFilter {
public:
    virtual ~C4PIDeconvFilter() = default;
    // Filters one line (true); the pointers address the line's first samples.
    virtual bool Process(const void* sourceLine, void* targetLine) = 0;
    // Keeps the taps of non-zero weight as sample offsets and the range of targets they reach; the
    // largest distance among them (0 for none).
    virtual int32_t Prepare(int32_t sourceStep, int32_t targetStep, int32_t length, const C4PIKernel& kernel);

protected:
    struct SPreparedTap {
        int64_t offset; // samples
        double weight;
    };

    int32_t m_first = 0;
    int32_t m_count = 0;
    int32_t m_sourceStep = 0;
    int32_t m_targetStep = 0;
    std::vector<SPreparedTap> m_taps;
};

template <typename TIn, typename TOut> class TC4PIDeconvFilter : public C4PIDeconvFilter {
public:
    explicit TC4PIDeconvFilter(uint32_t outputBits);
    bool Process(const void* sourceLine, void* targetLine) override;
    // Every result is cut to 0 .. 2^bits - 1 of the output (a result that is not a number gives 0).
    void ProcessLine(const TIn* source, TOut* target) const;

private:
    double m_outputMaximum;
};

class CNDILToolCP4PIDeconvFilter : public CNDILToolCP {
public:
    bool CheckParameters() override { return GetSource() && GetSource()->GetCount() > 0; }
    void SetKernel(const C4PIKernel& kernel) { m_kernel = kernel; }
    // False when a target cannot be made or a source has no z dimension or more than 16 bits.
    bool Run(int32_t targetMode = kTargetCollection) override;

private:
    bool FilterImage();

    int32_t m_bits = 0;
    CNDMultiDimImage* m_targetImage = nullptr;
    const CNDMultiDimImage* m_sourceImage = nullptr;
    C4PIKernel m_kernel;
};
