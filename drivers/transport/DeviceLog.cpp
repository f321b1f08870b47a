/*
 * Opens a driver's log only at a path that resolves inside the log folder.
 */
#include "drivers/transport/DeviceLog.h"

#include "automation/core/AppEnvironment.h"
#include "foundation/LMessageManager.h"
#include "platform/Folders.h"

#include <filesystem>

void OpenDeviceLog(const CString& list, const CString& folder, const CString& fileName, DWORD maxSize,
                   const wchar_t* unit) {
    // A separator in the file name gives an empty path, just as a refused resolution does, so one
    // check below handles both.
    const CString path = fileName.Find(L'/') >= 0 || fileName.Find(L'\\') >= 0
                             ? CString()
                             : CAppEnvironment::GetInstance().ResolveLogPath(folder + fileName);
    if (path.IsEmpty())
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
            L"The log of " + list + L" leaves the log folder: " + folder + fileName, unit, __LINE__));
    // The folders are made before the log is opened in them.
    platform::CreateFolders(std::filesystem::path(path.ToUtf8()).parent_path());
    CLMessageManager::GetInstance()->OpenLog(list, path, maxSize);
}

CString WithTrailingBackslash(const CString& folder) {
    // Empty stays empty, since a lone backslash would name a root.
    if (!folder.IsEmpty() && folder.Right(1) != L"\\")
        return folder + L"\\";
    return folder;
}
