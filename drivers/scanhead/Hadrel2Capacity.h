#pragma once
// What the generation-2 Hadrel2 controller can scan: it buffers scan data in its storage and moves it
// at a limited rate, and its clock bounds the pixels per channel. Formats are pixels x lines, speeds in
// lines per second. Products are taken in 64 bits; a rule that would divide by zero fails.

#include "platform/wintypes.h"

#include <cstdint>

class CHadrel2Capacity {
public:
    static constexpr LONG kMaxChannels = 8;
    static constexpr LONG kMaxLines = 32000;

    // Storage in bytes ("GStorage") and the controller clock ("GCLK").
    CHadrel2Capacity(int64_t storage, int64_t clock) : m_storage(storage), m_clock(clock) {}

    // The rate limit in bytes per second: the larger one with more than 12 MiB of storage.
    int64_t RateLimit() const;
    // Short frames are refused below 4000 lines per second; the speed list is tested without the
    // rule for frames of at most 16 lines.
    bool Passes(LONG x, LONG y, LONG speed, LONG channels, LONG bits, LONG direction,
                bool shortFrameRule = true) const;
    LONG MaxChannels(LONG x, LONG y, LONG speed, LONG bits, LONG direction) const;
    // The line count that fits the storage, clamped to [1, 32000].
    LONG LimitLineCount(LONG x, LONG lines, LONG bits, LONG channels) const;
    bool FitsFormat(LONG bits, LONG channels, LONG x, LONG speed) const;

    static int64_t BytesPerPixel(LONG bits);

private:
    int64_t m_storage;
    int64_t m_clock;
};

// The largest gain an actuator may be driven with: its own unless it is the X actuator (axis 1) at a
// speed from 800 to 2000; calibration allows more at the speeds scan-head kind 2 limits.
LONG Hadrel2MaxActuatorGain(LONG ownMaximum, LONG axis, LONG speed, LONG scanHeadKind, bool calibrating);
