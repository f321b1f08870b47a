#pragma once
// Named file mappings shared by the processes of one user: the creator names a file it made, others open
// it by that name and map views of it (MAP_SHARED), so every process sees the same bytes. The name is a
// link in the per-user runtime folder to the file; a file is opened only when it is a regular file of
// this user closed to everybody else.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Faults every page of a shared mapping in, writable, in large pieces where the system allows: threads that
// fill a fresh mapping side by side would otherwise fault its pages in one at a time, queueing in the
// kernel for the file's page cache. The bytes stay as they are. False with errno; the mapping serves
// either way.
bool FaultInPagesForWriting(void* base, size_t length);

// A mapped range of a file mapping, unmapped with this object.
class MappedView {
public:
    MappedView() = default;
    MappedView(MappedView&& other) noexcept;
    MappedView& operator=(MappedView&& other) noexcept;
    ~MappedView();

    // Maps size bytes (more than zero) of the open file from the offset (any offset), read-write and shared,
    // at an address that lies within 2 MiB as the offset does: each of the file's large page-cache pieces
    // then falls inside one 2 MiB piece of the address space, where a fault maps it whole. Across such a
    // border each page faults on its own, and each fault walks the whole piece. An empty view with errno
    // on failure.
    static MappedView Map(int fd, uint64_t offset, size_t size);

    explicit operator bool() const { return m_base != nullptr; }
    // The first byte asked for; null when nothing is mapped.
    std::byte* Data() const { return m_base ? m_base + m_skip : nullptr; }
    size_t Size() const { return m_size; }
    // Schedules the view's changed pages for writing back to the file without waiting for the disk;
    // every process mapping the file sees the changes at once either way. False with errno.
    bool Flush() const;
    // FaultInPagesForWriting over the view; false with errno (EINVAL) when nothing is mapped.
    bool FaultInForWriting() const;
    void Unmap();

private:
    friend class FileMapping;
    MappedView(std::byte* base, size_t length, size_t skip, size_t size);

    std::byte* m_base = nullptr;
    size_t m_length = 0; // what mmap mapped, from a page boundary
    size_t m_skip = 0;   // from that boundary to the first byte asked for
    size_t m_size = 0;
};

// The file behind a mapping: two mappings with the same identity share every byte.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

class FileMapping {
public:
    // Gives the open read-write file (which stays the caller's) the name, replacing one left by a process
    // that ended; the file grows to size when it is shorter. The name lives until this object ends.
    // Null with errno on failure.
    static std::unique_ptr<FileMapping> Create(std::wstring_view name, int fd,
                                               const std::filesystem::path& file, uint64_t size);
    // Opens the mapping of that name; null with errno (ENOENT when there is none, EACCES when the file
    // is not this user's alone).
    static std::unique_ptr<FileMapping> Open(std::wstring_view name);
    // The file that the creator gave the name, also when it cannot be opened (to say where it lay); empty
    // when the name was given to none.
    static std::filesystem::path FileNamed(std::wstring_view name);
    // The mapping of that name backed by no file of the caller's (as by the page file): opened when it
    // exists, else made with size zero bytes; it lives in the runtime folder for the rest of the session.
    // Null with errno on failure.
    static std::unique_ptr<FileMapping> CreateOrOpen(std::wstring_view name, uint64_t size);
    ~FileMapping();
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    const std::wstring& Name() const { return m_name; }
    // The mapping's size in bytes: the creator's size, the file's length when it was opened.
    uint64_t Size() const { return m_size; }
    FileIdentity Identity() const { return m_identity; }

    // Maps size bytes from the offset (any offset; size 0 means up to the end), read-write and shared.
    // An empty view with errno when the range passes the end or mapping fails.
    MappedView MapView(uint64_t offset, size_t size) const;
    // Writes the bytes at the offset through the file, not a view: the pages need not be faulted in (and
    // zeroed where the file has none yet) before they are filled. False with errno.
    bool Write(uint64_t offset, const void* data, size_t size) const;

private:
    FileMapping(std::wstring_view name, int fd, uint64_t size, FileIdentity identity);

    std::wstring m_name;
    // Our own descriptor of the file.
    int m_fd;
    uint64_t m_size;
    FileIdentity m_identity;
    // The creator's link and the file it names; the link is removed at the end while it still names it.
    std::filesystem::path m_link;
    std::filesystem::path m_file;
};

} // namespace platform
