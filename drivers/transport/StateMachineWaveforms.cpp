/*
 * Computes the scanner tables as 16-bit words, value and flags together. The frame tables and the
 * line table first shape their values, then set flags in steps where a later step overrides an
 * earlier one, so the order of those steps is part of the result. Nothing is kept between calls,
 * and the buffers' sizes are not checked.
 */
#include "drivers/transport/StateMachineWaveforms.h"

#include <cmath>
#include <numbers>

namespace statemachine {
namespace {

constexpr WORD kBit12 = 1 << 12;
constexpr WORD kBit13 = 1 << 13;
constexpr WORD kBit15 = 1 << 15;
constexpr LONG kRunOut = 20;
constexpr LONG kGateOpen = 4095;
constexpr LONG kGateClosed = 2048;

WORD Clear(WORD word, WORD bits) {
    return WORD(word & ~bits);
}

// One polynomial coefficient, evaluated in the order the board's tables were made with:
// c x delta / m, plus k x s, over m x m.
double Coefficient(double c, double delta, double k, double s, LONG m) {
    return (c * delta / m + k * s) / double(m * m);
}

} // namespace

size_t BuildFrameWaveform(std::span<WORD> frame, std::span<WORD> gateA, std::span<WORD> gateB, LONG n, LONG m,
                          EFrameGates gates) {
    // The ramp spans 3072 DAC steps from 512. The flyback starts d above mid-scale 2048 and falls
    // by delta: 512 lines give s = 6, e = 60, d = 1596 and delta = -3132, so it runs from 3644 to
    // 512.
    const double s = 3072.0 / n;
    const double e = std::trunc(kRunOut * s / 2.0);
    const double d = e + 1536.0;
    const double delta = -1536.0 - d;
    double a3, a4, a5, a6;
    // The flyback starts flat and meets the ramp at slope s, because the delta factors add up to 1
    // (10 - 15 + 6) and the s factors to 0; change them only as a set. Short frames replace the
    // caller's m, so the buffers need room for 90 flyback entries.
    if (n <= 64) {
        m = kShortFrameFlyback;
        a3 = Coefficient(10, delta, -4, s, m);
        a4 = Coefficient(-15, delta, 7, s, m) / m;
        a5 = Coefficient(6, delta, -3, s, m) / double(m * m);
        a6 = 0.0;
    } else {
        a3 = Coefficient(20, delta, -10, s, m);
        a4 = Coefficient(-45, delta, 25, s, m) / m;
        a5 = Coefficient(36, delta, -21, s, m) / double(m * m);
        a6 = Coefficient(-10, delta, 6, s, m) / double(m * m) / m;
    }
    const LONG last = m + n + kRunOut;
    for (LONG i = 0; i < m; ++i)
        frame[i] = WORD(LONG(2048.5 + d + ((((a6 * i + a5) * i + a4) * i + a3) * i) * i * i));
    const LONG half = n / 2;
    for (LONG i = 0; i < n; ++i)
        frame[m + i] = WORD(LONG((i - half) * s + 2048.0));
    const double b3 = s / (kRunOut * kRunOut);
    const double b4 = 0.5 * s / (kRunOut * kRunOut) / kRunOut;
    // Ends on 2048 + d, the value the flyback starts with, so the table's last and first Y agree.
    for (LONG i = -kRunOut; i <= 0; ++i)
        frame[m + n + kRunOut + i] = WORD(LONG(2048.5 + d + ((b4 * i + b3) * i) * i * i));

    const bool second = gates == EFrameGates::kSecondGeneration;
    const LONG openEnd = m + n + (second ? 3 : 1);
    for (LONG i = 0; i <= last; ++i) {
        gateA[i] = WORD(i >= m - 2 && i <= openEnd ? kGateOpen : kGateClosed);
        gateB[i] = WORD(i >= m - 12 && i <= m + n + 1 ? kGateOpen : kGateClosed);
        for (WORD* word : {&frame[i], &gateA[i], &gateB[i]}) {
            if (i >= m - 1 && i <= openEnd)
                *word |= kBit12 | kBit13 | kBit15;
            else
                *word = WORD(Clear(*word, kBit12) | kBit13 | kBit15);
            if (second && i == m + 2)
                *word = Clear(*word, kBit12);
            // Has to follow the window test above, which sets bit 15 in entry m + n + 1 as well.
            if (i >= m + n + 1 && i <= last - 1)
                *word = Clear(*word, kBit15);
            if (i == last)
                *word = Clear(*word, kBit13);
        }
    }
    // From the top down, so that no Y value is overwritten before it is moved.
    for (LONG i = last; i >= 0; --i) {
        // Read first: at i = 0 the gate word overwrites frame[0] itself.
        const WORD y = frame[i];
        frame[4 * i] = gateA[i];
        frame[4 * i + 1] = gateB[i];
        frame[4 * i + 2] = y;
        frame[4 * i + 3] = y;
    }
    return size_t(4 * (last + 1));
}

size_t BuildFrameWaveformB(std::span<WORD> out, LONG n, LONG m) {
    const double s = 3072.0 / n;
    const LONG period = 2 * m + n;
    const LONG half = period / 2;
    const LONG end = 3 * period / 2;
    // Read from n / 2 on. With n = 512 and m = 16, entry 0 is 3584, entry 15 is 3674, entry 16
    // drops to 416, the ramp runs from 512 (entry 32) to 3584 (entry 544), and the last entry
    // rests at 2048.
    const auto value = [&](LONG i) -> WORD {
        if (i < half)
            return WORD(LONG(i * s + 2048.0));
        if (i < end)
            return WORD(LONG((i - period) * s + 2048.0));
        return WORD(2048);
    };
    const LONG last = period + m;
    for (LONG k = 0; k <= last; ++k) {
        WORD word = value(k + n / 2);
        if (k >= 2 * m - 1 && k <= period)
            word |= kBit12 | kBit13 | kBit15;
        else
            word = WORD(Clear(word, kBit12) | kBit13 | kBit15);
        if (k >= period && k <= period + m - 1)
            word = Clear(word, kBit15);
        if (k == last)
            word = Clear(word, kBit13);
        for (LONG j = 0; j < 4; ++j)
            out[4 * k + j] = word;
    }
    return size_t(4 * (last + 1));
}

LONG ParkValue(LONG length) {
    // Here the quotient is truncated before it is multiplied: 600 gives 5 * 10 + 3584 = 3634,
    // where the formula below would give 3635. The length must not be 0.
    if (length <= 1024)
        return (3072 / length) * 10 + 3584;
    return LONG(3072.0 / length * 10.0 + 3584.0);
}

void BuildLineTable(std::span<WORD> out, LONG n, LONG triggers, bool bidirectional,
                    const std::array<LONG, 4>& blanking) {
    const auto [p0, p1, p2, p3] = blanking;
    const auto at = [n](LONG perMille) { return perMille * n / 1000; };
    for (LONG i = 0; i < n; i += 4) {
        const LONG v = LONG((std::sin(2.0 * std::numbers::pi * i / n) + 1.0) * 2047.0);
        const WORD x = WORD(v | 0x2000);
        bool blank = true;
        // With p1 or p2 zero the whole line stays blank. Otherwise later tests win: a
        // bidirectional line is open from p0 to p1 and from p2 to p3, a one-way line before p1 and
        // from p2 on. For n = 2048, 50 per mille is sample 102, so the group at 104 is the first
        // one open.
        if (p1 != 0 && p2 != 0) {
            blank = bidirectional && i < at(p0);
            if (i >= at(p1))
                blank = true;
            if (i >= at(p2))
                blank = false;
            if (bidirectional && p3 != 0 && i >= at(p3))
                blank = true;
        }
        out[i] = WORD(blank ? 0x2FFF : 0x2900);
        out[i + 1] = out[i + 2] = out[i + 3] = x;
    }
    out[n - 1] = Clear(out[n - 1], kBit13);
    for (LONG k = 0; k < triggers; ++k)
        out[4 * k] |= kBit12;
    if (bidirectional)
        for (LONG k = 0; k < triggers; ++k)
            out[n / 2 + 4 * k + 3] |= kBit12;
}

std::pair<WORD, WORD> PixelClockDividers(LONG length, LONG speedRangeCode) {
    // Very short lines are scaled up first: length 32 at code 0 gives q = 8, hence length 64 and
    // the registers 8975 - 128 * 4 = 8463 and 3719 - 5 = 3714. The 0.0001 keeps an exact power of
    // two from being truncated one too low.
    const LONG q = (2048 * (1 << speedRangeCode)) / (8 * length);
    if (q > 4)
        length = (q / 4) * length;
    const WORD register15 =
        length <= 1024 ? WORD(8975 - 128 * LONG(std::log2(1024.0 / length + 0.0001))) : WORD(8974);
    const WORD register16 = WORD(3719 - 512 * speedRangeCode - LONG(std::log2(2048.0 / length + 0.0001)));
    return {register15, register16};
}

void BuildSequencerProgram(std::span<WORD> out, LONG count) {
    for (LONG i = 0; i <= count; ++i)
        out[i] = 0x2000;
    // The closing word replaces the 0x2000 just written. A count of at least 8 keeps it clear of
    // the bit-12 words below, which end at index 7.
    out[count] = 0x4000;
    for (LONG i : {1, 3, 5, 7})
        out[i] |= kBit12;
}

} // namespace statemachine
