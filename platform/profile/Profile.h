#pragma once
// Initialisation files read and written with the semantics of the Windows profile functions: sections
// and keys are found ignoring case, a missing entry gives the caller's default, and the file is text
// in the ANSI code page (UTF-8) with CR LF line ends.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The keys of the section in file order (what the Windows function gives for a null key), each once
// for every entry; empty when the file or the section is missing.
std::vector<CString> GetPrivateProfileKeyNames(const CString& section, const std::filesystem::path& file);

// How the profile functions see one line of a file: the section name of a header line "[name]" and the
// key of an entry line "key = value", blanks around them removed; nothing for other lines.
std::optional<std::wstring> ProfileSectionName(std::wstring_view line);
std::optional<std::wstring> ProfileKeyName(std::wstring_view line);

// Sets the key's value, adding the key at the end of its section and the section at the end of the
// file when they are missing; a null value removes the key, a null key the whole section. The file is
// created when missing and replaced as a whole. False when it cannot be written.
BOOL WritePrivateProfileString(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                               const std::filesystem::path& file);

} // namespace platform
