/*
 * Takes over as the dialog handler while it lives, keeps a copy of each request and answers it
 * from a queue, oldest answer first; its destructor puts the previous handler back. The same lock
 * guards queue and log, so answers may be scripted on one thread while another asks.
 */
#include "platform/testing/DialogRecorder.h"

namespace platform::testing {

DialogRecorder::DialogRecorder()
    : m_previous(SetDialogHandler([this](const DialogRequest& request) { return Record(request); })) {}

DialogRecorder::~DialogRecorder() {
    SetDialogHandler(std::move(m_previous));
}

void DialogRecorder::Answer(DialogAnswer answer) {
    std::lock_guard lock(m_lock);
    m_script.push_back(std::move(answer));
}

void DialogRecorder::AnswerRecord(DialogRecord record) {
    Answer(DialogAnswer{IDOK, std::move(record)});
}

void DialogRecorder::AnswerPath(std::wstring path) {
    Answer(DialogAnswer{IDOK, {}, std::move(path)});
}

void DialogRecorder::AnswerCommand(UINT command) {
    Answer(DialogAnswer{IDOK, {}, {}, command});
}

std::vector<DialogRequest> DialogRecorder::Asked() const {
    std::lock_guard lock(m_lock);
    return m_asked;
}

DialogAnswer DialogRecorder::Record(const DialogRequest& request) {
    std::lock_guard lock(m_lock);
    m_asked.push_back(request);
    // The request is already logged here, so Asked also holds those that found no answer.
    if (m_script.empty())
        return {};
    DialogAnswer answer = std::move(m_script.front());
    m_script.pop_front();
    return answer;
}

} // namespace platform::testing
