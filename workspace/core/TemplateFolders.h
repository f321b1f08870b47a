#pragma once
// The template files of a folder: the names, without their extension, of the files ending in it.

#include "platform/classlib/CString.h"

#include <vector>

// In name order; letters of the extension in either case.
std::vector<CString> TemplateNames(const CString& folder, const CString& extension);
// The folder's file of the name and extension: the existing one whatever the case of its extension, so
// that a name listed is the file opened or written, else a new one spelt with the extension given.
CString TemplateFile(const CString& folder, const CString& name, const CString& extension);
// The folder's existing file of the name, its extension matched in either case; empty when there is none.
CString ExistingTemplateFile(const CString& folder, const CString& name, const CString& extension);
// Not empty and one file's name in a folder, never a path of its own.
bool IsPlainFileName(const CString& name);
