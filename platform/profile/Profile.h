#pragma once
// Initialisation files read and written with the semantics of the Windows profile functions: sections
// and keys are found ignoring case, a missing entry gives the caller's default, and the file is text
// in the ANSI code page (UTF-8) with CR LF line ends.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <filesystem>

namespace platform {

// Copies the value (blanks around it removed, one pair of enclosing quotes dropped), or the default
// when the file, the section or the key is missing, into the buffer text, cut to size - 1 characters.
// Returns the number of characters stored.
DWORD GetPrivateProfileString(const CString& section, const CString& key, const CString& defaultValue,
                              CString& buffer, DWORD size, const std::filesystem::path& file);

// The decimal number at the start of the value (an optional sign, then digits; 0 when there is none),
// or the default when the key is missing.
int32_t GetPrivateProfileInt(const CString& section, const CString& key, int32_t defaultValue,
                             const std::filesystem::path& file);

// Sets the key's value, adding the key at the end of its section and the section at the end of the
// file when they are missing; a null value removes the key, a null key the whole section. The file is
// created when missing and replaced as a whole. False when it cannot be written.
BOOL WritePrivateProfileString(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                               const std::filesystem::path& file);

} // namespace platform
