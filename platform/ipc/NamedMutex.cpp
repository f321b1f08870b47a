#include "platform/ipc/NamedMutex.h"

#include "platform/ipc/NamedObject.h"

#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <utility>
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

class ProcessLock;

// The named mutexes the calling thread owns; when the thread ends, its destructor abandons them, so
// that the process's other threads are not locked out and learn of it from their next wait.
class OwnedLocks {
public:
    OwnedLocks() = default;
    OwnedLocks(const OwnedLocks&) = delete;
    OwnedLocks& operator=(const OwnedLocks&) = delete;
    ~OwnedLocks();

    void Add(ProcessLock* lock) { m_locks.push_back(lock); }
    void Remove(ProcessLock* lock) { std::erase(m_locks, lock); }

private:
    std::vector<ProcessLock*> m_locks;
};

thread_local OwnedLocks t_ownedLocks;

// One process's hold on a named mutex: the descriptor whose flock excludes other processes, and the
// owning thread of this process, which the other threads wait to be cleared.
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

    // WAIT_ABANDONED when the last owner ended without releasing it; the caller owns it then too.
    DWORD Acquire(DWORD milliseconds) {
        const auto me = std::this_thread::get_id();
        std::unique_lock hold(m_guard);
        if (m_owner == me) {
            ++m_depth;
            return WAIT_OBJECT_0;
        }
        const Deadline deadline = DeadlineAfter(milliseconds);
        const auto isFree = [this] { return m_owner == std::thread::id(); };
        if (!deadline)
            m_freed.wait(hold, isFree);
        else if (!m_freed.wait_until(hold, *deadline, isFree))
            return WAIT_TIMEOUT;
        // Claimed before the flock, so that the other threads of this process wait here, not on it.
        m_owner = me;
        const int fd = m_fd;
        hold.unlock();
        const DWORD result = LockFile(fd, deadline);
        hold.lock();
        if (result != WAIT_OBJECT_0) {
            Free();
            return result;
        }
        m_depth = 1;
        t_ownedLocks.Add(this);
        return std::exchange(m_abandoned, false) ? WAIT_ABANDONED : WAIT_OBJECT_0;
    }

    bool Release() {
        std::lock_guard hold(m_guard);
        if (m_owner != std::this_thread::get_id())
            return false;
        if (--m_depth > 0)
            return true;
        t_ownedLocks.Remove(this);
        Free();
        return true;
    }

    // The calling thread ends while it owns the lock.
    void Abandon() {
        // A forked child's copy of the thread must not touch the parent's lock.
        if (!BelongsToThisProcess())
            return;
        std::lock_guard hold(m_guard);
        if (m_owner != std::this_thread::get_id())
            return;
        m_depth = 0;
        m_abandoned = true;
        Free();
    }

    // Closes the descriptor, which drops the flock unless a parent process still shares it. Returns
    // false when the lock is owned by a thread that may still use it (another thread, or one of the
    // parent after fork): the caller must keep it.
    bool CloseForDestruction() {
        if (!BelongsToThisProcess()) {
            close(m_fd);
            return false;
        }
        std::lock_guard hold(m_guard);
        close(m_fd);
        m_fd = -1;
        const auto owner = m_owner;
        if (owner == std::this_thread::get_id()) {
            t_ownedLocks.Remove(this);
            m_owner = std::thread::id();
        }
        return owner == std::this_thread::get_id() || owner == std::thread::id();
    }

private:
    explicit ProcessLock(int fd) : m_fd(fd) {}

    // Called with m_guard held.
    void Free() {
        // Before the owner is cleared: the next thread of this process shares the descriptor and its flock.
        if (m_fd >= 0)
            flock(m_fd, LOCK_UN);
        m_owner = std::thread::id();
        m_freed.notify_one();
    }

    const pid_t m_pid = getpid();
    std::mutex m_guard;
    std::condition_variable m_freed;
    int m_fd;
    std::thread::id m_owner;
    uint32_t m_depth = 0;
    bool m_abandoned = false;
};

OwnedLocks::~OwnedLocks() {
    for (ProcessLock* lock : std::exchange(m_locks, {}))
        lock->Abandon();
}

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
