#pragma once
// The stand library's error texts: the English table built in, other languages from plug-in
// libraries "zunde<code>.so" of the plug-in folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zundel {

// The number whose text stands in for a number without one.
inline constexpr int32_t kNoTextNumber = 60000;

// The English text of the number, nothing when the table has none.
std::optional<std::string_view> EnglishErrorText(int32_t number);

// The library of a language's texts; nothing for English and for every code that is not three
// letters A to Z, so that no other text of the registry can name a file.
std::optional<std::filesystem::path> LanguageLibraryPath(std::string_view language);

// The text of the number in the language ("ENG" or a code of a language library), falling back to
// the number-less text and then to English; there is always a text.
std::string ErrorText(int32_t number, std::string_view language);

} // namespace zundel
