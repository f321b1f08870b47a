#include "libs/standutil/StandText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace zundel {

std::string_view CutToBuffer(std::string_view text, size_t size) {
    size_t length = std::min(text.size(), size == 0 ? 0 : size - 1);
    // A cut inside a UTF-8 sequence would leave a broken character behind.
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    return text.substr(0, length);
}

bool CopyOut(std::string_view text, char* buffer, int32_t size) {
    if (!buffer || size <= 0)
        return false;
    const std::string_view cut = CutToBuffer(text, size_t(size));
    cut.copy(buffer, cut.size());
    buffer[cut.size()] = '\0';
    return true;
}

std::vector<std::string_view> SplitWords(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> words;
    size_t start = text.find_first_not_of(separators);
    while (start != std::string_view::npos) {
        const size_t end = std::min(text.find_first_of(separators, start), text.size());
        words.push_back(text.substr(start, end - start));
        start = text.find_first_not_of(separators, end);
    }
    return words;
}

std::optional<int32_t> ParseInteger(const std::string& text, int base) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, base);
    if (end == begin)
        return std::nullopt;
    return int32_t(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

} // namespace zundel
