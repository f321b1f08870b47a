/*
 * Parses one line of a macro into a chain of member names and its arguments, without looking up
 * what the names mean. ParseMacroStatement drives a Scanner that moves left to right over the line
 * and skips blanks before each token. The forms are a chain alone, a chain with arguments
 * separated by commas, or a chain with "=" and one value. Errors are thrown as
 * std::invalid_argument.
 */
#include "platform/macro/MacroStatement.h"

#include "platform/Utf.h"

#include <charconv>
#include <cwctype>
#include <stdexcept>

namespace platform::macro {

namespace {

// Character classes of the C locale: the language's words and numbers are ASCII.
bool IsNameStart(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_';
}
bool IsNameChar(wchar_t c) {
    return IsNameStart(c) || (c >= L'0' && c <= L'9');
}
bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}
bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

[[noreturn]] void Reject(const std::string& reason) {
    throw std::invalid_argument(reason);
}

// Reads tokens from a view, so the line must outlive the scanner. m_pos never passes the end of
// the text, and the methods test for the end before they read a character that may not be there.
class Scanner {
public:
    explicit Scanner(std::wstring_view text) : m_text(text) {}

    void SkipBlanks() {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
            ++m_pos;
    }
    // An apostrophe begins a comment and counts as the end. One inside quotes is not seen here,
    // because String has already consumed it.
    bool AtEnd() {
        SkipBlanks();
        return m_pos == m_text.size() || m_text[m_pos] == L'\'';
    }
    bool Take(wchar_t c) {
        SkipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    std::wstring Name() {
        SkipBlanks();
        if (m_pos == m_text.size() || !IsNameStart(m_text[m_pos]))
            Reject("a name is expected");
        const size_t start = m_pos;
        while (m_pos < m_text.size() && IsNameChar(m_text[m_pos]))
            ++m_pos;
        return std::wstring(m_text.substr(start, m_pos - start));
    }
    // The first character decides the kind: a quote begins a string, and a sign, dot or digit a
    // number. Anything else must be a name, which is true or false in any case of letters, or else
    // an enumeration name resolved at run time.
    MacroValue Value() {
        SkipBlanks();
        if (m_pos == m_text.size())
            Reject("a value is expected");
        const wchar_t c = m_text[m_pos];
        if (c == L'"')
            return String();
        if (c == L'-' || c == L'+' || c == L'.' || IsDigit(c))
            return Number();
        const std::wstring name = Name();
        if (FoldCase(name) == L"true")
            return true;
        if (FoldCase(name) == L"false")
            return false;
        return EnumName{name};
    }

private:
    std::wstring String() {
        std::wstring value;
        ++m_pos;
        while (m_pos < m_text.size()) {
            const wchar_t c = m_text[m_pos++];
            if (c != L'"') {
                // A doubled quote stands for one quote within the string and a single one closes
                // it, so "a""b" reads as a"b.
                value += c;
            } else if (m_pos < m_text.size() && m_text[m_pos] == L'"') {
                value += L'"';
                ++m_pos;
            } else {
                return value;
            }
        }
        Reject("a string is not closed");
    }
    // Gives an int32_t where the text fits one and a double otherwise: 12 stays an integer, while
    // 1.5 and 2147483648 become doubles. Exponents are not read: in 1e5 the number ends at 1, and
    // ParseMacroStatement refuses the rest.
    MacroValue Number() {
        const size_t start = m_pos;
        if (m_text[m_pos] == L'-' || m_text[m_pos] == L'+')
            ++m_pos;
        bool decimal = false;
        while (m_pos < m_text.size() && (IsDigit(m_text[m_pos]) || m_text[m_pos] == L'.')) {
            decimal = decimal || m_text[m_pos] == L'.';
            ++m_pos;
        }
        std::string digits = WideToUtf8(m_text.substr(start, m_pos - start));
        // from_chars accepts a minus sign but no plus.
        if (!digits.empty() && digits[0] == '+')
            digits.erase(0, 1);
        const char* first = digits.data();
        const char* last = digits.data() + digits.size();
        if (!decimal) {
            int32_t integer = 0;
            if (const auto [end, error] = std::from_chars(first, last, integer);
                error == std::errc() && end == last)
                return integer;
        }
        // from_chars reads the C locale's form whatever the user's locale is.
        double number = 0;
        const auto [end, error] = std::from_chars(first, last, number);
        // Comparing with last refuses text that is a number only at its start: 1.2.3 is read as
        // 1.2 with ".3" left over. A lone sign or dot fails with an error.
        if (error != std::errc() || end != last)
            Reject("a number is malformed");
        return number;
    }

    std::wstring_view m_text;
    size_t m_pos = 0;
};

} // namespace

// Lower-cases one character at a time, so the result has the length of the input, which SubName
// depends on. Both sides of a comparison have to be folded.
std::wstring FoldCase(std::wstring_view name) {
    std::wstring folded(name);
    for (wchar_t& c : folded)
        c = wchar_t(std::towlower(c));
    return folded;
}

std::optional<MacroStatement> ParseMacroStatement(std::wstring_view line) {
    Scanner scanner(line);
    if (scanner.AtEnd())
        return std::nullopt;
    MacroStatement statement;
    statement.members.push_back(scanner.Name());
    while (scanner.Take(L'.')) {
        if (statement.members.size() == kMaxMemberDepth)
            Reject("members are nested too deeply");
        statement.members.push_back(scanner.Name());
    }
    // Must be tested before the end: "Name =" is a put that lacks its value and is refused,
    // whereas "Name" alone is a complete call without arguments.
    statement.isPut = scanner.Take(L'=');
    if (!statement.isPut && scanner.AtEnd())
        return statement;
    // A value has to follow the "=" and each comma, so a trailing comma is an error.
    do {
        if (statement.arguments.size() == kMaxArguments)
            Reject("too many arguments");
        statement.arguments.push_back(scanner.Value());
    } while (scanner.Take(L','));
    // Catches leftovers such as a second value without a comma, as in "Move 1 2".
    if (!scanner.AtEnd())
        Reject("the statement goes on after its arguments");
    if (statement.isPut && statement.arguments.size() != 1)
        Reject("a property takes one value");
    return statement;
}

} // namespace platform::macro
