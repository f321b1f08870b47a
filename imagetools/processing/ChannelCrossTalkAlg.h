#pragma once
// One output channel of one line of a channel recombination: output k of a pixel is the sum over the
// input channels j of M[k][j] x (input j - background j), in fixed point (coefficients x 4096). A
// measuring pass records each output's range; the writing pass then stretches that range over the
// output's values (negative results become 0 unless allowed).

#include "foundation/LMatrix.h"
#include "imagetools/framework/core/ChannelCrossTalkMatrix.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

struct SCrossTalkRange {
    int32_t minimum = 0;
    int32_t maximum = 0;
    double scale = 1.0;
    int32_t offset = 0;
};

// Samples between the channels of a pixel, and the number of channels.
struct SCrossTalkChannels {
    int32_t stride = 0;
    int32_t count = 0;
};

class CChannelCrossTalkAlg {
public:
    static constexpr int32_t kMaxInputChannels = 100;
    // Pixels combined at a time.
    static constexpr int32_t kTile = 1024;
    virtual ~CChannelCrossTalkAlg() = default;

    // False when the matrix has fewer columns than inputs or fewer rows than outputs, or for more than
    // 100 inputs. A measuring set-up starts the ranges afresh; a writing one turns the measured ranges
    // into offsets and scales.
    bool Setup(const CChannelCrossTalkManipulationMatrix& matrix, SCrossTalkChannels input,
               SCrossTalkChannels output, int32_t lineLength, int32_t inputStep, int32_t outputStep,
               bool measure, bool perChannelRanges, bool allowNegative);
    // The background of the input channels in element order; channels past its end have none.
    void SetBackground(const CLMatrix<double>& background);
    void FreeBackground() { m_background.clear(); }
    // Output channel k of one line; false when not set up or for no such channel.
    virtual bool ProcessLine(void* output, const void* input, int32_t k) = 0;
    virtual uint32_t GetMaxValue() const = 0;

protected:
    template <typename T> bool Combine(T* output, const T* input, int32_t k);

private:
    // One output channel's coefficients (x 4096) and the sum of the background times them.
    struct SCombination {
        int64_t coefficients[kMaxInputChannels];
        int64_t backgroundTerm = 0;
    };
    template <typename T, typename Sum>
    void CombineLine(T* output, const T* input, const SCombination& combination,
                     SCrossTalkRange& range) const;

    CChannelCrossTalkManipulationMatrix m_matrix;
    SCrossTalkChannels m_input, m_output;
    int32_t m_lineLength = 0, m_inputStep = 0, m_outputStep = 0;
    bool m_measure = false, m_valid = false, m_allowNegative = false;
    std::vector<SCrossTalkRange> m_ranges;
    std::vector<int64_t> m_background;
};

template <typename T> class TCChannelCrossTalkTemplate : public CChannelCrossTalkAlg {
public:
    explicit TCChannelCrossTalkTemplate(uint32_t bits)
        : m_maxValue(bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1) {}
    bool ProcessLine(void* output, const void* input, int32_t k) override {
        return Combine(static_cast<T*>(output), static_cast<const T*>(input), k);
    }
    uint32_t GetMaxValue() const override { return m_maxValue; }

private:
    uint32_t m_maxValue;
};

template <typename T> bool CChannelCrossTalkAlg::Combine(T* output, const T* input, int32_t k) {
    if (!m_valid || k < 0 || k >= m_output.count)
        return false;
    SCrossTalkRange& range = m_ranges[m_ranges.size() == 1 ? 0 : size_t(k)];
    SCombination combination;
    // The background enters every pixel's sum alike: sum (s - b) c = sum s c - sum b c, exactly.
    int64_t largest = 0;
    for (int32_t j = 0; j < m_input.count; ++j) {
        const int64_t coefficient = int64_t(m_matrix.Get(k + 1, j + 1) * 4096.0);
        combination.coefficients[j] = coefficient;
        if (size_t(j) < m_background.size())
            combination.backgroundTerm += m_background[size_t(j)] * coefficient;
        largest += std::abs(coefficient) * int64_t(std::numeric_limits<T>::max());
    }
    // Sums that cannot leave 32 bits are added in 32 bits, twice as many at a time; others in 64.
    if (largest + std::abs(combination.backgroundTerm) <= INT32_MAX)
        CombineLine<T, int32_t>(output, input, combination, range);
    else
        CombineLine<T, int64_t>(output, input, combination, range);
    return true;
}

template <typename T, typename Sum>
void CChannelCrossTalkAlg::CombineLine(T* output, const T* input, const SCombination& combination,
                                       SCrossTalkRange& range) const {
    Sum coefficients[kMaxInputChannels];
    for (int32_t j = 0; j < m_input.count; ++j)
        coefficients[j] = Sum(combination.coefficients[j]);
    Sum sums[kTile];
    int32_t low = range.minimum, high = range.maximum;
    const double offset = range.offset, scale = range.scale;
    const int64_t top = int64_t(GetMaxValue());
    for (int32_t start = 0; start < m_lineLength; start += kTile) {
        const int32_t count = std::min(kTile, m_lineLength - start);
        const T* tile = input + ptrdiff_t(start) * m_inputStep;
        std::fill(sums, sums + count, Sum(-combination.backgroundTerm));
        // Channel by channel over the tile, so that the pixels of one channel are read in a row.
        for (int32_t j = 0; j < m_input.count; ++j) {
            const T* channel = tile + ptrdiff_t(j) * m_input.stride;
            const Sum coefficient = coefficients[j];
            if (m_inputStep == 1)
                for (int32_t p = 0; p < count; ++p)
                    sums[p] += Sum(channel[p]) * coefficient;
            else
                for (int32_t p = 0; p < count; ++p)
                    sums[p] += Sum(channel[ptrdiff_t(p) * m_inputStep]) * coefficient;
        }
        for (int32_t p = 0; p < count; ++p)
            sums[p] = m_allowNegative ? Sum(sums[p] >> 12) : std::max(Sum(sums[p] >> 12), Sum(0));
        if (m_measure) {
            for (int32_t p = 0; p < count; ++p) {
                const int32_t clipped = int32_t(std::clamp<int64_t>(sums[p], INT32_MIN, INT32_MAX));
                low = std::min(low, clipped);
                high = std::max(high, clipped);
            }
            continue;
        }
        T* out = output + ptrdiff_t(start) * m_outputStep;
        const auto stretch = [&](int32_t p) {
            return T(std::clamp<int64_t>(int64_t((double(sums[p]) + offset) * scale), 0, top));
        };
        if (m_outputStep == 1)
            for (int32_t p = 0; p < count; ++p)
                out[p] = stretch(p);
        else
            for (int32_t p = 0; p < count; ++p)
                out[ptrdiff_t(p) * m_outputStep] = stretch(p);
    }
    range.minimum = low;
    range.maximum = high;
}
