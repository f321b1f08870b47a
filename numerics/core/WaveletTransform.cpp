/*
 * Runs a separable wavelet transform over an N-dimensional float array, in place in the output
 * once the input has been copied there. TransformWaveletND checks the arguments, walks the axes
 * from the last to the first, and hands each line of samples to one CLineTransform. That object
 * gathers the line into its own buffer, repeats the forward or inverse step over the pyramid
 * levels, and scatters the result back. Both buffers are sized for the longest axis and reused for
 * every line, so one object must not serve two lines at once.
 */
#include "numerics/core/WaveletTransform.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

namespace {

bool IsPowerOfTwo(int32_t size) {
    return size > 0 && (size & (size - 1)) == 0;
}

// The line lengths are powers of two, so a periodic index is a mask away.
inline uint32_t Wrap(int64_t index, uint32_t mask) {
    // The conversion to unsigned is modulo 2^32, which every power-of-two length divides, so
    // negative indices wrap correctly too: -1 with mask 7 gives 7.
    return uint32_t(index) & mask;
}

class CLineTransform {
public:
    CLineTransform(const SWaveletFilter& filter, size_t longest)
        : m_filter(filter), m_line(longest), m_scratch(longest) {}

    // Transforms count samples spaced stride apart, starting at first.
    void Run(float* first, int32_t count, int64_t stride, bool forward) {
        for (int32_t i = 0; i < count; ++i)
            m_line[size_t(i)] = first[i * stride];
        // Forward halves the active length and inverse doubles it, so the levels are undone in
        // reverse order: 8, 4, 2 against 2, 4, 8. A count of 1 runs no step.
        if (forward)
            for (int32_t m = count; m >= 2; m /= 2)
                ForwardStep(m);
        else
            for (int32_t m = 2; m <= count; m *= 2)
                InverseStep(m);
        for (int32_t i = 0; i < count; ++i)
            first[i * stride] = m_line[size_t(i)];
    }

private:
    void ForwardStep(int32_t m) {
        const uint32_t mask = uint32_t(m) - 1;
        const double* h = m_filter.lowAnalysis;
        const double* ht = m_filter.lowSynthesis;
        const int32_t lh = m_filter.lowAnalysisCount;
        const int32_t lht = m_filter.lowSynthesisCount;
        const float* x = m_line.data();
        for (int32_t i = 0; i < m / 2; ++i) {
            double low = 0;
            for (int32_t k = 0; k < lh; ++k)
                low += h[k] * x[Wrap(int64_t(2) * i + k - m_filter.analysisLowOffset, mask)];
            double high = 0;
            for (int32_t k = 0; k < lht; ++k) {
                const double tap =
                    ht[lht - 1 - k] * x[Wrap(int64_t(2) * i + k - m_filter.analysisHighOffset, mask)];
                // Even taps are negated. With two synthesis taps and a zero offset, the high
                // output at i is -ht[1] * x[2i] + ht[0] * x[2i + 1].
                high += (k % 2 == 0) ? -tap : tap;
            }
            // Lows fill the front half and highs the back half, so the next level, working on m /
            // 2 samples, touches the lows alone.
            m_scratch[size_t(i)] = float(low);
            m_scratch[size_t(m / 2 + i)] = float(high);
        }
        std::copy_n(m_scratch.begin(), m, m_line.begin());
    }

    void InverseStep(int32_t m) {
        const uint32_t mask = uint32_t(m) - 1;
        const double* h = m_filter.lowAnalysis;
        const double* ht = m_filter.lowSynthesis;
        const int32_t lh = m_filter.lowAnalysisCount;
        const int32_t lht = m_filter.lowSynthesisCount;
        float* s = m_scratch.data();
        // The inverse scatters each coefficient over several outputs with +=, so the previous
        // contents must be cleared first.
        std::fill_n(s, m, 0.0f);
        for (int32_t i = 0; i < m / 2; ++i) {
            const float a = m_line[size_t(i)];
            const float b = m_line[size_t(m / 2 + i)];
            for (int32_t k = 0; k < lht; ++k)
                s[Wrap(int64_t(2) * i + k - m_filter.synthesisLowOffset, mask)] += float(a * ht[k]);
            for (int32_t k = 0; k < lh; ++k) {
                const float tap = float(b * h[lh - 1 - k]);
                s[Wrap(int64_t(2) * i + k - m_filter.synthesisHighOffset, mask)] += (k % 2 == 0) ? -tap : tap;
            }
        }
        std::copy_n(m_scratch.begin(), m, m_line.begin());
    }

    // Held by reference: the filter and its tap arrays must outlive this object.
    const SWaveletFilter& m_filter;
    std::vector<float> m_line;
    std::vector<float> m_scratch;
};

bool CheckShape(const int32_t* sizes, int32_t dimensions) {
    if (dimensions < 1 || dimensions > kWaveletMaxDimensions || !sizes) {
        std::fprintf(stderr, "number of dimensions must be between 1 and %d\n", kWaveletMaxDimensions);
        return false;
    }
    for (int32_t d = 0; d < dimensions; ++d)
        if (!IsPowerOfTwo(sizes[d])) {
            std::fprintf(stderr, "size of dimension #%d (= %d) is not a power of 2\n", d, sizes[d]);
            return false;
        }
    return true;
}

} // namespace

bool TransformWaveletND(const float* input, const int32_t* sizes, int32_t dimensions, int32_t direction,
                        int32_t strategy, const SWaveletFilter& filter, float* output) {
    if (!CheckShape(sizes, dimensions) || strategy != kWaveletSeparable || !input || !output ||
        !filter.lowAnalysis || !filter.lowSynthesis || filter.lowAnalysisCount < 1 ||
        filter.lowSynthesisCount < 1)
        return false;
    int64_t total = 1;
    int32_t longest = 1;
    for (int32_t d = 0; d < dimensions; ++d) {
        total *= sizes[d];
        longest = std::max(longest, sizes[d]);
    }
    // Allocated before the output is written, so running out of memory leaves the output
    // untouched.
    std::unique_ptr<CLineTransform> line;
    try {
        line = std::make_unique<CLineTransform>(filter, size_t(longest));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (input != output)
        std::copy_n(input, total, output);
    // Any direction other than kWaveletForward runs the inverse.
    const bool forward = direction == kWaveletForward;
    int64_t stride = 1;
    for (int32_t d = dimensions - 1; d >= 0; --d) {
        const int32_t n = sizes[d];
        // For sizes {2, 4} the first pass has stride 1 and block 4, giving lines at 0 and 4; the
        // second has stride 4 and block 8, giving lines at 0 to 3.
        const int64_t block = n * stride;
        if (n > 1)
            for (int64_t start = 0; start < total; start += block)
                for (int64_t offset = 0; offset < stride; ++offset)
                    line->Run(output + start + offset, n, stride, forward);
        stride = block;
    }
    return true;
}
