#pragma once
// The log file of a driver's message list. Its folder and file name come from settings that automation
// or a hardware-tree file may set, so the path must stay inside the log folder: the stored folder starts
// with "Log\" (which stands for the log folder) and the file name is a plain name.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

// Opens the list's log at folder + fileName with that maximum size (0 keeps the list's limit); a path
// that leaves the log folder raises an error of the source unit and opens nothing.
void OpenDeviceLog(const CString& list, const CString& folder, const CString& fileName, DWORD maxSize,
                   const wchar_t* unit);

// A stored folder as the drivers' automation puts keep it: a non-empty text ends with "\".
CString WithTrailingBackslash(const CString& folder);
