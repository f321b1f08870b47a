#pragma once
// The scanner tables of the state-machine board, computed into caller-owned buffers so that a load
// allocates nothing: the frame waveform (one entry per line: a ramp with a smooth flyback and
// run-out, interleaved with its two gate words), the second frame table, the line waveform (a sine
// with blanking and trigger control words), the bank-2 sequencer program, the park ramp and the
// pixel-clock dividers. Table words carry a 12-bit DAC value in bits 0..11 and flags in bits 12..15.

#include "platform/wintypes.h"

#include <array>
#include <span>
#include <utility>

namespace statemachine {

// Entries before the ramp when the caller leaves the flyback length to the table.
constexpr LONG kFlybackEntries = 110;
// Flyback entries for frames of up to 64 lines.
constexpr LONG kShortFrameFlyback = 90;
constexpr LONG kLineTriggers = 32;
constexpr LONG kSequencerCount = 16;

// Which board generation a frame table is for: the second keeps gate A and the line flags open two
// entries longer and clears bit 12 of the third ramp entry.
enum class EFrameGates { kFirstGeneration, kSecondGeneration };

// Bank-3 frame table for n lines and m flyback entries: four words (gate A, gate B, Y, Y) per entry.
// Y and the gates are built in frame, gateA and gateB (frame at least 4 (m + n + 21) words, each gate
// m + n + 21 words) and interleaved into frame; answers the length in words.
size_t BuildFrameWaveform(std::span<WORD> frame, std::span<WORD> gateA, std::span<WORD> gateB, LONG n, LONG m,
                          EFrameGates gates = EFrameGates::kFirstGeneration);
// The second frame table, four equal words per entry, into out; answers the length in words.
size_t BuildFrameWaveformB(std::span<WORD> out, LONG n, LONG m);
// The DAC value at which a frame of that length parks.
LONG ParkValue(LONG length);
// Bank-1 line table of n samples (n + 3 words of room), the blanking positions p0..p3 in per mille.
void BuildLineTable(std::span<WORD> out, LONG n, LONG triggers, bool bidirectional,
                    const std::array<LONG, 4>& blanking);
// Samples of one line period at that line frequency.
constexpr LONG LineSamples(LONG frequency) {
    return 4194304 / frequency;
}
// 2 below 400 lines per second, 1 up to 799, 0 from 800.
constexpr LONG SpeedRangeCode(LONG frequency) {
    return frequency < 400 ? 2 : frequency < 800 ? 1 : 0;
}
// Registers 15 and 16 for a line of that length at that speed-range code.
std::pair<WORD, WORD> PixelClockDividers(LONG length, LONG speedRangeCode);
// Bank-2 program of count + 1 words into out.
void BuildSequencerProgram(std::span<WORD> out, LONG count);

} // namespace statemachine
