#pragma once
// Answers the dialogs, file dialogs and pop-up menus a test causes from a script, in place of a user,
// and keeps what was asked.

#include "platform/DialogHook.h"

#include <deque>
#include <mutex>
#include <vector>

namespace platform::testing {

class DialogRecorder {
public:
    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    // Answers for the next requests in order; once they are used up, each gets the cancel answer.
    void Answer(DialogAnswer answer);
    // A confirmed dialog or sheet with the record it hands back.
    void AnswerRecord(DialogRecord record);
    // A file or folder dialog confirmed with the path.
    void AnswerPath(std::wstring path);
    // A pop-up menu's chosen command.
    void AnswerCommand(UINT command);

    std::vector<DialogRequest> Asked() const;

private:
    DialogAnswer Record(const DialogRequest& request);

    mutable std::mutex m_lock;
    std::vector<DialogRequest> m_asked;
    std::deque<DialogAnswer> m_script;
    DialogHandler m_previous;
};

} // namespace platform::testing
