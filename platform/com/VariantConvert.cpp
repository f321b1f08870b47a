// VariantChangeType: the conversions between the value types, strings and booleans.

#include "platform/DateTime.h"
#include "platform/com/Variant.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// A value on its way to an integer, a double or a text; only the member that kind names counts.
// Signed and unsigned are kept apart so that the whole range of both 64-bit types passes without a
// detour through double, which holds all whole numbers exactly only up to 2^53.
struct Number {
    enum Kind { Signed, Unsigned, Real } kind = Signed;
    int64_t whole = 0;
    uint64_t positive = 0;
    double real = 0;
};

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The magnitude of a decimal, 96 bits.
__extension__ typedef unsigned __int128 Magnitude;
constexpr Magnitude kMaxMagnitude = (Magnitude(1) << 96) - 1;
constexpr int64_t kCurrencyScale = 10000;

Magnitude MagnitudeOf(const DECIMAL& decimal) {
    return Magnitude(decimal.Hi32) << 64 | decimal.Lo64;
}

// Expects a magnitude of at most 96 bits, since the cast to ULONG drops anything above, and a
// scale from 0 to 28. Zero gets no sign, so no negative zero is made here.
DECIMAL MakeDecimal(Magnitude magnitude, int scale, bool negative) {
    DECIMAL decimal{};
    decimal.scale = BYTE(scale);
    decimal.sign = negative && magnitude != 0 ? DECIMAL_NEG : 0;
    decimal.Hi32 = ULONG(magnitude >> 64);
    decimal.Lo64 = ULONGLONG(magnitude);
    return decimal;
}

// A decimal number in the C locale ("-12.5", "1e3", "0.000001"), blanks around it allowed. Digits
// beyond what 96 bits and the scale of 28 hold are rounded off; a number too large gives
// DISP_E_OVERFLOW.
HRESULT ParseDecimal(std::u16string_view text, DECIMAL& result) {
    text = Trimmed(text);
    size_t at = 0;
    const bool negative = at < text.size() && text[at] == u'-';
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        ++at;
    std::string digits;
    int fractionDigits = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at];
        if (c >= u'0' && c <= u'9') {
            digits += char(c);
            fractionDigits += point ? 1 : 0;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.empty())
        return DISP_E_TYPEMISMATCH;
    int exponent = 0;
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
        ++at;
        const bool negativeExponent = at < text.size() && text[at] == u'-';
        if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
            ++at;
        const size_t first = at;
        for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
            exponent = std::min(exponent * 10 + int(text[at] - u'0'), 10000);
        if (at == first)
            return DISP_E_TYPEMISMATCH;
        exponent = negativeExponent ? -exponent : exponent;
    }
    if (at != text.size())
        return DISP_E_TYPEMISMATCH;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    // The value is digits × 10^-scale.
    int scale = fractionDigits - exponent;
    // For "-12.5e1" the digits are 125 and the scale is 1 - 1 = 0, so the result is -125; for
    // "1e3" the scale is -3 and the magnitude grows from 1 to 1000 further down.
    Magnitude magnitude = 0;
    size_t used = 0;
    for (; used < digits.size(); ++used) {
        const Magnitude digit = Magnitude(digits[used] - '0');
        // Asks before multiplying whether magnitude * 10 + digit still fits 96 bits; the product
        // itself is never allowed past the maximum.
        if (magnitude > (kMaxMagnitude - digit) / 10)
            break;
        magnitude = magnitude * 10 + digit;
    }
    // Each digit left over stands for a power of ten, so leaving it out lowers the scale by one.
    // The first of them decides the rounding, upwards from 5. A magnitude already at the maximum
    // is not raised, as that would need a 97th bit.
    if (used < digits.size()) {
        scale -= int(digits.size() - used);
        if (digits[used] >= '5' && magnitude < kMaxMagnitude)
            ++magnitude;
    }
    // A negative scale cannot be stored, so it is multiplied into the magnitude until it reaches
    // 0. Zero passes with any exponent, because 0 * 10 stays 0: "0e50" is 0, while "1e50"
    // overflows.
    for (; scale < 0; ++scale) {
        if (magnitude > kMaxMagnitude / 10)
            return DISP_E_OVERFLOW;
        magnitude *= 10;
    }
    // A number too small for 28 places shrinks to 0 without an error: 1e-40 starts with magnitude
    // 1 and scale 40, and (1 + 5) / 10 is already 0.
    for (; scale > DECIMAL_MAX_SCALE; --scale)
        magnitude = (magnitude + 5) / 10;
    result = MakeDecimal(magnitude, scale, negative);
    return S_OK;
}

// All the digits of the decimal, without trailing zeros after the point.
std::string DecimalText(const DECIMAL& decimal) {
    Magnitude magnitude = MagnitudeOf(decimal);
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    const size_t scale = decimal.scale;
    // Pads until at least one digit stands before the point: magnitude 5 with scale 3 becomes
    // "0005" and then "0.005".
    if (digits.size() <= scale)
        digits.insert(0, scale + 1 - digits.size(), '0');
    if (scale > 0) {
        digits.insert(digits.size() - scale, 1, '.');
        // Reached only with a point in the text, so the zeros of a whole number such as 100 are
        // not cut. When no places remain the point goes too: 1.500 gives "1.5" and 2.00 gives "2".
        digits.erase(digits.find_last_not_of('0') + 1);
        if (digits.back() == '.')
            digits.pop_back();
    }
    const bool zero = digits == "0";
    return (decimal.sign & DECIMAL_NEG) && !zero ? "-" + digits : digits;
}

DECIMAL DecimalOfCurrency(const CY& currency) {
    const bool negative = currency.int64 < 0;
    // Adding 1 before negating keeps the smallest int64 in range, whose own negation would
    // overflow.
    const Magnitude magnitude = negative ? Magnitude(-(currency.int64 + 1)) + 1 : Magnitude(currency.int64);
    return MakeDecimal(magnitude, 4, negative);
}

// The decimal rounded half to even to four places.
HRESULT CurrencyOfDecimal(const DECIMAL& decimal, CY& currency) {
    Magnitude magnitude = MagnitudeOf(decimal);
    for (int scale = decimal.scale; scale < 4; ++scale)
        magnitude *= 10; // at most 10^4 times 96 bits: within 128
    if (decimal.scale > 4) {
        Magnitude divisor = 1;
        for (int scale = decimal.scale; scale > 4; --scale)
            divisor *= 10;
        const Magnitude rest = magnitude % divisor;
        magnitude /= divisor;
        // The rest is doubled so that an exact half is seen without fractions. 1.00005 leaves
        // 10000 with a rest of 5 out of 10, a half on an even number, and stays 1.0000; 1.00015
        // leaves 10001 and rises to 1.0002.
        if (rest * 2 > divisor || (rest * 2 == divisor && magnitude % 2 == 1))
            ++magnitude;
    }
    const bool negative = decimal.sign & DECIMAL_NEG;
    const Magnitude limit = negative ? Magnitude(std::numeric_limits<int64_t>::max()) + 1
                                     : Magnitude(std::numeric_limits<int64_t>::max());
    if (magnitude > limit)
        return DISP_E_OVERFLOW;
    // Taking 1 off before the negation and once more after it reaches the smallest int64 without
    // overflow. A zero with a sign still comes out as 0, because the unsigned arithmetic wraps
    // round.
    currency.int64 = negative ? int64_t(-(magnitude - 1)) - 1 : int64_t(magnitude);
    return S_OK;
}

// A date's text: the date and the time, without the date on day 0 and without the time at midnight.
HRESULT DateText(DATE date, std::string& text) {
    const COleDateTime value(date);
    if (value.GetStatus() != COleDateTime::valid)
        return DISP_E_OVERFLOW;
    const bool midnight = value.GetHour() == 0 && value.GetMinute() == 0 && value.GetSecond() == 0;
    const bool dayZero = value.GetYear() == 1899 && value.GetMonth() == 12 && value.GetDay() == 30;
    // Day 0 at midnight meets both conditions and is written as the date, 1899-12-30, so the text
    // is never empty.
    const std::wstring wide = value.Format(dayZero && !midnight ? L"%H:%M:%S"
                                           : midnight           ? L"%Y-%m-%d"
                                                                : L"%Y-%m-%d %H:%M:%S");
    text.assign(wide.begin(), wide.end());
    return S_OK;
}

// A number in the C locale, with blanks around it allowed; no hexadecimal, infinity or NaN.
HRESULT ParseNumber(std::u16string_view text, Number& number) {
    text = Trimmed(text);
    std::string ascii;
    for (char16_t c : text) {
        // This filter keeps out "inf" and "nan", which from_chars would accept for a double.
        if (!(c >= u'0' && c <= u'9') && c != u'.' && c != u'e' && c != u'E' && c != u'+' && c != u'-')
            return DISP_E_TYPEMISMATCH;
        ascii += char(c);
    }
    std::string_view digits = ascii;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    // from_chars takes no leading plus, so it was cut above; digits shorter than ascii tells that
    // it was. No second sign may follow it: "+5" passes, "++5" and "+-5" do not.
    if (digits.empty() || digits.front() == '+' || (digits.front() == '-' && digits.size() < ascii.size()))
        return DISP_E_TYPEMISMATCH;
    const char* end = digits.data() + digits.size();
    // Tried from the most exact kind to the least, and a try counts only if it used up the whole
    // text. "9223372036854775807" becomes Signed, "9223372036854775808" Unsigned, and
    // "18446744073709551616" and "1.0" become Real.
    auto whole = std::from_chars(digits.data(), end, number.whole);
    if (whole.ptr == end && whole.ec == std::errc()) {
        number.kind = Number::Signed;
        return S_OK;
    }
    auto positive = std::from_chars(digits.data(), end, number.positive);
    if (positive.ptr == end && positive.ec == std::errc()) {
        number.kind = Number::Unsigned;
        return S_OK;
    }
    auto real = std::from_chars(digits.data(), end, number.real);
    if (real.ptr != end)
        return DISP_E_TYPEMISMATCH;
    if (real.ec == std::errc::result_out_of_range) {
        // Too large for a double, or (with a negative exponent) too small to tell from zero.
        const size_t exponent = digits.find_first_of("eE");
        if (exponent == std::string_view::npos || exponent + 1 >= digits.size() ||
            digits[exponent + 1] != '-')
            return DISP_E_OVERFLOW;
        number.real = 0;
    } else if (real.ec != std::errc()) {
        return DISP_E_TYPEMISMATCH;
    }
    number.kind = Number::Real;
    return S_OK;
}

// Picks the kind that keeps the value closest to exact. Empty counts as 0; a type without a case,
// such as VT_NULL or an object, gives DISP_E_TYPEMISMATCH.
HRESULT ToNumber(const VARIANT& value, Number& number) {
    auto whole = [&](int64_t v) {
        number.kind = Number::Signed;
        number.whole = v;
        return S_OK;
    };
    auto positive = [&](uint64_t v) {
        number.kind = Number::Unsigned;
        number.positive = v;
        return S_OK;
    };
    auto real = [&](double v) {
        number.kind = Number::Real;
        number.real = v;
        return S_OK;
    };
    switch (value.vt) {
    case VT_EMPTY:
        return whole(0);
    case VT_I1:
        return whole(value.cVal);
    case VT_I2:
        return whole(value.iVal);
    case VT_BOOL:
        return whole(value.boolVal);
    case VT_I4:
        return whole(value.lVal);
    case VT_INT:
        return whole(value.intVal);
    case VT_I8:
        return whole(value.llVal);
    case VT_UI1:
        return positive(value.bVal);
    case VT_UI2:
        return positive(value.uiVal);
    case VT_UI4:
        return positive(value.ulVal);
    case VT_UINT:
        return positive(value.uintVal);
    case VT_UI8:
        return positive(value.ullVal);
    case VT_R4:
        return real(value.fltVal);
    case VT_R8:
        return real(value.dblVal);
    case VT_DATE:
        return real(value.date);
    case VT_CY:
        return real(double(value.cyVal.int64) / double(kCurrencyScale));
    case VT_DECIMAL: {
        const DECIMAL& decimal = value.decVal;
        const bool negative = decimal.sign & DECIMAL_NEG;
        if (decimal.scale == 0 && decimal.Hi32 == 0 && !negative)
            return positive(decimal.Lo64);
        // Below zero the magnitude may reach 2^63, which is the smallest int64; subtracting in
        // unsigned arithmetic gets there without overflow.
        if (decimal.scale == 0 && decimal.Hi32 == 0 && decimal.Lo64 <= uint64_t(1) << 63)
            return whole(int64_t(0 - decimal.Lo64));
        double magnitude = double(MagnitudeOf(decimal));
        for (int i = 0; i < decimal.scale; ++i)
            magnitude /= 10;
        return real(negative ? -magnitude : magnitude);
    }
    case VT_BSTR:
        return ParseNumber(platform::BstrView(value.bstrVal), number);
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

template <typename T> HRESULT ToInteger(const Number& number, T& result) {
    using Limits = std::numeric_limits<T>;
    switch (number.kind) {
    case Number::Signed:
        // The upper bound is compared unsigned, and only for positive numbers, so that the test
        // also works for uint64_t, whose maximum does not fit int64_t.
        if (number.whole < int64_t(Limits::min()) ||
            (number.whole > 0 && uint64_t(number.whole) > uint64_t(Limits::max())))
            return DISP_E_OVERFLOW;
        result = T(number.whole);
        return S_OK;
    case Number::Unsigned:
        if (number.positive > uint64_t(Limits::max()))
            return DISP_E_OVERFLOW;
        result = T(number.positive);
        return S_OK;
    case Number::Real: {
        // Rounded half to even, as automation rounds.
        const double rounded = std::nearbyint(number.real);
        // Limits::digits is the number of value bits, 7 for an 8-bit signed type, so the range
        // runs from -128 up to but not including 128. The upper bound is a power of two because
        // 2^63 - 1 has no exact double.
        const double low = Limits::is_signed ? -std::ldexp(1.0, Limits::digits) : 0.0;
        const double high = std::ldexp(1.0, Limits::digits);
        // Written as a negated test so that NaN, which fails both comparisons, is refused as well.
        // Rounding came first: 127.5 becomes 128 and overflows an 8-bit signed type, while 126.5
        // gives 126.
        if (!(rounded >= low && rounded < high))
            return DISP_E_OVERFLOW;
        result = T(rounded);
        return S_OK;
    }
    }
    return DISP_E_TYPEMISMATCH;
}

double ToDouble(const Number& number) {
    switch (number.kind) {
    case Number::Signed:
        return double(number.whole);
    case Number::Unsigned:
        return double(number.positive);
    case Number::Real:
        return number.real;
    }
    return 0;
}

// The general format turns to an exponent for very large and very small values and leaves out
// trailing zeros. With 15 digits 0.1 + 0.2 gives "0.3", and 1e20 gives "1E+20".
std::string FormatReal(double value, int digits) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    std::string text(buffer, result.ptr);
    for (char& c : text)
        if (c == 'e')
            c = 'E';
    return text;
}

// Currency, decimals and texts exactly; other numbers with the 15 digits of their double.
HRESULT ToDecimal(const VARIANT& value, DECIMAL& result) {
    switch (value.vt) {
    case VT_DECIMAL:
        result = value.decVal;
        return S_OK;
    case VT_CY:
        result = DecimalOfCurrency(value.cyVal);
        return S_OK;
    case VT_BSTR:
        return ParseDecimal(platform::BstrView(value.bstrVal), result);
    default:
        break;
    }
    Number number;
    const HRESULT hr = ToNumber(value, number);
    if (FAILED(hr))
        return hr;
    switch (number.kind) {
    case Number::Signed:
        result =
            MakeDecimal(number.whole < 0 ? Magnitude(0 - uint64_t(number.whole)) : Magnitude(number.whole), 0,
                        number.whole < 0);
        return S_OK;
    case Number::Unsigned:
        result = MakeDecimal(number.positive, 0, false);
        return S_OK;
    case Number::Real: {
        if (!std::isfinite(number.real))
            return DISP_E_OVERFLOW;
        // Going through text drops the binary error of the double, so 0.1 arrives as exactly 0.1.
        // ParseDecimal also reads the "1E+20" form that FormatReal may write.
        const std::string text = FormatReal(number.real, 15);
        return ParseDecimal(std::u16string(text.begin(), text.end()), result);
    }
    }
    return DISP_E_TYPEMISMATCH;
}

// A text must parse as a date and is not tried as a number. Other values count days from
// 1899-12-30 with the time of day as the fraction, so 1.5 is noon on 1899-12-31.
HRESULT ToDate(const VARIANT& value, DATE& result) {
    if (value.vt == VT_BSTR) {
        COleDateTime date;
        const std::u16string_view text = Trimmed(platform::BstrView(value.bstrVal));
        if (!date.ParseDateTime(std::wstring(text.begin(), text.end())))
            return DISP_E_TYPEMISMATCH;
        result = DATE(date);
        return S_OK;
    }
    Number number;
    const HRESULT hr = ToNumber(value, number);
    if (FAILED(hr))
        return hr;
    const double days = ToDouble(number);
    if (COleDateTime(days).GetStatus() != COleDateTime::valid)
        return DISP_E_OVERFLOW;
    result = days;
    return S_OK;
}

// The flags matter for booleans only. An empty value passes all the branches and gives an empty
// string. Currency and decimals avoid ToNumber, which can turn them into doubles and lose digits.
// The caller owns the string returned.
HRESULT ToText(const VARIANT& value, USHORT flags, BSTR& text) {
    std::string ascii;
    if (value.vt == VT_DATE) {
        const HRESULT hr = DateText(value.date, ascii);
        if (FAILED(hr))
            return hr;
    } else if (value.vt == VT_CY) {
        ascii = DecimalText(DecimalOfCurrency(value.cyVal));
    } else if (value.vt == VT_DECIMAL) {
        ascii = DecimalText(value.decVal);
    } else if (value.vt == VT_BOOL) {
        if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
            ascii = value.boolVal ? "True" : "False";
        else
            ascii = value.boolVal ? "-1" : "0";
    } else if (value.vt == VT_R4) {
        // Widened to double and written with 15 digits, the float 0.1 would show as
        // 0.100000001490116; 7 digits give "0.1".
        ascii = FormatReal(value.fltVal, 7);
    } else if (value.vt != VT_EMPTY) {
        Number number;
        const HRESULT hr = ToNumber(value, number);
        if (FAILED(hr))
            return hr;
        ascii = number.kind == Number::Signed     ? std::to_string(number.whole)
                : number.kind == Number::Unsigned ? std::to_string(number.positive)
                                                  : FormatReal(number.real, 15);
    }
    const std::u16string units(ascii.begin(), ascii.end());
    text = SysAllocStringLen(units.data(), UINT(units.size()));
    return text ? S_OK : E_OUTOFMEMORY;
}

// Folds only A to Z, and only in text, so word must be given in lower case.
bool EqualsNoCase(std::u16string_view text, std::u16string_view word) {
    if (text.size() != word.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? char16_t(text[i] - u'A' + u'a') : text[i];
        if (c != word[i])
            return false;
    }
    return true;
}

// A text may be one of the two words or a number. The number is tested unrounded, so 0.5 and "0.5"
// are both true, though as an integer they would round to 0.
HRESULT ToBool(const VARIANT& value, VARIANT_BOOL& result) {
    if (value.vt == VT_BSTR) {
        const std::u16string_view text = Trimmed(platform::BstrView(value.bstrVal));
        if (EqualsNoCase(text, u"true") || EqualsNoCase(text, u"false")) {
            result = EqualsNoCase(text, u"true") ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
    }
    Number number;
    const HRESULT hr = ToNumber(value, number);
    if (FAILED(hr))
        return hr;
    result = ToDouble(number) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

template <typename T> HRESULT SetInteger(const VARIANT& value, T& field) {
    Number number;
    const HRESULT hr = ToNumber(value, number);
    return FAILED(hr) ? hr : ToInteger(number, field);
}

// Fills only the value field; VariantChangeType sets the type after success. Its default case also
// covers targets such as VT_NULL, which can be reached only by copying a value of that type.
HRESULT Convert(const VARIANT& value, USHORT flags, VARTYPE type, VARIANT& result) {
    switch (type) {
    case VT_I1:
        return SetInteger(value, result.cVal);
    case VT_UI1:
        return SetInteger(value, result.bVal);
    case VT_I2:
        return SetInteger(value, result.iVal);
    case VT_UI2:
        return SetInteger(value, result.uiVal);
    case VT_I4:
        return SetInteger(value, result.lVal);
    case VT_UI4:
        return SetInteger(value, result.ulVal);
    case VT_INT:
        return SetInteger(value, result.intVal);
    case VT_UINT:
        return SetInteger(value, result.uintVal);
    case VT_I8:
        return SetInteger(value, result.llVal);
    case VT_UI8:
        return SetInteger(value, result.ullVal);
    case VT_R4:
    case VT_R8: {
        Number number;
        const HRESULT hr = ToNumber(value, number);
        if (FAILED(hr))
            return hr;
        const double real = ToDouble(number);
        // Only the narrower type needs a range check: converting a double beyond the range of
        // float is undefined.
        if (type == VT_R8) {
            result.dblVal = real;
        } else if (std::abs(real) > FLT_MAX) {
            return DISP_E_OVERFLOW;
        } else {
            result.fltVal = float(real);
        }
        return S_OK;
    }
    case VT_BOOL:
        return ToBool(value, result.boolVal);
    case VT_BSTR:
        return ToText(value, flags, result.bstrVal);
    case VT_DATE:
        return ToDate(value, result.date);
    case VT_DECIMAL:
        return ToDecimal(value, result.decVal);
    case VT_CY: {
        // Goes by way of a decimal so that a text such as "0.1" is not first rounded to a double;
        // what exceeds four places is then rounded half to even.
        DECIMAL decimal{};
        const HRESULT hr = ToDecimal(value, decimal);
        return FAILED(hr) ? hr : CurrencyOfDecimal(decimal, result.cyVal);
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

} // namespace

// Builds the whole result before it touches the destination. A failed conversion therefore leaves
// the destination as it was, and source and destination may be the same variant, as in
// RemoteObject::Invoke.
HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT flags, VARTYPE type) {
    if (!destination || !source)
        return E_INVALIDARG;
    if (!platform::IsValidVariantType(source->vt))
        return DISP_E_BADVARTYPE;
    if ((type & VT_BYREF) || !platform::IsValidVariantType(type))
        return DISP_E_BADVARTYPE;
    VARIANT value;
    if (!platform::DereferenceVariant(*source, value))
        return E_INVALIDARG;
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = value.vt == type ? VariantCopy(&result, &value) : Convert(value, flags, type, result);
    if (FAILED(hr))
        return hr;
    // Set after Convert, not before: in the usual layout a DECIMAL covers the whole VARIANT, so
    // writing one also overwrites the word that holds vt.
    result.vt = type;
    hr = VariantClear(destination);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    *destination = result;
    return S_OK;
}
