/*
 * Walks a scanf-style format and a text side by side and stores the numbers it finds through the
 * typed pointers in args. ScanWide interprets the format, while CReplyCursor holds an ASCII copy
 * of the text and the position reached, which moves past whatever was matched or read. With the
 * text "12, 0x1F" and the format "%d, %x" it stores 12 and 31 and returns 2.
 */
#include "platform/classlib/Scan.h"

#include <cctype>
#include <charconv>
#include <cwctype>
#include <string>

namespace platform {
namespace {

bool IsBlank(wchar_t character) {
    return std::iswspace(wint_t(character)) != 0;
}

class CReplyCursor {
public:
    explicit CReplyCursor(std::wstring_view text) {
        // Numbers are ASCII; anything else can only end one.
        m_text.reserve(text.size());
        for (const wchar_t character : text)
            m_text += character < 0x80 ? char(character) : '\x7f';
    }

    void SkipBlanks() {
        while (m_at < m_text.size() && IsBlank(wchar_t(m_text[m_at])))
            ++m_at;
    }

    bool Match(wchar_t character) {
        if (m_at >= m_text.size() || wchar_t(m_text[m_at]) != character)
            return false;
        ++m_at;
        return true;
    }

    bool ReadDecimal(int32_t& value) {
        SkipBlanks();
        // from_chars accepts a leading minus but no plus, so a plus is consumed here.
        Match(L'+');
        return Parse(value, 10);
    }

    bool ReadHex(int32_t& value) {
        SkipBlanks();
        const bool negative = Match(L'-');
        if (!negative)
            Match(L'+');
        const bool prefixed = m_text.compare(m_at, 2, "0x") == 0 || m_text.compare(m_at, 2, "0X") == 0;
        // The prefix is skipped only before a hexadecimal digit; in "0xg" the 0 is read as the
        // number and the cursor stops at the x.
        if (prefixed && m_at + 2 < m_text.size() &&
            std::isxdigit(static_cast<unsigned char>(m_text[m_at + 2])))
            m_at += 2;
        uint32_t magnitude = 0;
        if (!Parse(magnitude, 16))
            return false;
        // Reading the magnitude unsigned lets all 32 bits through: "FFFFFFFF" gives -1, and "-10"
        // gives 0u - 16, which is -16.
        value = int32_t(negative ? 0u - magnitude : magnitude);
        return true;
    }

    bool ReadDouble(double& value) {
        SkipBlanks();
        Match(L'+');
        const char* begin = m_text.data() + m_at;
        const auto [next, error] = std::from_chars(begin, m_text.data() + m_text.size(), value);
        if (error != std::errc())
            return false;
        m_at += size_t(next - begin);
        return true;
    }

private:
    template <class T> bool Parse(T& value, int base) {
        const char* begin = m_text.data() + m_at;
        const auto [next, error] = std::from_chars(begin, m_text.data() + m_text.size(), value, base);
        // Missing digits and a number out of range for T both end here, with the position and the
        // value unchanged.
        if (error != std::errc())
            return false;
        m_at += size_t(next - begin);
        return true;
    }

    std::string m_text;
    size_t m_at = 0;
};

} // namespace

int ScanWide(std::wstring_view text, std::wstring_view format, std::span<const ScanArg> args) {
    CReplyCursor cursor(text);
    int stored = 0;
    size_t next = 0;
    for (size_t at = 0; at < format.size(); ++at) {
        const wchar_t character = format[at];
        if (IsBlank(character)) {
            cursor.SkipBlanks();
            continue;
        }
        // A lone percent sign at the end of the format is matched as an ordinary character.
        if (character != L'%' || at + 1 >= format.size()) {
            if (!cursor.Match(character))
                return stored;
            continue;
        }
        ++at;
        if (format[at] == L'%') {
            cursor.SkipBlanks();
            if (!cursor.Match(L'%'))
                return stored;
            continue;
        }
        // The length mark has no effect, since the kind of the argument decides what is stored.
        while (at < format.size() && format[at] == L'l')
            ++at;
        if (at >= format.size() || next >= args.size())
            return stored;
        const ScanArg& arg = args[next++];
        bool read = false;
        // The conversion letter must suit the argument's kind: "%d" with a double pointer reads
        // nothing and ends the scan.
        if (arg.GetKind() == ScanArg::Kind::Double) {
            double value = 0;
            read =
                (format[at] == L'f' || format[at] == L'g' || format[at] == L'e') && cursor.ReadDouble(value);
            if (read)
                arg.Store(value);
        } else {
            int32_t value = 0;
            read = format[at] == L'x' || format[at] == L'X' ? cursor.ReadHex(value)
                   : format[at] == L'd'                     ? cursor.ReadDecimal(value)
                                                            : false;
            if (read)
                arg.Store(value);
        }
        if (!read)
            return stored;
        ++stored;
    }
    return stored;
}

} // namespace platform
