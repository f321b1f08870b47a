#pragma once
// The saved configurations of one wizard kind below a folder, as the load dialogs list them, and their
// removal. The walk neither follows links nor goes deeper than a few folders; removal deletes only the
// companion files that the configuration names as plain names inside its own folder, and the folder only
// when nothing else is left in it.

#include "platform/classlib/CString.h"

#include <vector>

struct SWizardConfigurationEntry {
    // The file name without the extension.
    CString name;
    CString path;
    friend bool operator==(const SWizardConfigurationEntry&, const SWizardConfigurationEntry&) = default;
};

class CWizardConfigurationCatalog {
public:
    // Folder levels below the searched folder that are still walked.
    static constexpr int kMaxDepth = 8;

    enum class ERemoval {
        // The file is no configuration of the kind or lacks a companion name: nothing was touched.
        eNotRemoved,
        eRemoved,
        // Some companion or the file itself could not be deleted.
        eIncomplete,
    };

    // Every file below the folder whose name is a non-empty base followed by the extension (exact case),
    // sub-folders included, sorted by name and then by path; none for a missing folder.
    static std::vector<SWizardConfigurationEntry> List(const CString& folder, const CString& extension);

    // Removes the configuration whose root element has the name: the companions that the first complete
    // attribute set names, then the file, then the folder when it is empty.
    static ERemoval Remove(const CString& path, const char16_t* rootName,
                           const std::vector<std::vector<const char16_t*>>& attributeSets);
};
