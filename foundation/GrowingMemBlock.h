#pragma once
// A block of address space of fixed maximum size whose memory is committed step by step while it is
// filled, for result buffers whose final size is not known in advance. The writer asks for the bytes
// it is about to write with EnsureCommitted before writing them; memory beyond the committed extent
// stays inaccessible, so a writer that forgets faults at once instead of overwriting other memory.

#include "platform/wintypes.h"

#include <cstddef>

class CGrowingMemBlock {
public:
    // Nothing reserved.
    CGrowingMemBlock() = default;
    // Reserves maximum plus one step; step 0 keeps the page size. Raises std::bad_alloc when the
    // address space cannot be reserved or the first steps cannot be committed.
    CGrowingMemBlock(DWORD maximum, DWORD step);
    virtual ~CGrowingMemBlock() { Free(); }
    CGrowingMemBlock(const CGrowingMemBlock&) = delete;
    CGrowingMemBlock& operator=(const CGrowingMemBlock&) = delete;

    // Frees what was reserved, then reserves maximum plus one step and commits the first step, and the
    // second when the maximum holds at least one step. False (maximum 0) when that fails.
    bool Reserve(DWORD maximum);
    // Commits steps until the first size bytes from the base are usable; false when they would reach
    // past the reservation.
    bool EnsureCommitted(size_t size);

    BYTE* GetBase() const { return m_base; }
    DWORD GetCommitted() const { return m_committed; }
    DWORD GetMaximum() const { return m_maximum; }
    // A multiple of the system's page size.
    DWORD GetStep() const { return m_step; }

private:
    bool CommitNext();
    void Free();

    DWORD m_maximum = 0;
    DWORD m_committed = 0;
    DWORD m_step = 4096;
    BYTE* m_base = nullptr;
    size_t m_reserved = 0;
};
