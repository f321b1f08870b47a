/*
 * Keeps blocks of memory in mapped files, called slices. MemoryLog opens or creates a file,
 * reserves its space and maps it; MemoryUnLog ends the caller's use and writes the view back, at
 * once or in a worker; MemoryLock maps the slice again, and MemoryFree deletes it. The table
 * m_slices is guarded by m_lock, while a slice's own lock is held by a write-back for its whole
 * run. Where both are held, m_lock is taken first, and WriteBack never takes it, so a caller may
 * wait for a worker while holding it.
 */
#include "foundation/MemManager.h"

#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/Path.h"
#include "platform/Folders.h"
#include "platform/ThreadName.h"
#include "platform/UiHooks.h"
#include "platform/registry/Registry.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const wchar_t* kStorageKey = L"Software\\Varnok\\StorageDirectory";
constexpr const wchar_t* kStorageValue = L"Dir";
constexpr const wchar_t* kSourceName = L"MemManager";

std::filesystem::path ToPath(const CString& text) {
    return std::filesystem::path(text.ToUtf8());
}

CString FromPath(const std::filesystem::path& path) {
    return CString::FromUtf8(path.string());
}

size_t PageSize() {
    static const size_t size = size_t(sysconf(_SC_PAGESIZE));
    return size;
}

// Write-backs of all slices run one after another.
std::mutex& WriteBackLock() {
    static std::mutex lock;
    return lock;
}

// Guards both the pointer and the user count below.
std::mutex g_instanceLock;
CMemManager* g_instance = nullptr;
int g_users = 0;

} // namespace

// Owned jointly by the table and by any write-back under way, so a slice taken out of the table
// lives on until its last user is done with it.
struct CMemManager::SMemoryFile {
    std::recursive_mutex lock; // held by a write-back for its whole run
    // Asks a running write-back to end before its next chunk.
    std::atomic<bool> stop{false};
    int32_t id = -1;
    int32_t size = 0;
    int fd = -1;
    std::filesystem::path path;
    bool temporary = false; // a name the manager made; nobody else can find the file
    BYTE* view = nullptr;
    size_t viewLength = 0;
    // Where in the file the view's first byte lies; file positions must be reduced by it before
    // they index the view.
    int32_t viewOffset = 0;
    // True while the caller may use the view. It turns false before the write-back starts, so the
    // view can still exist for a while when this is false.
    bool mapped = false;
    // True once a write-back has run to its end without being stopped.
    bool written = false;
};

// Tells the caller of an asynchronous unlog that its worker has begun (or ended).
struct CMemManager::StartSignal {
    std::promise<void> promise;
    std::atomic<bool> given{false};

    // The worker may call this twice, and a promise set a second time throws; the flag lets only
    // the first call through.
    void Give() {
        if (!given.exchange(true))
            promise.set_value();
    }
};

// Each call counts as one user and needs its own Release.
CMemManager* CMemManager::GetInstance() {
    std::lock_guard guard(g_instanceLock);
    if (!g_instance)
        g_instance = new CMemManager;
    ++g_users;
    return g_instance;
}

// True only for the call that deletes the manager: after two GetInstance calls the first Release
// lowers the count to 1 and returns false, the second deletes.
bool CMemManager::Release() {
    std::lock_guard guard(g_instanceLock);
    if (!g_instance || --g_users > 0)
        return false;
    delete g_instance;
    g_instance = nullptr;
    return true;
}

CMemManager::~CMemManager() {
    // Workers still use the views and descriptors that are taken down below, so they must end
    // first.
    for (auto& writer : m_writers)
        writer.wait();
    for (const auto& slice : m_slices) {
        if (!slice)
            continue;
        try {
            // A temporary file goes with the manager, so only named slices are worth the write.
            if (slice->mapped && !slice->temporary)
                WriteBack(*slice, 0, slice->size, nullptr);
        } catch (const CLErrorPtr&) {
            // Already filed in the general message list by the raise.
        }
        // Does nothing where WriteBack has already removed the view.
        UnmapView(*slice);
        ::close(slice->fd);
        if (slice->temporary)
            ::unlink(slice->path.c_str());
    }
}

[[noreturn]] void CMemManager::ThrowError(const CString& text, int32_t line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, kSourceName, line));
}

[[noreturn]] void CMemManager::ThrowLastError(int32_t line) {
    // Taken at once, since later calls may overwrite errno.
    const int error = errno;
    if (error == ENOMEM)
        ThrowError(L"This computer system is running low on virtual memory resources.\n"
                   L"Please save and close all your images.\n",
                   line);
    char buffer[256];
    ThrowError(CString::FromUtf8(strerror_r(error, buffer, sizeof buffer)), line);
}

// Makes sure that m_storageDirectory can be used: an empty or relative path is refused, and so is
// an existing file of that name.
bool CMemManager::CreateStorageDirectory() {
    if (m_storageDirectory.IsEmpty())
        return false;
    const std::filesystem::path folder = ToPath(m_storageDirectory);
    if (!folder.is_absolute())
        return false;
    std::error_code error;
    if (std::filesystem::exists(folder, error))
        return std::filesystem::is_directory(folder, error);
    return platform::CreateFolders(folder);
}

// Tries the directory already set, then the one in the registry, then "Data" in the temporary
// folder. The functions called here take m_lock again, so it has to be a recursive lock.
bool CMemManager::GetStorageDirectory(CString& directory) {
    std::lock_guard guard(m_lock);
    bool known = true;
    if (m_storageDirectory.IsEmpty()) {
        platform::RegistryKey key;
        std::wstring stored;
        known = platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine, kStorageKey, key) ==
                    ERROR_SUCCESS &&
                key.QueryString(kStorageValue, stored) == ERROR_SUCCESS && !stored.empty();
        if (known)
            m_storageDirectory = CString(stored);
    }
    if (known && CreateStorageDirectory()) {
        directory = m_storageDirectory;
        return true;
    }
    const CString fallback = FromPath(platform::TempPath() / "Data");
    const bool created = platform::CreateFolders(ToPath(fallback));
    // Makes the fallback the current directory and, if it can be used, records it in the registry
    // for later runs.
    SetStorageDirectory(fallback);
    directory = fallback;
    return created;
}

// The new directory is kept and stored in the registry only if it exists or can be created;
// otherwise the previous one is put back.
bool CMemManager::SetStorageDirectory(const CString& directory) {
    std::lock_guard guard(m_lock);
    const CString previous = m_storageDirectory;
    m_storageDirectory = directory;
    if (CreateStorageDirectory()) {
        platform::RegistryKey key;
        if (platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine, kStorageKey, key) ==
            ERROR_SUCCESS)
            key.SetString(kStorageValue, directory.Str(), REG_SZ, false);
        return true;
    }
    m_storageDirectory = previous;
    CreateStorageDirectory();
    return false;
}

// With 4 GB or more free the size stays as asked. Below that a tenth of the free space is left
// over: with 1000000 bytes free, at most 900000 are granted.
DWORD CMemManager::LimitToFreeSpace(DWORD size, ULONGLONG freeBytes) {
    if (freeBytes >> 32)
        return size;
    return std::min<DWORD>(size, DWORD(freeBytes - freeBytes / 10));
}

// The size may come back smaller than asked, so the caller must go by the value returned in it.
// The new slice is already mapped, and MemoryLock refuses it until it has been unlogged.
int32_t CMemManager::AllocSlice(DWORD& size) {
    std::lock_guard guard(m_lock);
    if (size > kMaxSliceSize)
        return -1;
    CString directory;
    if (!GetStorageDirectory(directory))
        return -1;
    DWORD high;
    DWORD low;
    if (GetDiskFreeSpaceOfPath(directory, high, low))
        size = LimitToFreeSpace(size, (ULONGLONG(high) << 32) | low);
    int32_t id;
    MemoryLog(id, int32_t(size), nullptr);
    return id;
}

std::filesystem::path CMemManager::SliceFolder(const CString& storage) {
    const std::filesystem::path folder = ToPath(storage) / ("varnok-" + std::to_string(::geteuid()));
    // A folder that already exists is accepted here and judged by the checks below.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        ThrowLastError(__LINE__);
    struct stat info {};
    // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
    // test.
    if (::lstat(folder.c_str(), &info) != 0)
        ThrowLastError(__LINE__);
    // Another user's folder, or one that others may enter, must not receive this user's image data.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        ThrowError(L"The folder for image slices is not private to this user: " + FromPath(folder), __LINE__);
    return folder;
}

// With a path, that file is opened, or created if it does not exist; without one, a temporary file
// gets a unique name. A failure of the system calls raises an error, while a missing directory or
// a size of 0 or less returns null with the id -1.
void* CMemManager::MemoryLog(int32_t& id, int32_t size, const CString* path) {
    std::lock_guard guard(m_lock);
    id = -1;
    CString directory;
    if (!GetStorageDirectory(directory) || size <= 0)
        return nullptr;
    auto slice = std::make_shared<SMemoryFile>();
    slice->size = size;
    bool created = false;
    try {
        if (path) {
            slice->path = ToPath(*path);
            // Opened without creating at first, so that the code knows whether the file is its
            // own: only a file created by this call is deleted on failure.
            slice->fd = ::open(slice->path.c_str(), O_RDWR | O_CLOEXEC);
            if (slice->fd < 0 && errno == ENOENT) {
                slice->fd = ::open(slice->path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                created = slice->fd >= 0;
            }
        } else {
            std::string name = (SliceFolder(directory) / "MMFXXXXXX.TMP").string();
            // Replaces the six X in place and leaves the last 4 characters, ".TMP", alone; the
            // path is therefore taken from the name only afterwards.
            slice->fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
            slice->path = name;
            slice->temporary = created = slice->fd >= 0;
        }
        if (slice->fd < 0)
            ThrowLastError(__LINE__);
        // Reserved on the disk now, so that writing the memory cannot fail later for want of space.
        if (const int error = ::posix_fallocate(slice->fd, 0, size); error != 0) {
            // posix_fallocate returns its error instead of setting errno, where ThrowLastError
            // looks for it.
            errno = error;
            ThrowLastError(__LINE__);
        }
        void* view = ::mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, slice->fd, 0);
        if (view == MAP_FAILED)
            ThrowLastError(__LINE__);
        slice->view = static_cast<BYTE*>(view);
        slice->viewLength = size_t(size);
    } catch (...) {
        if (slice->fd >= 0)
            ::close(slice->fd);
        if (created)
            ::unlink(slice->path.c_str());
        throw;
    }
    slice->mapped = true;
    // The id is the position in the table. Freed slots are set to null and never removed, so other
    // ids stay valid and none is given out twice.
    slice->id = int32_t(m_slices.size());
    m_slices.push_back(slice);
    id = slice->id;
    return slice->view;
}

// Null for an id out of range and for a freed slice. The caller must hold m_lock.
std::shared_ptr<CMemManager::SMemoryFile> CMemManager::Find(int32_t id) const {
    return id >= 0 && size_t(id) < m_slices.size() ? m_slices[size_t(id)] : nullptr;
}

void CMemManager::UnmapView(SMemoryFile& slice) {
    if (slice.view)
        ::munmap(slice.view, slice.viewLength);
    slice.view = nullptr;
    slice.viewLength = 0;
    slice.viewOffset = 0;
}

// Writes the part of the range that the view covers, then removes the view. The result is true
// even if the run was stopped early; only the written flag tells the difference.
bool CMemManager::WriteBack(SMemoryFile& slice, int32_t start, int32_t end, StartSignal* started) {
    std::lock_guard guard(slice.lock);
    // Given only once the slice's lock is held, because MemoryUnLog relies on that when its wait
    // ends.
    if (started)
        started->Give();
    if (slice.fd < 0 || !slice.view)
        return false;
    // Removes the view on every way out, errors included. Being declared after the guard, it is
    // destroyed before it, so the lock is still held at that moment.
    struct Unmap {
        SMemoryFile& slice;
        ~Unmap() { UnmapView(slice); }
    } unmapAtEnd{slice};
    // Only what the view holds can be written from it.
    const int64_t viewEnd = slice.viewOffset + int64_t(slice.viewLength);
    // For a view of 8192 bytes at offset 4096, the range 0 to 10000 shrinks to 4096 to 10000.
    const int64_t first = std::max<int64_t>(start, slice.viewOffset);
    const int64_t last = std::min<int64_t>(end, viewEnd);
    bool stopped = false;
    for (int64_t offset = first; offset < last; offset += kWriteChunk) {
        if (slice.stop) {
            stopped = true;
            break;
        }
        const size_t inView = size_t(offset - slice.viewOffset);
        const size_t count = size_t(std::min<int64_t>(kWriteChunk, last - offset));
        // pwrite may write less than asked or be interrupted by a signal; the loop goes on with
        // the rest until the chunk is complete.
        for (size_t done = 0; done < count;) {
            const ssize_t written =
                ::pwrite(slice.fd, slice.view + inView + done, count - done, offset + done);
            if (written < 0 && errno != EINTR)
                ThrowLastError(__LINE__);
            done += written > 0 ? size_t(written) : 0;
        }
        // msync needs an address on a page boundary: with pages of 4096 bytes, position 5000 goes
        // back to 4096 and the length grows by the 904 bytes between.
        const size_t pageStart = inView / PageSize() * PageSize();
        if (::msync(slice.view + pageStart, inView + count - pageStart, MS_SYNC) != 0)
            ThrowLastError(__LINE__);
    }
    slice.written = !stopped;
    // The request is used up here, or it would stop the next write-back as well.
    slice.stop = false;
    return true;
}

// Writes in the calling thread, but releases m_lock first, so the other slices stay usable
// meanwhile.
bool CMemManager::WriteSlices(int32_t index, int32_t start, int32_t end) {
    std::shared_ptr<SMemoryFile> slice;
    {
        std::lock_guard guard(m_lock);
        slice = Find(index);
        if (slice)
            slice->mapped = false;
    }
    return slice && WriteBack(*slice, start, end, nullptr);
}

// A start or end of -1 stands for that end of the slice. With mode 1 a worker writes; otherwise
// the caller does, with m_lock held throughout.
bool CMemManager::MemoryUnLog(int32_t id, int32_t start, int32_t end, int32_t mode) {
    std::lock_guard guard(m_lock);
    const std::shared_ptr<SMemoryFile> slice = Find(id);
    if (!slice || !slice->mapped)
        return false;
    if (start == -1)
        start = 0;
    if (end == -1)
        end = slice->size;
    if (start < 0 || start > end || end > slice->size)
        return false;
    // The view goes with the write-back, whether it succeeds or not.
    slice->mapped = false;
    if (mode != 1)
        return WriteBack(*slice, start, end, nullptr);
    // Drops only finished workers: destroying a future from std::async waits for its thread, so
    // erasing a running one would block here.
    std::erase_if(m_writers, [](const std::future<void>& writer) {
        return writer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    auto started = std::make_shared<StartSignal>();
    std::future<void> begun = started->promise.get_future();
    // The future must be kept, or its destructor would make the call synchronous. The lambda holds
    // its own references to the slice and the signal, which keeps both alive for the whole run.
    m_writers.push_back(std::async(std::launch::async, [slice, start, end, started] {
        platform::SetThreadName("MemManager");
        const sched_param idle{};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
        try {
            std::lock_guard writing(WriteBackLock());
            WriteBack(*slice, start, end, started.get());
        } catch (...) {
            platform::ShowMessageBox(L"StartWriteSlices failed", platform::ApplicationName(), MB_OK);
        }
        // If something threw before WriteBack gave the signal, the caller would otherwise wait
        // forever.
        started->Give();
    }));
    // From here on the worker has the slice's lock or is already done with it, so a following
    // MemoryLock or MemoryFree cannot get in ahead of it. The wait includes write-backs of other
    // slices that are still running.
    begun.wait();
    return true;
}

bool CMemManager::MemoryLock(int32_t id, void*& data, int32_t start, int32_t end) {
    std::lock_guard guard(m_lock);
    const std::shared_ptr<SMemoryFile> slice = Find(id);
    if (!slice) {
        data = nullptr;
        return false;
    }
    // Set before the lock is requested, so that a running write-back gives way after its current
    // chunk. It is cleared once the lock is held, in case no write-back was there to see it.
    slice->stop = true;
    std::lock_guard sliceGuard(slice->lock);
    slice->stop = false;
    if (slice->mapped || start < 0 || start > end || end > slice->size)
        return false;
    // mmap takes only aligned file offsets, so the view may begin before the requested start.
    const int32_t offset = start - start % int32_t(kAllocationGranularity);
    // A range that ends at the aligned offset maps the rest of the slice: start 0 with end 0 maps
    // all of it.
    const int32_t length = end - offset > 0 ? end - offset : slice->size - offset;
    void* view = ::mmap(nullptr, size_t(length), PROT_READ | PROT_WRITE, MAP_SHARED, slice->fd, offset);
    if (view == MAP_FAILED)
        ThrowLastError(__LINE__);
    slice->view = static_cast<BYTE*>(view);
    slice->viewLength = size_t(length);
    slice->viewOffset = offset;
    slice->mapped = true;
    // Skips the bytes mapped only for alignment, so the caller gets the address of its own start.
    data = slice->view + (start - offset);
    return true;
}

// Waits for a running write-back instead of stopping it, and refuses a mapped slice. An existing
// target is replaced; rename cannot cross file systems, so such a move raises an error.
bool CMemManager::MoveSliceFile(int32_t id, const CString& path) {
    std::lock_guard guard(m_lock);
    const std::shared_ptr<SMemoryFile> slice = Find(id);
    if (!slice)
        return false;
    std::lock_guard sliceGuard(slice->lock);
    if (slice->mapped)
        return false;
    // The open file follows its name, so the slice needs no reopening.
    const std::filesystem::path target = ToPath(path);
    if (::rename(slice->path.c_str(), target.c_str()) != 0)
        ThrowLastError(__LINE__);
    slice->path = target;
    // The file now has a name of the caller's choosing and must survive the manager.
    slice->temporary = false;
    return true;
}

// Stops a running write-back, then closes and deletes the file, even one that the caller named. A
// slice still mapped is refused and must be unlogged first.
bool CMemManager::MemoryFree(int32_t id) {
    std::lock_guard guard(m_lock);
    const std::shared_ptr<SMemoryFile> slice = Find(id);
    if (!slice)
        return false;
    slice->stop = true;
    std::lock_guard sliceGuard(slice->lock);
    slice->stop = false;
    if (slice->mapped)
        return false;
    UnmapView(*slice);
    ::close(slice->fd);
    slice->fd = -1;
    ::unlink(slice->path.c_str());
    m_slices[size_t(id)] = nullptr;
    return true;
}

// Unlogging comes first because MemoryFree refuses a mapped slice. The worker it starts is then
// told to stop, so little is written to a file about to be deleted.
void CMemManager::FreeSlice(int32_t id) {
    std::lock_guard guard(m_lock);
    MemoryUnLog(id, -1, -1, 1);
    MemoryFree(id);
}

bool CMemManager::WaitForWriteBack(int32_t id) {
    std::shared_ptr<SMemoryFile> slice;
    {
        std::lock_guard guard(m_lock);
        slice = Find(id);
    }
    if (!slice)
        return false;
    // A write-back holds this lock for its whole run, so getting it means the run is over. m_lock
    // is already released, which leaves the other slices usable during the wait.
    std::lock_guard sliceGuard(slice->lock);
    return slice->written;
}

CString CMemManager::GetSliceFilePath(int32_t id) {
    std::lock_guard guard(m_lock);
    const std::shared_ptr<SMemoryFile> slice = Find(id);
    return slice ? FromPath(slice->path) : CString();
}
