#include "libs/standutil/NamedValueRewriter.h"

#include "libs/standutil/StandText.h"
#include "platform/Utf.h"
#include "platform/classlib/CString.h"
#include "platform/profile/Profile.h"

#include <fstream>
#include <iterator>

namespace zundel {
namespace {

// Files beyond this size are no configuration files and are not rewritten.
constexpr size_t kFileLimit = 64u << 20;

std::optional<std::string> FileBytes(std::string_view file) {
    std::ifstream in(std::string(file), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes;
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, size_t(in.gcount()));
        if (bytes.size() > kFileLimit)
            return std::nullopt;
    }
    return bytes;
}

// The end of the line that starts at the offset, before its CR LF or LF, or the end of the file.
size_t LineEnd(std::string_view bytes, size_t start) {
    size_t end = std::min(bytes.find('\n', start), bytes.size());
    if (end > start && end < bytes.size() && bytes[end - 1] == '\r')
        --end;
    return end;
}

bool SameName(const std::optional<std::wstring>& name, std::string_view wanted) {
    return name && CString(*name).CompareNoCase(CString::FromUtf8(wanted)) == 0;
}

std::optional<size_t> FindLine(std::string_view bytes, std::string_view section, std::string_view key) {
    bool inSection = false;
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = LineEnd(bytes, start);
        const std::wstring line = platform::Utf8ToWide(bytes.substr(start, end - start));
        if (const auto header = platform::ProfileSectionName(line))
            inSection = SameName(header, section);
        else if (inSection && SameName(platform::ProfileKeyName(line), key))
            return start;
        const size_t next = bytes.find('\n', end);
        start = next == std::string_view::npos ? bytes.size() : next + 1;
    }
    return std::nullopt;
}

} // namespace

std::optional<size_t> NamedLineOffset(std::string_view section, std::string_view key, std::string_view file) {
    const auto bytes = FileBytes(file);
    return bytes ? FindLine(*bytes, section, key) : std::nullopt;
}

bool BreaksLines(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool ReplaceNamedValue(std::string_view section, std::string_view key, std::string_view value,
                       std::string_view file) {
    if (BreaksLines(value))
        return false;
    const auto bytes = FileBytes(file);
    if (!bytes)
        return false;
    const auto line = FindLine(*bytes, section, key);
    if (!line)
        return false;
    const size_t fieldStart = bytes->find('=', *line) + 1;
    const size_t fieldEnd = LineEnd(*bytes, *line);
    if (value.size() > fieldEnd - fieldStart)
        return false;
    const std::string field = std::string(fieldEnd - fieldStart - value.size(), ' ') + std::string(value);
    std::fstream out(std::string(file), std::ios::in | std::ios::out | std::ios::binary);
    if (!out.seekp(std::streamoff(fieldStart)))
        return false;
    return bool(out.write(field.data(), std::streamsize(field.size())).flush());
}

std::optional<std::string> ReplaceWord(std::string_view value, int32_t position, std::string_view word) {
    const auto words = SplitWords(value, kWordSeparators);
    if (position < 1 || size_t(position) > words.size())
        return std::nullopt;
    const size_t index = size_t(position) - 1;
    const size_t wordStart = size_t(words[index].data() - value.data());
    const size_t wordEnd = wordStart + words[index].size();
    // The span keeps one separator after the preceding word, or the value's first character.
    size_t spanStart = wordStart;
    if (index > 0)
        spanStart = size_t(words[index - 1].data() - value.data()) + words[index - 1].size() + 1;
    else if (wordStart > 0)
        spanStart = 1;
    if (word.size() > wordEnd - spanStart)
        return std::nullopt;
    std::string result(value);
    result.replace(spanStart, wordEnd - spanStart,
                   std::string(wordEnd - spanStart - word.size(), ' ') + std::string(word));
    return result;
}

} // namespace zundel
