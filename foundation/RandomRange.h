#pragma once
// A closed integer range with a seedable pseudo-random draw (the C runtime's generator).

#include "platform/wintypes.h"

class CRandomRange {
public:
    CRandomRange(LONG a, LONG b) { SetRange(a, b); }

    // Stores the bounds in ascending order.
    void SetRange(LONG a, LONG b);
    LONG GetLower() const { return m_lower; }
    LONG GetUpper() const { return m_upper; }

    // Seeds the generator from the time and the local date.
    static void Seed();
    // A value from lower to upper, both included.
    LONG Next() const;

private:
    LONG m_lower = 0;
    LONG m_upper = 0;
};
