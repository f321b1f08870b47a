/*
 * Judges scan formats by integer arithmetic on the storage size, the clock and a rate limit
 * derived from the storage. Passes tests a complete format, while MaxChannels solves the same
 * three limits for the channel count by division, without the short-frame rules. Both rest on
 * Times and Quotient, which turn overflow and zero divisors into refusals. The actuator gain at
 * the end is a separate table that uses none of this state.
 */
#include "drivers/scanhead/Hadrel2Capacity.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace {

constexpr int64_t kLargeStorage = 12582912;
constexpr int64_t kSlowRate = 0x3E6666;
constexpr int64_t kFastRate = 0xA00000;

int64_t Direction(LONG direction) {
    return direction == 2 ? 2 : 1;
}

// The product, or the largest value when it does not fit: too large for any rule.
int64_t Times(std::initializer_list<int64_t> factors) {
    // The return at the first overflow is needed because the builtin has by then stored a wrapped
    // product. As a divisor in Quotient, the largest value brings ordinary limits down to 0.
    int64_t product = 1;
    for (const int64_t factor : factors)
        if (__builtin_mul_overflow(product, factor, &product))
            return std::numeric_limits<int64_t>::max();
    return product;
}

// numerator / denominator, or 0 when the denominator is not positive.
int64_t Quotient(int64_t numerator, int64_t denominator) {
    return denominator > 0 ? numerator / denominator : 0;
}

} // namespace

int64_t CHadrel2Capacity::BytesPerPixel(LONG bits) {
    // Rounds up to whole bytes with a minimum of one: 8 bits give 7/8+1 = 1, 12 bits give 11/8+1 =
    // 2.
    return (std::max<LONG>(bits, 8) - 1) / 8 + 1;
}

int64_t CHadrel2Capacity::RateLimit() const {
    return m_storage <= kLargeStorage ? kSlowRate : kFastRate;
}

bool CHadrel2Capacity::Passes(LONG x, LONG y, LONG speed, LONG channels, LONG bits, LONG direction,
                              bool shortFrameRule) const {
    const int64_t bytes = BytesPerPixel(bits);
    const int64_t pixelRate = int64_t(x) * speed;
    if (channels > kMaxChannels || pixelRate <= 0)
        return false;
    if (Times({bytes, y, x, channels}) > m_storage ||
        Times({Direction(direction), bytes, pixelRate, channels}) > RateLimit())
        return false;
    // Each pixel of each channel costs five clock units. With x = 1000, speed 1000 and a clock of
    // 33000000 the quotient is 6, so a seventh channel is refused.
    if (channels > Quotient(m_clock, Times({pixelRate, 5})))
        return false;
    if (shortFrameRule && y <= 16 && speed < 4000)
        return false;
    // This rule holds even without shortFrameRule: 16 lines at speed 1400 always fail, but at
    // speed 1000 only the flag refuses them.
    return !(y <= 32 && speed > 1000 && speed < 4000);
}

LONG CHadrel2Capacity::MaxChannels(LONG x, LONG y, LONG speed, LONG bits, LONG direction) const {
    const int64_t bytes = BytesPerPixel(bits);
    const int64_t pixelRate = int64_t(x) * speed;
    return LONG(std::min({int64_t(kMaxChannels), Quotient(m_storage, Times({bytes, y, x})),
                          Quotient(m_clock, Times({pixelRate, 5})),
                          Quotient(RateLimit(), Times({Direction(direction), bytes, pixelRate}))}));
}

LONG CHadrel2Capacity::LimitLineCount(LONG x, LONG lines, LONG bits, LONG channels) const {
    // A channel count below 1 is taken as 1. Storage of 12582912 bytes with x = 1024, 12 bits and
    // 2 channels fits 12582912/4096 = 3072 lines. A quotient of 0 still comes out as one line.
    const int64_t fitting = Quotient(m_storage, Times({BytesPerPixel(bits), x, std::max<LONG>(channels, 1)}));
    return LONG(std::clamp<int64_t>(std::min<int64_t>(lines, fitting), 1, kMaxLines));
}

bool CHadrel2Capacity::FitsFormat(LONG bits, LONG channels, LONG x, LONG speed) const {
    // The factor 2 is the one Direction gives for direction 2, so the format is judged at the
    // doubled rate.
    return speed > 200 && Times({BytesPerPixel(bits), channels, x, speed, 2}) <= RateLimit();
}

LONG Hadrel2MaxActuatorGain(LONG ownMaximum, LONG axis, LONG speed, LONG scanHeadKind, bool calibrating) {
    if (axis != 1 || speed < 800 || speed > 2000)
        return ownMaximum;
    // Speeds not listed here fall through to the general values: kind 2 at 1200 gets 1023.
    if (scanHeadKind == 2) {
        if (speed == 800)
            return calibrating ? 2730 : 2408;
        if (speed == 1000)
            return 1365;
        if (speed == 1400)
            return calibrating ? 910 : 682;
    }
    return speed < 1000 ? 2047 : 1023;
}
