/*
 * Finds template files by scanning one folder, matching names exactly and extensions in either
 * case. The directory iterator is opened with an error code, so a folder that cannot be opened
 * gives an empty list or an empty path and no exception.
 */
#include "workspace/core/TemplateFolders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

std::vector<CString> TemplateNames(const CString& folder, const CString& extension) {
    std::vector<CString> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.ToUtf8(), error)) {
        if (!entry.is_regular_file(error))
            continue;
        CString name = CString::FromUtf8(entry.path().filename().string());
        // Strictly longer, so a file called just like the extension is no template: for ".ext",
        // "Day.EXT" gives "Day" and ".ext" is passed over.
        if (name.GetLength() > extension.GetLength() &&
            name.Right(extension.GetLength()).CompareNoCase(extension) == 0)
            names.push_back(name.Left(name.GetLength() - extension.GetLength()));
    }
    std::sort(names.begin(), names.end(),
              [](const CString& a, const CString& b) { return a.Str() < b.Str(); });
    return names;
}

CString TemplateFile(const CString& folder, const CString& name, const CString& extension) {
    if (const CString existing = ExistingTemplateFile(folder, name, extension); !existing.IsEmpty())
        return existing;
    const bool separated = folder.IsEmpty() || folder[folder.GetLength() - 1] == L'/';
    return (separated ? folder : folder + L'/') + name + extension;
}

CString ExistingTemplateFile(const CString& folder, const CString& name, const CString& extension) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.ToUtf8(), error)) {
        const CString file = CString::FromUtf8(entry.path().filename().string());
        // Equal lengths make the two parts cover the whole file name without gap or overlap: "Day"
        // and ".ext" match only names of 7 characters.
        if (entry.is_regular_file(error) && file.GetLength() == name.GetLength() + extension.GetLength() &&
            file.Left(name.GetLength()) == name &&
            file.Right(extension.GetLength()).CompareNoCase(extension) == 0)
            return CString::FromUtf8(entry.path().string());
    }
    return {};
}

bool IsPlainFileName(const CString& name) {
    return !name.IsEmpty() && name.Find(L'/') < 0 && name != L"." && name != L"..";
}
