#pragma once
// The folder of an Xvk container and the plane files that belong to it. Plane file names read from a
// container are outside input: only plain names (no "/") that start with the base name its plane files
// carry and "_" (so never "." or "..") are ever opened or deleted, and only inside the container's folder.
// That base name is the container's own, or, for a container renamed since it was saved, the one it was
// saved under.

#include "platform/classlib/CString.h"

#include <filesystem>
#include <optional>

class CIOPlaneFileFolder {
public:
    // The container path is made absolute against the current directory once, here.
    explicit CIOPlaneFileFolder(const CString& containerPath);
    // A container whose plane files carry another base name than its own.
    CIOPlaneFileFolder(const CString& containerPath, const CString& planeBaseName);

    const std::filesystem::path& GetContainerPath() const { return m_container; }
    const std::filesystem::path& GetFolder() const { return m_folder; }
    // The container's file name without its last four characters (".xvk").
    CString GetBaseName() const { return m_baseName; }
    CString GetPlaneBaseName() const { return m_planeBaseName; }
    // The same container, with plane files of the same base name.
    bool operator==(const CIOPlaneFileFolder&) const = default;

    bool IsOwnName(const CString& name) const;
    // The absolute path of a plane file of this container; empty for a name it does not own.
    std::optional<std::filesystem::path> PathOf(const CString& name) const;
    // As PathOf, and only when the path is an existing regular file (not a link).
    std::optional<std::filesystem::path> ExistingFileOf(const CString& name) const;

private:
    std::filesystem::path m_container;
    std::filesystem::path m_folder;
    CString m_baseName;
    CString m_planeBaseName;
};
