#include "controls/ranges/RangeTexts.h"

#include "platform/Utf.h"

#include <charconv>

bool ParseWholeInteger(const std::wstring& text, int32_t& value) {
    const std::string narrow = platform::WideToUtf8(text);
    const char* end = narrow.data() + narrow.size();
    int32_t parsed = 0;
    const auto [stop, error] = std::from_chars(narrow.data(), end, parsed);
    if (narrow.empty() || error != std::errc() || stop != end)
        return false;
    value = parsed;
    return true;
}

double ParseLeadingDouble(const std::wstring& text) {
    const std::string narrow = platform::WideToUtf8(text);
    const char* begin = narrow.data();
    const char* end = begin + narrow.size();
    while (begin != end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0.0;
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
    return error == std::errc() ? value : 0.0;
}
