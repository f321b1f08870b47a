#pragma once
// Answers the requests of one user-interface hook from a script, in place of a user, and keeps what
// was asked; once the script is used up, each request gets the fallback answer.

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace platform::testing {

template <class Request, class Reply> class ScriptedRecorder {
public:
    using Handler = std::function<Reply(const Request&)>;
    using Installer = Handler (*)(Handler);

    ScriptedRecorder(Installer install, Handler fallback)
        : m_install(install), m_fallback(std::move(fallback)),
          m_previous(install([this](const Request& request) { return Record(request); })) {}
    ~ScriptedRecorder() { m_install(std::move(m_previous)); }
    ScriptedRecorder(const ScriptedRecorder&) = delete;
    ScriptedRecorder& operator=(const ScriptedRecorder&) = delete;

    // The answer to the next request that the script has none for yet.
    void Answer(Reply reply) {
        std::lock_guard lock(m_lock);
        m_script.push_back(std::move(reply));
    }
    std::vector<Request> Asked() const {
        std::lock_guard lock(m_lock);
        return m_asked;
    }

private:
    Reply Record(const Request& request) {
        std::lock_guard lock(m_lock);
        m_asked.push_back(request);
        if (m_script.empty())
            return m_fallback(request);
        Reply reply = std::move(m_script.front());
        m_script.pop_front();
        return reply;
    }

    const Installer m_install;
    const Handler m_fallback;
    mutable std::mutex m_lock;
    std::vector<Request> m_asked;
    std::deque<Reply> m_script;
    Handler m_previous;
};

} // namespace platform::testing
