/*
 * Chooses the operator class for given sample depths and an operation, in stages. The free
 * functions turn run-time depths into sample types through nested dispatch calls and return a
 * factory; its CreateOperator then turns the operation code into a functor type, after choosing
 * the output type when two images are combined. The exact bit counts travel along as values,
 * because one type serves several depths.
 */
#include "imagetools/arithmetic/core/ArithmeticKernels.h"

#include <algorithm>

template <typename TIn1, typename TIn2>
std::unique_ptr<CAritmeticOperator>
TCAritmeticOperatorFactory<TIn1, TIn2>::CreateOperator(uint32_t outBits, int32_t operation) {
    std::unique_ptr<CAritmeticOperatorFactory_SECONDSTEP> secondStep;
    // The smallest type that holds the depth is taken: 12 output bits select uint16_t, and outBits
    // still tells the operator that only 12 are in use.
    if (outBits <= 8)
        secondStep = std::make_unique<TCAritmeticOperatorFactory_SECONDSTEP<TIn1, TIn2, uint8_t>>();
    else if (outBits <= 16)
        secondStep = std::make_unique<TCAritmeticOperatorFactory_SECONDSTEP<TIn1, TIn2, uint16_t>>();
    else if (outBits <= 32)
        secondStep = std::make_unique<TCAritmeticOperatorFactory_SECONDSTEP<TIn1, TIn2, uint32_t>>();
    else
        return nullptr;
    return secondStep->CreateOperator(this->GetFirstBits(), this->GetSecondBits(), outBits, operation);
}

template <typename TIn1, typename TIn2, typename TOut>
std::unique_ptr<CAritmeticOperator>
TCAritmeticOperatorFactory_SECONDSTEP<TIn1, TIn2, TOut>::CreateOperator(uint32_t bits1, uint32_t bits2,
                                                                        uint32_t outBits, int32_t operation) {
    // The lambda uses op only for its type, which becomes a template argument, so the operation is
    // decided once per operator.
    return DispatchByOperation(operation, true, [&](auto op) -> std::unique_ptr<CAritmeticOperator> {
        return std::make_unique<TCAritmeticOperator<TIn1, TIn2, TOut, decltype(op)>>(bits1, bits2, outBits);
    });
}

template <typename TIn, typename TOut>
std::unique_ptr<CConstAritmeticOperator>
TCConstAritmeticOperatorFactory<TIn, TOut>::CreateOperator(int32_t operation) {
    return DispatchByOperation(operation, false, [&](auto op) -> std::unique_ptr<CConstAritmeticOperator> {
        return std::make_unique<TCConstAritmeticOperator<TIn, TOut, decltype(op)>>(this->GetFirstBits(),
                                                                                   this->GetSecondBits());
    });
}

std::unique_ptr<CAritmeticOperatorFactory> CreateAritmeticOperatorFactory(uint32_t bits1, uint32_t bits2) {
    std::unique_ptr<CAritmeticOperatorFactory> factory;
    // Depths are capped at 33, which stands for everything above 32, so that a huge value cannot
    // turn negative in the cast to int32_t. The factory stays null when no type fits.
    DispatchBySampleBits(
        int32_t(std::min(bits1, 33u)),
        [&](auto first) {
            DispatchBySampleBits(
                int32_t(std::min(bits2, 33u)),
                [&](auto second) {
                    factory = std::make_unique<TCAritmeticOperatorFactory<decltype(first), decltype(second)>>(
                        bits1, bits2);
                },
                true);
        },
        true);
    return factory;
}

std::unique_ptr<CConstAritmeticOperatorFactory> CreateConstAritmeticOperatorFactory(uint32_t inBits,
                                                                                    uint32_t outBits) {
    std::unique_ptr<CConstAritmeticOperatorFactory> factory;
    // Checked before the casts below, which therefore need no cap.
    if (inBits > 16 || outBits > 16)
        return factory;
    DispatchBySampleBits(
        int32_t(inBits),
        [&](auto in) {
            DispatchBySampleBits(
                int32_t(outBits),
                [&](auto out) {
                    // The generic lambdas are also instantiated for 4-byte types; this test keeps
                    // constant operators from being compiled for them.
                    if constexpr (sizeof(in) < 4 && sizeof(out) < 4)
                        factory =
                            std::make_unique<TCConstAritmeticOperatorFactory<decltype(in), decltype(out)>>(
                                inBits, outBits);
                },
                true);
        },
        true);
    return factory;
}
