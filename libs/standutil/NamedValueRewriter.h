#pragma once
// Rewriting named values in place: a value is replaced inside its line's own bytes, right-aligned in
// the field it had, so that the file keeps its length and hand-aligned tables stay aligned.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zundel {

// The byte offset of the key's line in the section, found as the profile readers find sections and
// keys (whole names, letter case ignored); nothing when absent or the file cannot be read.
std::optional<size_t> NamedLineOffset(std::string_view section, std::string_view key, std::string_view file);

// True for a new value that would add lines to the file.
bool BreaksLines(std::string_view value);

// Writes the value right-aligned into the field after the key's "=" up to the line end; false (and
// nothing written) when the key is missing, the value holds a line break or is longer than the field.
bool ReplaceNamedValue(std::string_view section, std::string_view key, std::string_view value,
                       std::string_view file);

// The value with the word at the position replaced, right-aligned in the word's span (the word and
// the separators before it but one); nothing when the word is missing or the new one longer.
std::optional<std::string> ReplaceWord(std::string_view value, int32_t position, std::string_view word);

} // namespace zundel
