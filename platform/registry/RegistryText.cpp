/*
 * Turns the key tree of a root into the text of its file and back. Formatting walks the tree depth
 * first and appends UTF-8 lines to one string, using the readable forms of a value only where its
 * bytes can be rebuilt from them and hex otherwise. Parsing cuts the text into lines and lets each
 * key line choose the key that the value lines after it are added to. Parsing reports no errors:
 * an unreadable value line is lost alone, an unreadable key line together with the values below
 * it. Repeated names are accepted while reading and merged once at the end.
 */
#include "platform/registry/RegistryText.h"

#include "platform/Utf.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace platform::registry {
namespace {

constexpr std::string_view kHeader = "VARNOK REGISTRY 1";
constexpr wchar_t kHexDigits[] = L"0123456789abcdef";

// Digits come out lowest first, so each goes in at the front. The loop runs at least once, which
// makes zero "0" and not an empty text; with eight digits asked for, 0x22b9 becomes "000022b9".
std::wstring Hex(uint32_t number, size_t minimumDigits) {
    std::wstring digits;
    do {
        digits.insert(digits.begin(), kHexDigits[number & 0xF]);
        number >>= 4;
    } while (number != 0 || digits.size() < minimumDigits);
    return digits;
}

// Takes both cases although Hex writes lower case only.
std::optional<uint32_t> HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return uint32_t(c - L'0');
    if (c >= L'a' && c <= L'f')
        return uint32_t(c - L'a' + 10);
    if (c >= L'A' && c <= L'F')
        return uint32_t(c - L'A' + 10);
    return std::nullopt;
}

// Escapes whatever would end the quoted text or the line, so that a value always stays on one
// line; LineParser::Escaped is the inverse, and the two must change together.
std::wstring Quoted(std::wstring_view text) {
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        switch (c) {
        case L'\\':
            out += L"\\\\";
            break;
        case L'"':
            out += L"\\\"";
            break;
        case L'\n':
            out += L"\\n";
            break;
        case L'\r':
            out += L"\\r";
            break;
        case L'\t':
            out += L"\\t";
            break;
        default:
            // Two digits are enough for these codes, and Escaped reads exactly two, so a following
            // "a" is not taken as a third digit.
            if (c < 0x20 || c == 0x7F)
                out += L"\\x" + Hex(uint32_t(c), 2);
            else
                out += c;
        }
    }
    return out + L'"';
}

// The text of a REG_SZ value whose bytes are exactly its UTF-16LE and one terminating zero.
std::optional<std::wstring> ExactText(const std::vector<BYTE>& data) {
    std::u16string units = Utf16Units(data);
    // The first zero must be the last unit. 41 00 00 00 passes as "A"; without the terminator,
    // with a second zero or with an odd byte the value is written as hex, since the quoted form
    // could not give those bytes back.
    if (data.size() % 2 != 0 || units.empty() || units.find(u'\0') != units.size() - 1)
        return std::nullopt;
    units.pop_back();
    std::wstring text = Utf16ToWide(units);
    // Units that change on the way to wide text and back would be altered by a save, so they go
    // out as hex too.
    if (WideToUtf16(text) != units)
        return std::nullopt;
    return text;
}

// The type alone does not choose the form: a REG_DWORD of two bytes 01 02 becomes "hex(4):01,02",
// because "dword:" stands for exactly four bytes.
std::wstring FormatData(const RegistryValue& value) {
    if (value.type == REG_DWORD && value.data.size() == 4)
        return L"dword:" + Hex(DwordFromBytes(value.data), 8);
    if (value.type == REG_SZ)
        if (const auto text = ExactText(value.data))
            return Quoted(*text);
    std::wstring out = value.type == REG_BINARY ? L"hex:" : L"hex(" + Hex(value.type, 1) + L"):";
    for (size_t i = 0; i < value.data.size(); ++i) {
        if (i > 0)
            out += L',';
        out += kHexDigits[value.data[i] >> 4];
        out += kHexDigits[value.data[i] & 0xF];
    }
    return out;
}

// path is one buffer shared by the whole walk: each subkey is appended to it and cut off again
// before the next one.
void FormatKey(const KeyNode& key, std::wstring& path, std::string& out) {
    // A key without values still gets its line, or it would be gone after the next load. Only an
    // empty root is left out; a root with values is written as "[]", which reads back as a path of
    // no names.
    if (!path.empty() || !key.values.empty()) {
        out += "\n[" + WideToUtf8(path) + "]\n";
        for (const auto& [name, value] : key.values)
            out += WideToUtf8((name.empty() ? L"@" : Quoted(name)) + L"=" + FormatData(value)) + "\n";
    }
    const size_t length = path.size();
    for (const auto& subkey : key.subkeys) {
        path += (length > 0 ? L"\\" : L"") + subkey.name;
        FormatKey(subkey, path, out);
        path.resize(length);
    }
}

// Reads one line from the front. A failed step may have taken part of the line, so the alternatives
// of a place in the line are told apart by their first characters.
class LineParser {
public:
    explicit LineParser(std::wstring_view line) : m_rest(line) {}

    bool AtEnd() const { return m_rest.empty(); }
    bool StartsWith(std::wstring_view prefix) const { return m_rest.starts_with(prefix); }

    bool Take(std::wstring_view prefix) {
        if (!m_rest.starts_with(prefix))
            return false;
        m_rest.remove_prefix(prefix.size());
        return true;
    }

    // A hexadecimal number of minimumDigits to maximumDigits digits.
    std::optional<uint32_t> Number(size_t minimumDigits, size_t maximumDigits) {
        // Eight digits fill the 32 bits, so callers must not allow more. On too few digits nothing
        // is taken from the line.
        uint32_t number = 0;
        size_t count = 0;
        for (; count < maximumDigits && count < m_rest.size(); ++count) {
            const auto digit = HexDigit(m_rest[count]);
            if (!digit)
                break;
            number = number << 4 | *digit;
        }
        if (count < minimumDigits)
            return std::nullopt;
        m_rest.remove_prefix(count);
        return number;
    }

    std::optional<std::wstring> QuotedText(size_t maximumLength) {
        if (!Take(L"\""))
            return std::nullopt;
        std::wstring text;
        // The closing quote is looked for before the length is checked, so a text of exactly
        // maximumLength characters is accepted. The length counts characters after unescaping.
        while (!Take(L"\"")) {
            if (m_rest.empty() || text.size() >= maximumLength)
                return std::nullopt;
            const wchar_t c = m_rest.front();
            m_rest.remove_prefix(1);
            if (c != L'\\') {
                text += c;
                continue;
            }
            const auto escaped = Escaped();
            if (!escaped)
                return std::nullopt;
            text += *escaped;
        }
        return text;
    }

    // Reads to the end of the line; no bytes at all is a valid empty value. "01,02" gives two
    // bytes, while "01," fails because a pair of digits must follow the comma.
    std::optional<std::vector<BYTE>> Bytes() {
        std::vector<BYTE> bytes;
        while (!AtEnd()) {
            if (!bytes.empty() && !Take(L","))
                return std::nullopt;
            const auto byte = Number(2, 2);
            if (!byte || bytes.size() >= kMaxValueSize)
                return std::nullopt;
            bytes.push_back(BYTE(*byte));
        }
        return bytes;
    }

private:
    std::optional<wchar_t> Escaped() {
        if (Take(L"x")) {
            const auto code = Number(2, 2);
            return code ? std::optional<wchar_t>(wchar_t(*code)) : std::nullopt;
        }
        // The two strings run in parallel: "n" at index 2 means the line feed at index 2 of the
        // other.
        static constexpr std::wstring_view kPlain = L"\\\"ntr";
        static constexpr std::wstring_view kMeaning = L"\\\"\n\t\r";
        const size_t index = m_rest.empty() ? kPlain.npos : kPlain.find(m_rest.front());
        if (index == kPlain.npos)
            return std::nullopt;
        m_rest.remove_prefix(1);
        return kMeaning[index];
    }

    std::wstring_view m_rest;
};

// "hex:" of REG_BINARY or "hex(<type>):" of any type.
std::optional<uint32_t> HexType(LineParser& line) {
    if (line.Take(L"hex:"))
        return REG_BINARY;
    if (!line.Take(L"hex("))
        return std::nullopt;
    const auto type = line.Number(1, 8);
    return type && line.Take(L"):") ? type : std::nullopt;
}

std::optional<RegistryValue> ParseData(LineParser& line) {
    if (line.Take(L"dword:")) {
        const auto number = line.Number(8, 8);
        if (!number)
            return std::nullopt;
        return RegistryValue{REG_DWORD, DwordBytes(*number)};
    }
    if (line.StartsWith(L"\"")) {
        const auto text = line.QuotedText(kMaxValueSize / 2);
        if (!text)
            return std::nullopt;
        auto bytes = Utf16Bytes(WideToUtf16(*text) + u'\0');
        // The limit on characters is not enough: 524288 of them pass it, but with the terminator
        // they take at least 1048578 bytes, two more than kMaxValueSize. Characters that need two
        // units add further bytes.
        if (bytes.size() > kMaxValueSize)
            return std::nullopt;
        return RegistryValue{REG_SZ, std::move(bytes)};
    }
    const auto type = HexType(line);
    if (!type)
        return std::nullopt;
    auto bytes = line.Bytes();
    if (!bytes)
        return std::nullopt;
    return RegistryValue{*type, std::move(*bytes)};
}

// Adds the value only when the whole line was understood, so trailing characters drop it. It does
// not look for an earlier value of the same name; ParseRegistry merges those at the end.
void ParseValue(std::wstring_view text, KeyNode& key) {
    LineParser line(text);
    std::optional<std::wstring> name;
    if (line.Take(L"@"))
        name.emplace();
    else
        name = line.QuotedText(kMaxValueNameLength);
    if (!name || !line.Take(L"="))
        return;
    if (auto value = ParseData(line); value && line.AtEnd())
        key.values.push_back({std::move(*name), std::move(*value)});
}

// The key of a "[path]" line, made in the tree; nullptr when the line is damaged.
KeyNode* ParseKey(std::wstring_view line, KeyNode& root) {
    if (line.size() < 2 || !line.ends_with(L']'))
        return nullptr;
    // Only the outer brackets are removed, so a name may itself contain "]".
    const auto names = SplitKeyPath(line.substr(1, line.size() - 2));
    if (!IsValidKeyPath(names))
        return nullptr;
    bool created = false;
    // A path that appears twice leads to the same key, where the values of both places collect.
    return &root.Make(names, created);
}

// Decodes a line of strict UTF-8; a damaged byte makes the whole line unreadable.
std::optional<std::wstring> DecodeLine(std::string_view line) {
    std::wstring text = Utf8ToWide(line);
    // A damaged sequence shows because the decoded text no longer encodes to the same bytes.
    if (WideToUtf8(text) != line)
        return std::nullopt;
    return text;
}

} // namespace

std::string FormatRegistry(const KeyNode& root) {
    std::string out(kHeader);
    out += "\n";
    std::wstring path;
    FormatKey(root, path, out);
    return out;
}

KeyNode ParseRegistry(std::string_view text) {
    KeyNode root;
    // Values belong to the key of the last key line; a damaged key line drops them with it. The
    // pointer stays valid because the tree changes only at the next key line, which replaces it.
    KeyNode* key = nullptr;
    bool first = true;
    while (!text.empty()) {
        // The last line may lack its line feed; both bounds then stop at the end of the text.
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view raw = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (raw.ends_with('\r'))
            raw.remove_suffix(1);
        // The flag is cleared by the first line whatever it holds, so a missing header is no error
        // and that line is read like the others.
        if (std::exchange(first, false) && raw == kHeader)
            continue;
        const auto line = DecodeLine(raw);
        // The test is made on the raw bytes, so that a key line that fails to decode still resets
        // key. Otherwise its values would land in the key before it.
        if (raw.starts_with('['))
            key = line ? ParseKey(*line, root) : nullptr;
        else if (key != nullptr && line)
            ParseValue(*line, *key);
    }
    // Finding each value's name among those before it would take quadratic time on large keys.
    root.MergeRepeatedValues();
    return root;
}

} // namespace platform::registry
