/*
 * Keeps a short list of file names in memory and moves it to and from an archive file in the
 * user's profile folder. Serialize defines the format for both directions; Load and Save wrap it
 * with the file access and turn failures into logged warnings. The list is created only when a
 * name is added or read, which lets GetList tell "nothing yet" from an emptied list.
 */
#include "jobs/LastRecent.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "platform/ReplacingFile.h"
#include "platform/classlib/Archive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr WORD kVersion = 1;
const wchar_t* const kSource = L"LastRecent";

// The error number arrives as a copy of errno, so library calls made while the warning is built
// cannot change the reported reason.
void LogFileProblem(DWORD code, const CString& path, int line, int error) {
    CLMessageManager::GetInstance()
        ->AddWarning(code, kSource, line)
        ->AppendText(path)
        ->AppendText(CString(std::strerror(error)));
}

void LogDamagedFile(const CString& path, int line, const CArchiveException& failure) {
    CLMessageManager::GetInstance()
        ->AddWarning(E_CANNOTLOADFILE, kSource, line)
        ->AppendText(path)
        ->AppendText(CString(failure.what()));
}

} // namespace

// A name already listed keeps its place; to move it to the head, call RemoveFile first and then
// AddFile.
void CLastRecent::AddFile(const CString& name) {
    if (name.IsEmpty() || Contains(name) || ::access(name.ToUtf8().c_str(), R_OK) != 0)
        return;
    std::vector<CString>& names = Names();
    names.insert(names.begin(), name);
    // One name came in, so one goes out: A B C D plus E becomes E A B C.
    if (names.size() > kMaxNames)
        names.pop_back();
}

void CLastRecent::RemoveFile(const CString& name) {
    if (!m_names)
        return;
    const auto found = std::find(m_names->begin(), m_names->end(), name);
    if (found != m_names->end())
        m_names->erase(found);
}

bool CLastRecent::Contains(const CString& name) const {
    return m_names && std::find(m_names->begin(), m_names->end(), name) != m_names->end();
}

CString CLastRecent::GetMostRecent() const {
    return m_names && !m_names->empty() ? m_names->front() : CString();
}

void CLastRecent::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        // A list that was never created is stored like an empty one, as version and count 0.
        archive << kVersion << LONG(m_names ? m_names->size() : 0);
        if (m_names)
            for (const CString& name : *m_names)
                archive << name;
        return;
    }
    WORD version = 0;
    archive >> version;
    if (version != kVersion)
        return;
    LONG count = 0;
    archive >> count;
    if (count < 1)
        return;
    // Every name takes at least one byte, so a count beyond the data ends at its end and throws.
    std::vector<CString> read;
    // Names are collected in a local vector, so an exception halfway through leaves the held list
    // untouched.
    for (LONG index = 0; index < count; ++index)
        archive >> read.emplace_back();
    std::vector<CString>& names = Names();
    // Held names stay in front: with A held and B C read, the list becomes A B C and A remains the
    // most recent.
    names.insert(names.end(), read.begin(), read.end());
}

void CLastRecent::Load() {
    const CString path = GetListFilePath();
    if (path.IsEmpty())
        return;
    platform::FileArchiveStream file;
    if (!file.Open(path.ToUtf8(), platform::FileArchiveStream::Mode::Read)) {
        // A missing file is the normal state before the first save, so it is not logged.
        if (errno != ENOENT)
            LogFileProblem(E_CANNOTLOADFILE, path, __LINE__, errno);
        return;
    }
    try {
        CArchive archive(file, CArchive::load);
        Serialize(archive);
    } catch (const CArchiveException& failure) {
        LogDamagedFile(path, __LINE__, failure);
    }
}

// The cast is needed because Serialize serves both directions; its storing branch changes no
// member.
void CLastRecent::Save() const {
    platform::MemoryArchiveStream bytes;
    {
        // The archive is closed and destroyed in this inner scope because it buffers its output;
        // the bytes are complete only afterwards.
        CArchive archive(bytes, CArchive::store);
        const_cast<CLastRecent*>(this)->Serialize(archive);
        archive.Close();
    }
    const CString path = GetListFilePath();
    if (path.IsEmpty())
        return;
    if (!platform::ReplaceFileContents(path.ToUtf8(), bytes.Bytes()))
        LogFileProblem(E_CANNOTSAVEFILE, path, __LINE__, errno);
}

CString CLastRecent::GetListFilePath() {
    // An empty folder would put the list into the root folder.
    const CString folder = CUserEnvironment::GetInstance().GetProfileFolder();
    if (folder.IsEmpty())
        return {};
    return folder + L"/LastRecent" + CAppEnvironment::GetInstance().GetLastRecentExtension();
}

// The only place that creates the list; code that merely reads must test m_names instead, or
// GetList would stop answering null.
std::vector<CString>& CLastRecent::Names() {
    if (!m_names)
        m_names.emplace();
    return *m_names;
}
