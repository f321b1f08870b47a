/*
 * Copies byte by byte, so one transfer may run across the end of the array.
 */
#include "libs/aotfaccess/ReceiveRing.h"

size_t ReceiveRing::Put(std::span<const uint8_t> bytes) {
    size_t kept = 0;
    for (const uint8_t byte : bytes) {
        const size_t next = Next(m_head);
        // Filling the last free slot would make both positions equal, which means empty.
        if (next == m_tail)
            break;
        m_ring[m_head] = byte;
        m_head = next;
        ++kept;
    }
    return kept;
}

size_t ReceiveRing::Take(std::span<uint8_t> buffer) {
    size_t moved = 0;
    while (moved < buffer.size() && m_tail != m_head) {
        buffer[moved++] = m_ring[m_tail];
        m_tail = Next(m_tail);
    }
    return moved;
}
