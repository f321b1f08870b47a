/*
 * Takes over as the message box handler while it lives, logs each box and answers it from a queue,
 * then puts the previous handler back. One lock guards log and queue.
 */
#include "platform/testing/MessageBoxRecorder.h"

namespace platform::testing {

MessageBoxRecorder::MessageBoxRecorder()
    : m_previous(SetMessageBoxHandler([this](const MessageBoxRequest& request) { return Record(request); })) {
}

MessageBoxRecorder::~MessageBoxRecorder() {
    SetMessageBoxHandler(std::move(m_previous));
}

void MessageBoxRecorder::Answer(int result) {
    std::lock_guard lock(m_lock);
    m_answers.push_back(result);
}

std::vector<MessageBoxRequest> MessageBoxRecorder::Shown() const {
    std::lock_guard lock(m_lock);
    return m_shown;
}

int MessageBoxRecorder::Record(const MessageBoxRequest& request) {
    std::lock_guard lock(m_lock);
    m_shown.push_back(request);
    // An unscripted box is answered from its own style and leaves the queue alone, so later
    // answers still apply.
    if (m_answers.empty())
        return DefaultButtonResult(request.style);
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

} // namespace platform::testing
