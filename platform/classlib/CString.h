#pragma once
// The class library's string as the ported code uses it: wide characters, positions and lengths in
// characters, MFC's clamping of out-of-range positions, printf-style Format with the rules of
// platform/classlib/Format.h. Conversions to and from UTF-8 and UTF-16 for files and wires.

#include "platform/classlib/Format.h"

#include <functional>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const wchar_t* text) : m_text(text ? text : L"") {}
    CString(std::wstring text) : m_text(std::move(text)) {}
    CString(std::wstring_view text) : m_text(text) {}
    CString(const wchar_t* text, int count);
    CString(wchar_t character, int repeat = 1);
    // Narrow text is taken as the ANSI code page, which is UTF-8 here.
    CString(const char* text);
    CString(const std::string& text);

    static CString FromUtf8(std::string_view text);
    static CString FromUtf16(std::u16string_view text);
    std::string ToUtf8() const;
    std::u16string ToUtf16() const;

    int GetLength() const { return int(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    wchar_t GetAt(int index) const { return m_text.at(size_t(index)); }
    void SetAt(int index, wchar_t character) { m_text.at(size_t(index)) = character; }
    wchar_t operator[](int index) const { return GetAt(index); }
    const wchar_t* GetString() const { return m_text.c_str(); }
    operator const wchar_t*() const { return m_text.c_str(); }
    const std::wstring& Str() const { return m_text; }

    CString& operator+=(const CString& other);
    CString& operator+=(const wchar_t* text);
    CString& operator+=(wchar_t character);
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
    friend CString operator+(const CString& a, const wchar_t* b) { return a + CString(b); }
    friend CString operator+(const wchar_t* a, const CString& b) { return CString(a) + b; }
    friend CString operator+(const CString& a, wchar_t b) { return CString(a.m_text + b); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const wchar_t* b) { return b && a.m_text == b; }
    friend auto operator<=>(const CString& a, const CString& b) { return a.m_text <=> b.m_text; }
    int Compare(const wchar_t* text) const;
    int CompareNoCase(const wchar_t* text) const;

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const wchar_t* characters) const;
    CString SpanExcluding(const wchar_t* characters) const;

    // Positions are -1 when nothing is found.
    int Find(wchar_t character, int start = 0) const;
    int Find(const wchar_t* text, int start = 0) const;
    int ReverseFind(wchar_t character) const;
    int FindOneOf(const wchar_t* characters) const;

    // Return the number of replacements or removals.
    int Replace(const wchar_t* old, const wchar_t* replacement);
    int Replace(wchar_t old, wchar_t replacement);
    int Remove(wchar_t character);
    int Insert(int index, const wchar_t* text);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(const wchar_t* characters);
    CString& TrimLeft(const wchar_t* characters);
    CString& TrimRight(const wchar_t* characters);
    CString& MakeUpper();
    CString& MakeLower();

    template <typename... Args> void Format(const wchar_t* format, const Args&... args) {
        m_text = platform::Format(std::wstring_view(format ? format : L""), args...);
    }
    template <typename... Args> void AppendFormat(const wchar_t* format, const Args&... args) {
        m_text += platform::Format(std::wstring_view(format ? format : L""), args...);
    }

private:
    std::wstring m_text;
};

template <> struct std::hash<CString> {
    size_t operator()(const CString& text) const { return std::hash<std::wstring>()(text.Str()); }
};
