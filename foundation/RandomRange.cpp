/*
 * Draws whole numbers between two included ends from the process-wide rand() sequence, which Seed
 * restarts for every user of it.
 */
#include "foundation/RandomRange.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

void CRandomRange::SetRange(LONG a, LONG b) {
    m_lower = std::min(a, b);
    m_upper = std::max(a, b);
}

void CRandomRange::Seed() {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    srand(unsigned(now + local.tm_mday + local.tm_mon + local.tm_year + 1901));
}

LONG CRandomRange::Next() const {
    // Computed in 64 bits against overflow; 3 to 7 gives 5.
    const int64_t span = int64_t(m_upper) - m_lower + 1;
    return LONG(m_lower + int64_t(rand()) % span);
}
