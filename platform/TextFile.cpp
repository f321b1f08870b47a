/*
 * Buffers reads and writes over a single descriptor while keeping the position the caller sees
 * consistent. Write translates text and passes it to WriteBytes; ReadLine and ReadBytes both draw
 * on FillReadBuffer. Unread input and unwritten output never wait side by side: reading flushes
 * pending output first, and writing moves the descriptor back over unread input. Length and the
 * seeks flush too, so they work on the file as written so far.
 */
#include "platform/TextFile.h"

#include "platform/Utf.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr char kEndOfFileMark = 26;
constexpr size_t kBufferSize = 64 * 1024;

// write may accept only part of the data, so the loop continues from where it stopped.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

} // namespace

TextFile::~TextFile() {
    Close();
}

bool TextFile::Open(const std::filesystem::path& path, Mode mode, Access access) {
    Close();
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::Read:
        flags |= O_RDONLY;
        break;
    case Mode::Write:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
    case Mode::Append:
        flags |= O_RDWR | O_CREAT | O_APPEND;
        break;
    case Mode::ReadWrite:
        flags |= O_RDWR | O_CREAT;
        break;
    }
    const bool isPrivate = access == Access::Private && mode != Mode::Read;
    m_fd = ::open(path.c_str(), flags, isPrivate ? 0600 : 0644);
    // The mode given to open applies only to a file it creates; this narrows one that existed
    // already.
    if (m_fd >= 0 && isPrivate)
        fchmod(m_fd, 0600);
    m_atEndMark = false;
    return m_fd >= 0;
}

bool TextFile::Close() {
    if (m_fd < 0)
        return true;
    // Pending output needs the descriptor, so it goes first. The object ends up closed even when a
    // step fails, and a second Close returns true.
    const bool flushed = Flush();
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    DropReadBuffer();
    return flushed && closed;
}

bool TextFile::Write(std::wstring_view text) {
    const std::string bytes = WideToUtf8(text);
    std::string translated;
    translated.reserve(bytes.size() + bytes.size() / 16);
    for (char c : bytes) {
        // Each line feed gains a carriage return, even one that already has it.
        if (c == '\n')
            translated += '\r';
        translated += c;
    }
    return WriteBytes(translated);
}

bool TextFile::WriteBytes(std::string_view bytes) {
    if (m_fd < 0)
        return false;
    // The descriptor is ahead of the caller by the unread bytes. With 100 bytes buffered and 10
    // consumed, it moves back 90, so the write lands at byte 10.
    if (!m_readBuffer.empty() && ::lseek(m_fd, -off_t(m_readBuffer.size() - m_readPos), SEEK_CUR) < 0)
        return false;
    DropReadBuffer();
    m_writeBuffer.append(bytes);
    // True may only mean that the bytes were buffered; a failure to write them can surface in a
    // later Flush or Close.
    return m_writeBuffer.size() < kBufferSize || Flush();
}

bool TextFile::Flush() {
    if (m_fd < 0)
        return false;
    if (m_writeBuffer.empty())
        return true;
    const bool ok = WriteAll(m_fd, m_writeBuffer.data(), m_writeBuffer.size());
    // Cleared after a failure as well, so the same bytes are not sent again.
    m_writeBuffer.clear();
    return ok;
}

bool TextFile::FillReadBuffer() {
    if (m_fd < 0 || !Flush())
        return false;
    if (m_readPos < m_readBuffer.size())
        return true;
    m_readBuffer.resize(kBufferSize);
    ssize_t got;
    do {
        got = ::read(m_fd, m_readBuffer.data(), m_readBuffer.size());
    } while (got < 0 && errno == EINTR);
    // End of file and a read error both leave the buffer empty and return false.
    m_readBuffer.resize(got > 0 ? size_t(got) : 0);
    m_readPos = 0;
    return got > 0;
}

void TextFile::DropReadBuffer() {
    m_readBuffer.clear();
    m_readPos = 0;
}

bool TextFile::ReadLine(std::wstring& line) {
    line.clear();
    if (m_atEndMark)
        return false;
    std::string bytes;
    bool any = false;
    while (FillReadBuffer()) {
        any = true;
        const char c = m_readBuffer[m_readPos++];
        if (c == kEndOfFileMark) {
            // The mark stays in force for ReadLine until Open or Seek resets it; ReadBytes ignores
            // it.
            m_atEndMark = true;
            break;
        }
        if (c == '\n') {
            // Only a carriage return directly before the line feed is dropped; others remain in
            // the line.
            if (!bytes.empty() && bytes.back() == '\r')
                bytes.pop_back();
            line = Utf8ToWide(bytes);
            return true;
        }
        bytes += c;
    }
    line = Utf8ToWide(bytes);
    // A last line without a line end still counts, but a mark at the very start of a line does not
    // produce an empty one.
    return any && !(m_atEndMark && bytes.empty());
}

size_t TextFile::ReadBytes(char* buffer, size_t size) {
    size_t total = 0;
    while (total < size && FillReadBuffer()) {
        const size_t take = std::min(size - total, m_readBuffer.size() - m_readPos);
        std::copy_n(m_readBuffer.data() + m_readPos, take, buffer + total);
        m_readPos += take;
        total += take;
    }
    return total;
}

int64_t TextFile::Length() {
    if (m_fd < 0 || !Flush())
        return -1;
    struct stat info {};
    return ::fstat(m_fd, &info) == 0 ? int64_t(info.st_size) : -1;
}

bool TextFile::Seek(int64_t offset) {
    if (m_fd < 0 || !Flush())
        return false;
    DropReadBuffer();
    m_atEndMark = false;
    return ::lseek(m_fd, off_t(offset), SEEK_SET) >= 0;
}

bool TextFile::SeekToEnd() {
    if (m_fd < 0 || !Flush())
        return false;
    DropReadBuffer();
    return ::lseek(m_fd, 0, SEEK_END) >= 0;
}

std::filesystem::path CreateTempFileName(const std::filesystem::path& folder, std::string_view prefix) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string head(prefix.substr(0, 3));
    std::random_device seed;
    unsigned number = seed() & 0xFFFF;
    // Starts at a random number and wraps from FFFF to 0, which is skipped, so up to 65535 names
    // are tried.
    for (int attempt = 0; attempt < 0x10000; ++attempt, number = (number + 1) & 0xFFFF) {
        if (number == 0)
            continue;
        std::string name = head;
        // Emits four digits, highest first: prefix "report" with 0x1A2F gives "rep1A2F.TMP".
        for (int shift = 12; shift >= 0; shift -= 4)
            name += kHex[(number >> shift) & 0xF];
        name += ".TMP";
        const auto path = folder / name;
        // O_EXCL checks and creates in one step, so two callers cannot get the same name.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

} // namespace platform
