#pragma once
// The one executor of commands, on the GUI thread: captures the active document for a command, runs
// it, writes its macro line to the recorder while a macro is recorded, and releases it; runs the lists
// that GUI actions build and the queue that the idle step drains. Nothing here is locked.

#include "platform/classlib/CString.h"

#include <functional>
#include <vector>

class CCommand;
class CCommands;

class CCommandLogic {
public:
    // Hands one macro line to the macro host's recorder; the answer is not looked at. The application
    // installs it; without one, lines go nowhere.
    using MacroRecorder = std::function<bool(const CString& line)>;

    static CCommandLogic* GetInstance();
    // Deletes the process-wide object (the dispatcher's end); the next GetInstance makes a new one.
    static void DestroyInstance();
    static void SetMacroRecorder(MacroRecorder recorder);

    CCommandLogic(const CCommandLogic&) = delete;
    CCommandLogic& operator=(const CCommandLogic&) = delete;
    virtual ~CCommandLogic();

    // Does not release the command, except when it fails: then it is released once and the error
    // goes on.
    void Execute(CCommand* command);
    // Execute and one release; null is ignored.
    void ExecuteAndRelease(CCommand* command);
    // Runs the commands front to back and deletes the list; after a failure the rest is released
    // unrun and the error goes on. Null is ignored.
    void ExecuteList(CCommands* commands);
    // Adds a reference; the caller keeps its own. A null entry is queued and skipped.
    void Enqueue(CCommand* command);
    // Runs the queue, including what is queued meanwhile; an error drops the rest and is shown.
    void ExecuteQueue();
    int GetQueueCount() const { return int(m_queue.size()); }

    void StartRecording() { m_bRecording = true; }
    void StopRecording() { m_bRecording = false; }
    bool IsRecording() const { return m_bRecording; }

    // "\t" and the macro line, or "\t' " and the description less its "CCmd" prefix.
    static CString MacroLineOf(const CCommand& command);

private:
    CCommandLogic() = default;
    void Record(const CCommand& command);

    std::vector<CCommand*> m_queue;
    bool m_bMode = true;
    bool m_bRecording = false;
};

// The command logic while the main frame has registered its dispatcher; null otherwise. What every
// piece of code that creates a command asks for.
CCommandLogic* GetCommandLogic();
