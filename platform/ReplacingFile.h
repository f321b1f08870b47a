#pragma once
// A file written beside its target and renamed over it only once it is complete and on disk: a failed
// or interrupted write leaves the old file as it was, and a reader sees the old file or the new one,
// never a mix of both nor stale bytes of a longer old file.

#include "platform/wintypes.h"

#include <filesystem>
#include <span>

namespace platform {

class ReplacingFile {
public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // Removes the temporary file unless it was committed.
    ~ReplacingFile();

    // Creates the temporary file in the target's folder; it takes the target's permissions when the
    // target exists. False with errno set.
    bool Open(const std::filesystem::path& target);
    // Whether the target existed when the file was opened.
    bool TargetExisted() const { return m_targetExisted; }
    // False with errno set when not every byte could be written.
    bool Write(std::span<const BYTE> bytes);
    // Flushes the file to disk and renames it over the target. False with errno set: the target is
    // then as it was and the temporary file is gone.
    bool Commit();

private:
    void Discard();

    int m_fd = -1;
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    bool m_targetExisted = false;
};

// The whole content at once; existed (when given) tells whether the target was there before. A target
// that holds these bytes already is left as it is.
bool ReplaceFileContents(const std::filesystem::path& target, std::span<const BYTE> bytes,
                         bool* existed = nullptr);

} // namespace platform
