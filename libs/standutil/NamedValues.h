#pragma once
// Named values: the value of a key in a section of an INI-style file, read through the profile
// functions, and the words, fields and integer columns picked out of it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zundel {

// The value buffers of the readers: the general one and the larger one of the conversion tables.
inline constexpr size_t kValueBuffer = 200;
inline constexpr size_t kTableValueBuffer = 261;

// How an integer column is read: the general readers accept hexadecimal and octal forms, those of
// the conversion tables decimal only and shorter row keys.
struct ArrayReading {
    size_t valueBuffer;
    size_t keyLimit;
    int base;
};
inline constexpr ArrayReading kGeneralArray{kValueBuffer, 40, 0};
inline constexpr ArrayReading kTableArray{kTableValueBuffer, 30, 10};

bool FileExists(std::string_view path);

// The profile function's value, cut to buffer - 1 bytes; the default when file, section or key is missing.
std::string ProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          std::string_view file, size_t buffer);

// What the named-value readers see: nothing when the file or the key is missing or the value is empty;
// a value that starts with ";" is present but empty; trailing white space is removed.
std::optional<std::string> NamedString(std::string_view section, std::string_view key, std::string_view file,
                                       size_t buffer);
// The value as a decimal integer, 0 when missing.
int32_t NamedInt(std::string_view section, std::string_view key, std::string_view file, size_t buffer);
// The word at the position (counted from 1).
std::optional<std::string> NamedWord(std::string_view section, std::string_view key, int32_t position,
                                     std::string_view file);
// The position of the first word equal to the given one, 0 when there is none.
int32_t NamedWordIndex(std::string_view section, std::string_view key, std::string_view word,
                       std::string_view file);
// The integer in the column of a key, or of a row key "%Name" completed with the row number.
std::optional<int32_t> NamedArrayElement(std::string_view section, std::string_view key, int32_t row,
                                         int32_t column, std::string_view file, const ArrayReading& reading);

// The comma field at the position (counted from 1) of a value: the first field ends at a comma, the
// others at a comma or an apostrophe. Begin and end offsets in the value.
std::optional<std::pair<size_t, size_t>> FieldSpan(std::string_view value, int32_t position,
                                                   std::string_view furtherEnds);

} // namespace zundel
