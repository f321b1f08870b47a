#pragma once
// One link of a chain of change counters: raising a record raises every record after it, so a value
// change also shows at its list and at whatever watches the list, each with one counter comparison.

#include <cstdint>

// Counters never hold 0, so 0 can stand for "never seen".
constexpr uint32_t NextChangeCount(uint32_t count) {
    return count == UINT32_MAX ? 1 : count + 1;
}

struct CLChangeRecord {
    uint32_t m_count = 1;
    CLChangeRecord* m_next = nullptr;
};
