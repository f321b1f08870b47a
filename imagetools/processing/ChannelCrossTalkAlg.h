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
    std::vector<int64_t> coefficients(size_t(m_input.count));
    for (int32_t j = 0; j < m_input.count; ++j)
        coefficients[size_t(j)] = int64_t(m_matrix.Get(k + 1, j + 1) * 4096.0);
    const int64_t top = int64_t(GetMaxValue());
    for (int32_t p = 0; p < m_lineLength; ++p, input += m_inputStep, output += m_outputStep) {
        // 64-bit sums: 16- and 32-bit samples with large coefficients overflow 32 bits.
        int64_t sum = 0;
        for (int32_t j = 0; j < m_input.count; ++j) {
            const int64_t background = size_t(j) < m_background.size() ? m_background[size_t(j)] : 0;
            sum += (int64_t(input[ptrdiff_t(j) * m_input.stride]) - background) * coefficients[size_t(j)];
        }
        int64_t result = sum >> 12;
        if (result < 0 && !m_allowNegative)
            result = 0;
        const int32_t clipped = int32_t(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
        if (m_measure) {
            range.minimum = std::min(range.minimum, clipped);
            range.maximum = std::max(range.maximum, clipped);
        } else {
            const double stretched = (double(result) + range.offset) * range.scale;
            *output = T(std::clamp<int64_t>(int64_t(stretched), 0, top));
        }
    }
    return true;
}
