#pragma once
// The files a save makes where nothing was before it. They are removed again unless the save is kept, so a
// failed save leaves the folder with the files it had: a file that was there, even one overwritten, stays.

#include <filesystem>
#include <system_error>
#include <vector>

class CIOCreatedFiles {
public:
    CIOCreatedFiles() = default;
    CIOCreatedFiles(const CIOCreatedFiles&) = delete;
    CIOCreatedFiles& operator=(const CIOCreatedFiles&) = delete;
    ~CIOCreatedFiles() {
        std::error_code error;
        for (const std::filesystem::path& file : m_files)
            std::filesystem::remove(file, error);
    }

    // To be called before the file is written.
    void NoteBeforeWriting(const std::filesystem::path& file) {
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(file, error)))
            m_files.push_back(file);
    }
    // The save is complete: what it made stays.
    void Keep() { m_files.clear(); }

private:
    std::vector<std::filesystem::path> m_files;
};
