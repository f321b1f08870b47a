#pragma once
// Conversions between the encodings the system meets: wide strings (32-bit wchar_t), UTF-16 of the
// stored files and the wire, UTF-8 as the ANSI code page, and Latin-1 for instruments.
// Invalid input never fails: it becomes U+FFFD.

#include <string>
#include <string_view>

namespace platform {

std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
std::wstring Utf16ToWide(std::u16string_view text);
std::u16string WideToUtf16(std::wstring_view text);
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Characters above U+00FF become '?'.
std::string WideToLatin1(std::wstring_view text);
std::wstring Latin1ToWide(std::string_view text);

} // namespace platform
