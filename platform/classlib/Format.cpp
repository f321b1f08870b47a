#include "platform/classlib/Format.h"

#include "platform/Utf.h"

#include <clocale>
#include <cstdio>
#include <locale.h>

namespace platform {
namespace {

// Switches the calling thread to the C locale for the duration of one conversion.
class CLocaleScope {
public:
    CLocaleScope() : m_previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }

private:
    static locale_t CLocale() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
        return c;
    }
    locale_t m_previous;
};

enum class Width { Default, Char, Short, Long64 };

struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    Width size = Width::Default;
    wchar_t conversion = 0;
};

bool IsFlag(wchar_t c) {
    return c == L'-' || c == L'+' || c == L' ' || c == L'#' || c == L'0';
}

std::wstring Pad(std::wstring text, const Spec& spec) {
    if (spec.width > 0 && text.size() < size_t(spec.width)) {
        const bool left = spec.flags.find('-') != std::string::npos;
        const std::wstring fill(size_t(spec.width) - text.size(), L' ');
        text = left ? text + fill : fill + text;
    }
    return text;
}

std::string NumberSpec(const Spec& spec, bool keepAlternate) {
    std::string out = "%";
    for (char f : spec.flags)
        if (f != '#' || keepAlternate)
            out += f;
    if (spec.width >= 0)
        out += std::to_string(spec.width);
    if (spec.precision >= 0) {
        out += '.';
        out += std::to_string(spec.precision);
    }
    return out;
}

std::wstring PrintNumber(const std::string& format, auto value) {
    CLocaleScope cLocale;
    char buffer[512];
    const int length = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    if (length < 0)
        return {};
    if (size_t(length) < sizeof buffer)
        return std::wstring(buffer, buffer + length);
    std::string large(size_t(length) + 1, '\0');
    std::snprintf(large.data(), large.size(), format.c_str(), value);
    return std::wstring(large.begin(), large.begin() + length);
}

uint64_t Truncate(uint64_t value, Width size) {
    switch (size) {
    case Width::Char:
        return uint8_t(value);
    case Width::Short:
        return uint16_t(value);
    case Width::Long64:
        return value;
    case Width::Default:
        break;
    }
    return uint32_t(value);
}

int64_t TruncateSigned(int64_t value, Width size) {
    switch (size) {
    case Width::Char:
        return int8_t(value);
    case Width::Short:
        return int16_t(value);
    case Width::Long64:
        return value;
    case Width::Default:
        break;
    }
    return int32_t(value);
}

std::wstring Convert(const Spec& spec, const FormatArg& arg) {
    switch (spec.conversion) {
    case L'd':
    case L'i':
        return PrintNumber(NumberSpec(spec, false) + "lld",
                           static_cast<long long>(TruncateSigned(arg.AsSigned(), spec.size)));
    case L'u':
    case L'x':
    case L'X':
    case L'o': {
        const std::string conversion(1, char(spec.conversion));
        return PrintNumber(NumberSpec(spec, true) + "ll" + conversion,
                           static_cast<unsigned long long>(Truncate(arg.AsUnsigned(), spec.size)));
    }
    case L'f':
    case L'F':
    case L'e':
    case L'E':
    case L'g':
    case L'G':
    case L'a':
    case L'A':
        return PrintNumber(NumberSpec(spec, true) + char(spec.conversion), arg.AsDouble());
    case L'c':
        return Pad(std::wstring(1, wchar_t(arg.AsUnsigned())), spec);
    case L'p':
        return PrintNumber("%016llX", static_cast<unsigned long long>(arg.AsUnsigned()));
    case L's':
    case L'S': {
        std::wstring text = arg.IsNullString() ? std::wstring(L"(null)") : arg.AsWide();
        if (spec.precision >= 0 && text.size() > size_t(spec.precision))
            text.resize(size_t(spec.precision));
        return Pad(std::move(text), spec);
    }
    default:
        return {};
    }
}

} // namespace

int64_t FormatArg::AsSigned() const {
    switch (m_kind) {
    case Kind::Signed:
        return m_signed;
    case Kind::Double:
        return static_cast<int64_t>(m_double);
    case Kind::Unsigned:
    case Kind::Pointer:
        return static_cast<int64_t>(m_unsigned);
    default:
        return 0;
    }
}

uint64_t FormatArg::AsUnsigned() const {
    switch (m_kind) {
    case Kind::Signed:
        return static_cast<uint64_t>(m_signed);
    case Kind::Double:
        return static_cast<uint64_t>(static_cast<int64_t>(m_double));
    case Kind::Unsigned:
    case Kind::Pointer:
        return m_unsigned;
    default:
        return 0;
    }
}

double FormatArg::AsDouble() const {
    switch (m_kind) {
    case Kind::Double:
        return m_double;
    case Kind::Signed:
        return double(m_signed);
    case Kind::Unsigned:
        return double(m_unsigned);
    default:
        return 0;
    }
}

std::wstring FormatArg::AsWide() const {
    switch (m_kind) {
    case Kind::Wide:
        return std::wstring(m_wide);
    case Kind::Narrow:
        return Utf8ToWide(m_narrow);
    default:
        return {};
    }
}

std::wstring FormatWide(std::wstring_view format, std::span<const FormatArg> args) {
    std::wstring out;
    size_t next = 0;
    auto nextArg = [&]() -> const FormatArg* { return next < args.size() ? &args[next++] : nullptr; };
    auto readNumber = [&](size_t& pos) {
        int value = 0;
        while (pos < format.size() && format[pos] >= L'0' && format[pos] <= L'9' && value < 100000)
            value = value * 10 + int(format[pos++] - L'0');
        return value;
    };

    for (size_t pos = 0; pos < format.size();) {
        const wchar_t c = format[pos++];
        if (c != L'%' || pos >= format.size()) {
            out += c;
            continue;
        }
        if (format[pos] == L'%') {
            out += L'%';
            ++pos;
            continue;
        }
        Spec spec;
        while (pos < format.size() && IsFlag(format[pos]))
            spec.flags += char(format[pos++]);
        if (pos < format.size() && format[pos] == L'*') {
            ++pos;
            if (const FormatArg* width = nextArg()) {
                spec.width = int(TruncateSigned(width->AsSigned(), Width::Default));
                if (spec.width < 0) {
                    spec.flags += '-';
                    spec.width = -spec.width;
                }
            }
        } else {
            spec.width =
                pos < format.size() && format[pos] >= L'0' && format[pos] <= L'9' ? readNumber(pos) : -1;
        }
        if (pos < format.size() && format[pos] == L'.') {
            ++pos;
            if (pos < format.size() && format[pos] == L'*') {
                ++pos;
                const FormatArg* precision = nextArg();
                spec.precision = precision ? std::max(0, int(precision->AsSigned())) : 0;
            } else {
                spec.precision = readNumber(pos);
            }
        }
        // Length modifiers: h, hh, l (32 bits, as Windows long), ll, L, I64, I32, I, z, j, t.
        while (pos < format.size()) {
            const wchar_t m = format[pos];
            if (m == L'h') {
                spec.size = spec.size == Width::Short ? Width::Char : Width::Short;
            } else if (m == L'l') {
                if (pos + 1 < format.size() && format[pos + 1] == L'l') {
                    spec.size = Width::Long64;
                    ++pos;
                }
            } else if (m == L'L' || m == L'z' || m == L'j' || m == L't') {
                spec.size = Width::Long64;
            } else if (m == L'I') {
                if (format.substr(pos, 3) == L"I64") {
                    spec.size = Width::Long64;
                    pos += 2;
                } else if (format.substr(pos, 3) == L"I32") {
                    pos += 2;
                } else {
                    spec.size = Width::Long64;
                }
            } else {
                break;
            }
            ++pos;
        }
        if (pos >= format.size())
            break;
        spec.conversion = format[pos++];
        if (spec.conversion == L'n')
            continue;
        if (const FormatArg* arg = nextArg())
            out += Convert(spec, *arg);
    }
    return out;
}

std::string FormatNarrow(std::string_view format, std::span<const FormatArg> args) {
    return WideToUtf8(FormatWide(Utf8ToWide(format), args));
}

} // namespace platform
