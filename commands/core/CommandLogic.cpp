/*
 * Runs commands and turns each successful run into a macro line. Single commands, lists and the
 * queue all end in Execute, which captures the active document, runs the command and then records
 * it. A run through ExecuteAndRelease uses up one reference: Execute gives it back on failure,
 * ExecuteAndRelease on success. The recorder is stored apart from the instance, so it survives
 * DestroyInstance.
 */
#include "commands/core/CommandLogic.h"

#include "commands/core/Command.h"
#include "commands/core/CommandDispatcher.h"
#include "foundation/LErrorPtr.h"

#include <memory>

namespace {

std::unique_ptr<CCommandLogic>& Instance() {
    static std::unique_ptr<CCommandLogic> logic;
    return logic;
}

const CString kEmptyComment = L"\t' ";

CCommandLogic::MacroRecorder& Recorder() {
    static CCommandLogic::MacroRecorder recorder;
    return recorder;
}

} // namespace

CCommandLogic* CCommandLogic::GetInstance() {
    if (!Instance())
        Instance().reset(new CCommandLogic());
    return Instance().get();
}

void CCommandLogic::DestroyInstance() {
    Instance().reset();
}

void CCommandLogic::SetMacroRecorder(MacroRecorder recorder) {
    Recorder() = std::move(recorder);
}

CCommandLogic::~CCommandLogic() {
    // Queued commands hold a reference of the queue: dropping them unreleased would leak them.
    std::vector<CCommand*> queue;
    queue.swap(m_queue);
    for (CCommand* command : queue)
        ReleaseCommand(command);
}

CString CCommandLogic::MacroLineOf(const CCommand& command) {
    if (!command.GetMacro().IsEmpty())
        return L"\t" + command.GetMacro();
    const CString& description = command.GetDescription();
    // The description "CCmdSet3DTransformation" becomes a tab, an apostrophe, a blank and
    // "Set3DTransformation"; one of four characters or fewer leaves the bare comment, which Record
    // drops.
    return kEmptyComment +
           (description.GetLength() > 4 ? description.Right(description.GetLength() - 4) : CString());
}

void CCommandLogic::Record(const CCommand& command) {
    if (!m_bRecording || !command.IsRecordMacro())
        return;
    const CString line = MacroLineOf(command);
    // A command with neither a macro line nor a text to comment would record an empty line.
    if (line == kEmptyComment)
        return;
    if (const MacroRecorder& recorder = Recorder())
        recorder(line);
}

void CCommandLogic::Execute(CCommand* command) {
    try {
        command->GetOwnedHelper()->CaptureActiveDocument();
        command->Execute(m_bMode);
        // Recording follows the run, so a command that throws leaves no macro line.
        Record(*command);
    } catch (...) {
        // Released before the error goes on, so a caller must not release the command again after
        // a failure; the exception carries ExecuteAndRelease past its own release.
        ReleaseCommand(command);
        throw;
    }
}

void CCommandLogic::ExecuteAndRelease(CCommand* command) {
    if (!command)
        return;
    Execute(command);
    ReleaseCommand(command);
}

void CCommandLogic::ExecuteList(CCommands* commands) {
    if (!commands)
        return;
    // The list's destructor releases what was not run when a command fails.
    std::unique_ptr<CCommands> owned(commands);
    const int count = owned->GetCount();
    for (int i = 0; i < count; ++i) {
        CCommand* command = owned->GetAt(0);
        // Unlinked before it runs, because ExecuteAndRelease now uses up the reference; left in
        // the list, the command would be released a second time by the list's destructor.
        owned->RemoveAt(0);
        ExecuteAndRelease(command);
    }
}

void CCommandLogic::Enqueue(CCommand* command) {
    AddCommandRef(command);
    m_queue.push_back(command);
}

void CCommandLogic::ExecuteQueue() {
    try {
        while (!m_queue.empty()) {
            CCommand* command = m_queue.front();
            // Taken off before the run, so a command that enqueues others or drains the queue
            // itself does not meet its own entry again.
            m_queue.erase(m_queue.begin());
            ExecuteAndRelease(command);
        }
    } catch (CLErrorPtr& error) {
        // The failed command was already released by Execute; only the entries still waiting are
        // dropped here.
        std::vector<CCommand*> rest;
        rest.swap(m_queue);
        for (CCommand* command : rest)
            ReleaseCommand(command);
        if (error.GetMessage())
            error->Show();
    }
}

CCommandLogic* GetCommandLogic() {
    return CCommandDispatcher::GetRegistered() ? CCommandLogic::GetInstance() : nullptr;
}
