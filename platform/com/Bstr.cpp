/*
 * Keeps each string in one heap block made of the byte count, the units and a terminator, and
 * hands out a pointer to the first unit. Reading the length and freeing step back from that
 * pointer to the start of the block, so a pointer into the middle of a string must not be passed.
 */
#include "platform/com/Bstr.h"

#include "platform/Utf.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kPrefix = sizeof(DWORD);

BYTE* Block(BSTR text) {
    return reinterpret_cast<BYTE*>(text) - kPrefix;
}

} // namespace

BSTR SysAllocString(const OLECHAR* text) {
    if (!text)
        return nullptr;
    return SysAllocStringLen(text, UINT(std::char_traits<char16_t>::length(text)));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    // The byte count must fit its 32-bit prefix.
    if (length > (0xFFFFFFFFu - kPrefix - sizeof(OLECHAR)) / sizeof(OLECHAR))
        return nullptr;
    const DWORD bytes = DWORD(length * sizeof(OLECHAR));
    // The zeros from calloc serve as the terminator and, with a null text, as the units. "ab"
    // takes 4 + 4 + 2 = 10 bytes.
    auto* block = static_cast<BYTE*>(std::calloc(1, kPrefix + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    std::memcpy(block, &bytes, kPrefix);
    auto* units = reinterpret_cast<BSTR>(block + kPrefix);
    if (text && length > 0)
        std::memcpy(units, text, bytes);
    return units;
}

void SysFreeString(BSTR text) {
    if (text)
        std::free(Block(text));
}

UINT SysStringByteLen(BSTR text) {
    if (!text)
        return 0;
    DWORD bytes;
    std::memcpy(&bytes, Block(text), kPrefix);
    return bytes;
}

UINT SysStringLen(BSTR text) {
    return SysStringByteLen(text) / sizeof(OLECHAR);
}

namespace platform {

BSTR AllocBstr(std::wstring_view text) {
    const std::u16string units = WideToUtf16(text);
    // The length is that of the converted text, as one wchar_t may become two UTF-16 units where
    // wchar_t is 32 bits wide.
    return SysAllocStringLen(units.data(), UINT(units.size()));
}

std::u16string_view BstrView(BSTR text) {
    // The view borrows the string's memory and must not be used after SysFreeString.
    return text ? std::u16string_view(text, SysStringLen(text)) : u"";
}

std::wstring BstrToWide(BSTR text) {
    return Utf16ToWide(BstrView(text));
}

} // namespace platform
