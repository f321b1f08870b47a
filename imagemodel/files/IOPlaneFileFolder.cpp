/*
 * Splits a container path into folder and base name, and builds paths for plane files in that
 * folder. ExistingFileOf goes through PathOf, which asks IsOwnName first, so a refused name never
 * becomes a path.
 */
#include "imagemodel/files/IOPlaneFileFolder.h"

#include <algorithm>

CIOPlaneFileFolder::CIOPlaneFileFolder(const CString& containerPath) {
    std::error_code error;
    m_container =
        std::filesystem::absolute(std::filesystem::path(containerPath.Str()), error).lexically_normal();
    m_folder = m_container.parent_path();
    const CString fileName(m_container.filename().wstring());
    // "Image001.xvk" has 12 characters, so the first 8 remain: "Image001". The max keeps the
    // length at 0 for names shorter than four characters.
    m_baseName = fileName.Left(std::max(0, fileName.GetLength() - 4));
    m_planeBaseName = m_baseName;
}

CIOPlaneFileFolder::CIOPlaneFileFolder(const CString& containerPath, const CString& planeBaseName)
    : CIOPlaneFileFolder(containerPath) {
    m_planeBaseName = planeBaseName;
}

bool CIOPlaneFileFolder::IsOwnName(const CString& name) const {
    const CString prefix = m_planeBaseName + L"_";
    return name.GetLength() > prefix.GetLength() && name.Left(prefix.GetLength()) == prefix &&
           name.Find(L'/') < 0;
}

std::optional<std::filesystem::path> CIOPlaneFileFolder::PathOf(const CString& name) const {
    if (!IsOwnName(name))
        return std::nullopt;
    return m_folder / name.Str();
}

std::optional<std::filesystem::path> CIOPlaneFileFolder::ExistingFileOf(const CString& name) const {
    std::optional<std::filesystem::path> path = PathOf(name);
    std::error_code error;
    // symlink_status looks at the link itself, not its target.
    if (!path || !std::filesystem::is_regular_file(std::filesystem::symlink_status(*path, error)))
        return std::nullopt;
    return path;
}
