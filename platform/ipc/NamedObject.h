#pragma once
// Where named objects shared between processes live: files in the per-user runtime folder, their names
// encoded so that no object name reaches outside that folder.

#include <filesystem>
#include <string_view>

namespace platform {

// "<runtime folder>/varnok/<kind>.<encoded name>", the folder created (0700) when missing. Every byte of
// the name's UTF-8 other than [A-Za-z0-9._-] becomes %XX, so "/" and "%" never pass through.
// Empty with errno set when the folder cannot be created.
std::filesystem::path NamedObjectPath(std::string_view kind, std::wstring_view name);

} // namespace platform
