#include "platform/ReplacingFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Runs the clean-up without letting it change the errno that the caller reports.
template <typename Action> void KeepingErrno(Action&& action) {
    const int saved = errno;
    action();
    errno = saved;
}

std::filesystem::path TemporaryBeside(const std::filesystem::path& target) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::filesystem::path name = target;
    name += ".tmp" + std::to_string(random() % 1000000000ULL);
    return name;
}

// True when the target is a regular file holding exactly these bytes.
bool HoldsAlready(const std::filesystem::path& target, std::span<const BYTE> bytes) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        uint64_t(status.st_size) != bytes.size())
        return false;
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    std::vector<BYTE> held(bytes.size());
    size_t read = 0;
    while (read < held.size()) {
        const ssize_t got = ::read(fd, held.data() + read, held.size() - read);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        read += size_t(got);
    }
    ::close(fd);
    return read == held.size() && std::equal(held.begin(), held.end(), bytes.begin());
}

} // namespace

ReplacingFile::~ReplacingFile() {
    Discard();
}

bool ReplacingFile::Open(const std::filesystem::path& target) {
    Discard();
    struct stat existing {};
    m_targetExisted = ::stat(target.c_str(), &existing) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temporary = TemporaryBeside(target);
        // 0666 lets the umask decide for a new file, as a plain create would.
        m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0 || errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_temporary.clear();
        return false;
    }
    if (m_targetExisted && ::fchmod(m_fd, existing.st_mode & 07777) != 0) {
        KeepingErrno([this] { Discard(); });
        return false;
    }
    m_target = target;
    return true;
}

bool ReplacingFile::Write(std::span<const BYTE> bytes) {
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        bytes = bytes.subspan(size_t(written));
    }
    return true;
}

bool ReplacingFile::Commit() {
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    if (::fsync(m_fd) != 0 || ::close(std::exchange(m_fd, -1)) != 0 ||
        ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        KeepingErrno([this] { Discard(); });
        return false;
    }
    m_temporary.clear();
    // The rename lasts only once the folder is on disk too.
    const std::filesystem::path folder = m_target.has_parent_path() ? m_target.parent_path() : ".";
    if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

void ReplacingFile::Discard() {
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

bool ReplaceFileContents(const std::filesystem::path& target, std::span<const BYTE> bytes, bool* existed) {
    // Unchanged contents are not written again: each replacement waits for the disk twice, which a
    // program saving its settings at the end would otherwise pay for every file on a busy disk.
    if (HoldsAlready(target, bytes)) {
        if (existed)
            *existed = true;
        return true;
    }
    ReplacingFile file;
    if (!file.Open(target))
        return false;
    if (existed)
        *existed = file.TargetExisted();
    return file.Write(bytes) && file.Commit();
}

} // namespace platform
