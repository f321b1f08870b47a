/*
 * Compares the optimised line operators with a plain scalar model of the same arithmetic. The
 * namespace reference computes a result per sample and turns it into the stored value; MakeInputs
 * draws random lines and their expected results; CheckTwoImageCase and CheckConstantCase then run
 * the range, scaled and rounding passes of one operator over them and compare the whole target,
 * gaps included. An operator keeps its line parameters, options and range between calls, so the
 * checks reset the range and set the options before they measure. Further tests pin single
 * results, long lines, degenerate ranges and the depths the factories refuse.
 */
#include "imagetools/arithmetic/core/AritmeticOperator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kTwoTo32 = 4294967296.0;

// A line of samples of 1, 2 or 4 bytes, read and written as unsigned numbers.
class Line {
public:
    // The depth picks the storage width, so 12 bits take 2 bytes and 24 bits take 4.
    Line(uint32_t bits, size_t count, uint32_t fill = 0)
        : m_bytes(bits <= 8    ? 1
                  : bits <= 16 ? 2
                               : 4),
          m_data(count * m_bytes) {
        for (size_t i = 0; i < count; ++i)
            Set(i, fill);
    }
    // The bytes land at the start of a zeroed word, which reads as the sample's value on a
    // little-endian machine. Copying also avoids any demand on alignment.
    uint64_t Get(size_t index) const {
        uint32_t value = 0;
        std::memcpy(&value, &m_data[index * m_bytes], m_bytes);
        return value;
    }
    // Higher bytes are dropped, so a fill of 0xA5A5A5A5 is stored as 0xA5 in a line of bytes.
    void Set(size_t index, uint64_t value) {
        const auto word = uint32_t(value);
        std::memcpy(&m_data[index * m_bytes], &word, m_bytes);
    }
    void* Data() { return m_data.data(); }
    size_t Size() const { return m_data.size() / m_bytes; }

private:
    // Must stay declared before m_data, whose size is computed from it in the constructor.
    size_t m_bytes;
    std::vector<uint8_t> m_data;
};

// The arithmetic as the user's manual states it, one sample at a time.
namespace reference {

// Saturates where a plain cast would be undefined. The two bounds differ because 2^63 itself does
// not fit in 64 signed bits while -2^63 does; NaN counts as 0.
int64_t Truncated(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 0x1p63)
        return std::numeric_limits<int64_t>::max();
    if (value < -0x1p63)
        return std::numeric_limits<int64_t>::min();
    return int64_t(std::trunc(value));
}

// Negative values wrap as in two's complement: -300.0 becomes 4294966996.
uint32_t Word(double value) {
    return uint32_t(uint64_t(Truncated(value)) & 0xFFFFFFFFu);
}

// Gives the exact result before any scaling or rounding. Code 0 and every code without a case of
// its own add the operands.
double Compute(int32_t code, double a, double b) {
    switch (code) {
    case 1:
        return a - b;
    case 2:
        return a * b;
    case 3:
        return b == 0 ? 0 : a / b;
    case 4:
        return a > b ? a : b;
    case 5:
        return a < b ? a : b;
    case 6:
        return (a + b) / 2;
    case 7:
        // The bit operations work on truncated 32-bit words, so a transformed operand of -11.25
        // takes part as 4294967285.
        return double(Word(a) & Word(b));
    case 8:
        return double(Word(a) | Word(b));
    case 9:
        return double(Word(a) ^ Word(b));
    case 20:
        // The growth from a to b as a share of b: 100 and 150 give 50/150. Without growth, or with
        // a zero on either side, the result is 0, which also rules out a division by zero.
        return b - a > 0 && a != 0 && b != 0 ? (b - a) / b : 0;
    default:
        return a + b;
    }
}

// The largest value of the depth, such as 4095 for 12 bits; depths from 32 on share the 32-bit
// mask.
uint64_t Mask(uint32_t bits) {
    return bits >= 32 ? 0xFFFFFFFFu : (uint64_t(1) << bits) - 1;
}

// Maps min to 0 and max to the largest output value, then truncates without rounding or clipping.
// Results outside the range therefore wrap: 5 in the range 10 to 20 at 8 bits is -127.5, cut to
// -127 and stored as 129. A range of one value has the factor 0 and gives 0.
uint64_t Scaled(double r, double min, double max, uint32_t outBits, bool absolute) {
    if (absolute)
        r = std::fabs(r);
    const double factor = max == min ? 0 : double(Mask(outBits)) / (max - min);
    return uint64_t(Truncated((r - min) * factor)) & Mask(outBits);
}

struct Options {
    // The order matches the arguments of SetOutputOptions and the braces in kAllOptions; swapping
    // two members would silently test other combinations.
    bool clip, absolute, rescale;
};

// The order of steps decides the result: rescale, round, take the absolute value, clip, then cut
// to the depth. The rescaling still sees the signed result even when the range was measured on
// magnitudes: -3 in the range 0 to 3 at 8 bits becomes -255 and only then 255.
uint64_t Rounded(double r, double min, double max, uint32_t outBits, const Options& options) {
    if (options.rescale) {
        const double factor = max == min ? 0 : double(Mask(outBits)) / (max - min);
        if (!(min == 0 && factor == 1))
            r = (r - min) * factor;
    }
    // Adding or subtracting a half before the truncation rounds halves away from zero: 2.5 becomes
    // 3 and -2.5 becomes -3.
    int64_t n = Truncated(r > 0 ? r + 0.5 : r - 0.5);
    // The smallest 64-bit number has no positive counterpart, so its absolute value is set to the
    // largest one.
    if (options.absolute && n < 0)
        n = n == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -n;
    if (options.clip)
        n = n < 0 ? 0 : std::min<int64_t>(n, int64_t(Mask(outBits)));
    return uint64_t(n) & Mask(outBits);
}

} // namespace reference

// One case of the table: the depths, where the lines start, how they are stepped and transformed,
// which are missing.
struct SCase {
    uint32_t bits1, bits2, outBits;
    int32_t code;
    // Distance between neighbouring samples, counted in samples; the samples between them are
    // never part of the arithmetic.
    uint32_t step;
    // A missing line is handed to the operator as a null pointer and counts as zeros.
    bool nullFirst, nullSecond;
    SLineParameters first, second;
};

// Starting above 0 makes an operator that ignores its start index overwrite samples that have to
// stay untouched.
constexpr int32_t kStart = 2;
constexpr int32_t kCount = 40;

// Looking at the first scale is enough, since Variations transforms both lines or neither.
std::string Describe(const SCase& c) {
    return "bits " + std::to_string(c.bits1) + "/" + std::to_string(c.bits2) + "->" +
           std::to_string(c.outBits) + " code " + std::to_string(c.code) + " step " + std::to_string(c.step) +
           (c.nullFirst ? " null first" : "") + (c.nullSecond ? " null second" : "") +
           (c.first.scale != 1 ? " transformed" : "");
}

// The inputs of a case and the reference results r of its samples.
struct SInputs {
    Line first, second;
    std::vector<double> results;
};

double Operand(const Line& line, bool missing, size_t index, const SLineParameters& parameters) {
    // A missing line's 0 still passes through the transform, so with the scale 0.37 and the offset
    // -11.25 it reads as -11.25.
    const double value = missing ? 0.0 : double(line.Get(index));
    return parameters.scale == 1 && parameters.offset == 0 ? value
                                                           : value * parameters.scale + parameters.offset;
}

// Fills the samples between the steps with random values too, so that reading a wrong position
// changes the result. Without a second line, the second operand is the constant that the caller
// has put into the second offset.
SInputs MakeInputs(const SCase& c, std::mt19937_64& random, bool withSecond = true) {
    const size_t size = size_t(kStart + kCount) * c.step;
    SInputs inputs{Line(c.bits1, size), Line(c.bits2, size), {}};
    std::uniform_int_distribution<uint64_t> first(0, reference::Mask(c.bits1));
    std::uniform_int_distribution<uint64_t> second(0, reference::Mask(c.bits2));
    for (size_t i = 0; i < size; ++i) {
        inputs.first.Set(i, first(random));
        inputs.second.Set(i, i % 7 == 0 ? 0 : second(random)); // zeros for the divisions
    }
    // Deep random samples would hardly ever be equal. The copy is cut to the second line's width,
    // so the tie is exact only when the first value fits there.
    inputs.second.Set(size_t(kStart + 1) * c.step, inputs.first.Get(size_t(kStart + 1) * c.step)); // a tie
    for (int32_t i = 0; i < kCount; ++i) {
        const size_t index = size_t(kStart + i) * c.step;
        const double a = Operand(inputs.first, c.nullFirst, index, c.first);
        const double b = withSecond ? Operand(inputs.second, c.nullSecond, index, c.second) : c.second.offset;
        inputs.results.push_back(reference::Compute(c.code, a, b));
    }
    return inputs;
}

// Starts from the first result, so the list must not be empty.
void ReferenceRange(const std::vector<double>& results, bool absolute, double& min, double& max) {
    min = max = absolute ? std::fabs(results[0]) : results[0];
    for (double r : results) {
        const double v = absolute ? std::fabs(r) : r;
        min = std::min(min, v);
        max = std::max(max, v);
    }
}

// The target holds a pattern outside the written samples, which must survive every pass.
constexpr uint32_t kUntouched = 0xA5A5A5A5u;

void ExpectTarget(const Line& target, const SCase& c, const std::vector<uint64_t>& expected,
                  const char* pass) {
    for (size_t i = 0; i < target.Size(); ++i) {
        // With step 3 the written samples are 6, 9 and so on up to 123 of 126; the rest must still
        // show the pattern.
        const bool written = i % c.step == 0 && i / c.step >= size_t(kStart);
        // The pattern is compared in the storage width and not the depth: a 12-bit target shows
        // 0xA5A5.
        const uint64_t wanted = written ? expected[i / c.step - kStart]
                                        : uint64_t(kUntouched) & reference::Mask(c.outBits <= 8    ? 8
                                                                                 : c.outBits <= 16 ? 16
                                                                                                   : 32);
        ASSERT_EQ(target.Get(i), wanted) << Describe(c) << ' ' << pass << " sample " << i;
    }
}

template <typename Write>
void CheckPass(const SCase& c, const char* pass, const std::vector<double>& results, Write write,
               const std::function<uint64_t(double)>& expect) {
    Line target(c.outBits, size_t(kStart + kCount) * c.step, kUntouched);
    ASSERT_TRUE(write(target.Data()));
    std::vector<uint64_t> expected;
    for (double r : results)
        expected.push_back(expect(r));
    ExpectTarget(target, c, expected, pass);
}

const std::vector<reference::Options> kAllOptions = {
    {false, false, false}, {true, false, false}, {false, true, false}, {true, true, false},
    {false, false, true},  {true, false, true},  {false, true, true},  {true, true, true}};

// Measures the range for signed and for absolute results and checks three scaled passes with each;
// afterwards it runs the rounding pass under all option sets. One operator serves the whole case,
// which also shows that state left by one pass does not spoil the next.
void CheckTwoImageCase(const SCase& c, std::mt19937_64& random) {
    const std::unique_ptr<CAritmeticOperatorFactory> factory =
        CreateAritmeticOperatorFactory(c.bits1, c.bits2);
    ASSERT_NE(factory, nullptr);
    const std::unique_ptr<CAritmeticOperator> op = factory->CreateOperator(c.outBits, c.code);
    ASSERT_NE(op, nullptr);
    SInputs in = MakeInputs(c, random);
    const void* first = c.nullFirst ? nullptr : in.first.Data();
    const void* second = c.nullSecond ? nullptr : in.second.Data();
    op->SetLineParameters(c.first, c.second, {c.step, 1.0, 0.0});

    for (bool absolute : {false, true}) {
        // Without the reset the signed results of the first round would still widen the range of
        // the absolute ones.
        ASSERT_TRUE(op->ResetRange());
        op->SetAbsolute(absolute);
        // Measuring in two halves shows that a second call extends the range instead of replacing
        // it.
        ASSERT_TRUE(op->AccumulateRange(first, second, kStart, kCount / 2));
        ASSERT_TRUE(op->AccumulateRange(first, second, kStart + kCount / 2, kCount - kCount / 2));
        double min = 0, max = 0, wantedMin = 0, wantedMax = 0;
        op->GetRange(min, max);
        ReferenceRange(in.results, absolute, wantedMin, wantedMax);
        ASSERT_EQ(min, wantedMin) << Describe(c);
        ASSERT_EQ(max, wantedMax) << Describe(c);

        CheckPass(
            c, "stored range", in.results,
            [&](void* target) { return op->ProcessLineStoredRange(first, second, target, kStart, kCount); },
            [&](double r) { return reference::Scaled(r, min, max, c.outBits, absolute); });
        // Narrower than the measured range at both ends, so that some results fall outside and
        // have to wrap: 0 to 120 becomes 30 to 80.
        const double givenMin = min + (max - min) / 4, givenMax = max - (max - min) / 3;
        CheckPass(
            c, "given range", in.results,
            [&](void* target) {
                return op->ProcessLineScaled(first, second, target, kStart, kCount, givenMin, givenMax);
            },
            [&](double r) { return reference::Scaled(r, givenMin, givenMax, c.outBits, absolute); });
        // The output's own range stores results as they are, truncated.
        const double outputMax = double(reference::Mask(c.outBits));
        CheckPass(
            c, "identity range", in.results,
            [&](void* target) {
                return op->ProcessLineScaled(first, second, target, kStart, kCount, 0.0, outputMax);
            },
            [&](double r) { return reference::Scaled(r, 0.0, outputMax, c.outBits, absolute); });
    }
    for (const reference::Options& options : kAllOptions) {
        ASSERT_TRUE(op->ResetRange());
        // Set before the measurement, because the absolute option also decides whether the range
        // is taken from magnitudes.
        op->SetOutputOptions(options.clip, options.absolute, options.rescale);
        ASSERT_TRUE(op->AccumulateRange(first, second, kStart, kCount));
        double min = 0, max = 0;
        ReferenceRange(in.results, options.absolute, min, max);
        CheckPass(
            c, "rounded", in.results,
            [&](void* target) { return op->ProcessLine(first, second, target, kStart, kCount); },
            [&](double r) { return reference::Rounded(r, min, max, c.outBits, options); });
    }
}

void CheckConstantCase(const SCase& c, double constant, std::mt19937_64& random) {
    const std::unique_ptr<CConstAritmeticOperatorFactory> factory =
        CreateConstAritmeticOperatorFactory(c.bits1, c.outBits);
    ASSERT_NE(factory, nullptr);
    const std::unique_ptr<CConstAritmeticOperator> op = factory->CreateOperator(c.code);
    ASSERT_NE(op, nullptr);
    SCase withConstant = c;
    // The constant travels as the second line's offset, which is where MakeInputs looks for it
    // when there is no second line.
    withConstant.second = {1, 1.0, constant};
    SInputs in = MakeInputs(withConstant, random, false);
    const void* source = c.nullFirst ? nullptr : in.first.Data();
    op->SetLineParameters(c.first, {c.step, 1.0, 0.0});
    op->SetConstant(constant);

    for (bool absolute : {false, true}) {
        ASSERT_TRUE(op->ResetRange());
        op->SetAbsolute(absolute);
        ASSERT_TRUE(op->AccumulateRange(source, kStart, kCount));
        double min = 0, max = 0, wantedMin = 0, wantedMax = 0;
        op->GetRange(min, max);
        ReferenceRange(in.results, absolute, wantedMin, wantedMax);
        ASSERT_EQ(min, wantedMin) << Describe(c);
        ASSERT_EQ(max, wantedMax) << Describe(c);
        CheckPass(
            c, "stored range", in.results,
            [&](void* target) { return op->ProcessLineScaled(source, target, kStart, kCount); },
            [&](double r) { return reference::Scaled(r, min, max, c.outBits, absolute); });
    }
    // Mirrors the two-image check: the range is measured again for each option set, although only
    // rescaling uses it.
    for (const reference::Options& options : kAllOptions) {
        ASSERT_TRUE(op->ResetRange());
        op->SetOutputOptions(options.clip, options.absolute, options.rescale);
        ASSERT_TRUE(op->AccumulateRange(source, kStart, kCount));
        double min = 0, max = 0;
        ReferenceRange(in.results, options.absolute, min, max);
        CheckPass(
            c, "rounded", in.results,
            [&](void* target) { return op->ProcessLine(source, target, kStart, kCount); },
            [&](double r) { return reference::Rounded(r, min, max, c.outBits, options); });
    }
}

// Every variation of stepping, missing lines and transforms for one operator.
std::vector<SCase> Variations(uint32_t bits1, uint32_t bits2, uint32_t outBits, int32_t code) {
    // Yields 12 cases: two steps, three states of the lines and two transforms. Both lines are
    // never missing together.
    std::vector<SCase> cases;
    const SLineParameters plain{0, 1.0, 0.0};
    for (uint32_t step : {1u, 3u})
        for (int nulls = 0; nulls < 3; ++nulls)
            for (bool transformed : {false, true}) {
                // The fractions and the negative offset bring operands into play that stored
                // samples alone cannot give, such as negative inputs to the bit operations.
                SLineParameters first = plain, second = plain;
                first.step = second.step = step;
                if (transformed) {
                    first.scale = 0.37;
                    first.offset = -11.25;
                    second.scale = 2.5;
                    second.offset = 3.0;
                }
                cases.push_back({bits1, bits2, outBits, code, step, nulls == 1, nulls == 2, first, second});
            }
    return cases;
}

// Code 20 is tried with two images only; the loop over constants stops at 9.
const std::vector<int32_t> kTwoImageCodes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 20};

TEST(AritmeticOperatorTest, EveryTypeTripleAndOperationMatchesTheScalarReference) {
    // A fixed seed draws the same samples in every run, so a failure can be repeated.
    std::mt19937_64 random(159);
    for (uint32_t bits1 : {8u, 12u, 32u})
        for (uint32_t bits2 : {8u, 16u, 24u})
            for (uint32_t outBits : {8u, 12u, 32u})
                for (int32_t code : kTwoImageCodes)
                    for (const SCase& c : Variations(bits1, bits2, outBits, code)) {
                        CheckTwoImageCase(c, random);
                        // A failed ASSERT leaves only the helper it stands in. This check ends the
                        // table at the first failing case instead of reporting thousands.
                        if (testing::Test::HasFatalFailure())
                            return;
                    }
    // The constants cover the division by zero, negative and fractional operands, and with 70000 a
    // value beyond any 16-bit sample.
    for (uint32_t inBits : {8u, 12u})
        for (uint32_t outBits : {8u, 16u})
            for (int32_t code = 0; code <= 9; ++code)
                for (double constant : {0.0, 7.0, -300.0, 70000.0, -2.9, 1234.5})
                    for (const SCase& c : Variations(inBits, inBits, outBits, code)) {
                        CheckConstantCase(c, constant, random);
                        if (testing::Test::HasFatalFailure())
                            return;
                    }
}

// One sample through one pass of an operator.
struct SFixedRow {
    const char* what;
    uint32_t bits1, bits2, outBits;
    int32_t code;
    uint64_t a, b; // stored samples
    SLineParameters first, second;
    bool clip;
    uint64_t expected;
};

// Needs no range pass because rescaling stays off. The depths of a row must be ones the factories
// accept, as their results are used unchecked.
uint64_t RoundedSample(const SFixedRow& row) {
    const std::unique_ptr<CAritmeticOperator> op =
        CreateAritmeticOperatorFactory(row.bits1, row.bits2)->CreateOperator(row.outBits, row.code);
    Line first(row.bits1, 1, uint32_t(row.a)), second(row.bits2, 1, uint32_t(row.b)), target(row.outBits, 1);
    op->ResetRange();
    op->SetOutputOptions(row.clip, false, false);
    op->SetLineParameters(row.first, row.second, {1, 1.0, 0.0});
    op->ProcessLine(first.Data(), second.Data(), target.Data(), 0, 1);
    return target.Get(0);
}

TEST(AritmeticOperatorTest, RoundingClippingAndWrappingOfSingleResults) {
    const SLineParameters plain{1, 1.0, 0.0};
    // Whole samples become fractions through these scales: 5 times -0.5 is -2.5, which rounds to
    // -3 and is stored as 253 in 8 bits.
    const SLineParameters half{1, 0.5, 0.0}, minusHalf{1, -0.5, 0.0}, tenth{1, 0.1, 0.0},
        minusTenth{1, -0.1, 0.0};
    const uint64_t top = 0xFFFFFFFFu;
    // The rows sit at the edges of the number formats. 65535 squared is 4294836225, which fits 32
    // bits but leaves 1 in 16. The square of 2^32 - 1 exceeds even a signed 64-bit integer and
    // must still clip to the maximum. A 24-bit target occupies 4 bytes, yet 2^24 + 5 has to wrap
    // to 5 at its depth.
    const SFixedRow rows[] = {
        {"300 unclipped", 16, 16, 8, 0, 200, 100, plain, plain, false, 44},
        {"300 clipped", 16, 16, 8, 0, 200, 100, plain, plain, true, 255},
        {"-1 unclipped", 16, 16, 8, 1, 1, 2, plain, plain, false, 255},
        {"-1 clipped", 16, 16, 8, 1, 1, 2, plain, plain, true, 0},
        {"2.5", 8, 8, 8, 0, 5, 0, half, plain, false, 3},
        {"-2.5", 8, 8, 8, 0, 5, 0, minusHalf, plain, false, 256 - 3},
        {"-2.5 clipped", 8, 8, 32, 0, 5, 0, minusHalf, plain, true, 0},
        {"0.4", 8, 8, 8, 0, 4, 0, tenth, plain, false, 0},
        {"65535 squared in 32 bits", 16, 16, 32, 2, 65535, 65535, plain, plain, false, 4294836225u},
        {"65535 squared in 32 bits clipped", 16, 16, 32, 2, 65535, 65535, plain, plain, true, 4294836225u},
        {"65535 squared in 16 bits", 16, 16, 16, 2, 65535, 65535, plain, plain, false, 1},
        {"65535 squared in 16 bits clipped", 16, 16, 16, 2, 65535, 65535, plain, plain, true, 65535},
        {"2^32 + 5", 32, 32, 32, 0, top, 6, plain, plain, false, 5},
        {"2^32 + 5 clipped", 32, 32, 32, 0, top, 6, plain, plain, true, top},
        {"-7.4", 8, 8, 32, 0, 74, 0, minusTenth, plain, false, top + 1 - 7},
        {"-7.4 clipped", 8, 8, 32, 0, 74, 0, minusTenth, plain, true, 0},
        {"2^24 + 5 at 24 bits", 32, 32, 24, 0, 1u << 24, 5, plain, plain, false, 5},
        {"2^24 + 5 at 24 bits clipped", 32, 32, 24, 0, 1u << 24, 5, plain, plain, true, 16777215},
        {"2^31 + 0.4", 32, 8, 32, 0, 1u << 31, 4, plain, tenth, true, 1u << 31},
        {"(2^32-1) squared clipped", 32, 32, 32, 2, top, top, plain, plain, true, top},
        {"(2^32-1) squared clipped to 8 bits", 32, 32, 8, 2, top, top, plain, plain, true, 255},
        {"50000 squared clipped to 8 bits", 32, 32, 8, 2, 50000, 50000, plain, plain, true, 255},
        {"AND with bit 31", 32, 32, 32, 7, top, 2147483649u, plain, plain, false, 2147483649u},
        {"XOR with bit 31", 32, 32, 32, 9, top, 2147483648u, plain, plain, false, 2147483647u},
        {"OR with bit 31", 32, 32, 32, 8, 2147483648u, 1, plain, plain, false, 2147483649u},
        {"AND of 0xF0, 0x3C", 8, 8, 8, 7, 0xF0, 0x3C, plain, plain, false, 0x30},
        {"maximum of 2^32 - 1 and 5", 32, 8, 32, 4, top, 5, plain, plain, false, top},
        {"2^31 - 1", 32, 8, 32, 1, 2147483648u, 1, plain, plain, false, 2147483647u},
        {"transformed offset -0.0", 8, 8, 8, 0, 9, 0, {1, 1.0, -0.0}, plain, false, 9},
    };
    for (const SFixedRow& row : rows)
        EXPECT_EQ(RoundedSample(row), row.expected) << row.what;
}

// The range of the results of one pair of samples.
// A first sample of kUntouched stands for a missing first line.
double Result(uint32_t bits1, uint32_t bits2, int32_t code, uint64_t a, uint64_t b, SLineParameters first) {
    // The range over one pair has that pair's result as both ends, which gives the result
    // unrounded. The output depth of 16 plays no part, as no target is written.
    const std::unique_ptr<CAritmeticOperator> op =
        CreateAritmeticOperatorFactory(bits1, bits2)->CreateOperator(16, code);
    Line firstLine(bits1, 1, uint32_t(a)), second(bits2, 1, uint32_t(b));
    op->ResetRange();
    op->SetLineParameters(first, {1, 1.0, 0.0}, {1, 1.0, 0.0});
    op->AccumulateRange(a == kUntouched ? nullptr : firstLine.Data(), second.Data(), 0, 1);
    double min = 0, max = 0;
    op->GetRange(min, max);
    // NaN differs from itself, so comparing the two ends would fail for a result that is rightly
    // NaN.
    if (!std::isnan(min)) {
        EXPECT_EQ(min, max);
    }
    return min;
}

TEST(AritmeticOperatorTest, ReadingOperationsAndTransforms) {
    const SLineParameters plain{1, 1.0, 0.0};
    EXPECT_EQ(Result(32, 8, 0, 0xFFFFFFFFu, 0, plain), 4294967295.0);
    // The largest 32-bit sample doubled, less 1, is 2^33 - 3; a sample read as a signed number
    // would come out negative.
    EXPECT_EQ(Result(32, 8, 0, 0xFFFFFFFFu, 0, {1, 2.0, -1.0}), 2 * kTwoTo32 - 3);
    EXPECT_EQ(Result(16, 16, 20, 50, 100, plain), 0.5);
    EXPECT_EQ(Result(16, 16, 20, 100, 150, plain), 50.0 / 150.0);
    EXPECT_EQ(Result(16, 16, 20, 100, 100, plain), 0.0);
    // No growth counts as 0, so a fall from 150 to 100 does not give a negative share.
    EXPECT_EQ(Result(16, 16, 20, 150, 100, plain), 0.0);
    EXPECT_EQ(Result(16, 16, 20, 0, 100, plain), 0.0);
    EXPECT_EQ(Result(8, 8, 3, 7, 2, plain), 3.5);
    EXPECT_EQ(Result(8, 8, 3, 0, 0, plain), 0.0);
    EXPECT_EQ(Result(8, 8, 6, 1, 2, plain), 1.5);
    // Codes 10, 19, 21 and -1 belong to no operation and fall back to the addition, as 0 does: 7 +
    // 5 = 12.
    for (int32_t code : {0, 10, 19, 21, -1})
        EXPECT_EQ(Result(8, 8, code, 7, 5, plain), 12.0) << code;
    // A missing first line reads 0, transformed when its transform is on: 1e-300 turns it on, as does NaN.
    EXPECT_EQ(Result(8, 8, 0, kUntouched, 0, {1, 1.0, 1e-300}), 1e-300);
    EXPECT_TRUE(std::isnan(Result(8, 8, 0, kUntouched, 0, {1, 1.0, std::nan("")})));
    EXPECT_TRUE(std::isnan(Result(8, 8, 0, 3, 0, {1, std::nan(""), 0.0})));
    EXPECT_EQ(Result(8, 8, 0, kUntouched, 0, {1, 1.0, 10.0}), 10.0);
}

// Lines much longer than the table's, whose results are computed in pieces: a range that reaches zero
// only inside the line, and a given range whose scaled values pass the 32-bit range in some pieces
// only. Results up to sample 256 are at most 0.
TEST(AritmeticOperatorTest, LongLinesMatchTheScalarReferenceThroughout) {
    // An odd length leaves a remainder for every even piece size, so the handling of an incomplete
    // last piece is covered too.
    constexpr int32_t kLong = 1001;
    std::mt19937_64 random(7);
    Line first(16, kLong), second(16, kLong);
    std::vector<double> results;
    for (int32_t i = 0; i < kLong; ++i) {
        const uint64_t a = random() % 65536, b = random() % 65536;
        // Up to sample 256 the smaller number goes into the first line and the larger into the
        // second, which keeps the differences at or below 0.
        first.Set(size_t(i), i <= 256 ? std::min(a, b) : a);
        // The equal pair at sample 600 guarantees a difference of exactly 0 well inside the line,
        // the minimum that the absolute range has to find.
        second.Set(size_t(i), i == 600 ? first.Get(size_t(i)) : i <= 256 ? std::max(a, b) : b);
        results.push_back(double(first.Get(size_t(i))) - double(second.Get(size_t(i))));
    }
    const std::unique_ptr<CAritmeticOperator> op =
        CreateAritmeticOperatorFactory(16, 16)->CreateOperator(16, 1);
    op->SetLineParameters({1, 1.0, 0.0}, {1, 1.0, 0.0}, {1, 1.0, 0.0});
    for (bool absolute : {false, true}) {
        SCOPED_TRACE(absolute ? "absolute" : "signed");
        op->ResetRange();
        op->SetAbsolute(absolute);
        // The short first call makes the second one begin at sample 3, away from any even
        // boundary.
        ASSERT_TRUE(op->AccumulateRange(first.Data(), second.Data(), 0, 3));
        ASSERT_TRUE(op->AccumulateRange(first.Data(), second.Data(), 3, kLong - 3));
        double min = 0, max = 0, wantedMin = 0, wantedMax = 0;
        op->GetRange(min, max);
        std::vector<double> magnitudes;
        for (double r : results)
            magnitudes.push_back(absolute ? std::fabs(r) : r);
        wantedMin = *std::min_element(magnitudes.begin(), magnitudes.end());
        wantedMax = *std::max_element(magnitudes.begin(), magnitudes.end());
        EXPECT_EQ(min, wantedMin);
        EXPECT_EQ(max, wantedMax);
        // The second range has the factor 65535 / 2 = 32767.5. A difference of 0 scales to about
        // 2147418112, just below 2^31, while 65535 scales to 4294836225, so only pieces with
        // positive results go past the signed 32-bit limit.
        for (const auto& [low, high] : {std::pair{min, max}, std::pair{-65535.0, -65533.0}}) {
            Line target(16, kLong);
            ASSERT_TRUE(
                op->ProcessLineScaled(first.Data(), second.Data(), target.Data(), 0, kLong, low, high));
            for (int32_t i = 0; i < kLong; ++i)
                ASSERT_EQ(target.Get(size_t(i)),
                          reference::Scaled(results[size_t(i)], low, high, 16, absolute))
                    << "sample " << i << " of the range from " << low;
        }
    }
}

TEST(AritmeticOperatorTest, ScaledOutputOfGivenAndDegenerateRanges) {
    const std::unique_ptr<CAritmeticOperator> op = CreateAritmeticOperatorFactory(8, 8)->CreateOperator(8, 0);
    Line first(8, 3), target(8, 3);
    for (size_t i = 0; i < 3; ++i)
        first.Set(i, i);
    op->SetLineParameters({1, 1.0, 0.0}, {1, 1.0, 0.0}, {1, 1.0, 0.0});
    // The factor is 255 / 2 = 127.5; the middle sample gives 127.5 and is truncated to 127, not
    // rounded to 128. The missing second line adds 0.
    op->ProcessLineScaled(first.Data(), nullptr, target.Data(), 0, 3, 0.0, 2.0);
    EXPECT_EQ((std::vector<uint64_t>{target.Get(0), target.Get(1), target.Get(2)}),
              (std::vector<uint64_t>{0, 127, 255}));
    first.Set(0, 5);
    // The sample lies below the range: (5 - 10) * 25.5 = -127.5, cut to -127 and wrapped to 129.
    op->ProcessLineScaled(first.Data(), nullptr, target.Data(), 0, 1, 10.0, 20.0);
    EXPECT_EQ(target.Get(0), 129u);
    // Equal ends leave no width to divide by, and every sample becomes 0.
    op->ProcessLineScaled(first.Data(), nullptr, target.Data(), 0, 3, 4.0, 4.0);
    EXPECT_EQ(target.Get(2), 0u);

    // Rescaling after a range of one value writes 0.
    Line same(8, 3, 9);
    // Clears the range so that the three equal samples alone define it, from 9 to 9; the 77 in the
    // new target shows whether the 0 was really written.
    op->ResetRange();
    op->SetOutputOptions(false, false, true);
    op->AccumulateRange(same.Data(), nullptr, 0, 3);
    Line rescaled(8, 3, 77);
    op->ProcessLine(same.Data(), nullptr, rescaled.Data(), 0, 3);
    EXPECT_EQ(rescaled.Get(1), 0u);
    // No pass touches anything for a count below 1.
    EXPECT_TRUE(op->ProcessLine(same.Data(), nullptr, rescaled.Data(), 0, -4));
    EXPECT_EQ(rescaled.Get(0), 0u);
}

TEST(AritmeticOperatorTest, FactoriesRefuseDepthsAbove32AndConstantsAbove16) {
    // The two-image factory learns the target depth only here, so the limit of 32 is checked on
    // this call and a refusal is a null operator.
    EXPECT_EQ(CreateAritmeticOperatorFactory(8, 8)->CreateOperator(33, 0), nullptr);
    // A target depth of 0 still yields an operator; there is no lower limit.
    EXPECT_NE(CreateAritmeticOperatorFactory(8, 8)->CreateOperator(0, 0), nullptr);
    EXPECT_EQ(CreateAritmeticOperatorFactory(33, 8), nullptr);
    // The largest 32-bit number stands for depths far out of range, which must be refused and not
    // wrap into a valid one.
    EXPECT_EQ(CreateAritmeticOperatorFactory(8, 0xFFFFFFFFu), nullptr);
    // The constant factory gets both depths at once and refuses either above 16, so its callers
    // have to test the factory itself for null.
    EXPECT_NE(CreateConstAritmeticOperatorFactory(16, 12), nullptr);
    EXPECT_EQ(CreateConstAritmeticOperatorFactory(17, 8), nullptr);
    EXPECT_EQ(CreateConstAritmeticOperatorFactory(8, 24), nullptr);
}

} // namespace
