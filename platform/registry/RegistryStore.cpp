#include "platform/registry/RegistryStore.h"

#include "platform/Folders.h"
#include "platform/registry/RegistryText.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::registry {
namespace {

// flock orders separate open files only, so the threads of one process are ordered here first.
std::shared_mutex& ProcessLock() {
    static std::shared_mutex lock;
    return lock;
}

// Read on every call: the folder may change while the process runs (tests point it elsewhere).
std::filesystem::path Folder() {
    if (const char* folder = std::getenv("VARNOK_REGISTRY_DIR"); folder != nullptr && *folder != '\0')
        return folder;
    return ConfigHome() / "varnok" / "registry";
}

std::filesystem::path RootFile(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::ClassesRoot:
        return Folder() / "HKEY_CLASSES_ROOT.reg";
    case RegistryRoot::CurrentUser:
        return Folder() / "HKEY_CURRENT_USER.reg";
    case RegistryRoot::LocalMachine:
        break;
    }
    return Folder() / "HKEY_LOCAL_MACHINE.reg";
}

// Runs the clean-up that follows a failure without losing the failure's errno.
template <typename CleanUp> void KeepingErrno(CleanUp cleanUp) {
    const int error = errno;
    cleanUp();
    errno = error;
}

// The flock on "<root file>.lock"; closing the file releases it.
class FileLock {
public:
    FileLock(const std::filesystem::path& rootFile, int operation) {
        m_fd = ::open((rootFile.native() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return;
        while (::flock(m_fd, operation) != 0) {
            if (errno != EINTR) {
                KeepingErrno([this] { ::close(m_fd); });
                m_fd = -1;
                return;
            }
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() {
        if (m_fd >= 0)
            KeepingErrno([this] { ::close(m_fd); });
    }

    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// What tells one version of a file from another: changes rename a whole new file into place, which has
// an inode of its own, and a writer in place changes the size or the times.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileStamp Of(const struct stat& info) {
        return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    }
    bool operator==(const FileStamp& other) const {
        const auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return device == other.device && inode == other.inode && size == other.size &&
               same(modified, other.modified) && same(changed, other.changed);
    }
};

// The root last read from each file with the stamp the file had then: a read that finds the same stamp
// takes it without reading the file again, which many readers (the store's service, for every block it
// makes) would otherwise do for a file that seldom changes.
class LoadedRoots {
public:
    std::shared_ptr<const KeyNode> Find(const std::filesystem::path& file) {
        struct stat info {};
        if (::stat(file.c_str(), &info) != 0)
            return nullptr;
        const std::lock_guard guard(m_lock);
        const auto found = m_roots.find(file);
        return found != m_roots.end() && found->second.stamp == FileStamp::Of(info) ? found->second.root
                                                                                    : nullptr;
    }
    void Keep(const std::filesystem::path& file, const FileStamp& stamp,
              std::shared_ptr<const KeyNode> root) {
        const std::lock_guard guard(m_lock);
        m_roots[file] = {stamp, std::move(root)};
    }

private:
    struct Loaded {
        FileStamp stamp;
        std::shared_ptr<const KeyNode> root;
    };
    std::mutex m_lock;
    std::map<std::filesystem::path, Loaded> m_roots;
};

LoadedRoots& KnownRoots() {
    static LoadedRoots roots;
    return roots;
}

// The root as its file holds it (empty when there is no file or folder), with the file's stamp when
// there is one, taken before the bytes are read; nullopt with errno set when the file exists but cannot
// be read or is beyond the bound.
std::optional<KeyNode> Load(const std::filesystem::path& file, std::optional<FileStamp>* stamp = nullptr) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? std::optional<KeyNode>(KeyNode{}) : std::nullopt;
    if (struct stat info{}; stamp && ::fstat(fd, &info) == 0)
        *stamp = FileStamp::Of(info);
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        const bool tooLarge = count > 0 && text.size() + size_t(count) > kMaxFileSize;
        if (count < 0 || tooLarge) {
            if (tooLarge)
                errno = EFBIG;
            KeepingErrno([fd] { ::close(fd); });
            return std::nullopt;
        }
        if (count == 0)
            break;
        text.append(buffer, size_t(count));
    }
    ::close(fd);
    return ParseRegistry(text);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

// Replaces the file by a complete new one, so that a reader or a crash never sees half of it.
bool Save(const std::filesystem::path& file, const KeyNode& root) {
    const std::string text = FormatRegistry(root);
    if (text.size() > kMaxFileSize) {
        errno = EFBIG;
        return false;
    }
    std::string temp = file.native() + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        KeepingErrno([&] {
            ::close(fd);
            ::unlink(temp.c_str());
        });
        return false;
    }
    if (::close(fd) != 0 || ::rename(temp.c_str(), file.c_str()) != 0) {
        KeepingErrno([&] { ::unlink(temp.c_str()); });
        return false;
    }
    // The rename lasts only once the folder is on disk too.
    if (const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace

LONG ReadRoot(RegistryRoot root, const std::function<LONG(const KeyNode&)>& read) {
    const auto file = RootFile(root);
    std::shared_lock processLock(ProcessLock());
    // A change under way renames its file into place only when it is complete: until then the file
    // read last is the current one.
    if (const auto known = KnownRoots().Find(file))
        return read(*known);
    // Without the lock (no folder yet, or one that cannot be written) the file is still whole, since
    // changes rename complete files into place; the lock only makes a read wait for a running change.
    const FileLock fileLock(file, LOCK_SH);
    std::optional<FileStamp> stamp;
    auto tree = Load(file, &stamp);
    if (!tree)
        return ERROR_CANTREAD;
    if (!stamp)
        return read(*tree);
    auto kept = std::make_shared<const KeyNode>(std::move(*tree));
    KnownRoots().Keep(file, *stamp, kept);
    return read(*kept);
}

LONG ChangeRoot(RegistryRoot root, const std::function<LONG(KeyNode&)>& change) {
    const auto file = RootFile(root);
    std::unique_lock processLock(ProcessLock());
    if (!CreateFolders(file.parent_path(), 0700))
        return ERROR_CANTWRITE;
    const FileLock fileLock(file, LOCK_EX);
    if (!fileLock.Held())
        return ERROR_CANTWRITE;
    auto tree = Load(file);
    if (!tree)
        return ERROR_CANTWRITE;
    if (const LONG result = change(*tree); result != ERROR_SUCCESS)
        return result;
    return Save(file, *tree) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

} // namespace platform::registry
