#pragma once
// Where the bytes of an archive come from and go to: a block of memory or a file.

#include "platform/TextFile.h"
#include "platform/wintypes.h"

#include <filesystem>
#include <vector>

namespace platform {

class ArchiveStream {
public:
    virtual ~ArchiveStream() = default;
    // Reads up to size bytes; fewer only at the end of the data or on a read failure.
    virtual size_t Read(void* data, size_t size) = 0;
    // False when not every byte could be written.
    virtual bool Write(const void* data, size_t size) = 0;
    virtual bool Flush() = 0;
};

// Bytes in memory: filled by a storing archive, or handed in to be read by a loading one.
class MemoryArchiveStream final : public ArchiveStream {
public:
    MemoryArchiveStream() = default;
    explicit MemoryArchiveStream(std::vector<BYTE> bytes) : m_bytes(std::move(bytes)) {}

    size_t Read(void* data, size_t size) override;
    bool Write(const void* data, size_t size) override;
    bool Flush() override { return true; }

    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
    size_t m_position = 0;
};

// A file read from its start, or written anew (created or emptied).
class FileArchiveStream final : public ArchiveStream {
public:
    enum class Mode { Read, Write };

    // False with errno set when the file cannot be opened.
    bool Open(const std::filesystem::path& path, Mode mode);
    bool Close() { return m_file.Close(); }

    size_t Read(void* data, size_t size) override;
    bool Write(const void* data, size_t size) override;
    bool Flush() override { return m_file.Flush(); }

private:
    TextFile m_file;
};

} // namespace platform
