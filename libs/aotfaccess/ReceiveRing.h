#pragma once
// The receive ring of an AOTF controller: 2048 bytes of which one slot always stays free, so that it
// holds at most 2047 unread bytes. Not locked: its owner serialises every call.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class ReceiveRing {
public:
    static constexpr size_t kSize = 2048;

    // Keeps bytes until the ring is full and drops the rest; the number kept.
    size_t Put(std::span<const uint8_t> bytes);
    // Moves the oldest bytes out, as many as fit into the buffer; the number moved.
    size_t Take(std::span<uint8_t> buffer);
    bool IsEmpty() const { return m_head == m_tail; }

private:
    static size_t Next(size_t position) { return position + 1 == kSize ? 0 : position + 1; }

    std::array<uint8_t, kSize> m_ring{};
    size_t m_head = 0; // next byte to write
    size_t m_tail = 0; // next byte to read
};
