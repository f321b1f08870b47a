#pragma once
// Records the message boxes a test causes and answers them, in place of a user.

#include "platform/UiHooks.h"
#include "platform/testing/ScriptedRecorder.h"

namespace platform::testing {

// Answers for the next boxes in order; once they are used up, each box gets its default button.
class MessageBoxRecorder : public ScriptedRecorder<MessageBoxRequest, int> {
public:
    MessageBoxRecorder()
        : ScriptedRecorder(&SetMessageBoxHandler, [](const MessageBoxRequest& request) {
              return DefaultButtonResult(request.style);
          }) {}

    std::vector<MessageBoxRequest> Shown() const { return Asked(); }
};

} // namespace platform::testing
