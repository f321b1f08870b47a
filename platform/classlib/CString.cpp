#include "platform/classlib/CString.h"

#include "platform/Utf.h"

#include <algorithm>
#include <cwctype>

namespace {

int Clamp(int value, int low, int high) {
    return std::max(low, std::min(value, high));
}

bool Contains(const wchar_t* characters, wchar_t c) {
    return characters && c && std::wcschr(characters, c);
}

} // namespace

CString::CString(const wchar_t* text, int count) {
    if (text && count > 0)
        m_text.assign(text, size_t(count));
}

CString::CString(wchar_t character, int repeat) : m_text(size_t(std::max(repeat, 0)), character) {}

CString::CString(const char* text) : m_text(platform::Utf8ToWide(text ? text : "")) {}

CString::CString(const std::string& text) : m_text(platform::Utf8ToWide(text)) {}

CString CString::FromUtf8(std::string_view text) {
    return CString(platform::Utf8ToWide(text));
}

CString CString::FromUtf16(std::u16string_view text) {
    return CString(platform::Utf16ToWide(text));
}

std::string CString::ToUtf8() const {
    return platform::WideToUtf8(m_text);
}

std::u16string CString::ToUtf16() const {
    return platform::WideToUtf16(m_text);
}

CString& CString::operator+=(const CString& other) {
    m_text += other.m_text;
    return *this;
}

CString& CString::operator+=(const wchar_t* text) {
    if (text)
        m_text += text;
    return *this;
}

CString& CString::operator+=(wchar_t character) {
    m_text += character;
    return *this;
}

int CString::Compare(const wchar_t* text) const {
    const int result = m_text.compare(text ? text : L"");
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

int CString::CompareNoCase(const wchar_t* text) const {
    const std::wstring_view other(text ? text : L"");
    for (size_t i = 0; i < m_text.size() && i < other.size(); ++i) {
        const wint_t a = std::towlower(wint_t(m_text[i]));
        const wint_t b = std::towlower(wint_t(other[i]));
        if (a != b)
            return a < b ? -1 : 1;
    }
    return m_text.size() == other.size() ? 0 : (m_text.size() < other.size() ? -1 : 1);
}

CString CString::Left(int count) const {
    return CString(m_text.substr(0, size_t(Clamp(count, 0, GetLength()))));
}

CString CString::Right(int count) const {
    const int n = Clamp(count, 0, GetLength());
    return CString(m_text.substr(size_t(GetLength() - n)));
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    first = Clamp(first, 0, GetLength());
    count = Clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(size_t(first), size_t(count)));
}

CString CString::SpanIncluding(const wchar_t* characters) const {
    size_t n = 0;
    while (n < m_text.size() && Contains(characters, m_text[n]))
        ++n;
    return CString(m_text.substr(0, n));
}

CString CString::SpanExcluding(const wchar_t* characters) const {
    size_t n = 0;
    while (n < m_text.size() && !Contains(characters, m_text[n]))
        ++n;
    return CString(m_text.substr(0, n));
}

int CString::Find(wchar_t character, int start) const {
    if (start < 0 || start > GetLength())
        return -1;
    const size_t found = m_text.find(character, size_t(start));
    return found == std::wstring::npos ? -1 : int(found);
}

int CString::Find(const wchar_t* text, int start) const {
    if (!text || start < 0 || start > GetLength())
        return -1;
    const size_t found = m_text.find(text, size_t(start));
    return found == std::wstring::npos ? -1 : int(found);
}

int CString::ReverseFind(wchar_t character) const {
    const size_t found = m_text.rfind(character);
    return found == std::wstring::npos ? -1 : int(found);
}

int CString::FindOneOf(const wchar_t* characters) const {
    if (!characters)
        return -1;
    const size_t found = m_text.find_first_of(characters);
    return found == std::wstring::npos ? -1 : int(found);
}

int CString::Replace(const wchar_t* old, const wchar_t* replacement) {
    const std::wstring_view from(old ? old : L"");
    const std::wstring_view to(replacement ? replacement : L"");
    if (from.empty())
        return 0;
    int count = 0;
    for (size_t pos = m_text.find(from); pos != std::wstring::npos;
         pos = m_text.find(from, pos + to.size())) {
        m_text.replace(pos, from.size(), to);
        ++count;
    }
    return count;
}

int CString::Replace(wchar_t old, wchar_t replacement) {
    int count = 0;
    for (wchar_t& c : m_text)
        if (c == old) {
            c = replacement;
            ++count;
        }
    return count;
}

int CString::Remove(wchar_t character) {
    const size_t before = m_text.size();
    std::erase(m_text, character);
    return int(before - m_text.size());
}

int CString::Insert(int index, const wchar_t* text) {
    if (text)
        m_text.insert(size_t(Clamp(index, 0, GetLength())), text);
    return GetLength();
}

int CString::Delete(int index, int count) {
    index = Clamp(index, 0, GetLength());
    count = Clamp(count, 0, GetLength() - index);
    m_text.erase(size_t(index), size_t(count));
    return GetLength();
}

CString& CString::Trim() {
    return TrimRight().TrimLeft();
}

CString& CString::TrimLeft() {
    size_t n = 0;
    while (n < m_text.size() && std::iswspace(wint_t(m_text[n])))
        ++n;
    m_text.erase(0, n);
    return *this;
}

CString& CString::TrimRight() {
    while (!m_text.empty() && std::iswspace(wint_t(m_text.back())))
        m_text.pop_back();
    return *this;
}

CString& CString::Trim(const wchar_t* characters) {
    return TrimRight(characters).TrimLeft(characters);
}

CString& CString::TrimLeft(const wchar_t* characters) {
    size_t n = 0;
    while (n < m_text.size() && Contains(characters, m_text[n]))
        ++n;
    m_text.erase(0, n);
    return *this;
}

CString& CString::TrimRight(const wchar_t* characters) {
    while (!m_text.empty() && Contains(characters, m_text.back()))
        m_text.pop_back();
    return *this;
}

CString& CString::MakeUpper() {
    for (wchar_t& c : m_text)
        c = wchar_t(std::towupper(wint_t(c)));
    return *this;
}

CString& CString::MakeLower() {
    for (wchar_t& c : m_text)
        c = wchar_t(std::towlower(wint_t(c)));
    return *this;
}
