/*
 * Renames one template file inside its folder, finding it by name and refusing before the move if
 * the new name is already listed.
 */
#include "dialogs/OperatorFiles.h"

#include "platform/Folders.h"
#include "workspace/core/TemplateFolders.h"

#include <algorithm>

bool RenameOperatorFile(const CString& folder, const CString& oldName, const CString& newName,
                        const CString& extension) {
    const CString source = ExistingTemplateFile(folder, oldName, extension);
    if (source.IsEmpty())
        return false;
    // A namesake whose extension differs only in case would list as the same name.
    const std::vector<CString> names = TemplateNames(folder, extension);
    if (std::find(names.begin(), names.end(), newName) != names.end())
        return false;
    // Taken from the file found, so "a.CFG" renamed with extension ".cfg" keeps ".CFG".
    const CString spelling = source.Right(extension.GetLength());
    return platform::MoveFileNoReplace(source.ToUtf8(), TemplateFile(folder, newName, spelling).ToUtf8());
}
