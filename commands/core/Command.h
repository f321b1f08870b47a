#pragma once
// A user command: one operator action with its parameters, reference counted, that the command logic
// runs, records as a macro line and releases. Concrete commands set their description (class name
// first) and macro line in the constructor and override Clone, CanExecute, Execute and IsChecked.

#include "foundation/RefCount.h"
#include "platform/NotifyHeader.h"
#include "platform/classlib/CString.h"

#include <memory>
#include <vector>

class CModel;

// Owned by its command: what the command logic captured for it before it last ran it.
class CCommandHelper {
public:
    // The application's active document now; null when there is none or no application.
    void CaptureActiveDocument();
    CModel* GetActiveDocument() const { return m_pActiveDocument; }

private:
    CModel* m_pActiveDocument = nullptr;
};

class CCommand : public CSelfDestruct {
public:
    CCommand() = default;
    CCommand(const CCommand&) = delete;
    CCommand& operator=(const CCommand&) = delete;
    ~CCommand() override = default;

    // A new command of the same class from the same arguments (count 1, recorded); null when it
    // cannot be made.
    virtual CCommand* Clone() = 0;
    virtual bool CanExecute(const NMHDR* context);
    virtual void Execute(bool mode);
    virtual bool IsFlagSet() const { return m_bFlag; }
    virtual void ReservedHook() {}
    virtual bool IsChecked(const NMHDR* context);

    // Created on the first call.
    CCommandHelper* GetOwnedHelper();
    bool HasHelper() const { return m_pHelper != nullptr; }

    bool IsRecordMacro() const { return m_bRecordMacro; }
    void SetRecordMacro(bool record) { m_bRecordMacro = record; }
    const CString& GetDescription() const { return m_sDescription; }
    const CString& GetMacro() const { return m_sMacro; }

protected:
    CString m_sDescription;
    CString m_sMacro;

private:
    bool m_bFlag = false;
    std::unique_ptr<CCommandHelper> m_pHelper;
    bool m_bRecordMacro = true;
};

// Adds a reference to a command that is still valid; nothing for null or a stale pointer.
void AddCommandRef(CCommand* command);
// One release; nothing for null or a stale pointer.
void ReleaseCommand(CCommand* command);

// A list of commands that holds one reference of each; null entries are kept like any other.
class CCommands {
public:
    CCommands() = default;
    CCommands(const CCommands&) = delete;
    CCommands& operator=(const CCommands&) = delete;
    virtual ~CCommands() { RemoveAll(); }

    // Takes over the caller's reference.
    void Add(CCommand* command) { m_commands.push_back(command); }
    int GetCount() const { return int(m_commands.size()); }
    // index in 0 .. count - 1.
    CCommand* GetAt(int index) const { return m_commands.at(size_t(index)); }
    // Unlinks without releasing: the caller takes the reference. Nothing for an index out of range.
    void RemoveAt(int index);
    // Releases every element, head first.
    void RemoveAll();

private:
    std::vector<CCommand*> m_commands;
};
