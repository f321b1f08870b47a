#include "platform/ipc/NamedEvent.h"

#include "platform/ipc/NamedObject.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::string_view kKind = "event";
constexpr size_t kWordSize = sizeof(uint32_t);
constexpr size_t kMaxEvents = 8;

void WakeAll(std::atomic<uint32_t>& word) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

// A fresh file holding the initial state, linked in under the name so that no opener ever sees it
// without its state; false with EEXIST when the event exists already.
bool MakeEventFile(const std::filesystem::path& path, bool initiallySet) {
    auto fresh = path;
    fresh += ".new." + std::to_string(getpid()) + "." + std::to_string(gettid());
    const int fd = open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const uint32_t state = initiallySet ? 1 : 0;
    const bool written = pwrite(fd, &state, kWordSize, 0) == ssize_t(kWordSize);
    close(fd);
    const bool linked = written && link(fresh.c_str(), path.c_str()) == 0;
    const int saved = errno;
    unlink(fresh.c_str());
    errno = saved;
    return linked;
}

std::atomic<uint32_t>* MapEventFile(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    const bool known = fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 077) != 0 ||
        info.st_size < off_t(kWordSize)) {
        close(fd);
        errno = known ? EACCES : errno;
        return nullptr;
    }
    void* base = mmap(nullptr, kWordSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return base == MAP_FAILED ? nullptr : static_cast<std::atomic<uint32_t>*>(base);
}

timespec Deadline(DWORD milliseconds) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t nanoseconds = int64_t(now.tv_nsec) + int64_t(milliseconds % 1000) * 1000000;
    return {now.tv_sec + time_t(milliseconds / 1000) + time_t(nanoseconds / 1000000000),
            long(nanoseconds % 1000000000)};
}

} // namespace

NamedEvent::NamedEvent(std::wstring_view name, std::atomic<uint32_t>* word, bool isNew)
    : m_name(name), m_word(word), m_new(isNew) {}

NamedEvent::~NamedEvent() {
    munmap(m_word, kWordSize);
}

std::unique_ptr<NamedEvent> NamedEvent::CreateOrOpen(std::wstring_view name, bool initiallySet) {
    const auto path = NamedObjectPath(kKind, name);
    if (path.empty())
        return nullptr;
    const bool made = MakeEventFile(path, initiallySet);
    if (!made && errno != EEXIST)
        return nullptr;
    std::atomic<uint32_t>* word = MapEventFile(path);
    if (!word)
        return nullptr;
    return std::unique_ptr<NamedEvent>(new NamedEvent(name, word, made));
}

void NamedEvent::Set() {
    m_word->store(1);
    WakeAll(*m_word);
}

void NamedEvent::Reset() {
    m_word->store(0);
}

bool NamedEvent::IsSet() const {
    return m_word->load() != 0;
}

void WaitInterrupter::Interrupt() {
    m_word.store(1);
    WakeAll(m_word);
}

DWORD WaitForNamedEvents(std::span<NamedEvent* const> events, DWORD milliseconds,
                         WaitInterrupter* interrupter) {
    if (events.empty() || events.size() > kMaxEvents)
        return WAIT_FAILED;
    futex_waitv waiters[kMaxEvents + 1] = {};
    size_t count = 0;
    for (NamedEvent* event : events)
        waiters[count++] = {0, uint64_t(reinterpret_cast<uintptr_t>(&event->Word())), FUTEX_32, 0};
    if (interrupter)
        waiters[count++] = {0, uint64_t(reinterpret_cast<uintptr_t>(&interrupter->Word())), FUTEX_32, 0};
    const timespec deadline = Deadline(milliseconds == INFINITE ? 0 : milliseconds);
    for (;;) {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i]->IsSet())
                return WAIT_OBJECT_0 + DWORD(i);
        if (interrupter && interrupter->IsInterrupted())
            return WAIT_IO_COMPLETION;
        // Sleeps only while every word still holds 0, so a set between the look and the sleep is seen.
        const long woken = syscall(SYS_futex_waitv, waiters, count, 0,
                                   milliseconds == INFINITE ? nullptr : &deadline, CLOCK_MONOTONIC);
        if (woken < 0 && errno == ETIMEDOUT) {
            for (size_t i = 0; i < events.size(); ++i)
                if (events[i]->IsSet())
                    return WAIT_OBJECT_0 + DWORD(i);
            return WAIT_TIMEOUT;
        }
        if (woken < 0 && errno != EAGAIN && errno != EINTR)
            return WAIT_FAILED;
    }
}

} // namespace platform
