#pragma once
// Manual-reset events shared by the processes of one user, by name: once set an event stays set,
// releasing every waiter in every process, until it is reset. The state is a word in a small file of the
// per-user runtime folder that every opener maps; waiters sleep on it as a futex, so a set wakes them at
// once. The initial state applies only to the process that makes the event.

#include "platform/ipc/NamedMutex.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// A wait ended by its interrupter, as an alertable wait ends for a queued call.
constexpr DWORD WAIT_IO_COMPLETION = 0xC0;

namespace platform {

class NamedEvent {
public:
    // Creates the event in the initial state, or opens the existing one (whose state stays); null with
    // errno on failure (EACCES when the file is not this user's alone).
    static std::unique_ptr<NamedEvent> CreateOrOpen(std::wstring_view name, bool initiallySet);
    ~NamedEvent();
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;

    const std::wstring& Name() const { return m_name; }
    // True when this call made the event.
    bool IsNew() const { return m_new; }
    void Set();
    void Reset();
    bool IsSet() const;

    // The state word that waiters sleep on.
    std::atomic<uint32_t>& Word() const { return *m_word; }

private:
    NamedEvent(std::wstring_view name, std::atomic<uint32_t>* word, bool isNew);

    std::wstring m_name;
    std::atomic<uint32_t>* m_word;
    bool m_new;
};

// Ends a wait of another thread of this process: the wait answers WAIT_IO_COMPLETION from then on.
class WaitInterrupter {
public:
    void Interrupt();
    bool IsInterrupted() const { return m_word.load() != 0; }
    std::atomic<uint32_t>& Word() { return m_word; }

private:
    std::atomic<uint32_t> m_word{0};
};

// Waits until one of the events (at most eight) is set: WAIT_OBJECT_0 plus the index of the first set
// one, WAIT_TIMEOUT when the time ran out, WAIT_IO_COMPLETION once the interrupter (when given) was
// interrupted, WAIT_FAILED on failure.
DWORD WaitForNamedEvents(std::span<NamedEvent* const> events, DWORD milliseconds,
                         WaitInterrupter* interrupter = nullptr);
inline DWORD WaitForNamedEvent(NamedEvent& event, DWORD milliseconds,
                               WaitInterrupter* interrupter = nullptr) {
    NamedEvent* const events[] = {&event};
    return WaitForNamedEvents(events, milliseconds, interrupter);
}

} // namespace platform
