#pragma once
// Records the message boxes a test causes and answers them, in place of a user.

#include "platform/UiHooks.h"

#include <deque>
#include <mutex>
#include <vector>

namespace platform::testing {

class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // Answers for the next boxes in order; once they are used up, each box gets its default button.
    void Answer(int result);
    std::vector<MessageBoxRequest> Shown() const;

private:
    int Record(const MessageBoxRequest& request);

    mutable std::mutex m_lock;
    std::vector<MessageBoxRequest> m_shown;
    std::deque<int> m_answers;
    MessageBoxHandler m_previous;
};

} // namespace platform::testing
