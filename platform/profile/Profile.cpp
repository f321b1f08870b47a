// The profile functions over a file held as its lines.

#include "platform/profile/Profile.h"

#include "platform/TextFile.h"

#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace platform {
namespace {

// Blanks are spaces and tabs. The second loop stops at first, so a text of blanks alone gives an
// empty string.
std::wstring Trimmed(std::wstring_view text) {
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return std::wstring(text.substr(first, last - first));
}

bool SameNoCase(const std::wstring& a, const CString& b) {
    return CString(a).CompareNoCase(b) == 0;
}

// Holds the file as a list of lines, comments and blank lines included, so that a write gives back
// untouched what it did not change. Queries scan the list anew and work with line indexes, which
// hold until the next insertion or removal.
class ProfileLines {
public:
    // False when the file cannot be read (a missing file reads as empty).
    bool Load(const std::filesystem::path& file) {
        TextFile text;
        if (!text.Open(file, TextFile::Mode::Read))
            return false;
        std::wstring line;
        while (text.ReadLine(line))
            m_lines.push_back(line);
        return true;
    }

    bool Save(const std::filesystem::path& file) const {
        // The text goes to a file beside the target, "lut.ini.new" for "lut.ini", which then takes
        // the target's name. A write that fails half way thus leaves the old file as it was.
        std::filesystem::path temporary = file;
        temporary += L".new";
        TextFile text;
        if (!text.Open(temporary, TextFile::Mode::Write))
            return false;
        for (const std::wstring& line : m_lines)
            if (!text.Write(line + L"\n"))
                return false;
        // The result of Close counts as well: the rename must not put a file in place whose text
        // was not fully written.
        if (!text.Close())
            return false;
        std::error_code error;
        std::filesystem::rename(temporary, file, error);
        return !error;
    }

    // The line of the section's header, or the line count when there is no such section.
    size_t FindSection(const CString& section) const {
        // The first header that matches wins; a later section of the same name is not looked at.
        for (size_t i = 0; i < m_lines.size(); ++i)
            if (const auto name = ProfileSectionName(m_lines[i]); name && SameNoCase(*name, section))
                return i;
        return m_lines.size();
    }

    // The line after the last one of the section that begins at the header line.
    size_t SectionEnd(size_t header) const {
        size_t i = header + 1;
        // Just a header line ends a section, so blank lines and comments before the next header
        // still belong to this one.
        while (i < m_lines.size() && !ProfileSectionName(m_lines[i]))
            ++i;
        return i;
    }

    // The key's line inside the section, or nothing.
    std::optional<size_t> FindKey(const CString& section, const CString& key) const {
        const size_t header = FindSection(section);
        if (header == m_lines.size())
            return std::nullopt;
        // Of several entries with the same key the first is used, for reading, changing and
        // removing alike.
        for (size_t i = header + 1; i < SectionEnd(header); ++i)
            if (const auto name = ProfileKeyName(m_lines[i]); name && SameNoCase(*name, key))
                return i;
        return std::nullopt;
    }

    // The keys of the section's entries in file order, or nothing when there is no such section.
    std::vector<CString> KeyNames(const CString& section) const {
        std::vector<CString> names;
        const size_t header = FindSection(section);
        if (header == m_lines.size())
            return names;
        for (size_t i = header + 1; i < SectionEnd(header); ++i)
            if (const auto name = ProfileKeyName(m_lines[i]))
                names.emplace_back(*name);
        return names;
    }

    std::optional<std::wstring> Value(const CString& section, const CString& key) const {
        const auto line = FindKey(section, key);
        if (!line)
            return std::nullopt;
        const std::wstring& text = m_lines[*line];
        // FindKey returns only lines with an equals sign, so find succeeds here. The first one
        // splits the line: "k=a=b" has the value "a=b".
        std::wstring value = Trimmed(std::wstring_view(text).substr(text.find(L'=') + 1));
        // The length test keeps a lone quote character as it is. Blanks inside the quotes survive,
        // since trimming came before: the value in quotes " x " keeps both its blanks.
        if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }

    void SetValue(const CString& section, const CString& key, const CString& value) {
        // An existing key keeps its spelling; only its value changes.
        if (const auto line = FindKey(section, key)) {
            // The line is built anew from the trimmed key, so blanks around the key and old quotes
            // go: "  NAME = Fire" set to Ice becomes "NAME=Ice".
            m_lines[*line] = *ProfileKeyName(m_lines[*line]) + L"=" + value.Str();
            return;
        }
        const std::wstring entry = key.Str() + L"=" + value.Str();
        size_t header = FindSection(section);
        if (header == m_lines.size()) {
            m_lines.push_back(L"[" + section.Str() + L"]");
            header = m_lines.size() - 1;
        }
        // With the lines [A], x=1, a blank and [B], end starts at 3 and steps back to 2, so the
        // entry goes in before the blank. The bound header + 1 keeps it behind the header when the
        // section has nothing but blank lines.
        size_t end = SectionEnd(header);
        // A key goes behind the section's last entry, before the blank lines that separate sections.
        while (end > header + 1 && Trimmed(m_lines[end - 1]).empty())
            --end;
        m_lines.insert(m_lines.begin() + std::ptrdiff_t(end), entry);
    }

    void RemoveKey(const CString& section, const CString& key) {
        // One entry goes at a time; a later duplicate stays and is the one found from then on.
        if (const auto line = FindKey(section, key))
            m_lines.erase(m_lines.begin() + std::ptrdiff_t(*line));
    }

    // Takes out the header and everything up to the next header, comments and blank lines
    // included. An unknown section changes nothing.
    void RemoveSection(const CString& section) {
        const size_t header = FindSection(section);
        if (header < m_lines.size())
            m_lines.erase(m_lines.begin() + std::ptrdiff_t(header),
                          m_lines.begin() + std::ptrdiff_t(SectionEnd(header)));
    }

private:
    std::vector<std::wstring> m_lines;
};

std::optional<std::wstring> ReadValue(const CString& section, const CString& key,
                                      const std::filesystem::path& file) {
    ProfileLines lines;
    if (!lines.Load(file))
        return std::nullopt;
    return lines.Value(section, key);
}

} // namespace

std::optional<std::wstring> ProfileSectionName(std::wstring_view line) {
    const std::wstring text = Trimmed(line);
    if (text.empty() || text.front() != L'[')
        return std::nullopt;
    // Text behind the bracket is ignored, and a missing bracket takes the rest of the line: "[
    // Stage ]  ; x" gives "Stage" and "[Open" gives "Open".
    const size_t close = text.find(L']');
    return Trimmed(
        std::wstring_view(text).substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
}

std::optional<std::wstring> ProfileKeyName(std::wstring_view line) {
    const size_t equals = line.find(L'=');
    if (equals == std::wstring::npos)
        return std::nullopt;
    return Trimmed(line.substr(0, equals));
}

std::vector<CString> GetPrivateProfileKeyNames(const CString& section, const std::filesystem::path& file) {
    ProfileLines lines;
    if (!lines.Load(file))
        return {};
    return lines.KeyNames(section);
}

DWORD GetPrivateProfileString(const CString& section, const CString& key, const CString& defaultValue,
                              CString& buffer, DWORD size, const std::filesystem::path& file) {
    buffer.Empty();
    if (size == 0)
        return 0;
    // The default stands in for a missing entry only; a key with nothing behind its equals sign
    // gives an empty text.
    const std::wstring value = ReadValue(section, key, file).value_or(defaultValue.Str());
    // One place of size is kept for a terminator, as in the Windows function: "Fire" with size 3
    // is stored as "Fi", and 2 is returned.
    buffer = CString(value.substr(0, size - 1));
    return DWORD(buffer.GetLength());
}

int32_t GetPrivateProfileInt(const CString& section, const CString& key, int32_t defaultValue,
                             const std::filesystem::path& file) {
    const auto value = ReadValue(section, key, file);
    if (!value)
        return defaultValue;
    size_t i = 0;
    const bool negative = !value->empty() && value->front() == L'-';
    if (!value->empty() && (value->front() == L'-' || value->front() == L'+'))
        ++i;
    // The sum is unsigned so that too many digits wrap round instead of overflowing a signed
    // number, which would be undefined. "-12x" stops at the x with 12, and 0 - 12 wraps to the
    // bits of -12; "4294967297" gives 1.
    uint32_t number = 0;
    for (; i < value->size() && (*value)[i] >= L'0' && (*value)[i] <= L'9'; ++i)
        number = number * 10 + uint32_t((*value)[i] - L'0');
    return negative ? int32_t(0u - number) : int32_t(number);
}

BOOL WritePrivateProfileString(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                               const std::filesystem::path& file) {
    if (!section)
        return FALSE;
    ProfileLines lines;
    std::error_code error;
    // A missing file starts as an empty list and is created by Save. One that exists but cannot be
    // read ends the call here, or Save would replace its contents with the new entry alone.
    if (std::filesystem::exists(file, error) && !lines.Load(file))
        return FALSE;
    // The key is tested before the value, so a null key removes the section whatever the value is.
    if (!key)
        lines.RemoveSection(section);
    else if (!value)
        lines.RemoveKey(section, key);
    else
        lines.SetValue(section, key, value);
    return lines.Save(file) ? TRUE : FALSE;
}

} // namespace platform
