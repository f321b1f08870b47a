#include "libs/standutil/NamedValues.h"

#include "libs/standutil/StandText.h"
#include "platform/profile/Profile.h"

#include <fstream>

namespace zundel {

bool FileExists(std::string_view path) {
    return std::ifstream(std::string(path), std::ios::binary).is_open();
}

std::string ProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          std::string_view file, size_t buffer) {
    CString value;
    platform::GetPrivateProfileString(CString::FromUtf8(section), CString::FromUtf8(key),
                                      CString::FromUtf8(defaultValue), value, DWORD(buffer),
                                      std::filesystem::path(std::string(file)));
    return std::string(CutToBuffer(value.ToUtf8(), buffer));
}

std::optional<std::string> NamedString(std::string_view section, std::string_view key, std::string_view file,
                                       size_t buffer) {
    if (!FileExists(file))
        return std::nullopt;
    std::string value = ProfileString(section, key, "", file, buffer);
    if (value.empty())
        return std::nullopt;
    if (value.front() == ';')
        return std::string();
    const size_t last = value.find_last_not_of(kWordSeparators);
    value.resize(last == std::string::npos ? 1 : last + 1);
    return value;
}

int32_t NamedInt(std::string_view section, std::string_view key, std::string_view file, size_t buffer) {
    const auto value = NamedString(section, key, file, buffer);
    return value ? ParseInteger(*value, 10).value_or(0) : 0;
}

std::optional<std::string> NamedWord(std::string_view section, std::string_view key, int32_t position,
                                     std::string_view file) {
    const auto value = NamedString(section, key, file, kValueBuffer);
    if (!value || position < 1)
        return std::nullopt;
    const auto words = SplitWords(*value, kWordSeparators);
    if (size_t(position) > words.size())
        return std::nullopt;
    return std::string(words[size_t(position) - 1]);
}

int32_t NamedWordIndex(std::string_view section, std::string_view key, std::string_view word,
                       std::string_view file) {
    const auto value = NamedString(section, key, file, kValueBuffer);
    if (!value)
        return 0;
    const auto words = SplitWords(*value, kWordSeparators);
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i] == word)
            return int32_t(i + 1);
    return 0;
}

std::optional<int32_t> NamedArrayElement(std::string_view section, std::string_view key, int32_t row,
                                         int32_t column, std::string_view file, const ArrayReading& reading) {
    std::string name(key);
    if (!name.empty() && name.front() == '%') {
        name.erase(0, 1);
        if (name.size() > reading.keyLimit)
            return std::nullopt;
        name += std::to_string(row);
    }
    const auto value = NamedString(section, name, file, reading.valueBuffer);
    if (!value || column < 1)
        return std::nullopt;
    const auto words = SplitWords(*value, kWordSeparators);
    if (size_t(column) > words.size())
        return std::nullopt;
    return ParseInteger(std::string(words[size_t(column) - 1]), reading.base);
}

std::optional<std::pair<size_t, size_t>> FieldSpan(std::string_view value, int32_t position,
                                                   std::string_view furtherEnds) {
    if (position < 1)
        return std::nullopt;
    size_t begin = 0;
    size_t end = std::min(value.find(','), value.size());
    for (int32_t field = 1; field < position; ++field) {
        if (end == value.size())
            return std::nullopt;
        begin = end + 1;
        end = std::min(value.find_first_of(furtherEnds, begin), value.size());
    }
    return std::make_pair(begin, end);
}

} // namespace zundel
