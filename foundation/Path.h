#pragma once
// Splitting, checking and finding paths and folders. Paths follow this platform's rule: "/" separates
// folders and absolute paths start with "/". There are no drive letters: drive parts are empty, and
// where a drive is asked about, the file system holding the path answers.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

class CLPath {
public:
    // Always empty: paths here have no drive.
    static CString GetDrive(const CString& path);
    // Everything up to and including the last "/" ("/data/" of "/data/img.xvk"); empty without one.
    static CString GetDirectory(const CString& path);
    // The file name without its extension.
    static CString GetFileTitle(const CString& path);
    // The extension of the file name with its dot; empty when the name has none.
    static CString GetExtension(const CString& path);
    static bool ChangeDirectory(const CString& path);
    static void EnsureExtension(CString& path, const CString& extension);
    static CString GetCurrentDirectory(const CString& path);
};

inline CString SplitPathDrive(const CString& path) {
    return CLPath::GetDrive(path);
}
inline CString SplitPathDirectory(const CString& path) {
    return CLPath::GetDirectory(path);
}
inline CString SplitPathFileTitle(const CString& path) {
    return CLPath::GetFileTitle(path);
}
inline CString SplitPathExtension(const CString& path) {
    return CLPath::GetExtension(path);
}
inline bool ChangeDirectory(const CString& path) {
    return CLPath::ChangeDirectory(path);
}

// Appends the separator "/" unless the text already ends with it (an empty text becomes "/").
void AddTrailingBackslash(CString& text);
// Appends "." and the extension unless the file name already ends with exactly that extension; a
// different extension stays (a.txt becomes a.txt.xml).
void SetDefaultExtension(CString& path, const CString& extension);
// The current directory; every path names the same one here.
CString GetDriveCurrentDirectory(const CString& path);
// An absolute path ("/" first) without any of : * ? " < > |, whose deepest existing part can be
// written: the path itself, or else the folder it would be created in.
bool IsValidAbsolutePath(const CString& path);
// True when an entry of that name exists (a dangling link counts); no wildcards.
bool FileExists(const CString& path);
// Bytes free for the caller on the file system that holds the path (or would hold it), as high and
// low 32 bits; false with both 0 when that cannot be found.
bool GetDiskFreeSpaceOfPath(const CString& path, DWORD& high, DWORD& low);
// The running program's folder, ending with "/".
CString GetApplicationDirectory();
// The variable's value with "/" appended; empty when the variable is not set or empty.
CString GetEnvironmentFolder(const CString& name);
