#pragma once
// The per-sample parts of the arithmetic operators: the operations, a reader per input type, the result
// range, and a scaled and a rounding writer per output type. They are bound at compile time into one
// loop per pass, so that a sample costs two reads, the operation and one store, without a call. The
// rounding pass of raw arithmetic on contiguous lines has an integer loop besides, for the operations
// whose rounded result integers give exactly, and so has the scaled pass where its scale is the identity
// and the result is an integer already.

#include "imagetools/arithmetic/core/AritmeticOperator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

// Truncation toward zero that is defined for every double: beyond the 64-bit range the nearest end of
// it, NaN 0.
inline int64_t SaturatingInt64(double value) {
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (value >= -kTwoTo63 && value < kTwoTo63) [[likely]]
        return int64_t(value);
    if (std::isnan(value))
        return 0;
    return value > 0.0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// The operand of the bit operations: the low 32 bits of the truncated value.
inline uint32_t BitOperand(double value) {
    return uint32_t(uint64_t(SaturatingInt64(value)));
}

// Each operation computes on doubles; those with an integer form give by Rounded, for integer operands
// whose results a W holds, the result of Compute rounded half away from zero. Widening ones need W to
// hold the product of the operands.
struct CArithmeticAddition {
    static double Compute(double a, double b) { return a + b; }
    template <typename W> static W Rounded(W a, W b) { return a + b; }
};
struct CArithmeticSubtraction {
    static double Compute(double a, double b) { return a - b; }
    template <typename W> static W Rounded(W a, W b) { return a - b; }
};
struct CArithmeticMultiplication {
    static constexpr bool kWidening = true;
    static double Compute(double a, double b) { return a * b; }
    template <typename W> static W Rounded(W a, W b) { return a * b; }
};
struct CArithmeticDivision {
    static double Compute(double a, double b) { return b == 0.0 ? 0.0 : a / b; }
};
// Equal operands give the second.
struct CArithmeticMaximum {
    static double Compute(double a, double b) { return a > b ? a : b; }
    template <typename W> static W Rounded(W a, W b) { return a > b ? a : b; }
};
struct CArithmeticMinimum {
    static double Compute(double a, double b) { return a < b ? a : b; }
    template <typename W> static W Rounded(W a, W b) { return a < b ? a : b; }
};
struct CArithmeticAverage {
    static constexpr bool kHalves = true;
    static double Compute(double a, double b) { return (a + b) * 0.5; }
    // A half moves away from zero.
    template <typename W> static W Rounded(W a, W b) {
        const W sum = a + b;
        return (sum + W(sum > 0) - W(sum < 0)) / 2;
    }
};
// The integer form of the bit operations takes the low 32 bits of its operands, as BitOperand does.
struct CArithmeticAND {
    static double Compute(double a, double b) { return double(BitOperand(a) & BitOperand(b)); }
    template <typename W> static W Rounded(W a, W b) { return W(uint32_t(a) & uint32_t(b)); }
};
struct CArithmeticOR {
    static double Compute(double a, double b) { return double(BitOperand(a) | BitOperand(b)); }
    template <typename W> static W Rounded(W a, W b) { return W(uint32_t(a) | uint32_t(b)); }
};
struct CArithmeticXOR {
    static double Compute(double a, double b) { return double(BitOperand(a) ^ BitOperand(b)); }
    template <typename W> static W Rounded(W a, W b) { return W(uint32_t(a) ^ uint32_t(b)); }
};
// The relative rise of the second input over the first, measured against the second.
struct CArithmeticFRET {
    static double Compute(double a, double b) {
        const double rise = b - a;
        return rise > 0.0 && b != 0.0 && a != 0.0 ? rise / b : 0.0;
    }
};

template <typename COp>
concept IntegerOperation = requires(int64_t a) {
    COp::template Rounded<int64_t>(a, a);
};
template <typename COp>
concept WideningOperation = requires {
    COp::kWidening;
};
// The integer form is Compute itself: no fraction is rounded away.
template <typename COp>
concept ExactIntegerOperation = IntegerOperation<COp> && !requires {
    COp::kHalves;
};

// The integer type of the rounded results of two images' samples: 32 bits for samples of up to 16 bits,
// else 64 bits; void where the double results are not exact integers (products beyond 2^53).
template <typename COp, typename TIn1, typename TIn2> struct TIntegerResult {
    static constexpr size_t kBytes = sizeof(TIn1) + sizeof(TIn2);
    using type =
        std::conditional_t<!IntegerOperation<COp> || (WideningOperation<COp> && kBytes > 6), void,
                           std::conditional_t<kBytes <= 4 && !WideningOperation<COp>, int32_t, int64_t>>;
};

// Calls function(COp{}) with the operation class of the code; FRET only where allowed.
template <typename Function> auto DispatchByOperation(int32_t code, bool withFret, Function&& function) {
    switch (code) {
    case kArithmeticSubtraction:
        return function(CArithmeticSubtraction{});
    case kArithmeticMultiplication:
        return function(CArithmeticMultiplication{});
    case kArithmeticDivision:
        return function(CArithmeticDivision{});
    case kArithmeticMaximum:
        return function(CArithmeticMaximum{});
    case kArithmeticMinimum:
        return function(CArithmeticMinimum{});
    case kArithmeticAverage:
        return function(CArithmeticAverage{});
    case kArithmeticAND:
        return function(CArithmeticAND{});
    case kArithmeticOR:
        return function(CArithmeticOR{});
    case kArithmeticXOR:
        return function(CArithmeticXOR{});
    case kArithmeticFRET:
        if (withFret)
            return function(CArithmeticFRET{});
        break;
    default:
        break;
    }
    return function(CArithmeticAddition{});
}

// A stored line walked one sample after the other, read with its transform: for integer samples a
// transform of scale 1 and offset 0 gives the value itself.
template <typename T> struct TTransformedLine {
    const T* samples = nullptr;
    double scale = 1.0;
    double offset = 0.0;
    double operator[](int32_t i) const { return double(samples[i]) * scale + offset; }
};
struct SConstantLine {
    double value = 0.0;
    double operator[](int32_t) const { return value; }
};

// One input line; a null line reads the reader's constant sample with step 0.
template <typename T> class TSampleReader {
public:
    static_assert(std::is_integral_v<T>, "samples are stored integers");
    using Line = TTransformedLine<T>;

    void Prepare(const SLineParameters& parameters) {
        m_parameters = parameters;
        // A NaN compares unequal and so keeps the transform on.
        m_transform = !(parameters.offset == 0.0 && parameters.scale == 1.0);
    }
    void Begin(const void* line, int32_t start) {
        if (line) {
            m_step = m_parameters.step;
            m_cursor = static_cast<const T*>(line) + int64_t(start) * m_step;
        } else {
            m_step = 0;
            m_cursor = &m_constant;
        }
    }
    double Read() const {
        const double value = double(*m_cursor);
        return m_transform ? value * m_parameters.scale + m_parameters.offset : value;
    }
    void Advance() { m_cursor += m_step; }
    // After Begin: the stored line from its start, where its samples lie one after the other.
    bool GetLine(Line& line) const {
        if (m_cursor == &m_constant || m_step != 1)
            return false;
        line = {m_cursor, m_parameters.scale, m_parameters.offset};
        return true;
    }
    // Stored samples are the values computed with, walked one after the other.
    bool IsPlainAndContiguous() const { return !m_transform && m_parameters.step == 1; }

private:
    T m_constant = 0;
    uint32_t m_step = 0;
    const T* m_cursor = nullptr;
    SLineParameters m_parameters;
    bool m_transform = false;
};

// The second operand of the image-and-constant operators.
class CConstantOperand {
public:
    using Line = SConstantLine;

    void Set(double value) { m_value = value; }
    double Read() const { return m_value; }
    void Advance() {}
    bool GetLine(Line& line) const {
        line.value = m_value;
        return true;
    }

private:
    double m_value = 0.0;
};

class CResultRange {
public:
    void Reset() {
        m_min = m_max = 0.0;
        m_first = true;
        m_absolute = false;
    }
    void SetAbsolute(bool absolute) { m_absolute = absolute; }
    bool Store(double value) {
        if (m_absolute)
            value = std::fabs(value);
        if (m_first)
            m_min = m_max = value;
        if (value < m_min)
            m_min = value;
        if (value > m_max)
            m_max = value;
        m_first = false;
        return true;
    }
    double GetMin() const { return m_min; }
    double GetMax() const { return m_max; }
    bool IsAbsolute() const { return m_absolute; }
    bool IsFirst() const { return m_first; }
    // Takes the range of a line's results, found apart, as if they had been stored one by one: lo and
    // hi stem from these results and the range held before.
    void Merge(double lo, double hi) {
        m_min = lo;
        m_max = hi;
    }

private:
    double m_min = 0.0;
    double m_max = 0.0;
    bool m_first = true;
    bool m_absolute = false;
};

// The result of one sample of two contiguous lines.
template <bool kAbsolute, typename COp, typename A, typename B>
double LineResult(const A& a, const B& b, int32_t i) {
    const double value = COp::Compute(a[i], b[i]);
    if constexpr (kAbsolute)
        return std::fabs(value);
    else
        return value;
}

// The results of two contiguous lines are computed in chunks of this many into a buffer, a loop the
// compiler vectorises, and then taken from there.
constexpr int32_t kLineChunk = 256;

template <bool kAbsolute, typename COp, typename A, typename B>
void ComputeChunk(const A& a, const B& b, int32_t start, int32_t n, double* values) {
    for (int32_t i = 0; i < n; ++i)
        values[i] = LineResult<kAbsolute, COp>(a, b, start + i);
}

// The range of a line's results from begin on top of lo and hi, in independent lanes without a branch.
// Only the order of equal values differs from a walk one by one, and with it the sign of a zero end:
// the answer is false where an end became zero, and the caller walks the line instead.
template <bool kAbsolute, typename COp, typename A, typename B>
bool AccumulateLine(const A& a, const B& b, int32_t begin, int32_t count, double& lo, double& hi) {
    constexpr int32_t kLanes = 4;
    static_assert(kLineChunk % kLanes == 0);
    double low[kLanes], high[kLanes];
    for (int32_t k = 0; k < kLanes; ++k) {
        low[k] = lo;
        high[k] = hi;
    }
    double values[kLineChunk];
    for (int32_t start = begin; start < count; start += kLineChunk) {
        const int32_t n = std::min(kLineChunk, count - start);
        ComputeChunk<kAbsolute, COp>(a, b, start, n, values);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t k = i % kLanes;
            low[k] = values[i] < low[k] ? values[i] : low[k];
            high[k] = values[i] > high[k] ? values[i] : high[k];
        }
    }
    double newLo = low[0], newHi = high[0];
    for (int32_t k = 1; k < kLanes; ++k) {
        newLo = low[k] < newLo ? low[k] : newLo;
        newHi = high[k] > newHi ? high[k] : newHi;
    }
    if ((newLo == 0.0 && lo != 0.0) || (newHi == 0.0 && hi != 0.0))
        return false;
    lo = newLo;
    hi = newHi;
    return true;
}

// The scaled results of two contiguous lines, (r - min) x factor truncated and masked as
// TScaledWriter::Store has them. A chunk whose values all lie in the 32-bit range converts them in
// 32 bits, which the compiler vectorises and which gives the same low bits.
template <bool kAbsolute, typename COp, typename A, typename B, typename TOut>
void ScaleLine(const A& a, const B& b, TOut* target, int32_t count, double min, double factor,
               uint32_t mask) {
    double values[kLineChunk];
    for (int32_t start = 0; start < count; start += kLineChunk) {
        const int32_t n = std::min(kLineChunk, count - start);
        ComputeChunk<kAbsolute, COp>(a, b, start, n, values);
        // Flags kept as doubles, and the two ends apart, let the check vectorise; a NaN lies outside.
        double below = 0.0, above = 0.0;
        for (int32_t i = 0; i < n; ++i) {
            values[i] = (values[i] - min) * factor;
            below = values[i] > -2147483649.0 ? below : 1.0;
            above = values[i] < 2147483648.0 ? above : 1.0;
        }
        TOut* out = target + start;
        if (below == 0.0 && above == 0.0) {
            for (int32_t i = 0; i < n; ++i)
                out[i] = TOut(uint32_t(int32_t(values[i])) & mask);
        } else {
            for (int32_t i = 0; i < n; ++i)
                out[i] = TOut(uint64_t(SaturatingInt64(values[i])) & mask);
        }
    }
}

// The target cursor, its step and the output mask, common to both writers.
template <typename TOut> class TTargetCursor {
public:
    explicit TTargetCursor(uint32_t bits) : m_maxValue(MaxValueOfBits(bits)) {}

    void SetStep(uint32_t step) { m_step = step; }
    uint32_t GetStep() const { return m_step; }
    void Begin(void* line, int32_t start) { m_cursor = static_cast<TOut*>(line) + int64_t(start) * m_step; }
    uint32_t GetMaxValue() const { return m_maxValue; }
    // The low bits of the integer, masked with the output maximum.
    void Put(int64_t value) {
        *m_cursor = TOut(uint64_t(value) & m_maxValue);
        m_cursor += m_step;
    }
    // The factor that maps max - min onto the output's full scale; 0 for an empty range.
    double FactorFor(double min, double max) const {
        const double span = max - min;
        return span == 0.0 ? 0.0 : double(m_maxValue) / span;
    }

private:
    uint32_t m_maxValue;
    TOut* m_cursor = nullptr;
    uint32_t m_step = 1;
};

template <typename TOut> class TScaledWriter : public TTargetCursor<TOut> {
public:
    using TTargetCursor<TOut>::TTargetCursor;

    void SetAbsolute(bool absolute) { m_absolute = absolute; }
    void SetRange(double min, double max) {
        m_min = min;
        m_factor = this->FactorFor(min, max);
    }
    // After SetRange: whether values are stored as they are, truncated.
    bool IsIdentity() const { return m_min == 0.0 && m_factor == 1.0; }
    bool IsAbsolute() const { return m_absolute; }
    bool Store(double value) {
        if (m_absolute)
            value = std::fabs(value);
        this->Put(SaturatingInt64((value - m_min) * m_factor));
        return true;
    }
    // Store for every sample of two contiguous lines into a contiguous target.
    template <typename COp, typename A, typename B>
    void WriteLine(const A& a, const B& b, TOut* target, int32_t count) const {
        if (m_absolute)
            ScaleLine<true, COp>(a, b, target, count, m_min, m_factor, this->GetMaxValue());
        else
            ScaleLine<false, COp>(a, b, target, count, m_min, m_factor, this->GetMaxValue());
    }

private:
    double m_factor = 0.0;
    double m_min = 0.0;
    bool m_absolute = false;
};

template <typename TOut> class TRoundedWriter : public TTargetCursor<TOut> {
public:
    using TTargetCursor<TOut>::TTargetCursor;

    void SetOptions(bool clip, bool absolute, bool rescale) {
        m_clip = clip;
        m_absolute = absolute;
        m_rescale = rescale;
    }
    void PrepareRescale(double min, double max) {
        if (!m_rescale) {
            m_rescaleActive = false;
            return;
        }
        m_min = min;
        m_factor = this->FactorFor(min, max);
        m_rescaleActive = !(min == 0.0 && m_factor == 1.0);
    }
    // After PrepareRescale: whether results are mapped onto the output range before rounding.
    bool IsRescaling() const { return m_rescaleActive; }
    bool IsClipping() const { return m_clip; }
    bool IsAbsolute() const { return m_absolute; }
    bool Store(double value) {
        if (m_rescaleActive)
            value = (value - m_min) * m_factor;
        int64_t rounded = SaturatingInt64(value > 0.0 ? value + 0.5 : value - 0.5);
        if (m_absolute)
            rounded = rounded == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max()
                                                                     : (rounded < 0 ? -rounded : rounded);
        if (m_clip) {
            if (rounded > int64_t(this->GetMaxValue()))
                rounded = this->GetMaxValue();
            else if (rounded < 0)
                rounded = 0;
        }
        this->Put(rounded);
        return true;
    }

private:
    double m_factor = 0.0;
    double m_min = 0.0;
    bool m_clip = false;
    bool m_absolute = false;
    bool m_rescale = false;
    bool m_rescaleActive = false;
};

// The one sample loop of every pass: r = COp(a, b) into the sink. It works on copies of the readers and
// the sink, so that their state stays in registers: a store through a byte pointer could otherwise alias
// every field and force it to be reloaded for each sample.
template <typename COp, typename First, typename Second, typename Sink>
bool ProcessSamples(First& first, Second& second, Sink& sink, int32_t count) {
    First a = first;
    Second b = second;
    Sink out = sink;
    bool ok = true;
    for (int32_t i = 0; i < count; ++i) {
        const double secondValue = b.Read();
        ok = out.Store(COp::Compute(a.Read(), secondValue)) && ok;
        a.Advance();
        b.Advance();
    }
    first = a;
    second = b;
    sink = out;
    return ok;
}

// What the rounding writer does with a rounded result when it rescales nothing.
struct SIntegerOutput {
    bool absolute = false;
    bool clip = false;
    uint32_t maxValue = 0;
};

template <typename W, typename T> struct TIntegerLine {
    const T* samples;
    W operator[](int32_t i) const { return W(samples[i]); }
};
template <typename W> struct TIntegerConstant {
    W value;
    W operator[](int32_t) const { return value; }
};

// One loop of the rounding pass below for one choice of absolute value and clip, so that a loop makes
// only the steps it needs: without them SSE2 has to emulate every clamp in a few instructions a sample,
// which makes the loop slower than its memory. A clipped result lies between 0 and the output maximum,
// whose bits are all ones, so masking it would change nothing.
template <bool kAbsolute, bool kClip, typename W, typename COp, typename TIn, typename Second, typename TOut>
void RoundIntegerLoop(const TIn* first, Second second, TOut* target, int32_t count, W high,
                      std::make_unsigned_t<W> mask) {
    for (int32_t i = 0; i < count; ++i) {
        W r = COp::template Rounded<W>(W(first[i]), second[i]);
        if constexpr (kAbsolute) {
            const W sign = W(r < 0 ? -1 : 0);
            r = (r ^ sign) - sign;
        }
        if constexpr (kClip) {
            r = r < 0 ? W(0) : r;
            target[i] = TOut(r > high ? high : r);
        } else {
            target[i] = TOut(std::make_unsigned_t<W>(r) & mask);
        }
    }
}

// The rounding pass of integer operands on contiguous lines in integers of type W, which hold every
// result: the operation's integer form, then absolute value, clip and mask as TRoundedWriter has them,
// branch-free, so that the compiler can vectorise the loop.
template <typename W, typename COp, typename TIn, typename Second, typename TOut>
void RoundIntegers(const TIn* first, Second second, TOut* target, int32_t count,
                   const SIntegerOutput& output) {
    // No result reaches a larger maximum.
    const W high = W(std::min<int64_t>(output.maxValue, std::numeric_limits<W>::max()));
    const auto mask = std::make_unsigned_t<W>(output.maxValue);
    if (output.clip && output.absolute)
        RoundIntegerLoop<true, true, W, COp>(first, second, target, count, high, mask);
    else if (output.clip)
        RoundIntegerLoop<false, true, W, COp>(first, second, target, count, high, mask);
    else if (output.absolute)
        RoundIntegerLoop<true, false, W, COp>(first, second, target, count, high, mask);
    else
        RoundIntegerLoop<false, false, W, COp>(first, second, target, count, high, mask);
}

// The integer rounding pass with a constant operand: in 32-bit integers for a constant of 0 to 65535
// (not for widening operations), in 64-bit ones for another integer of at most 2^31 in size, which
// keeps every result exact; false for any other constant or an operation without an integer form.
template <typename COp, typename TIn, typename TOut>
bool RoundIntegersWithConstant(const TIn* source, double constant, TOut* target, int32_t count,
                               const SIntegerOutput& output) {
    static_assert(sizeof(TIn) <= 2, "constants combine with samples of up to 16 bits");
    if constexpr (!IntegerOperation<COp>) {
        return false;
    } else {
        if (!(constant == std::trunc(constant) && std::fabs(constant) <= 2147483648.0))
            return false;
        if constexpr (!WideningOperation<COp>) {
            if (constant >= 0.0 && constant <= 65535.0) {
                RoundIntegers<int32_t, COp>(source, TIntegerConstant<int32_t>{int32_t(constant)}, target,
                                            count, output);
                return true;
            }
        }
        RoundIntegers<int64_t, COp>(source, TIntegerConstant<int64_t>{int64_t(constant)}, target, count,
                                    output);
        return true;
    }
}

// The range and the two writers of one output type, with the settings both families share.
template <typename TOut> class TArithmeticSinks {
public:
    explicit TArithmeticSinks(uint32_t outBits) : m_scaled(outBits), m_rounded(outBits) { m_range.Reset(); }

    void SetAbsolute(bool absolute) {
        m_scaled.SetAbsolute(absolute);
        m_range.SetAbsolute(absolute);
    }
    void SetOutputOptions(bool clip, bool absolute, bool rescale) {
        m_rounded.SetOptions(clip, absolute, rescale);
        m_range.SetAbsolute(absolute);
    }
    void SetTargetStep(uint32_t step) {
        m_scaled.SetStep(step);
        m_rounded.SetStep(step);
    }
    void GetRange(double& min, double& max) const {
        min = m_range.GetMin();
        max = m_range.GetMax();
    }

    template <typename COp, typename First, typename Second>
    bool Accumulate(First& first, Second& second, int32_t count) {
        typename First::Line a;
        typename Second::Line b;
        if (count > 0 && first.GetLine(a) && second.GetLine(b)) {
            const CResultRange before = m_range;
            // The first result of all opens the range.
            int32_t begin = 0;
            if (m_range.IsFirst()) {
                m_range.Store(COp::Compute(a[0], b[0]));
                begin = 1;
            }
            double lo = m_range.GetMin(), hi = m_range.GetMax();
            const bool merged = m_range.IsAbsolute() ? AccumulateLine<true, COp>(a, b, begin, count, lo, hi)
                                                     : AccumulateLine<false, COp>(a, b, begin, count, lo, hi);
            if (merged) {
                m_range.Merge(lo, hi);
                return true;
            }
            m_range = before;
        }
        return ProcessSamples<COp>(first, second, m_range, count);
    }
    // The integer pass, as with WriteRounded, when the range maps values onto themselves and the
    // operation's results are integers: truncating them then changes nothing.
    template <typename COp, typename First, typename Second, typename IntegerPass>
    bool WriteScaled(First& first, Second& second, void* target, int32_t start, int32_t count, double min,
                     double max, IntegerPass&& integerPass) {
        m_scaled.SetRange(min, max);
        if constexpr (ExactIntegerOperation<COp>) {
            if (m_scaled.IsIdentity() && m_scaled.GetStep() == 1 &&
                integerPass(static_cast<TOut*>(target) + start,
                            SIntegerOutput{m_scaled.IsAbsolute(), false, m_scaled.GetMaxValue()}))
                return true;
        }
        typename First::Line a;
        typename Second::Line b;
        if (m_scaled.GetStep() == 1 && first.GetLine(a) && second.GetLine(b)) {
            m_scaled.template WriteLine<COp>(a, b, static_cast<TOut*>(target) + start, count);
            return true;
        }
        m_scaled.Begin(target, start);
        return ProcessSamples<COp>(first, second, m_scaled, count);
    }
    // The integer pass gets the target's first sample and the output settings when nothing is rescaled
    // and the target is contiguous; it answers false where it does not apply, and the double loop runs.
    template <typename COp, typename First, typename Second, typename IntegerPass>
    bool WriteRounded(First& first, Second& second, void* target, int32_t start, int32_t count,
                      IntegerPass&& integerPass) {
        m_rounded.PrepareRescale(m_range.GetMin(), m_range.GetMax());
        if (!m_rounded.IsRescaling() && m_rounded.GetStep() == 1 &&
            integerPass(
                static_cast<TOut*>(target) + start,
                SIntegerOutput{m_rounded.IsAbsolute(), m_rounded.IsClipping(), m_rounded.GetMaxValue()}))
            return true;
        m_rounded.Begin(target, start);
        return ProcessSamples<COp>(first, second, m_rounded, count);
    }

    CResultRange m_range;

private:
    TScaledWriter<TOut> m_scaled;
    TRoundedWriter<TOut> m_rounded;
};

template <typename TIn1, typename TIn2, typename TOut, typename COp>
class TCAritmeticOperator final : public CAritmeticOperator {
public:
    // The input depths play no part in the arithmetic: every sample enters with its stored value.
    TCAritmeticOperator(uint32_t /*bits1*/, uint32_t /*bits2*/, uint32_t outBits) : m_sinks(outBits) {}

    bool AccumulateRange(const void* first, const void* second, int32_t start, int32_t count) override {
        Begin(first, second, start);
        return m_sinks.template Accumulate<COp>(m_reader1, m_reader2, count);
    }
    bool ProcessLineScaled(const void* first, const void* second, void* target, int32_t start, int32_t count,
                           double min, double max) override {
        Begin(first, second, start);
        return m_sinks.template WriteScaled<COp>(m_reader1, m_reader2, target, start, count, min, max,
                                                 IntegerPass(first, second, start, count));
    }
    bool ProcessLineStoredRange(const void* first, const void* second, void* target, int32_t start,
                                int32_t count) override {
        return ProcessLineScaled(first, second, target, start, count, m_sinks.m_range.GetMin(),
                                 m_sinks.m_range.GetMax());
    }
    bool ProcessLine(const void* first, const void* second, void* target, int32_t start,
                     int32_t count) override {
        Begin(first, second, start);
        return m_sinks.template WriteRounded<COp>(m_reader1, m_reader2, target, start, count,
                                                  IntegerPass(first, second, start, count));
    }
    bool ResetRange() override {
        m_sinks.m_range.Reset();
        return true;
    }
    void GetRange(double& min, double& max) const override { m_sinks.GetRange(min, max); }
    void SetAbsolute(bool absolute) override { m_sinks.SetAbsolute(absolute); }
    void SetOutputOptions(bool clip, bool absolute, bool rescale) override {
        m_sinks.SetOutputOptions(clip, absolute, rescale);
    }
    void Prepare() override {
        m_reader1.Prepare(m_first);
        m_reader2.Prepare(m_second);
        m_sinks.SetTargetStep(m_target.step);
    }

private:
    void Begin(const void* first, const void* second, int32_t start) {
        m_reader1.Begin(first, start);
        m_reader2.Begin(second, start);
    }
    // The integer loop over both lines, for stored samples walked one after the other.
    auto IntegerPass(const void* first, const void* second, int32_t start, int32_t count) const {
        return [=, this](TOut* out, const SIntegerOutput& output) {
            using W = typename TIntegerResult<COp, TIn1, TIn2>::type;
            if constexpr (std::is_void_v<W>) {
                return false;
            } else {
                if (!first || !second || !m_reader1.IsPlainAndContiguous() ||
                    !m_reader2.IsPlainAndContiguous())
                    return false;
                RoundIntegers<W, COp>(static_cast<const TIn1*>(first) + start,
                                      TIntegerLine<W, TIn2>{static_cast<const TIn2*>(second) + start}, out,
                                      count, output);
                return true;
            }
        };
    }

    TSampleReader<TIn1> m_reader1;
    TSampleReader<TIn2> m_reader2;
    TArithmeticSinks<TOut> m_sinks;
};

template <typename TIn, typename TOut, typename COp>
class TCConstAritmeticOperator final : public CConstAritmeticOperator {
public:
    TCConstAritmeticOperator(uint32_t /*inBits*/, uint32_t outBits) : m_sinks(outBits) {}

    bool AccumulateRange(const void* source, int32_t start, int32_t count) override {
        m_reader.Begin(source, start);
        return m_sinks.template Accumulate<COp>(m_reader, m_constant, count);
    }
    bool ProcessLineScaled(const void* source, void* target, int32_t start, int32_t count) override {
        m_reader.Begin(source, start);
        return m_sinks.template WriteScaled<COp>(m_reader, m_constant, target, start, count,
                                                 m_sinks.m_range.GetMin(), m_sinks.m_range.GetMax(),
                                                 IntegerPass(source, start, count));
    }
    bool ProcessLine(const void* source, void* target, int32_t start, int32_t count) override {
        m_reader.Begin(source, start);
        return m_sinks.template WriteRounded<COp>(m_reader, m_constant, target, start, count,
                                                  IntegerPass(source, start, count));
    }
    bool ResetRange() override {
        m_sinks.m_range.Reset();
        return true;
    }
    void GetRange(double& min, double& max) const override { m_sinks.GetRange(min, max); }
    void SetAbsolute(bool absolute) override { m_sinks.SetAbsolute(absolute); }
    void SetOutputOptions(bool clip, bool absolute, bool rescale) override {
        m_sinks.SetOutputOptions(clip, absolute, rescale);
    }
    void SetConstant(double value) override { m_constant.Set(value); }
    void Prepare() override {
        m_reader.Prepare(m_source);
        m_sinks.SetTargetStep(m_target.step);
    }

private:
    // The integer loop over the line and the constant, for stored samples walked one after the other.
    auto IntegerPass(const void* source, int32_t start, int32_t count) const {
        return [=, this](TOut* out, const SIntegerOutput& output) {
            return source && m_reader.IsPlainAndContiguous() &&
                   RoundIntegersWithConstant<COp>(static_cast<const TIn*>(source) + start, m_constant.Read(),
                                                  out, count, output);
        };
    }

    TSampleReader<TIn> m_reader;
    CConstantOperand m_constant;
    TArithmeticSinks<TOut> m_sinks;
};
