#include "platform/ipc/NamedMutex.h"

#include "platform/ipc/NamedObject.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>; // none: wait without limit

Deadline DeadlineAfter(DWORD milliseconds) {
    if (milliseconds == INFINITE)
        return std::nullopt;
    return Clock::now() + std::chrono::milliseconds(milliseconds);
}

// flock has no timed form: a deadline is met by polling.
DWORD LockFile(int fd, const Deadline& deadline) {
    if (!deadline) {
        while (flock(fd, LOCK_EX) != 0)
            if (errno != EINTR)
                return WAIT_FAILED;
        return WAIT_OBJECT_0;
    }
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return WAIT_FAILED;
        if (Clock::now() >= *deadline)
            return WAIT_TIMEOUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return WAIT_OBJECT_0;
}

// One process's hold on a named mutex: the descriptor whose flock excludes other processes and the
// lock that lets one thread of this process at a time take it.
class ProcessLock {
public:
    static std::unique_ptr<ProcessLock> Open(const std::filesystem::path& file) {
        const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return nullptr;
        return std::unique_ptr<ProcessLock>(new ProcessLock(fd));
    }

    // Descriptors survive fork and share the parent's flock: a child must open its own.
    bool BelongsToThisProcess() const { return m_pid == getpid(); }

    DWORD Acquire(DWORD milliseconds) {
        const auto me = std::this_thread::get_id();
        if (m_owner.load() == me) {
            ++m_depth;
            return WAIT_OBJECT_0;
        }
        const Deadline deadline = DeadlineAfter(milliseconds);
        if (deadline) {
            if (!m_threads.try_lock_until(*deadline))
                return WAIT_TIMEOUT;
        } else {
            m_threads.lock();
        }
        if (const DWORD result = LockFile(m_fd, deadline); result != WAIT_OBJECT_0) {
            m_threads.unlock();
            return result;
        }
        m_depth = 1;
        m_owner.store(me);
        return WAIT_OBJECT_0;
    }

    bool Release() {
        if (m_owner.load() != std::this_thread::get_id())
            return false;
        if (--m_depth > 0)
            return true;
        m_owner.store(std::thread::id());
        // Before the thread lock: the next thread of this process shares the descriptor and its flock.
        flock(m_fd, LOCK_UN);
        m_threads.unlock();
        return true;
    }

    // Closes the descriptor, which drops the flock unless a parent process still shares it. Returns
    // false when the thread lock may be held by a thread that cannot release it (another thread, or one
    // of the parent after fork): destroying a held mutex is undefined, so the caller must keep it.
    bool CloseForDestruction() {
        close(m_fd);
        if (!BelongsToThisProcess())
            return false;
        const auto owner = m_owner.load();
        if (owner == std::this_thread::get_id())
            m_threads.unlock();
        return owner == std::this_thread::get_id() || owner == std::thread::id();
    }

private:
    explicit ProcessLock(int fd) : m_fd(fd) {}

    const pid_t m_pid = getpid();
    const int m_fd;
    std::timed_mutex m_threads;
    std::atomic<std::thread::id> m_owner;
    uint32_t m_depth = 0; // touched by the owner only
};

void Retire(std::unique_ptr<ProcessLock> lock) {
    if (lock->CloseForDestruction())
        return;
    // Left allocated and reachable, never destroyed.
    static auto& guard = *new std::mutex;
    static auto& kept = *new std::vector<std::unique_ptr<ProcessLock>>;
    std::lock_guard hold(guard);
    kept.push_back(std::move(lock));
}

} // namespace

// The state every NamedMutex of one name in this process shares; the process table holds one per lock
// file, and it goes with the last object of that name.
struct NamedMutex::Shared {
    Shared(std::filesystem::path lockFile, std::unique_ptr<ProcessLock> lock)
        : file(std::move(lockFile)), m_lock(std::move(lock)) {}
    ~Shared() {
        if (m_lock)
            Retire(std::move(m_lock));
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    static std::shared_ptr<Shared> Join(const std::filesystem::path& file) {
        Table& table = ProcessTable();
        std::lock_guard hold(table.guard);
        auto& entry = table.entries[file];
        if (auto shared = entry.lock())
            return shared;
        auto lock = ProcessLock::Open(file);
        if (!lock) {
            const int error = errno;
            table.entries.erase(file);
            errno = error;
            return nullptr;
        }
        auto shared = std::make_shared<Shared>(file, std::move(lock));
        entry = shared;
        return shared;
    }

    static void Leave(std::shared_ptr<Shared> shared) {
        Table& table = ProcessTable();
        std::lock_guard hold(table.guard);
        const auto file = shared->file;
        shared.reset();
        if (auto it = table.entries.find(file); it != table.entries.end() && it->second.expired())
            table.entries.erase(it);
    }

    // This process's lock; a forked child replaces the one it inherited, so it starts without ownership.
    // Null when the child could not open its own.
    ProcessLock* Mine() {
        std::lock_guard hold(m_guard);
        if (m_lock && !m_lock->BelongsToThisProcess()) {
            Retire(std::move(m_lock));
            m_lock = ProcessLock::Open(file);
        }
        return m_lock.get();
    }

    const std::filesystem::path file;

private:
    struct Table {
        std::mutex guard;
        std::map<std::filesystem::path, std::weak_ptr<Shared>> entries;
    };
    // Never destroyed, so that objects of static storage can still leave it at exit.
    static Table& ProcessTable() {
        static auto& table = *new Table;
        return table;
    }

    std::mutex m_guard;
    std::unique_ptr<ProcessLock> m_lock;
};

NamedMutex::NamedMutex(std::wstring_view name) : m_name(name) {
    if (const auto file = NamedObjectPath("mutex", name); !file.empty())
        m_shared = Shared::Join(file);
}

NamedMutex::~NamedMutex() {
    if (m_shared)
        Shared::Leave(std::move(m_shared));
}

bool NamedMutex::IsValid() const {
    return m_shared && m_shared->Mine() != nullptr;
}

DWORD NamedMutex::Wait(DWORD milliseconds) {
    ProcessLock* lock = m_shared ? m_shared->Mine() : nullptr;
    return lock ? lock->Acquire(milliseconds) : WAIT_FAILED;
}

bool NamedMutex::Release() {
    ProcessLock* lock = m_shared ? m_shared->Mine() : nullptr;
    return lock && lock->Release();
}

} // namespace platform
