#include "store/base/VeskString.h"

#include "platform/Utf.h"

#include <algorithm>

namespace KetraVessamo {

CVeskString::CVeskString(const char16_t* text) {
    if (text)
        m_text = text;
}

CVeskString::CVeskString(const char16_t* text, int count) {
    Set(text, count);
}

CVeskString::CVeskString(std::u16string_view text) : m_text(text) {}

CVeskString CVeskString::FromUtf8(std::string_view text) {
    return CVeskString(std::u16string_view(platform::Utf8ToUtf16(text)));
}

CVeskString CVeskString::FromWide(std::wstring_view text) {
    return CVeskString(std::u16string_view(platform::WideToUtf16(text)));
}

std::string CVeskString::ToUtf8() const {
    return platform::Utf16ToUtf8(m_text);
}

std::wstring CVeskString::ToWide() const {
    return platform::Utf16ToWide(m_text);
}

CVeskString& CVeskString::operator=(const char16_t* text) {
    if (text)
        m_text = text;
    else
        m_text.clear();
    return *this;
}

CVeskString& CVeskString::operator+=(const CVeskString& other) {
    m_text += other.m_text;
    return *this;
}

CVeskString& CVeskString::operator+=(const char16_t* text) {
    if (text)
        m_text += text;
    return *this;
}

CVeskString CVeskString::operator+(const CVeskString& other) const {
    CVeskString sum(*this);
    sum += other;
    return sum;
}

CVeskString CVeskString::operator+(const char16_t* text) const {
    CVeskString sum(*this);
    sum += text;
    return sum;
}

bool CVeskString::operator==(const char16_t* text) const {
    return text && m_text == text;
}

void CVeskString::Set(const char16_t* text, int count) {
    if (!text || count < 1)
        m_text.clear();
    else
        m_text.assign(text, size_t(count));
}

void CVeskString::SetFromChar(const char* text) {
    if (text)
        m_text = platform::Utf8ToUtf16(text);
    else
        m_text.clear();
}

int CVeskString::Position(std::u16string::size_type found) {
    return found == std::u16string::npos ? NPos : int(found);
}

int CVeskString::Find(char16_t unit, int start) const {
    return Position(m_text.find(unit, size_t(std::max(start, 0))));
}

int CVeskString::Find(const CVeskString& text, int start) const {
    return Position(m_text.find(text.m_text, size_t(std::max(start, 0))));
}

int CVeskString::ReverseFind(char16_t unit) const {
    return Position(m_text.rfind(unit));
}

CVeskString CVeskString::Left(int count) const {
    return Mid(0, count);
}

CVeskString CVeskString::Right(int count) const {
    const int kept = std::clamp(count, 0, Length());
    return Mid(Length() - kept, kept);
}

CVeskString CVeskString::Mid(int start, int count) const {
    const size_t first = size_t(std::max(start, 0));
    if (first >= m_text.size())
        return {};
    return CVeskString(std::u16string_view(m_text).substr(first, size_t(std::max(count, 0))));
}

} // namespace KetraVessamo
