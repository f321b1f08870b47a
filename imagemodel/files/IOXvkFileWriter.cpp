/*
 * Writes and reads a container as a chain: the header points to the first directory, and the
 * closing entry of each directory to the next. Writing starts with Create, which resets the link
 * position; WriteBlocks then passes set after set to WriteSet, which appends blocks and directory
 * and patches the link left open before. Reading starts with Open; ReadBlocks follows the chain
 * through ReadHeader, ReadDirectory and ReadBlock and fills the accumulator at the end. The nested
 * File owns the descriptor and tracks the file size, which gives the append position when writing
 * and the bound for the checks when reading.
 */
#include "imagemodel/files/IOXvkFileWriter.h"

#include "imagemodel/files/FileErrors.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr wchar_t kOrigin[] = L"IOXvkFileWriter";
#define RAISE(...) RaiseFileError(kOrigin, __LINE__, __VA_ARGS__)
constexpr DWORD kEntrySize = 8;
constexpr uint64_t kLargestOffset = 0xFFFFFFFFULL;

// Little-endian whatever the host: the bytes F0 33 60 01 give 0x016033F0. Each byte is widened to
// DWORD before the shift, as a shift by 24 in a signed int could reach the sign bit.
DWORD WordAt(const BYTE* bytes) {
    return DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
}

void PutWord(BYTE* bytes, DWORD value) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = BYTE(value >> (8 * i));
}

} // namespace

// The container on disk. Failures of the system calls raise errors that name the file and the cause.
class CIOXvkFileWriter::File {
public:
    // Null when the file cannot be created.
    static std::unique_ptr<File> Create(const std::filesystem::path& path) {
        // O_TRUNC empties an existing file, which matches m_size starting at 0: the first Append
        // lands at offset 0.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        return fd < 0 ? nullptr : std::unique_ptr<File>(new File(fd, path));
    }

    // Null when the file does not exist. Without blocking, so that a FIFO is refused rather than waited on.
    static std::unique_ptr<File> Open(const std::filesystem::path& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            if (errno == ENOENT)
                return nullptr;
            RAISE(L"The file '%s' cannot be opened: %s.", path.c_str(), std::strerror(errno));
        }
        // The File takes the descriptor over before the checks, so its destructor closes it when
        // one of them raises.
        std::unique_ptr<File> file(new File(fd, path));
        struct stat status {};
        if (::fstat(fd, &status) != 0)
            file->RaiseSystemError(L"examined");
        if (!S_ISREG(status.st_mode))
            RAISE(L"The file '%s' cannot be opened: it is no regular file.", path.c_str());
        // The size is taken once, here; the range checks of the reader all compare with this
        // value.
        file->m_size = uint64_t(status.st_size);
        return file;
    }

    // After Close the descriptor is -1, so it is not closed a second time, when its number may
    // already belong to another file.
    ~File() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor again.
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    uint64_t Size() const { return m_size; }
    const std::filesystem::path& Path() const { return m_path; }

    // Appends at the end of the file.
    void Append(const void* bytes, size_t count) { WriteAt(m_size, bytes, count); }

    void WriteAt(uint64_t offset, const void* bytes, size_t count) {
        const auto* at = static_cast<const BYTE*>(bytes);
        while (count > 0) {
            // pwrite may take fewer bytes than asked for or be interrupted by a signal; the loop
            // goes on with the rest until count is 0.
            const ssize_t written = ::pwrite(m_fd, at, count, off_t(offset));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                RaiseSystemError(L"written");
            at += written;
            count -= size_t(written);
            offset += uint64_t(written);
            // The maximum lets a link be patched inside the file without moving its end: 4 bytes
            // written at offset 12 of a 62-byte file leave the size at 62.
            m_size = std::max(m_size, offset);
        }
    }

    // The caller has checked that the bytes lie inside the file; a file that shrank meanwhile raises.
    void ReadAt(uint64_t offset, void* bytes, size_t count) const {
        auto* at = static_cast<BYTE*>(bytes);
        while (count > 0) {
            const ssize_t got = ::pread(m_fd, at, count, off_t(offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                RaiseSystemError(L"read");
            if (got == 0)
                RAISE(L"The file '%s' cannot be read: it ends early.", m_path.c_str());
            at += got;
            count -= size_t(got);
            offset += uint64_t(got);
        }
    }

    DWORD WordAt(uint64_t offset) const {
        BYTE bytes[4];
        ReadAt(offset, bytes, sizeof bytes);
        return ::WordAt(bytes);
    }

    void Flush() {
        if (::fsync(m_fd) != 0)
            RaiseSystemError(L"written");
    }

    // Closes the file; a failure of the last write shows here.
    void Close() {
        // The member is cleared before the call, so that the destructor does not close the
        // descriptor again when a failed close raises.
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            RaiseSystemError(L"written");
    }

private:
    File(int fd, std::filesystem::path path) : m_fd(fd), m_path(std::move(path)) {}

    // Reads errno, so it has to be called directly after the failed system call, before another
    // call can change the value.
    [[noreturn]] void RaiseSystemError(const wchar_t* what) const {
        RAISE(L"The file '%s' cannot be %s: %s.", m_path.c_str(), what, std::strerror(errno));
    }

    int m_fd;
    std::filesystem::path m_path;
    uint64_t m_size = 0;
};

CIOXvkFileWriter::CIOXvkFileWriter() = default;

CIOXvkFileWriter::~CIOXvkFileWriter() = default;

bool CIOXvkFileWriter::Create(const CString& path) {
    m_file.reset();
    m_linkPosition = kFirstDirectoryField;
    m_file = File::Create(std::filesystem::path(path.ToUtf8()));
    if (!m_file)
        return false;
    // The directory field at bytes 12 to 15 stays zero until the first WriteSet fills it. A
    // container closed before that reads back as one without sets.
    std::array<BYTE, kHeaderSize> header{};
    PutWord(&header[0], kFirstMagic);
    PutWord(&header[4], kSecondMagic);
    PutWord(&header[8], kFileVersion);
    m_file->Append(header.data(), header.size());
    return true;
}

bool CIOXvkFileWriter::Open(const CString& path) {
    m_file.reset();
    m_linkPosition = kFirstDirectoryField;
    m_file = File::Open(std::filesystem::path(path.ToUtf8()));
    return m_file != nullptr;
}

bool CIOXvkFileWriter::Close(bool flush) {
    m_linkPosition = kFirstDirectoryField;
    if (!m_file)
        return true;
    // Moving the file out first leaves the writer without an open file even when Flush or Close
    // raises; the local pointer then releases the descriptor.
    std::unique_ptr<File> file = std::move(m_file);
    if (flush)
        file->Flush();
    file->Close();
    return true;
}

bool CIOXvkFileWriter::WriteBlocks(CIODataAkkumulator& accumulator) {
    if (!m_file)
        return false;
    const int32_t count = accumulator.GetSetCount();
    // Starts at the current set, so the caller positions the accumulator first: with three sets
    // and current index 1, sets 1 and 2 are written. The accumulator is not advanced past the last
    // set. A further call on the same open file continues the chain, since m_linkPosition is kept.
    for (int32_t index = accumulator.GetCurrentIndex(); index >= 0 && index < count; ++index) {
        WriteSet(accumulator.GetCurrentSet());
        if (index + 1 < count)
            accumulator.NextBlockSet();
    }
    return true;
}

void CIOXvkFileWriter::WriteSet(const CDataBlockArray& set) {
    // Offsets are 32-bit words: a container must end before 4 GiB.
    const auto checkRoom = [this](uint64_t bytes) {
        // The sum is formed in 64 bits, so it cannot wrap before the comparison.
        if (m_file->Size() + bytes > kLargestOffset)
            RAISE(L"The file '%s' cannot be written: it would grow beyond 4 GiB.", m_file->Path().c_str());
    };
    std::vector<SDirTableEntry> entries;
    entries.reserve(set.size() + 1);
    for (const SDataBlock& block : set) {
        // A block of tag 0 would read back as the end of its directory.
        if (block.tag == 0)
            RAISE(L"The file '%s' cannot be written: a block has the tag 0.", m_file->Path().c_str());
        checkRoom(kBlockHeaderSize + uint64_t(block.size));
        // The entry is made before the Append calls, while the size is still the offset at which
        // the block's header will start.
        entries.push_back(SDirTableEntry{block.tag, DWORD(m_file->Size())});
        // Bytes 4 to 7 of the block header stay zero, and ReadBlock does not look at them.
        std::array<BYTE, kBlockHeaderSize> header{};
        PutWord(&header[0], block.tag);
        PutWord(&header[8], block.version);
        PutWord(&header[12], block.size);
        m_file->Append(header.data(), header.size());
        if (block.size > 0)
            m_file->Append(block.bytes.get(), block.size);
    }
    // The closing entry has tag 0 and offset 0, which ends the chain. If another set follows, its
    // WriteSet overwrites this entry with the offset of its own directory.
    entries.push_back(SDirTableEntry{});

    // A first set with one block of 10 bytes: the block takes offsets 16 to 41, and the directory
    // starts at 42 with 4 + 8 * 2 = 20 bytes. Its link entry is at 42 + 20 - 8 = 54, which becomes
    // the next link position.
    const uint64_t directorySize = 4 + uint64_t(kEntrySize) * entries.size();
    checkRoom(directorySize);
    const DWORD position = DWORD(m_file->Size());
    // The header holds a bare offset of 4 bytes, while a later link is a whole entry of 8 bytes
    // whose tag must stay 0, with the offset in its second half. Both lie inside the file, so the
    // end used for the directory does not move.
    if (m_linkPosition == kFirstDirectoryField) {
        BYTE link[4];
        PutWord(link, position);
        m_file->WriteAt(m_linkPosition, link, sizeof link);
    } else {
        BYTE link[kEntrySize] = {};
        PutWord(&link[4], position);
        m_file->WriteAt(m_linkPosition, link, sizeof link);
    }

    std::vector<BYTE> directory(directorySize);
    PutWord(&directory[0], DWORD(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        PutWord(&directory[4 + kEntrySize * i], entries[i].tag);
        PutWord(&directory[8 + kEntrySize * i], entries[i].offset);
    }
    m_file->Append(directory.data(), directory.size());
    m_linkPosition = DWORD(position + directorySize - kEntrySize);
}

bool CIOXvkFileWriter::ReadBlocks(CIODataAkkumulator& accumulator) {
    if (!m_file)
        return false;
    DWORD version = 0;
    DWORD directory = ReadHeader(version);
    // Everything is read and checked before the accumulator sees any of it.
    CImageArray sets;
    std::set<DWORD> directoriesSeen;
    uint64_t payloadTotal = 0;
    // Offset 0 can serve as the end mark because the file header lies there, so no directory can.
    while (directory != 0) {
        // A directory that links back to an earlier one would keep the loop running: with 42, 90,
        // 42 the second 42 is refused.
        if (!directoriesSeen.insert(directory).second)
            RAISE(L"The file '%s' is damaged: its directories form a loop at offset %u.",
                  m_file->Path().c_str(), directory);
        directory = ReadDirectory(directory, sets.emplace_back(), payloadTotal);
    }

    for (const CDataBlockArray& set : sets) {
        accumulator.AddBlockSet();
        for (const SDataBlock& block : set)
            accumulator.AddBlock(block.tag, block.version, block.size, block.bytes.get());
    }
    accumulator.FirstBlockSet();
    // Set only after a complete read, so a refused container leaves the version of the previous
    // one.
    m_fileVersion = version;
    return true;
}

DWORD CIOXvkFileWriter::ReadHeader(DWORD& version) const {
    std::array<BYTE, kHeaderSize> header{};
    // The reader's words first, then the file: the operator may have opened several.
    const char* path = m_file->Path().c_str();
    if (m_file->Size() < kHeaderSize)
        RAISE(L"Bad file format. The file '%s' is shorter than an experiment file's header.", path);
    m_file->ReadAt(0, header.data(), header.size());
    if (WordAt(&header[0]) != kFirstMagic || WordAt(&header[4]) != kSecondMagic)
        RAISE(L"Bad file format. The file '%s' does not begin as an experiment file does.", path);
    version = WordAt(&header[8]);
    // With the signed comparison 0x26000000 passes, 0x1FFFFFFF is refused, and so are words from
    // 0x80000000 up, which count as negative.
    if (int32_t(version) < kOldestVersion)
        RAISE(L"Old file version, not supported. The file '%s' is of version %x.", path, version);
    return WordAt(&header[kFirstDirectoryField]);
}

DWORD CIOXvkFileWriter::ReadDirectory(DWORD offset, CDataBlockArray& set, uint64_t& payloadTotal) const {
    const uint64_t size = m_file->Size();
    const char* path = m_file->Path().c_str();
    // Widened to 64 bits first: in 32 bits, offset 0xFFFFFFFE plus 4 would wrap to 2 and pass.
    if (uint64_t(offset) + 4 > size)
        RAISE(L"The file '%s' is damaged: the directory offset %u lies beyond its end (%llu bytes).", path,
              offset, size);
    const DWORD count = m_file->WordAt(offset);
    // Checked before the table is allocated, so a damaged count cannot ask for more memory than
    // the file has bytes.
    if (uint64_t(offset) + 4 + uint64_t(count) * kEntrySize > size)
        RAISE(L"The file '%s' is damaged: the directory at offset %u runs beyond its end.", path, offset);
    std::vector<BYTE> table(size_t(count) * kEntrySize);
    m_file->ReadAt(uint64_t(offset) + 4, table.data(), table.size());
    for (DWORD i = 0; i < count; ++i) {
        const DWORD tag = WordAt(&table[kEntrySize * i]);
        const DWORD blockOffset = WordAt(&table[kEntrySize * i + 4]);
        if (tag == 0)
            return blockOffset; // the link entry: what follows it is not read
        set.push_back(ReadBlock(tag, blockOffset, payloadTotal));
    }
    // Reached when no entry has tag 0, which includes a directory with a count of 0.
    RAISE(L"The file '%s' is damaged: the directory at offset %u has no link entry.", path, offset);
}

SDataBlock CIOXvkFileWriter::ReadBlock(DWORD tag, DWORD offset, uint64_t& payloadTotal) const {
    const uint64_t size = m_file->Size();
    const char* path = m_file->Path().c_str();
    if (uint64_t(offset) + kBlockHeaderSize > size)
        RAISE(L"The file '%s' is damaged: the block at offset %u lies beyond its end.", path, offset);
    std::array<BYTE, kBlockHeaderSize> header{};
    m_file->ReadAt(offset, header.data(), header.size());
    // The tag stands both in the directory entry and in the block header; a mismatch shows that
    // the offset does not lead to the block meant.
    if (WordAt(&header[0]) != tag)
        RAISE(L"The file '%s' is damaged: the block at offset %u does not carry the tag %u of its directory "
              L"entry.",
              path, offset, tag);
    const DWORD payloadSize = WordAt(&header[12]);
    if (uint64_t(offset) + kBlockHeaderSize + payloadSize > size)
        RAISE(L"The file '%s' is damaged: the block at offset %u is longer (%u bytes) than the rest of the "
              L"file.",
              path, offset, payloadSize);
    // Every payload lies in the file once: more payload than file means blocks listed over and over.
    payloadTotal += payloadSize;
    // The total runs over all directories of one ReadBlocks call and is checked before the payload
    // is allocated. In a 100-byte file, a 30-byte payload listed again and again gives 30, 60, 90,
    // 120, and the fourth raises.
    if (payloadTotal > size)
        RAISE(L"The file '%s' is damaged: its directories list blocks more than once.", path);
    auto payload = std::make_shared<BYTE[]>(payloadSize);
    m_file->ReadAt(uint64_t(offset) + kBlockHeaderSize, payload.get(), payloadSize);
    return SDataBlock{tag, payloadSize, WordAt(&header[8]), std::move(payload)};
}
