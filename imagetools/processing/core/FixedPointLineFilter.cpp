#include "imagetools/processing/core/FixedPointLineFilter.h"

#include <algorithm>

namespace {

constexpr size_t kChunk = 16;

} // namespace

template <typename T, typename Accumulator>
void TCFixedPointLineFilter<T, Accumulator>::WeighInto(const T* base, ptrdiff_t termStep, size_t count,
                                                       T* out, ptrdiff_t outStep) const {
    for (size_t first = 0; first < count; first += kChunk) {
        Accumulator sums[kChunk] = {};
        for (size_t i = 0; i < m_weights.size(); ++i) {
            const Accumulator weight = m_weights[i];
            const T* terms = base + ptrdiff_t(first) - ptrdiff_t(i) * termStep;
            for (size_t c = 0; c < kChunk; ++c)
                sums[c] += weight * Accumulator(terms[c]);
        }
        const size_t end = std::min(kChunk, count - first);
        T* to = out + ptrdiff_t(first) * outStep;
        if (outStep == 1 && end == kChunk)
            // A whole chunk of neighbours: the stores go out as one vector.
            for (size_t c = 0; c < kChunk; ++c)
                to[c] = T(sums[c] >> 16);
        else
            for (size_t c = 0; c < end; ++c)
                to[ptrdiff_t(c) * outStep] = T(sums[c] >> 16);
    }
}

template <typename T, typename Accumulator>
void TCFixedPointLineFilter<T, Accumulator>::Apply(const T* in, ptrdiff_t inStep, T* out, ptrdiff_t outStep,
                                                   size_t length) {
    const size_t size = m_weights.size();
    if (size == 0 || length == 0)
        return;
    // p[t] = x[t − before], so x[j + h − i] = p[j + size − 1 − i].
    const size_t before = size - 1 - size / 2, padded = length + size - 1;
    m_padded.resize(padded + kChunk);
    std::fill_n(m_padded.begin(), before, in[0]);
    for (size_t j = 0; j < length; ++j)
        m_padded[before + j] = in[ptrdiff_t(j) * inStep];
    std::fill(m_padded.begin() + ptrdiff_t(before + length), m_padded.begin() + ptrdiff_t(padded),
              in[ptrdiff_t(length - 1) * inStep]);
    WeighInto(m_padded.data() + size - 1, 1, length, out, outStep);
}

template <typename T, typename Accumulator>
void TCFixedPointLineFilter<T, Accumulator>::ApplyToLines(const T* in, ptrdiff_t inStep, ptrdiff_t inNext,
                                                          T* out, ptrdiff_t outStep, ptrdiff_t outNext,
                                                          size_t length, size_t lines) {
    const size_t size = m_weights.size();
    if (size == 0 || length == 0 || lines == 0)
        return;
    // Row t of the copy holds sample t − before of every line, the end samples continuing the lines.
    const size_t before = size - 1 - size / 2, padded = length + size - 1;
    m_padded.resize(padded * lines + kChunk);
    for (size_t t = 0; t < padded; ++t) {
        const size_t j = std::min(t < before ? 0 : t - before, length - 1);
        const T* from = in + ptrdiff_t(j) * inStep;
        T* row = m_padded.data() + t * lines;
        for (size_t l = 0; l < lines; ++l)
            row[l] = from[ptrdiff_t(l) * inNext];
    }
    for (size_t j = 0; j < length; ++j)
        WeighInto(m_padded.data() + (j + size - 1) * lines, ptrdiff_t(lines), lines,
                  out + ptrdiff_t(j) * outStep, outNext);
}

template class TCFixedPointLineFilter<uint8_t, uint32_t>;
template class TCFixedPointLineFilter<uint16_t, uint32_t>;
template class TCFixedPointLineFilter<uint32_t, uint64_t>;
template class TCFixedPointLineFilter<uint8_t, uint64_t>;
template class TCFixedPointLineFilter<uint16_t, uint64_t>;
