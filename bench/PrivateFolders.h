#pragma once
// The registry, runtime and data folders of a benchmark run in a folder of its own, so that the drivers'
// mutexes and settings are not the user's; removed when the run ends.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

class CPrivateFolders {
public:
    explicit CPrivateFolders(const char* name) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        m_folder = pattern;
        for (const char* variable : {"XDG_RUNTIME_DIR", "VARNOK_REGISTRY_DIR", "VARNOK_DATA_DIR"})
            setenv(variable, m_folder.c_str(), 1);
    }
    ~CPrivateFolders() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    CPrivateFolders(const CPrivateFolders&) = delete;
    CPrivateFolders& operator=(const CPrivateFolders&) = delete;

private:
    std::filesystem::path m_folder;
};
