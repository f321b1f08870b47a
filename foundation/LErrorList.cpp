/*
 * Owns a list of messages and writes them to a log lazily: adding a message normally only stores
 * it, and WritePending, TrimLog or CloseLogFile bring the file up to date. m_lastWritten separates
 * written from unwritten messages, and everything after it is pending. Opening and trimming both
 * shorten the file through CutLogFile while holding the named mutex, then open it for appending.
 * Messages dropped from the list while an error still refers to them wait in m_held.
 */
#include "foundation/LErrorList.h"

#include "platform/Folders.h"

#include <filesystem>

namespace {

constexpr size_t kCopyChunk = 8196;

std::filesystem::path ToPath(const CString& path) {
    return path.ToUtf8();
}

CString MutexName(const CString& path) {
    // Only the part after the last slash counts: "/a/x.log" and "/b/x.log" share one mutex.
    return L"LLError_Logfile_Mutex_" + path.Mid(path.ReverseFind(L'/') + 1);
}

} // namespace

CLErrorList::~CLErrorList() {
    CloseLogFile();
}

void CLErrorList::AddMessage(CLMessageBase* message) {
    m_messages.emplace_back(message);
    // With a limit of 500, adding message 501 pushes out the oldest.
    if (m_keepLimit != -1 && m_messages.size() > size_t(m_keepLimit)) {
        const auto head = m_messages.begin();
        // The head is unwritten only when no position is remembered. If the head is itself the
        // last one written, the position is reset, and the next write correctly starts at the new
        // head.
        if (!m_lastWritten)
            WriteEntry(**head);
        else if (*m_lastWritten == head)
            m_lastWritten.reset();
        // Splicing moves the list node without moving the message, so pointers held by errors stay
        // valid.
        if ((*head)->IsReferenced())
            m_held.splice(m_held.end(), m_messages, head);
        else
            m_messages.erase(head);
    }
    std::erase_if(m_held, [](const auto& held) { return !held->IsReferenced(); });
}

void CLErrorList::WriteEntry(const CLMessageBase& message) {
    message.WriteToLog(m_file, m_sequence++, m_mutex.get());
}

void CLErrorList::WritePending() {
    // The empty case must return here, because std::prev below needs at least one element.
    if (!m_file.IsOpen() || m_messages.empty())
        return;
    for (auto it = m_lastWritten ? std::next(*m_lastWritten) : m_messages.begin(); it != m_messages.end();
         ++it)
        WriteEntry(**it);
    m_lastWritten = std::prev(m_messages.end());
}

bool CLErrorList::OpenForAppending() {
    return m_file.Open(ToPath(m_path), platform::TextFile::Mode::Append);
}

bool CLErrorList::OpenLogFile(const CString& path, DWORD maxSize) {
    // Pending messages go to the old file before the path and mutex are replaced.
    CloseLogFile();
    m_mutex = std::make_unique<platform::NamedMutex>(MutexName(path).Str());
    // A size of 0 keeps the limit set earlier.
    if (maxSize > 0)
        m_maxSize = maxSize;
    m_path = path;
    {
        // The cut runs under the file's mutex so that another process's writer cannot add to the part
        // that is being cut away.
        platform::NamedMutexLock lock(*m_mutex);
        CutLogFile(m_file, path, m_maxSize);
        if (!OpenForAppending())
            return false;
    }
    CLMessageBase::WriteSessionSeparator(m_file, m_mutex.get());
    // Numbering starts again for each opened log. Messages already pending are left to the next
    // WritePending.
    m_sequence = 0;
    return true;
}

void CLErrorList::CloseLogFile() {
    if (m_file.IsOpen()) {
        WritePending();
        m_file.Close();
    }
    // Released last, since writing the pending entries still uses it.
    m_mutex.reset();
}

void CLErrorList::TrimLog() {
    if (!m_file.IsOpen())
        return;
    try {
        platform::NamedMutexLock lock(*m_mutex);
        if (m_file.Length() > int64_t(m_maxSize)) {
            // Written before the cut, so that pending entries count towards the newest part, which
            // is kept.
            WritePending();
            // CutLogFile opens the same file object again in another mode.
            m_file.Close();
            CutLogFile(m_file, m_path, m_maxSize);
            // Appending, not writing at a remembered end: another process may have added entries.
            OpenForAppending();
        }
    } catch (...) {
        // The next trim tries again.
    }
}

namespace {

bool CopyRest(platform::TextFile& from, platform::TextFile& to) {
    char chunk[kCopyChunk];
    for (size_t got; (got = from.ReadBytes(chunk, sizeof chunk)) > 0;)
        if (!to.WriteBytes(std::string_view(chunk, got)))
            return false;
    return true;
}

// Copies the kept part back in place, so that other processes' open handles stay on the same file.
void CopyOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    platform::TextFile source, target;
    if (source.Open(from, platform::TextFile::Mode::Read) && target.Open(to, platform::TextFile::Mode::Write))
        CopyRest(source, target);
}

} // namespace

void CLErrorList::CutLogFile(platform::TextFile& file, const CString& path, DWORD maxSize) {
    const auto folder = platform::TempPath() / "Quorvel";
    if (!platform::CreateFolders(folder))
        return;
    const auto temporary = platform::CreateTempFileName(folder, "log");
    if (temporary.empty())
        return;
    if (file.Open(ToPath(path), platform::TextFile::Mode::ReadWrite)) {
        const int64_t length = file.Length();
        platform::TextFile kept;
        if (length > int64_t(maxSize) && kept.Open(temporary, platform::TextFile::Mode::Write)) {
            // With a maximum of 1048576 and a length of 1500000, copying starts at 975712 and
            // keeps the last 524288 bytes. The start is a byte position, so the kept part may
            // begin inside an entry.
            const bool copied = file.Seek(length - int64_t(maxSize / 2)) && CopyRest(file, kept);
            file.Close();
            // The log is overwritten only after the temporary copy is complete and closed; a
            // failure before that leaves it at its full length.
            if (kept.Close() && copied)
                CopyOver(temporary, ToPath(path));
        }
        file.Close();
    }
    // The temporary file goes whether or not a cut took place, and a failure to remove it is not
    // reported.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
}
