#pragma once
// The kernel device of an AOTF controller: its name and its three I/O control codes (device type 0x22,
// direct buffers). Each request carries one 32-bit input word.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform::aotf {

// Output: up to kLargestReadPiece received bytes.
constexpr uint32_t kReadRequest = 0x22204E;
constexpr uint32_t kReadInputWord = 1;
// The bytes to send travel as the request's output buffer.
constexpr uint32_t kWriteRequest = 0x222051;
constexpr uint32_t kWriteInputWord = 0;
// Ends the pending read request; no output.
constexpr uint32_t kStopRequest = 0x22203D;
constexpr uint32_t kStopInputWord = 1;

constexpr size_t kLargestReadPiece = 64;

// The input word as the request carries it (little-endian).
inline std::array<uint8_t, 4> InputWord(uint32_t word) {
    return {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
}

inline bool IsInputWord(std::span<const uint8_t> input, uint32_t word) {
    const auto expected = InputWord(word);
    return input.size() == expected.size() && std::equal(expected.begin(), expected.end(), input.begin());
}

// "\\.\AotfController-<index>"
inline std::string DevicePath(int index) {
    return "\\\\.\\AotfController-" + std::to_string(index);
}

} // namespace platform::aotf
