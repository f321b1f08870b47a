/*
 * Converts text between UTF-8, UTF-16, Latin-1 and wide strings that hold one code point per
 * element. The Unicode conversions decode one code point at a time and encode it at once, with no
 * string in between. Each decoder call consumes at least one unit, even of malformed input, which
 * is what ends the loops.
 */
#include "platform/Utf.h"

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Surrogates are no characters of their own, and nothing lies above U+10FFFF.
bool IsScalar(char32_t c) {
    return c < 0x110000 && (c < 0xD800 || c > 0xDFFF);
}

// Decodes one code point at text[pos] and advances pos; malformed sequences give U+FFFD.
char32_t DecodeUtf8(std::string_view text, size_t& pos) {
    // The position must lie inside the text; the callers' loop conditions see to that.
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80)
        return lead;
    int extra;
    char32_t c;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        return kReplacement;
    }
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks a sequence is not consumed, so it starts the next code point: E2 41
        // gives U+FFFD and then "A".
        if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80)
            return kReplacement;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x02 over 0x82 to 0x20AC.
        c = (c << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
    }
    // The smallest value that needs each number of extra bytes. Anything below it is an overlong
    // form: C0 80 decodes to 0, under 0x80, and is replaced.
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (c < kMinimum[extra] || !IsScalar(c))
        return kReplacement;
    return c;
}

void EncodeUtf8(char32_t c, std::string& out) {
    // Wide text can hold any number. A surrogate pair kept as two wide characters becomes two
    // U+FFFD, not one character.
    if (!IsScalar(c))
        c = kReplacement;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

char32_t DecodeUtf16(std::u16string_view text, size_t& pos) {
    const char16_t unit = text[pos++];
    if (unit < 0xD800 || unit > 0xDFFF)
        return unit;
    // A high surrogate without its low one is replaced alone, and the unit after it is left for
    // the next call. A full pair joins ten bits of each: D83D DE00 gives 0x10000 + 0xF400 + 0x200
    // = 0x1F600.
    if (unit <= 0xDBFF && pos < text.size() && text[pos] >= 0xDC00 && text[pos] <= 0xDFFF) {
        const char16_t low = text[pos++];
        return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
    }
    return kReplacement;
}

void EncodeUtf16(char32_t c, std::u16string& out) {
    if (!IsScalar(c))
        c = kReplacement;
    if (c < 0x10000) {
        out += char16_t(c);
    } else {
        // What remains fits in 20 bits, ten for each surrogate: 0x1F600 leaves 0xF600, which gives
        // D83D and DE00.
        c -= 0x10000;
        out += char16_t(0xD800 + (c >> 10));
        out += char16_t(0xDC00 + (c & 0x3FF));
    }
}

} // namespace

std::wstring Utf8ToWide(std::string_view text) {
    std::wstring out;
    // Enough for any input, since each byte yields at most one character.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();)
        out += wchar_t(DecodeUtf8(text, pos));
    return out;
}

std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        EncodeUtf8(char32_t(c), out);
    return out;
}

std::wstring Utf16ToWide(std::u16string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();)
        out += wchar_t(DecodeUtf16(text, pos));
    return out;
}

std::u16string WideToUtf16(std::wstring_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        EncodeUtf16(char32_t(c), out);
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();)
        EncodeUtf16(DecodeUtf8(text, pos), out);
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();)
        EncodeUtf8(DecodeUtf16(text, pos), out);
    return out;
}

std::string WideToLatin1(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    // The test against zero matters because wchar_t is signed on some platforms: a negative value
    // would pass the upper bound alone.
    for (wchar_t c : text)
        out += (c >= 0 && c <= 0xFF) ? char(c) : '?';
    return out;
}

std::wstring Latin1ToWide(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    // Goes through unsigned char because a signed char would turn 0xE9 into a negative number
    // instead of U+00E9.
    for (char c : text)
        out += wchar_t(static_cast<unsigned char>(c));
    return out;
}

} // namespace platform
