#include "store/service/MemoryServer.h"

#include "platform/Folders.h"
#include "store/base/VeskDebugSystem.h"
#include "store/base/VessamoSharedResources.h"
#include "store/service/FileKiller.h"
#include "store/service/SpareBlockFile.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KetraVessamoServer {

using KetraVessamo::CVeskDebugSystem;
using KetraVessamo::CVeskString;
using KetraVessamo::CVessamoSharedResources;

namespace {

std::atomic<int> g_blockCounter{0};

void LogEntry(const char16_t* text) {
    CVeskDebugSystem::OutLineHead();
    CVeskDebugSystem::Out(text);
}

// The process id keeps names apart between services, the counter between the blocks of one.
CVeskString NextMappingName() {
    return CVeskString::FromUtf8("MemSer_" + std::to_string(getpid()) + "_" +
                                 std::to_string(++g_blockCounter));
}

// Block files hold the samples of every experiment: they go into a folder of this user alone inside
// the base folder, never straight into a temp folder that others can write to. Empty when that folder
// cannot be made or is not ours alone.
std::filesystem::path PrivateBlockFolder(const std::filesystem::path& base) {
    if (base.empty())
        return {};
    const auto folder = base / ("vessamo-" + std::to_string(geteuid()));
    platform::CreateFolders(folder, 0700);
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
        (info.st_mode & 077) != 0)
        return {};
    return folder;
}

// The configured temporary folder first, the system's temp path when that cannot be used.
std::filesystem::path BlockFolder() {
    CVeskString configured;
    if (CVessamoSharedResources::GetTempDirPath(configured)) {
        if (auto folder = PrivateBlockFolder(configured.ToUtf8()); !folder.empty())
            return folder;
    }
    return PrivateBlockFolder(platform::TempPath());
}

// A new empty file "MMF<unique>.tmp" (0600, made exclusively), open read-write and locked as a running
// service's block file: its descriptor, its path given; -1 when none can be made. Another service's
// clean-up that took the new file in the moment before the lock is waited out, and the next name tried.
// Where the file system has no locks, the file stays unlocked, which no clean-up can take either.
int CreateUniqueBlockFile(const std::filesystem::path& folder, std::filesystem::path& path) {
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string name = (folder / "MMFXXXXXX.tmp").string();
        const int fd = mkostemps(name.data(), 4, O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return -1;
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat info {};
        if (fstat(fd, &info) == 0 && info.st_nlink > 0) {
            path = name;
            return fd;
        }
        close(fd);
    }
    return -1;
}

// A block file is stale when no running service holds its lock; it is removed while the lock taken
// here keeps a service from adopting it.
void RemoveIfStale(const std::filesystem::path& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        unlink(file.c_str());
    close(fd);
}

} // namespace

CMemoryServer::CMemoryServer() : m_mappingName(NextMappingName()) {}

CMemoryServer::~CMemoryServer() {
    Release();
}

void CMemoryServer::RemoveStaleBlockFiles() {
    CVeskString configured;
    CVessamoSharedResources::GetTempDirPath(configured);
    for (const std::filesystem::path& base :
         {std::filesystem::path(configured.ToUtf8()), platform::TempPath()}) {
        // Only the private folder is searched, and in it only what the service names its block files.
        const std::filesystem::path folder = PrivateBlockFolder(base);
        std::error_code error;
        for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            if (entry->is_regular_file(error) && name.size() == 13 && name.starts_with("MMF") &&
                name.ends_with(".tmp"))
                RemoveIfStale(entry->path());
        }
    }
}

bool CMemoryServer::MakeBlockFileName(CVeskString& name, bool folderOnly) {
    std::filesystem::path made;
    if (const auto folder = BlockFolder(); folderOnly)
        made = folder;
    else if (const int fd = folder.empty() ? -1 : CreateUniqueBlockFile(folder, made); fd >= 0)
        close(fd);
    if (made.empty()) {
        LogEntry(u"Mem Alloc: Can't suggest temp file name\r\n");
        return false;
    }
    name = CVeskString::FromUtf8(made.string());
    return true;
}

bool CMemoryServer::Alloc(ULONG bytes, int& errorCode) {
    errorCode = 0;
    if (IsAllocated()) {
        LogEntry(u"Mem Alloc Error: Memory allready allocated\r\n");
        errorCode = kErrorAlreadyAllocated;
        return false;
    }
    if (bytes == 0) {
        LogEntry(u"Mem Alloc Error: Memory size of 0\r\n");
        errorCode = kErrorSizeZero;
        return false;
    }
    const std::filesystem::path folder = BlockFolder();
    CSpareBlockFile* spare = CSpareBlockFile::GetInstance();
    CVeskString path;
    int fd = spare ? spare->Take(folder, bytes, path) : -1;
    if (fd < 0)
        fd = OpenNewBlockFile(folder, bytes, path, errorCode);
    if (fd < 0)
        return false;
    if (!m_flush.SetFile(fd, path, m_mappingName, bytes)) {
        close(fd);
        DeleteBlockFile(path);
        return false;
    }
    m_size = bytes;
    m_path = path;
    // Images come in series of one size: the next block of this size is made ready while this one is used.
    if (spare)
        spare->PrepareFor(folder, bytes);
    return true;
}

int CMemoryServer::OpenNewBlockFile(const std::filesystem::path& folder, ULONG bytes, CVeskString& path,
                                    int& errorCode) {
    std::filesystem::path made;
    const int fd = folder.empty() ? -1 : CreateUniqueBlockFile(folder, made);
    if (fd < 0) {
        LogEntry(u"Mem Alloc: Can't create MMF file\r\n");
        errorCode = kErrorNoFile;
        return -1;
    }
    path = CVeskString::FromUtf8(made.string());
    // Reserving the blocks (rather than a sparse length) makes a full disk show here, not as a fault
    // when a client writes into a page that has no room on disk.
    if (const int failure = posix_fallocate(fd, 0, off_t(bytes)); failure != 0) {
        CVeskDebugSystem::OutLineHead();
        CVeskDebugSystem::OutLastError(DWORD(failure));
        CVeskDebugSystem::Out(u"\r\n");
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || uint64_t(info.st_size) < bytes) {
        CVeskDebugSystem::OutLineHead();
        CVeskDebugSystem::OutLastError();
        CVeskDebugSystem::Out(u"\r\n");
        LogEntry(u"Mem Alloc: File size to big\r\n");
        // A short file would be mapped past its end later: the block stays unallocated.
        close(fd);
        DeleteBlockFile(path);
        errorCode = kErrorDiskFull;
        return -1;
    }
    return fd;
}

bool CMemoryServer::Reduce(ULONG bytes, int& errorCode) {
    errorCode = 0;
    if (bytes == 0) {
        errorCode = kErrorSizeZero;
        return false;
    }
    if (bytes > m_size) {
        LogEntry(u"Can't reduce memory size.\r\n");
        errorCode = kErrorReduceToLarger;
        return false;
    }
    m_size = bytes;
    if (IsAllocated())
        m_flush.SetSize(bytes);
    return true;
}

bool CMemoryServer::Lock(ULONG clientId, CVeskString& mappingName, int& errorCode) {
    errorCode = 0;
    if (!IsAllocated()) {
        errorCode = kErrorNotAllocated;
        return false;
    }
    if (!m_lock.IsLoged()) {
        m_flush.HoldOff();
        if (!m_flush.OpenMapping()) {
            CVeskDebugSystem::OutLineHead();
            CVeskDebugSystem::Out(u"Can't create MMF file mapping. ");
            CVeskDebugSystem::OutLastError();
            CVeskDebugSystem::Out(u"\r\n");
            errorCode = kErrorMappingNotCreated;
            return false;
        }
    }
    mappingName = m_mappingName;
    m_lock.Lock(clientId);
    return true;
}

bool CMemoryServer::Unlock(ULONG clientId, int& errorCode) {
    errorCode = 0;
    if (!IsAllocated()) {
        errorCode = kErrorNotAllocated;
        return false;
    }
    if (!m_lock.Unlock(clientId))
        return false;
    if (!m_lock.IsLoged())
        m_flush.FlushWhenIdle();
    return true;
}

void CMemoryServer::OnClientShutDown(ULONG clientId) {
    const bool wasHeld = m_lock.IsLoged();
    m_lock.OnClientShutDown(clientId);
    if (wasHeld && !m_lock.IsLoged())
        m_flush.FlushWhenIdle();
}

ULONG CMemoryServer::GetSize() const {
    return IsAllocated() ? m_size : 0;
}

void CMemoryServer::Release() {
    if (!IsAllocated())
        return;
    std::unique_ptr<platform::FileMapping> mapping;
    const int fd = m_flush.TakeFile(&mapping);
    // The file of a block that no client holds may become the next spare. Else its name goes now; the pages
    // and blocks go with the file's last close, off the requests' thread, and so does the mapping's name,
    // which no one can open once the file's name is gone.
    CSpareBlockFile* spare = m_lock.IsLoged() ? nullptr : CSpareBlockFile::GetInstance();
    if (!spare || !spare->Recycle(fd, m_path, m_size, mapping)) {
        DeleteBlockFile(m_path);
        CloseUnlinked(fd, std::move(mapping));
    }
    m_path.Clear();
    m_size = 0;
}

void CMemoryServer::CloseUnlinked(int fd, std::unique_ptr<platform::FileMapping> mapping) {
    if (fd < 0)
        return;
    if (CFileKiller* killer = CFileKiller::GetFileKiller())
        killer->CloseUnlinked(fd, std::move(mapping));
    else
        close(fd);
}

void CMemoryServer::DeleteBlockFile(const CVeskString& path) {
    if (unlink(path.ToUtf8().c_str()) == 0 || errno == ENOENT)
        return;
    CVeskDebugSystem::OutLineHead();
    CVeskDebugSystem::Out(u"Error on Delete File:");
    CVeskDebugSystem::Out(path);
    CVeskDebugSystem::Out(u"\r\n");
    if (CFileKiller* killer = CFileKiller::GetFileKiller())
        killer->AddFile(path);
}

} // namespace KetraVessamoServer
