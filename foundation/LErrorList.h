#pragma once
// One named list of messages: keeps the newest ones in memory and, once a log file is open, writes
// each message to it as one entry. Log files are shared between processes through a named mutex per
// file name and kept under a size limit by cutting them to the last half of that limit.

#include "foundation/LMessageBase.h"
#include "platform/TextFile.h"
#include "platform/ipc/NamedMutex.h"

#include <list>
#include <memory>
#include <optional>

class CLErrorList {
public:
    static constexpr DWORD kDefaultMaxLogSize = 0x100000;
    static constexpr int32_t kDefaultKeepLimit = 500;

    CLErrorList() = default;
    CLErrorList(const CLErrorList&) = delete;
    CLErrorList& operator=(const CLErrorList&) = delete;
    // Closes the log (writing what is pending) and deletes every message, referenced or not.
    ~CLErrorList();

    // Takes ownership; drops the oldest message beyond the keep limit (writing it first when nothing
    // has been written yet) and deletes held messages no longer referenced.
    void AddMessage(CLMessageBase* message);
    // Writes every message not written yet; nothing while no log is open.
    void WritePending();
    // False when the file cannot be opened; the list then keeps its messages in memory only.
    bool OpenLogFile(const CString& path, DWORD maxSize);
    void CloseLogFile();
    // Cuts the log when it has grown beyond its maximum; entries written afterwards follow the kept part.
    void TrimLog();
    // Keeps the last maxSize/2 bytes of the file at path when it is longer than maxSize.
    static void CutLogFile(platform::TextFile& file, const CString& path, DWORD maxSize);

    bool IsLogOpen() const { return m_file.IsOpen(); }
    DWORD GetMaxLogSize() const { return m_maxSize; }
    // -1 keeps every message.
    void SetKeepLimit(int32_t limit) { m_keepLimit = limit; }
    size_t GetCount() const { return m_messages.size(); }
    // The newest message kept; null when there is none.
    const CLMessageBase* GetLast() const { return m_messages.empty() ? nullptr : m_messages.back().get(); }
    size_t GetHeldCount() const { return m_held.size(); }

private:
    using Messages = std::list<std::unique_ptr<CLMessageBase>>;

    void WriteEntry(const CLMessageBase& message);
    bool OpenForAppending();

    Messages m_messages;
    Messages m_held;
    std::optional<Messages::iterator> m_lastWritten;
    platform::TextFile m_file;
    CString m_path;
    DWORD m_maxSize = kDefaultMaxLogSize;
    DWORD m_sequence = 0;
    int32_t m_keepLimit = kDefaultKeepLimit;
    std::unique_ptr<platform::NamedMutex> m_mutex;
};
