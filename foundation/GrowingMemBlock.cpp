/*
 * Reserves address space with mmap and opens it in page-rounded steps with mprotect, so the base
 * stays put while a buffer grows.
 */
#include "foundation/GrowingMemBlock.h"

#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// With 4096-byte pages, 5000 becomes 8192; 0 gives one page.
DWORD RoundToPages(DWORD bytes) {
    const DWORD page = DWORD(sysconf(_SC_PAGESIZE));
    return bytes == 0 ? page : (bytes + page - 1) / page * page;
}

} // namespace

CGrowingMemBlock::CGrowingMemBlock(DWORD maximum, DWORD step) {
    if (step != 0)
        m_step = step;
    // A failed Reserve leaves nothing mapped, so throwing here, which skips the destructor, leaks
    // nothing.
    if (!Reserve(maximum))
        throw std::bad_alloc();
}

bool CGrowingMemBlock::Reserve(DWORD maximum) {
    Free();
    m_step = RoundToPages(m_step);
    // The committed extent is a 32-bit count.
    if (size_t(maximum) + m_step > 0xFFFFFFFF)
        return false;
    // The spare step lets whole steps cover the maximum: 10000 with step 4096 reserves 14096, and
    // three steps reach 12288.
    const size_t reserved = size_t(maximum) + m_step;
    // Inaccessible until committed, and not charged to the system's commit limit until then.
    void* base = ::mmap(nullptr, reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return false;
    m_base = static_cast<BYTE*>(base);
    m_reserved = reserved;
    m_maximum = maximum;
    if (!CommitNext() || (maximum >= m_step && !CommitNext())) {
        Free();
        return false;
    }
    return true;
}

bool CGrowingMemBlock::CommitNext() {
    if (!m_base || m_committed + size_t(m_step) > m_reserved)
        return false;
    if (::mprotect(m_base + m_committed, m_step, PROT_READ | PROT_WRITE) != 0)
        return false;
    m_committed += m_step;
    return true;
}

// Steps committed before a failure stay committed.
bool CGrowingMemBlock::EnsureCommitted(size_t size) {
    while (m_committed < size)
        if (!CommitNext())
            return false;
    return true;
}

// The step size survives, so a later Reserve uses it again.
void CGrowingMemBlock::Free() {
    if (m_base)
        ::munmap(m_base, m_reserved);
    m_base = nullptr;
    m_reserved = 0;
    m_maximum = 0;
    m_committed = 0;
}
