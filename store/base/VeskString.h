#pragma once
// The text type of every interface of the store: UTF-16 code units, compared and searched unit by unit,
// with conversions to UTF-8 (the ANSI code page) and to wide strings.

#include "store/base/VessamoExport.h"

#include <string>
#include <string_view>

namespace KetraVessamo {

class VESSAMO_BASE_API CVeskString {
public:
    static constexpr int NPos = -1;

    CVeskString() = default;
    // A null text gives an empty string.
    CVeskString(const char16_t* text);
    CVeskString(const char16_t* text, int count);
    explicit CVeskString(std::u16string_view text);
    CVeskString(const CVeskString&) = default;
    CVeskString(CVeskString&&) noexcept = default;
    virtual ~CVeskString() = default;

    static CVeskString FromUtf8(std::string_view text);
    static CVeskString FromWide(std::wstring_view text);
    std::string ToUtf8() const;
    std::wstring ToWide() const;
    std::u16string_view View() const { return m_text; }

    CVeskString& operator=(const CVeskString&) = default;
    CVeskString& operator=(CVeskString&&) noexcept = default;
    CVeskString& operator=(const char16_t* text);
    CVeskString& operator+=(const CVeskString& other);
    CVeskString& operator+=(const char16_t* text);
    CVeskString operator+(const CVeskString& other) const;
    CVeskString operator+(const char16_t* text) const;

    bool operator==(const CVeskString& other) const { return m_text == other.m_text; }
    bool operator!=(const CVeskString& other) const { return m_text != other.m_text; }
    // A null text equals nothing, not even an empty string.
    bool operator==(const char16_t* text) const;
    bool operator!=(const char16_t* text) const { return !(*this == text); }
    bool operator<(const CVeskString& other) const { return m_text < other.m_text; }

    int Length() const { return int(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    const char16_t* GetStr() const { return m_text.c_str(); }
    void Clear() { m_text.clear(); }

    // Replaces the contents by count units of the text; a null text or a count below 1 empties it.
    void Set(const char16_t* text, int count);
    // Converts an 8-bit text of the ANSI code page (UTF-8).
    void SetFromChar(const char* text);

    int Find(char16_t unit, int start = 0) const;
    int Find(const CVeskString& text, int start = 0) const;
    int ReverseFind(char16_t unit) const;

    // Counts below 0 count as 0; counts and starts are cut at the end of the string.
    CVeskString Left(int count) const;
    CVeskString Right(int count) const;
    CVeskString Mid(int start, int count) const;

private:
    static int Position(std::u16string::size_type found);

    std::u16string m_text;
};

} // namespace KetraVessamo
