#pragma once
// Bytes that many threads draw on together: a reservation is refused once it would exceed the budget.

#include <atomic>
#include <cstddef>

namespace KetraVessamoServer {

class CByteBudget {
public:
    explicit CByteBudget(size_t limit) : m_limit(limit) {}

    bool Reserve(size_t bytes) {
        size_t held = m_held.load();
        do {
            if (bytes > m_limit - held)
                return false;
        } while (!m_held.compare_exchange_weak(held, held + bytes));
        return true;
    }
    void Release(size_t bytes) { m_held -= bytes; }

private:
    const size_t m_limit;
    std::atomic<size_t> m_held{0};
};

} // namespace KetraVessamoServer
