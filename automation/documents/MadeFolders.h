#pragma once
// The folders a save made for its file: a save that fails takes them away again while they are empty, so
// that it leaves no folder behind and never touches one that holds anything.

#include <filesystem>
#include <vector>

class CMadeFolders {
public:
    // Makes the folder and its missing parents, and keeps those it made; false when it is no folder
    // afterwards. A folder made by a later call is taken away before those of the earlier ones.
    bool Make(const std::filesystem::path& folder);
    // Removes the folders made, the deepest first, up to the first that is not empty.
    void RemoveWhileEmpty() const;

private:
    // The deepest first.
    std::vector<std::filesystem::path> m_folders;
};
