#pragma once
// The sample-by-sample arithmetic of two image lines, or of one line and a constant, into a target line.
// An operator is made for three sample types and one operation by a factory and is driven through its
// interface one line (or block of samples) per call: a range pass collects the range of the results, a
// scaled pass maps a range onto the output's full scale, a rounding pass writes the rounded results,
// optionally made absolute, clipped and rescaled. Every stored sample is masked with the output's
// largest value, so that without clipping a result wraps.

#include "imagetools/framework/core/ImageToolBaseTemplate.h"

#include <cstdint>
#include <memory>

// How one line is walked and how its stored samples map to the values computed with:
// value = sample x scale + offset (not applied when scale is 1 and offset 0).
struct SLineParameters {
    uint32_t step = 1; // samples of the line's own type
    double scale = 1.0;
    double offset = 0.0;
};
using SArithmeticLineParameters = SLineParameters;

// Operation codes; every other code adds.
enum EArithmeticOperation : int32_t {
    kArithmeticAddition = 0,
    kArithmeticSubtraction = 1,
    kArithmeticMultiplication = 2,
    kArithmeticDivision = 3,
    kArithmeticMaximum = 4,
    kArithmeticMinimum = 5,
    kArithmeticAverage = 6,
    kArithmeticAND = 7,
    kArithmeticOR = 8,
    kArithmeticXOR = 9,
    kArithmeticFRET = 20, // two-image operators only
};

// Two lines into one. A null source line reads 0 at every sample (transformed when its transform is on).
// Start and count are in samples; the passes answer true.
class CAritmeticOperator {
public:
    virtual ~CAritmeticOperator() = default;

    virtual bool AccumulateRange(const void* first, const void* second, int32_t start, int32_t count) = 0;
    // Writes (result - min) x outputMax / (max - min), truncated; 0 for max = min.
    virtual bool ProcessLineScaled(const void* first, const void* second, void* target, int32_t start,
                                   int32_t count, double min, double max) = 0;
    virtual bool ProcessLineStoredRange(const void* first, const void* second, void* target, int32_t start,
                                        int32_t count) = 0;
    // Writes the results rounded half away from zero, with the output options.
    virtual bool ProcessLine(const void* first, const void* second, void* target, int32_t start,
                             int32_t count) = 0;
    // Empties the range and stops it taking absolute values; true.
    virtual bool ResetRange() = 0;
    virtual void GetRange(double& min, double& max) const = 0;
    // For the range and the scaled passes.
    virtual void SetAbsolute(bool absolute) = 0;
    // For the rounding pass; the absolute value also for the range.
    virtual void SetOutputOptions(bool clip, bool absolute, bool rescale) = 0;
    virtual void Prepare() = 0;

    // Called before every pass: the steps of the three lines and the transforms of the two inputs.
    void SetLineParameters(SLineParameters first, SLineParameters second, SLineParameters target) {
        m_first = first;
        m_second = second;
        m_target = target;
        Prepare();
    }

protected:
    SLineParameters m_first;
    SLineParameters m_second;
    SLineParameters m_target;
};

// One line and a constant into one; the same passes, the scaled one with the stored range.
class CConstAritmeticOperator {
public:
    virtual ~CConstAritmeticOperator() = default;

    virtual bool AccumulateRange(const void* source, int32_t start, int32_t count) = 0;
    virtual bool ProcessLineScaled(const void* source, void* target, int32_t start, int32_t count) = 0;
    virtual bool ProcessLine(const void* source, void* target, int32_t start, int32_t count) = 0;
    virtual bool ResetRange() = 0;
    virtual void GetRange(double& min, double& max) const = 0;
    virtual void SetAbsolute(bool absolute) = 0;
    virtual void SetOutputOptions(bool clip, bool absolute, bool rescale) = 0;
    virtual void SetConstant(double value) = 0;
    virtual void Prepare() = 0;

    void SetLineParameters(SLineParameters source, SLineParameters target) {
        m_source = source;
        m_target = target;
        Prepare();
    }

protected:
    SLineParameters m_source;
    SLineParameters m_target;
};

// Operators of one pair of input types, for an output depth and an operation.
class CAritmeticOperatorFactory {
public:
    virtual ~CAritmeticOperatorFactory() = default;
    // Null for more than 32 output bits.
    virtual std::unique_ptr<CAritmeticOperator> CreateOperator(uint32_t outBits, int32_t operation) = 0;
};

class CAritmeticOperatorFactory_SECONDSTEP {
public:
    virtual ~CAritmeticOperatorFactory_SECONDSTEP() = default;
    virtual std::unique_ptr<CAritmeticOperator> CreateOperator(uint32_t bits1, uint32_t bits2,
                                                               uint32_t outBits, int32_t operation) = 0;
};

template <typename TIn1, typename TIn2>
class TCAritmeticOperatorFactory final : public CAritmeticOperatorFactory,
                                         public TCImageToolBaseTemplateTwoTypes<TIn1, TIn2> {
public:
    TCAritmeticOperatorFactory(uint32_t bits1, uint32_t bits2)
        : TCImageToolBaseTemplateTwoTypes<TIn1, TIn2>(bits1, bits2) {}
    std::unique_ptr<CAritmeticOperator> CreateOperator(uint32_t outBits, int32_t operation) override;
};

template <typename TIn1, typename TIn2, typename TOut>
class TCAritmeticOperatorFactory_SECONDSTEP final : public CAritmeticOperatorFactory_SECONDSTEP {
public:
    std::unique_ptr<CAritmeticOperator> CreateOperator(uint32_t bits1, uint32_t bits2, uint32_t outBits,
                                                       int32_t operation) override;
};

class CConstAritmeticOperatorFactory {
public:
    virtual ~CConstAritmeticOperatorFactory() = default;
    virtual std::unique_ptr<CConstAritmeticOperator> CreateOperator(int32_t operation) = 0;
};

template <typename TIn, typename TOut>
class TCConstAritmeticOperatorFactory final : public CConstAritmeticOperatorFactory,
                                              public TCImageToolBaseTemplateTwoTypes<TIn, TOut> {
public:
    TCConstAritmeticOperatorFactory(uint32_t inBits, uint32_t outBits)
        : TCImageToolBaseTemplateTwoTypes<TIn, TOut>(inBits, outBits) {}
    std::unique_ptr<CConstAritmeticOperator> CreateOperator(int32_t operation) override;
};

// The factory of the input depths (up to 8, 16 or 32 bits each); null above 32.
std::unique_ptr<CAritmeticOperatorFactory> CreateAritmeticOperatorFactory(uint32_t bits1, uint32_t bits2);
// The factory of the input and output depths (up to 8 or 16 bits each); null above 16.
std::unique_ptr<CConstAritmeticOperatorFactory> CreateConstAritmeticOperatorFactory(uint32_t inBits,
                                                                                    uint32_t outBits);
