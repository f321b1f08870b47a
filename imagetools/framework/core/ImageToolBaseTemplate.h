#pragma once
// The pixel-type part of the image tools: the bit depth that a tool works with and the largest sample
// value of that depth, kept beside the sample type T that the tool's template is instantiated for.

#include <cstdint>

// 2^bits - 1; 32 bits and more give the largest 32-bit value.
constexpr uint32_t MaxValueOfBits(uint32_t bits) {
    return bits >= 32 ? 0xFFFFFFFFu : (uint32_t(1) << bits) - 1;
}

class CImageToolBaseTemplate {};

template <typename T> class TCImageToolBaseTemplate : public CImageToolBaseTemplate {
public:
    using Sample = T;

    explicit TCImageToolBaseTemplate(uint32_t bits) : m_maxValue(MaxValueOfBits(bits)), m_bits(bits) {}

    uint32_t GetMaxValue() const { return m_maxValue; }
    uint32_t GetBitsPerSample() const { return m_bits; }

private:
    uint32_t m_maxValue;
    uint32_t m_bits;
};

// The same for a template over two sample types: an input and an output, or two inputs.
template <typename TIn, typename TOut> class TCImageToolBaseTemplateTwoTypes : public CImageToolBaseTemplate {
public:
    TCImageToolBaseTemplateTwoTypes(uint32_t firstBits, uint32_t secondBits)
        : m_firstMaxValue(MaxValueOfBits(firstBits)), m_firstBits(firstBits),
          m_secondMaxValue(MaxValueOfBits(secondBits)), m_secondBits(secondBits) {}

    uint32_t GetFirstMaxValue() const { return m_firstMaxValue; }
    uint32_t GetFirstBits() const { return m_firstBits; }
    uint32_t GetSecondMaxValue() const { return m_secondMaxValue; }
    uint32_t GetSecondBits() const { return m_secondBits; }

private:
    uint32_t m_firstMaxValue;
    uint32_t m_firstBits;
    uint32_t m_secondMaxValue;
    uint32_t m_secondBits;
};

// Calls function(T{}) with the unsigned sample type that holds samples of that many bits (8, 16 or 32);
// false, without a call, for more than 32 bits or, unless zero is allowed as 8 bits, for none.
template <typename Function>
bool DispatchBySampleBits(int32_t bits, Function&& function, bool zeroIsByte = false) {
    if (bits < (zeroIsByte ? 0 : 1) || bits > 32)
        return false;
    if (bits <= 8)
        function(uint8_t{});
    else if (bits <= 16)
        function(uint16_t{});
    else
        function(uint32_t{});
    return true;
}
