#pragma once
// printf-style formatting with the Windows rules the ported code is written for, made type-safe:
// every argument travels with its type, so a mismatch between a conversion and its argument prints
// the argument converted instead of reading garbage. "%s" prints any string argument (wide or narrow),
// "l" marks 32 bits as Windows long does, "ll" and "I64" 64 bits; numbers use the C locale.
// "%n" is not supported; a conversion without an argument prints nothing.

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Double, Wide, Narrow, Pointer };

    template <std::integral T> FormatArg(T value) {
        if constexpr (std::is_same_v<T, bool> || std::is_signed_v<T>) {
            m_kind = Kind::Signed;
            m_signed = static_cast<int64_t>(value);
        } else {
            m_kind = Kind::Unsigned;
            m_unsigned = static_cast<uint64_t>(value);
        }
    }
    template <typename E>
    requires std::is_enum_v<E> FormatArg(E value)
        : FormatArg(static_cast<std::underlying_type_t<E>>(value)) {}
    FormatArg(double value) : m_kind(Kind::Double), m_double(value) {}
    FormatArg(const wchar_t* text)
        : m_kind(Kind::Wide), m_wide(text ? std::wstring_view(text) : L""), m_null(!text) {}
    FormatArg(const std::wstring& text) : m_kind(Kind::Wide), m_wide(text) {}
    FormatArg(std::wstring_view text) : m_kind(Kind::Wide), m_wide(text) {}
    FormatArg(const char* text)
        : m_kind(Kind::Narrow), m_narrow(text ? std::string_view(text) : ""), m_null(!text) {}
    FormatArg(const std::string& text) : m_kind(Kind::Narrow), m_narrow(text) {}
    FormatArg(std::string_view text) : m_kind(Kind::Narrow), m_narrow(text) {}
    FormatArg(const void* pointer)
        : m_kind(Kind::Pointer), m_unsigned(reinterpret_cast<uintptr_t>(pointer)) {}

    Kind GetKind() const { return m_kind; }
    int64_t AsSigned() const;
    uint64_t AsUnsigned() const;
    double AsDouble() const;
    std::wstring AsWide() const;
    bool IsNullString() const { return m_null; }

private:
    Kind m_kind;
    int64_t m_signed = 0;
    uint64_t m_unsigned = 0;
    double m_double = 0;
    std::wstring_view m_wide;
    std::string_view m_narrow;
    bool m_null = false;
};

std::wstring FormatWide(std::wstring_view format, std::span<const FormatArg> args);
// Narrow text: the result is UTF-8.
std::string FormatNarrow(std::string_view format, std::span<const FormatArg> args);

template <typename... Args> std::wstring Format(std::wstring_view format, const Args&... args) {
    const FormatArg packed[] = {FormatArg(args)..., FormatArg(0)};
    return FormatWide(format, std::span<const FormatArg>(packed, sizeof...(Args)));
}

template <typename... Args> std::string Format(std::string_view format, const Args&... args) {
    const FormatArg packed[] = {FormatArg(args)..., FormatArg(0)};
    return FormatNarrow(format, std::span<const FormatArg>(packed, sizeof...(Args)));
}

} // namespace platform
