#pragma once
// The files the operator keeps in his own folders (settings and templates): renamed in place, never
// replacing another file.

#include "platform/classlib/CString.h"

// What a name that is not one plain file name is refused with.
constexpr const wchar_t* kNotAFileName = L"The name cannot be used for a file.";

// Moves the folder's file of the old name (its extension matched in either case) to the new name with
// the same extension; false when there is no such file, another file has the new name, or the move
// fails. The caller has checked the new name with IsPlainFileName.
bool RenameOperatorFile(const CString& folder, const CString& oldName, const CString& newName,
                        const CString& extension);
