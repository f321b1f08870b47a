#pragma once
// Moves block sets between a data-block accumulator and an Xvk container: a 16-byte header, then per
// set its blocks and a directory whose last entry links to the next set's directory. The reader checks
// the whole chain before it hands anything over, so a damaged container is refused with a clear error
// and leaves the accumulator as it was.

#include "foundation/IODataAkkumulator.h"
#include "imagemodel/files/IOFileWriter.h"
#include "platform/wintypes.h"

#include <memory>

class CIOXvkFileWriter : public CIOFileWriter {
public:
    static constexpr DWORD kFirstMagic = 0x49494949;
    static constexpr DWORD kSecondMagic = 0x016033F0;
    static constexpr DWORD kFileVersion = 0x26000000;
    // Versions below this one, taken as signed numbers, are refused as old.
    static constexpr int32_t kOldestVersion = 0x20000000;
    static constexpr DWORD kHeaderSize = 16;
    static constexpr DWORD kFirstDirectoryField = 12;
    static constexpr DWORD kBlockHeaderSize = 16;

    struct SDirTableEntry {
        DWORD tag = 0;
        DWORD offset = 0;
    };

    CIOXvkFileWriter();
    // Closes a file that is still open, without flushing.
    ~CIOXvkFileWriter() override;

    // Creates or empties the file and writes the header without a directory; false when the file
    // cannot be created.
    bool Create(const CString& path) override;
    // False when the file does not exist; any other failure to open it raises an error.
    virtual bool Open(const CString& path);
    bool Close(bool flush) override;
    bool IsOpen() const { return m_file != nullptr; }

    // Writes the sets from the accumulator's current set to its last, each followed by its directory,
    // all in one chain; false without an open file. Write failures raise errors.
    bool WriteBlocks(CIODataAkkumulator& accumulator);
    // Appends one set per directory and leaves the accumulator at its first set; false without an open
    // file. A wrong magic, an old version and a damaged chain (offsets or sizes beyond the end of the
    // file, a loop, a directory without its link entry) raise errors before anything is appended.
    bool ReadBlocks(CIODataAkkumulator& accumulator);
    // The version word of the header that the last ReadBlocks read.
    DWORD GetFileVersion() const { return m_fileVersion; }

private:
    class File;

    void WriteSet(const CDataBlockArray& set);
    // The offset of the first directory; a wrong magic and an old version raise their errors.
    DWORD ReadHeader(DWORD& version) const;
    // Reads the directory's blocks into the set and returns the offset of the next directory.
    DWORD ReadDirectory(DWORD offset, CDataBlockArray& set, uint64_t& payloadTotal) const;
    SDataBlock ReadBlock(DWORD tag, DWORD offset, uint64_t& payloadTotal) const;

    std::unique_ptr<File> m_file;
    // Where the offset of the next directory goes: the header's field, then the last link entry.
    DWORD m_linkPosition = kFirstDirectoryField;
    DWORD m_fileVersion = 0;
};
