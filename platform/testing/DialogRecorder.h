#pragma once
// Answers the dialogs, file dialogs and pop-up menus a test causes from a script, in place of a user,
// and keeps what was asked; once the script is used up, each gets the cancel answer.

#include "platform/DialogHook.h"
#include "platform/testing/ScriptedRecorder.h"

namespace platform::testing {

class DialogRecorder : public ScriptedRecorder<DialogRequest, DialogAnswer> {
public:
    DialogRecorder()
        : ScriptedRecorder(&SetDialogHandler, [](const DialogRequest&) { return DialogAnswer{}; }) {}

    // A confirmed dialog or sheet with the record it hands back.
    void AnswerRecord(DialogRecord record) { Answer(DialogAnswer{IDOK, std::move(record)}); }
    // A file or folder dialog confirmed with the path.
    void AnswerPath(std::wstring path) { Answer(DialogAnswer{IDOK, {}, std::move(path)}); }
    // A file dialog confirmed with the path under the one-based filter.
    void AnswerFile(std::wstring path, int filterIndex) {
        Answer(DialogAnswer{IDOK, {}, std::move(path), 0, filterIndex});
    }
    // A pop-up menu's chosen command.
    void AnswerCommand(UINT command) { Answer(DialogAnswer{IDOK, {}, {}, command}); }
};

} // namespace platform::testing
