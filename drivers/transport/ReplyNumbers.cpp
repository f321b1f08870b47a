#include "drivers/transport/ReplyNumbers.h"

#include <charconv>
#include <cwctype>
#include <string>

namespace {

class CNumberCursor {
public:
    explicit CNumberCursor(const CString& text) {
        for (const wchar_t character : text.Str())
            m_text += character < 0x80 ? char(character) : '?';
        m_at = m_text.data();
    }

    template <class T> bool Next(T& value) {
        const char* end = m_text.data() + m_text.size();
        while (m_at < end && std::iswspace(wint_t(*m_at)))
            ++m_at;
        if (m_at < end && *m_at == '+')
            ++m_at;
        const auto [next, error] = std::from_chars(m_at, end, value);
        if (error != std::errc())
            return false;
        m_at = next;
        return true;
    }

private:
    std::string m_text;
    const char* m_at;
};

template <class T> bool ScanAll(const CString& text, std::span<T> values) {
    CNumberCursor cursor(text);
    for (T& value : values)
        if (!cursor.Next(value))
            return false;
    return true;
}

} // namespace

bool ScanLongs(const CString& text, std::span<LONG> values) {
    return ScanAll(text, values);
}

bool ScanDoubles(const CString& text, std::span<double> values) {
    return ScanAll(text, values);
}

bool ScanLongAndDouble(const CString& text, std::pair<LONG, double>& value) {
    CNumberCursor cursor(text);
    return cursor.Next(value.first) && cursor.Next(value.second);
}
