/*
 * Splits paths as plain text at the last "/" and the last dot, and asks the file system only where
 * existence, write access, free space or the current directory matter. Checks on a path that may
 * not exist yet go through its deepest existing part. File system errors come back as false or an
 * empty text, because the calls take an error code instead of throwing.
 */
#include "foundation/Path.h"

#include "platform/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path ToPath(const CString& text) {
    return fs::path(text.ToUtf8());
}

CString FromPath(const fs::path& path) {
    return CString::FromUtf8(path.string());
}

// The file name: what follows the last separator.
CString FileName(const CString& path) {
    return path.Mid(path.ReverseFind(L'/') + 1);
}

// Looks at the entry itself without following a link; an entry that cannot be examined counts as
// absent.
bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The path itself when it exists, else its deepest existing parent folder ("." for a relative path
// none of whose parts exist).
fs::path DeepestExisting(const fs::path& path) {
    fs::path existing = path.empty() ? fs::path(".") : path;
    while (!Exists(existing)) {
        const fs::path parent = existing.parent_path();
        // The parent of "/" is "/" itself and the parent of "a" is empty; without this test the
        // loop would not end.
        if (parent.empty() || parent == existing)
            return ".";
        existing = parent;
    }
    return existing;
}

} // namespace

CString CLPath::GetDrive(const CString&) {
    return {};
}

CString CLPath::GetDirectory(const CString& path) {
    // Without a separator ReverseFind gives -1, so Left(0) returns an empty text.
    return path.Left(path.ReverseFind(L'/') + 1);
}

CString CLPath::GetFileTitle(const CString& path) {
    const CString name = FileName(path);
    // Only the last dot counts: "a.tar.gz" has the title "a.tar" and the extension ".gz".
    const int dot = name.ReverseFind(L'.');
    return dot < 0 ? name : name.Left(dot);
}

CString CLPath::GetExtension(const CString& path) {
    const CString name = FileName(path);
    const int dot = name.ReverseFind(L'.');
    return dot < 0 ? CString() : name.Mid(dot);
}

bool CLPath::ChangeDirectory(const CString& path) {
    std::error_code error;
    // Changes the directory for the whole process, so relative paths in all threads are affected.
    fs::current_path(ToPath(path), error);
    return !error;
}

void CLPath::EnsureExtension(CString& path, const CString& extension) {
    SetDefaultExtension(path, extension);
}

CString CLPath::GetCurrentDirectory(const CString& path) {
    return GetDriveCurrentDirectory(path);
}

void AddTrailingBackslash(CString& text) {
    if (text.IsEmpty() || text[text.GetLength() - 1] != L'/')
        text += L'/';
}

void SetDefaultExtension(CString& path, const CString& extension) {
    // Searching the file name alone keeps a dot in a folder name, as in "/data.d/img", from
    // counting.
    const CString name = FileName(path);
    const int dot = name.ReverseFind(L'.');
    if (dot >= 0 && name.Mid(dot + 1) == extension)
        return;
    path += L"." + extension;
}

CString GetDriveCurrentDirectory(const CString&) {
    std::error_code error;
    const fs::path current = fs::current_path(error);
    return error ? CString() : FromPath(current);
}

bool IsValidAbsolutePath(const CString& path) {
    if (path.IsEmpty() || path[0] != L'/' || path.FindOneOf(L":*?\"<>|") >= 0)
        return false;
    const fs::path full = ToPath(path);
    const fs::path existing = DeepestExisting(full);
    std::error_code error;
    // A plain file in the middle of the path is refused, since nothing can be created below it.
    if (existing != full && !fs::is_directory(existing, error))
        return false;
    return access(existing.c_str(), W_OK) == 0;
}

bool FileExists(const CString& path) {
    return !path.IsEmpty() && Exists(ToPath(path));
}

bool GetDiskFreeSpaceOfPath(const CString& path, DWORD& high, DWORD& low) {
    high = 0;
    low = 0;
    std::error_code error;
    const fs::space_info space = fs::space(DeepestExisting(ToPath(path)), error);
    if (error)
        return false;
    // 5 GiB free, 0x140000000 bytes, gives high 1 and low 0x40000000.
    high = DWORD(uint64_t(space.available) >> 32);
    low = DWORD(space.available);
    return true;
}

CString GetApplicationDirectory() {
    CString folder = FromPath(platform::ProgramDir());
    AddTrailingBackslash(folder);
    return folder;
}

CString GetEnvironmentFolder(const CString& name) {
    const char* value = std::getenv(name.ToUtf8().c_str());
    CString folder = value ? CString::FromUtf8(value) : CString();
    // Tested first, because an empty text would otherwise become "/", the root folder.
    if (!folder.IsEmpty())
        AddTrailingBackslash(folder);
    return folder;
}
