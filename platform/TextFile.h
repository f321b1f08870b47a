#pragma once
// A file in the C runtime's text mode as the ported code knows it: text is written in the ANSI code
// page (UTF-8 here) and every "\n" becomes CR LF; reading turns CR LF back into "\n" and ends at the
// end-of-file mark (character 26). Positions and lengths are byte offsets in the file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class TextFile {
public:
    enum class Mode {
        Read,      // existing file only
        Write,     // created or emptied
        Append,    // created when missing; every write goes to the end, also past other writers
        ReadWrite, // created when missing, kept as it is
    };

    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile();

    // Who may read a file that is written: everyone, or its owner alone (a file of that kind that exists
    // already is made its owner's alone too).
    enum class Access { Shared, Private };

    // False with errno set when the file cannot be opened; a file still open is closed first.
    bool Open(const std::filesystem::path& path, Mode mode, Access access = Access::Shared);
    bool IsOpen() const { return m_fd >= 0; }
    bool Close();

    bool Write(std::wstring_view text);
    bool WriteBytes(std::string_view bytes);
    // Reads one line without its line end; false at the end of the file.
    bool ReadLine(std::wstring& line);
    // Reads up to size raw bytes; returns the number read (0 at the end or on failure).
    size_t ReadBytes(char* buffer, size_t size);
    bool Flush();

    int64_t Length();
    bool Seek(int64_t offset);
    bool SeekToEnd();

private:
    bool FillReadBuffer();
    void DropReadBuffer();

    int m_fd = -1;
    bool m_atEndMark = false;
    std::string m_writeBuffer;
    std::string m_readBuffer;
    size_t m_readPos = 0;
};

// Creates a new empty file "<first 3 characters of prefix><4 hex digits>.TMP" in the folder, as the
// system's temporary-file naming does; returns its path, or an empty path with errno set.
std::filesystem::path CreateTempFileName(const std::filesystem::path& folder, std::string_view prefix);

} // namespace platform
