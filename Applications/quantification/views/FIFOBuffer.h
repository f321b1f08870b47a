#pragma once
// A ring of the last values pushed, newest last, that is its own lock: a frame handler pushes into it
// on the scan thread while the GUI thread resizes it and reads it. The lock is recursive, so that a
// caller may hold it around several calls.

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

template <typename T> class FIFOBuffer {
public:
    FIFOBuffer() = default;
    FIFOBuffer(const FIFOBuffer&) = delete;
    FIFOBuffer& operator=(const FIFOBuffer&) = delete;

    void lock() const { m_lock.lock(); }
    void unlock() const { m_lock.unlock(); }

    uint32_t GetCapacity() const {
        const std::lock_guard hold(*this);
        return uint32_t(m_values.size());
    }

    // Keeps the newest values that fit, the newest last; the places before the oldest kept are 0.
    void SetCapacity(uint32_t capacity) {
        const std::lock_guard hold(*this);
        std::vector<T> resized(capacity, T(0));
        const std::vector<T> old = GetValues();
        const size_t kept = std::min(old.size(), resized.size());
        std::copy(old.end() - std::ptrdiff_t(kept), old.end(), resized.end() - std::ptrdiff_t(kept));
        m_values = std::move(resized);
        m_phase = 0;
        m_head = capacity - 1;
    }

    // Replaces the oldest value; nothing in a buffer without capacity.
    void Push(T value) {
        const std::lock_guard hold(*this);
        if (m_values.empty())
            return;
        m_head = (m_head + 1) % uint32_t(m_values.size());
        m_values[m_head] = value;
        m_phase = (m_phase + 1) % uint32_t(m_values.size());
    }

    // Oldest first; the oldest sits where the next push goes.
    std::vector<T> GetValues() const {
        const std::lock_guard hold(*this);
        std::vector<T> values(m_values.size());
        CopyValues(values.data(), values.size());
        return values;
    }

    // The first count values, oldest first, into the target; false, copying nothing, when the target
    // holds fewer than the capacity.
    bool CopyValues(T* target, size_t count) const {
        const std::lock_guard hold(*this);
        if (count < m_values.size())
            return false;
        const auto oldest = m_values.begin() + std::ptrdiff_t(m_phase);
        target = std::copy(oldest, m_values.end(), target);
        std::copy(m_values.begin(), oldest, target);
        return true;
    }

private:
    mutable std::recursive_mutex m_lock;
    std::vector<T> m_values;
    // Pushes since the last resize modulo the capacity: the index of the oldest value.
    uint32_t m_phase = 0;
    // The index of the newest value.
    uint32_t m_head = 0;
};
