#pragma once
// Small text helpers of the stand utilities: copying into callers' buffers and splitting into words.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zundel {

// Separators of the words of a named value.
inline constexpr std::string_view kWordSeparators = " \r\n\t";

// The text cut to what a buffer of the size holds with its terminator, never inside a character.
std::string_view CutToBuffer(std::string_view text, size_t size);

// Copies the text into the caller's buffer, cut as above and terminated; false when there is no buffer.
bool CopyOut(std::string_view text, char* buffer, int32_t size);

// The words between runs of separators, in order.
std::vector<std::string_view> SplitWords(std::string_view text, std::string_view separators);

// The integer at the start of the text in the given base (0: C's rule of "0x" and a leading 0), clamped
// to 32 bits; nothing when no digit is there.
std::optional<int32_t> ParseInteger(const std::string& text, int base);

// "None" or empty: what the configuration writes for a thing that is absent.
inline bool IsNoneOrEmpty(std::string_view text) {
    return text.empty() || text == "None";
}

} // namespace zundel
