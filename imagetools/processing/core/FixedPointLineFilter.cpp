#include "imagetools/processing/core/FixedPointLineFilter.h"

#include <algorithm>

namespace {

// Samples summed at a time: their sums stay in the nearest cache.
constexpr size_t kChunk = 512;
// Sums of several lines at once written at a time, after their rows are copied.
constexpr size_t kRowsPerRun = 32;

// Neighbouring samples go as one block.
template <typename T> void CopyTerms(const T* from, ptrdiff_t step, size_t count, T* to) {
    if (step == 1)
        std::copy_n(from, count, to);
    else
        for (size_t i = 0; i < count; ++i)
            to[i] = from[ptrdiff_t(i) * step];
}

// The same sums for a kernel of n weights known here: each sum stays in a register through its terms.
template <size_t n, typename T, typename Accumulator, typename Weight>
void WeighEach(const Weight* weights, const T* base, ptrdiff_t termStep, size_t count, T* out,
               ptrdiff_t outStep) {
    const auto sumAt = [&](size_t c) {
        Accumulator sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum += Accumulator(weights[i]) * Accumulator(base[ptrdiff_t(c) - ptrdiff_t(i) * termStep]);
        return T(sum >> 16);
    };
    if (outStep == 1)
        for (size_t c = 0; c < count; ++c)
            out[c] = sumAt(c);
    else
        for (size_t c = 0; c < count; ++c)
            out[ptrdiff_t(c) * outStep] = sumAt(c);
}

} // namespace

template <typename T, typename Accumulator>
TCFixedPointLineFilter<T, Accumulator>::TCFixedPointLineFilter(std::vector<Accumulator> weights)
    : m_weights(std::move(weights)) {
    if (sizeof(T) <= sizeof(uint16_t) &&
        std::all_of(m_weights.begin(), m_weights.end(), [](Accumulator w) { return w <= 0xFFFF; }))
        m_narrowWeights.assign(m_weights.begin(), m_weights.end());
}

template <typename T, typename Accumulator>
void TCFixedPointLineFilter<T, Accumulator>::WeighInto(const T* base, ptrdiff_t termStep, size_t count,
                                                       T* out, ptrdiff_t outStep) const {
    if (!m_narrowWeights.empty())
        WeighInto(m_narrowWeights, base, termStep, count, out, outStep);
    else
        WeighInto(m_weights, base, termStep, count, out, outStep);
}

template <typename T, typename Accumulator>
template <typename Weight>
void TCFixedPointLineFilter<T, Accumulator>::WeighInto(const std::vector<Weight>& weights, const T* base,
                                                       ptrdiff_t termStep, size_t count, T* out,
                                                       ptrdiff_t outStep) {
    switch (weights.size()) {
    case 3:
        return WeighEach<3, T, Accumulator>(weights.data(), base, termStep, count, out, outStep);
    case 5:
        return WeighEach<5, T, Accumulator>(weights.data(), base, termStep, count, out, outStep);
    case 7:
        return WeighEach<7, T, Accumulator>(weights.data(), base, termStep, count, out, outStep);
    default:
        break;
    }
    Accumulator sums[kChunk];
    for (size_t first = 0; first < count; first += kChunk) {
        const size_t end = std::min(kChunk, count - first);
        std::fill_n(sums, end, Accumulator(0));
        // Each weight over the whole chunk: long runs of neighbouring terms, which go several at a time.
        for (size_t i = 0; i < weights.size(); ++i) {
            const Accumulator weight = weights[i];
            const T* terms = base + ptrdiff_t(first) - ptrdiff_t(i) * termStep;
            for (size_t c = 0; c < end; ++c)
                sums[c] += weight * Accumulator(terms[c]);
        }
        T* to = out + ptrdiff_t(first) * outStep;
        if (outStep == 1)
            for (size_t c = 0; c < end; ++c)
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
    m_padded.resize(padded);
    std::fill_n(m_padded.begin(), before, in[0]);
    CopyTerms(in, inStep, length, m_padded.data() + before);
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
    // Row t of the continued lines holds sample t − before of every line, the end samples continuing the
    // lines. The rows of a run of sums are copied, then the sums written: the rows of every sum lie one
    // after the other, each row is copied before its samples are overwritten, and the copying reads do
    // not wait on the writes of the samples at the same place in the lines.
    const size_t before = size - 1 - size / 2;
    const size_t kept = size - 1;
    m_padded.resize((kept + kRowsPerRun) * lines);
    const auto copyRows = [&](size_t first, size_t count, T* to) {
        for (size_t t = first; t < first + count; ++t, to += lines) {
            const size_t j = std::min(t < before ? 0 : t - before, length - 1);
            CopyTerms(in + ptrdiff_t(j) * inStep, inNext, lines, to);
        }
    };
    copyRows(0, kept, m_padded.data());
    for (size_t j = 0; j < length; j += kRowsPerRun) {
        const size_t run = std::min(kRowsPerRun, length - j);
        if (j > 0)
            std::copy_n(m_padded.data() + kRowsPerRun * lines, kept * lines, m_padded.data());
        copyRows(j + kept, run, m_padded.data() + kept * lines);
        for (size_t r = 0; r < run; ++r)
            WeighInto(m_padded.data() + (r + kept) * lines, ptrdiff_t(lines), lines,
                      out + ptrdiff_t(j + r) * outStep, outNext);
    }
}

template class TCFixedPointLineFilter<uint8_t, uint32_t>;
template class TCFixedPointLineFilter<uint16_t, uint32_t>;
template class TCFixedPointLineFilter<uint32_t, uint64_t>;
template class TCFixedPointLineFilter<uint8_t, uint64_t>;
template class TCFixedPointLineFilter<uint16_t, uint64_t>;
