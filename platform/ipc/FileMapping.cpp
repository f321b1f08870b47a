#include "platform/ipc/FileMapping.h"

#include "platform/ipc/NamedObject.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

constexpr std::string_view kKind = "filemapping";
// A huge page's size: the system maps a large page-cache piece of a file whole only where it lies inside
// one piece of the address space this size and so aligned.
constexpr uint64_t kPieceAlignment = uint64_t(2) << 20;

size_t PageSize() {
    static const size_t size = size_t(sysconf(_SC_PAGESIZE));
    return size;
}

// Another user could only reach the bytes through a file open to others, so such a file is refused.
bool IsPrivateRegularFile(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

FileIdentity IdentityOf(const struct stat& info) {
    return {uint64_t(info.st_dev), uint64_t(info.st_ino)};
}

} // namespace

MappedView::MappedView(std::byte* base, size_t length, size_t skip, size_t size)
    : m_base(base), m_length(length), m_skip(skip), m_size(size) {}

MappedView MappedView::Map(int fd, uint64_t offset, size_t size) {
    const uint64_t start = offset - offset % PageSize();
    const size_t skip = size_t(offset - start);
    const size_t length = skip + size;
    // Room for the view at every place within 2 MiB, reserved so that no other mapping takes it meanwhile.
    const size_t span = (length + PageSize() - 1) / PageSize() * PageSize();
    const size_t roomLength = span + size_t(kPieceAlignment);
    void* room = mmap(nullptr, roomLength, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED)
        return {};
    const auto first = reinterpret_cast<uintptr_t>(room);
    const uintptr_t at = first + uintptr_t(start - first) % kPieceAlignment;
    void* base = mmap(reinterpret_cast<void*>(at), length, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd,
                      off_t(start));
    if (base == MAP_FAILED) {
        const int saved = errno;
        munmap(room, roomLength);
        errno = saved;
        return {};
    }
    if (at > first)
        munmap(room, at - first);
    if (const uintptr_t end = at + span; end < first + roomLength)
        munmap(reinterpret_cast<void*>(end), first + roomLength - end);
    return MappedView(static_cast<std::byte*>(base), length, skip, size);
}

MappedView::MappedView(MappedView&& other) noexcept
    : m_base(std::exchange(other.m_base, nullptr)), m_length(std::exchange(other.m_length, 0)),
      m_skip(std::exchange(other.m_skip, 0)), m_size(std::exchange(other.m_size, 0)) {}

MappedView& MappedView::operator=(MappedView&& other) noexcept {
    if (this != &other) {
        Unmap();
        m_base = std::exchange(other.m_base, nullptr);
        m_length = std::exchange(other.m_length, 0);
        m_skip = std::exchange(other.m_skip, 0);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

MappedView::~MappedView() {
    Unmap();
}

bool MappedView::Flush() const {
    if (!m_base) {
        errno = EINVAL;
        return false;
    }
    return msync(m_base, m_length, MS_ASYNC) == 0;
}

bool FaultInPagesForWriting(void* base, size_t length) {
    // Large folios are a hint: without them the pages still come in, only more slowly.
    madvise(base, length, MADV_HUGEPAGE);
    return madvise(base, length, MADV_POPULATE_WRITE) == 0;
}

bool MappedView::FaultInForWriting() const {
    if (!m_base) {
        errno = EINVAL;
        return false;
    }
    return FaultInPagesForWriting(m_base, m_length);
}

void MappedView::Unmap() {
    if (m_base)
        munmap(m_base, m_length);
    m_base = nullptr;
    m_length = m_skip = m_size = 0;
}

FileMapping::FileMapping(std::wstring_view name, int fd, uint64_t size, FileIdentity identity)
    : m_name(name), m_fd(fd), m_size(size), m_identity(identity) {}

FileMapping::~FileMapping() {
    std::error_code error;
    if (!m_link.empty() && std::filesystem::read_symlink(m_link, error) == m_file)
        unlink(m_link.c_str());
    close(m_fd);
}

std::unique_ptr<FileMapping> FileMapping::Create(std::wstring_view name, int fd,
                                                 const std::filesystem::path& file, uint64_t size) {
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return nullptr;
    if (!IsPrivateRegularFile(info)) {
        errno = EACCES;
        return nullptr;
    }
    if (uint64_t(info.st_size) < size && ftruncate(fd, off_t(size)) != 0)
        return nullptr;
    const auto link = NamedObjectPath(kKind, name);
    if (link.empty())
        return nullptr;
    std::error_code error;
    const auto target = std::filesystem::absolute(file, error);
    if (error) {
        errno = error.value();
        return nullptr;
    }
    const int ownFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (ownFd < 0)
        return nullptr;
    std::unique_ptr<FileMapping> mapping(new FileMapping(name, ownFd, size, IdentityOf(info)));
    // Made beside the name and renamed over it, so that an opener sees the old link or the new one.
    auto fresh = link;
    fresh += ".new." + std::to_string(getpid());
    unlink(fresh.c_str());
    if (symlink(target.c_str(), fresh.c_str()) != 0)
        return nullptr;
    if (rename(fresh.c_str(), link.c_str()) != 0) {
        const int saved = errno;
        unlink(fresh.c_str());
        errno = saved;
        return nullptr;
    }
    mapping->m_link = link;
    mapping->m_file = target;
    return mapping;
}

std::unique_ptr<FileMapping> FileMapping::Open(std::wstring_view name) {
    const auto link = NamedObjectPath(kKind, name);
    if (link.empty())
        return nullptr;
    // Non-blocking so that something other than a file behind the name cannot hold us up.
    const int fd = open(link.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    const bool known = fstat(fd, &info) == 0;
    if (!known || !IsPrivateRegularFile(info)) {
        const int reason = known ? EACCES : errno;
        close(fd);
        errno = reason;
        return nullptr;
    }
    return std::unique_ptr<FileMapping>(new FileMapping(name, fd, uint64_t(info.st_size), IdentityOf(info)));
}

std::filesystem::path FileMapping::FileNamed(std::wstring_view name) {
    const auto link = NamedObjectPath(kKind, name);
    std::error_code error;
    return link.empty() ? std::filesystem::path() : std::filesystem::read_symlink(link, error);
}

std::unique_ptr<FileMapping> FileMapping::CreateOrOpen(std::wstring_view name, uint64_t size) {
    if (auto existing = Open(name); existing || errno != ENOENT)
        return existing;
    const auto path = NamedObjectPath(kKind, name);
    if (path.empty())
        return nullptr;
    // Several makers at once share the one file: none empties what another has written.
    const int fd =
        open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    int reason = 0;
    if (fstat(fd, &info) != 0)
        reason = errno;
    else if (!IsPrivateRegularFile(info))
        reason = EACCES;
    else if (uint64_t(info.st_size) < size && ftruncate(fd, off_t(size)) != 0)
        reason = errno;
    if (reason != 0) {
        close(fd);
        errno = reason;
        return nullptr;
    }
    return std::unique_ptr<FileMapping>(
        new FileMapping(name, fd, std::max(size, uint64_t(info.st_size)), IdentityOf(info)));
}

MappedView FileMapping::MapView(uint64_t offset, size_t size) const {
    if (offset > m_size || (size == 0 && offset == m_size) || size > m_size - offset) {
        errno = EINVAL;
        return {};
    }
    if (size == 0)
        size = size_t(m_size - offset);
    return MappedView::Map(m_fd, offset, size);
}

bool FileMapping::Write(uint64_t offset, const void* data, size_t size) const {
    if (offset > m_size || size > m_size - offset) {
        errno = EINVAL;
        return false;
    }
    // Small pieces get small page-cache folios, which the system has at hand; one large write asks for
    // huge ones, which a virtual machine's host may first have to supply, several times slower.
    constexpr size_t kPiece = size_t(64) << 10;
    const auto* bytes = static_cast<const std::byte*>(data);
    for (size_t done = 0; done < size;) {
        const ssize_t written =
            pwrite(m_fd, bytes + done, std::min(kPiece, size - done), off_t(offset + done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += size_t(written);
    }
    return true;
}

} // namespace platform
