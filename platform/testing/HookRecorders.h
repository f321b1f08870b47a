#pragma once
// Keep the sounds and help requests a test causes, in place of a speaker and a help window.

#include "platform/UiHooks.h"

#include <mutex>
#include <vector>

namespace platform::testing {

template <class Request, std::function<void(const Request&)> (*Install)(std::function<void(const Request&)>)>
class HookRecorder {
public:
    HookRecorder() : m_previous(Install([this](const Request& request) { Record(request); })) {}
    ~HookRecorder() { Install(std::move(m_previous)); }
    HookRecorder(const HookRecorder&) = delete;
    HookRecorder& operator=(const HookRecorder&) = delete;

    std::vector<Request> Seen() const {
        std::lock_guard lock(m_lock);
        return m_seen;
    }

private:
    void Record(const Request& request) {
        std::lock_guard lock(m_lock);
        m_seen.push_back(request);
    }

    mutable std::mutex m_lock;
    std::vector<Request> m_seen;
    std::function<void(const Request&)> m_previous;
};

using SoundRecorder = HookRecorder<SoundRequest, &SetSoundHandler>;
using HelpRecorder = HookRecorder<HelpRequest, &SetHelpHandler>;

} // namespace platform::testing
