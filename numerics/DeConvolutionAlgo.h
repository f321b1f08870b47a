#pragma once
// The frequency-domain filters of the deconvolution: each turns the spectrum G of a blurred image and
// the spectrum H of its point-spread function into the spectrum of the restored image, element by
// element, and differs in how it keeps the division by a small H from amplifying noise. The output may
// be G itself.

#include "numerics/MyComplex.h"
#include "numerics/core/ParallelBlocks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

class CDeConvolutionAlgoBase {
public:
    virtual ~CDeConvolutionAlgoBase() = default;
    virtual void ApplyFilter(const mycomplex* g, const mycomplex* h, mycomplex* out) = 0;

    void SetParameters(const std::array<double, 3>& regularisation) { m_regularisation = regularisation; }
    void SetCount(uint32_t count) { m_count = count; }
    // The largest magnitude of the array's elements (0 for none).
    void FindMaximumMagnitude(const mycomplex* array);
    double GetMaximumMagnitude() const { return m_maximumMagnitude; }
    void ConvertToMagnitude(mycomplex* array) const;

    // The filter of the method code: 1 energy-stabilised, 2 Wiener, 3 power-spectrum equalisation,
    // 4 geometric mean; 0 and every other code the zero-stabilised pseudo-inverse.
    static std::unique_ptr<CDeConvolutionAlgoBase> Create(int32_t method);

protected:
    // Calls element(i) for every element, ranges of them on every core: each element is its own result.
    template <typename Element> void ForEachElement(Element element) const {
        constexpr uint32_t kRange = 1u << 15;
        CParallelBlocks::Run((size_t(m_count) + kRange - 1) / kRange, CParallelBlocks::GetWorkerCount(),
                             [&](size_t range, unsigned) {
                                 const uint32_t begin = uint32_t(range) * kRange;
                                 const uint32_t end = std::min(m_count, begin + kRange);
                                 for (uint32_t i = begin; i < end; ++i)
                                     element(i);
                             },
                             [](size_t) { return true; });
    }

    double m_maximumMagnitude = 0.0;
    uint32_t m_count = 0;
    std::array<double, 3> m_regularisation{};
};

// Zero where |H| is below regularisation 1 times the largest |H|.
class CDeConvolutionAlgoPseudoInverseFilter_Zero_Stabilised : public CDeConvolutionAlgoBase {
public:
    void ApplyFilter(const mycomplex* g, const mycomplex* h, mycomplex* out) override;
};

// Regularisation 1 (plus 1e-7) added to |H|^2.
class CDeConvolutionAlgoPseudoInverseFilter_Energy_Stabilised : public CDeConvolutionAlgoBase {
public:
    void ApplyFilter(const mycomplex* g, const mycomplex* h, mycomplex* out) override;
};

// Noise power regularisation 1, the object's power estimated from G.
class CDeConvolutionAlgoWiener_Filter : public CDeConvolutionAlgoBase {
public:
    void ApplyFilter(const mycomplex* g, const mycomplex* h, mycomplex* out) override;
};

class CDeConvolutionAlgoPower_Spectrum_Equalisation : public CDeConvolutionAlgoBase {
public:
    void ApplyFilter(const mycomplex* g, const mycomplex* h, mycomplex* out) override;
};

// The inverse filter to the power alpha (regularisation 2) times the parametric Wiener filter (noise
// factor regularisation 3) to the power 1 - alpha.
class CDeConvolutionAlgoGeometrical_Mean_Filter : public CDeConvolutionAlgoBase {
public:
    void ApplyFilter(const mycomplex* g, const mycomplex* h, mycomplex* out) override;
};
