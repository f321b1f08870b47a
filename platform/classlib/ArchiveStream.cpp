#include "platform/classlib/ArchiveStream.h"

#include <algorithm>
#include <cstring>

namespace platform {

size_t MemoryArchiveStream::Read(void* data, size_t size) {
    const size_t count = std::min(size, m_bytes.size() - m_position);
    if (count > 0)
        std::memcpy(data, m_bytes.data() + m_position, count);
    m_position += count;
    return count;
}

bool MemoryArchiveStream::Write(const void* data, size_t size) {
    const auto* bytes = static_cast<const BYTE*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    return true;
}

bool FileArchiveStream::Open(const std::filesystem::path& path, Mode mode) {
    return m_file.Open(path, mode == Mode::Read ? TextFile::Mode::Read : TextFile::Mode::Write);
}

size_t FileArchiveStream::Read(void* data, size_t size) {
    return m_file.ReadBytes(static_cast<char*>(data), size);
}

bool FileArchiveStream::Write(const void* data, size_t size) {
    return m_file.WriteBytes(std::string_view(static_cast<const char*>(data), size));
}

} // namespace platform
