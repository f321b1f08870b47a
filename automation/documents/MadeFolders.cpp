/*
 * Notes which levels of a path are absent before creating them, so that the clean-up touches those
 * and leaves folders that were already there.
 */
#include "automation/documents/MadeFolders.h"

#include <system_error>

bool CMadeFolders::Make(const std::filesystem::path& folder) {
    std::error_code error;
    std::vector<std::filesystem::path> missing;
    // Walks upwards to the first existing level and stops at the root at the latest. For a/b/c
    // with only a present, it collects a/b/c and then a/b.
    for (std::filesystem::path level = folder;
         level.has_relative_path() && !std::filesystem::exists(level, error); level = level.parent_path())
        missing.push_back(level);
    std::filesystem::create_directories(folder, error);
    // Creation may have failed halfway; levels that did not come into being are dropped.
    std::erase_if(missing, [&](const std::filesystem::path& level) {
        return !std::filesystem::is_directory(level, error);
    });
    // A folder made later lies below those made before.
    m_folders.insert(m_folders.begin(), missing.begin(), missing.end());
    return std::filesystem::is_directory(folder, error);
}

void CMadeFolders::RemoveWhileEmpty() const {
    std::error_code error;
    // remove takes a folder away only while it is empty.
    for (const std::filesystem::path& folder : m_folders)
        if (!std::filesystem::is_directory(folder, error) || !std::filesystem::remove(folder, error))
            return;
}
