/*
 * Lists the saved configurations below a folder and deletes one together with its companion files.
 * List gathers entries through Collect and sorts them; Remove reads the companion names through
 * CWizardConfigurationFile before it deletes anything, because they are known only from that file.
 * Directory errors arrive as error codes, so an unreadable folder merely adds no entries.
 */
#include "Applications/bleachwizards/WizardConfigurationCatalog.h"

#include "Applications/bleachwizards/WizardConfigurationFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path ToPath(const CString& text) {
    return fs::path(text.ToUtf8());
}

CString FromPath(const fs::path& path) {
    return CString::FromUtf8(path.generic_string());
}

void Collect(const fs::path& folder, const std::wstring& extension, int depth,
             std::vector<SWizardConfigurationEntry>& found) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // symlink_status describes the link itself, not its target, so links are recognised and
        // skipped and cannot lead the walk in circles.
        const fs::file_status status = it->symlink_status(error);
        if (error || fs::is_symlink(status))
            continue;
        if (fs::is_directory(status)) {
            // The searched folder has depth 0, so with a limit of 8 a file eight folders down is
            // listed and one nine down is not.
            if (depth < CWizardConfigurationCatalog::kMaxDepth)
                Collect(it->path(), extension, depth + 1, found);
            continue;
        }
        const std::wstring name = CString::FromUtf8(it->path().filename().string()).Str();
        if (!fs::is_regular_file(status) || name.size() <= extension.size() ||
            name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        // With the extension ".cfg", "a.cfg" is listed as "a"; a file named just ".cfg" was passed
        // over above, as no name would remain.
        found.push_back({CString(name.substr(0, name.size() - extension.size())), FromPath(it->path())});
    }
}

bool RemoveFile(const CString& path) {
    std::error_code error;
    // fs::remove returns false without an error for a file that does not exist, so a companion
    // already gone makes the removal incomplete.
    return fs::remove(ToPath(path), error) && !error;
}

} // namespace

std::vector<SWizardConfigurationEntry> CWizardConfigurationCatalog::List(const CString& folder,
                                                                         const CString& extension) {
    std::vector<SWizardConfigurationEntry> found;
    if (folder.IsEmpty() || extension.IsEmpty())
        return found;
    Collect(ToPath(folder), extension.Str(), 0, found);
    // Sub-folders may hold equal names; the path then decides, which keeps the order independent
    // of the directory walk.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.name != b.name ? a.name.Str() < b.name.Str() : a.path.Str() < b.path.Str();
    });
    return found;
}

CWizardConfigurationCatalog::ERemoval
CWizardConfigurationCatalog::Remove(const CString& path, const char16_t* rootName,
                                    const std::vector<std::vector<const char16_t*>>& attributeSets) {
    CWizardConfigurationFile file(rootName);
    if (path.IsEmpty() || !file.Load(path, rootName))
        return ERemoval::eNotRemoved;
    const CString folder = CWizardConfigurationFile::FolderOf(path);
    for (const auto& attributes : attributeSets) {
        std::vector<CString> names;
        for (const char16_t* attribute : attributes) {
            CString name;
            if (!file.GetAttribute(attribute, name))
                break;
            names.push_back(name);
        }
        // A missing attribute ended the loop early: one name found out of three fails here, and
        // the next set is tried with nothing deleted yet.
        if (names.size() != attributes.size())
            continue;
        bool complete = true;
        for (const CString& name : names) {
            CString companion;
            // A name that leaves the folder is never followed; its file stays.
            complete = CWizardConfigurationFile::CompanionPath(folder, name, companion) &&
                       RemoveFile(companion) && complete;
        }
        // The configuration goes even if a companion stayed; the failure shows only in the result.
        complete = RemoveFile(path) && complete;
        std::error_code error;
        // Whether the folder itself could be removed does not affect the result.
        if (!folder.IsEmpty() && fs::is_empty(ToPath(folder), error) && !error)
            fs::remove(ToPath(folder), error);
        return complete ? ERemoval::eRemoved : ERemoval::eIncomplete;
    }
    return ERemoval::eNotRemoved;
}
