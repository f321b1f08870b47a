// VariantChangeType: the conversions between the value types, strings and booleans.

#include "platform/com/Variant.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

struct Number {
    enum Kind { Signed, Unsigned, Real } kind = Signed;
    int64_t whole = 0;
    uint64_t positive = 0;
    double real = 0;
};

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// A number in the C locale, with blanks around it allowed; no hexadecimal, infinity or NaN.
HRESULT ParseNumber(std::u16string_view text, Number& number) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    std::string ascii;
    for (char16_t c : text) {
        if (!(c >= u'0' && c <= u'9') && c != u'.' && c != u'e' && c != u'E' && c != u'+' && c != u'-')
            return DISP_E_TYPEMISMATCH;
        ascii += char(c);
    }
    std::string_view digits = ascii;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+' || (digits.front() == '-' && digits.size() < ascii.size()))
        return DISP_E_TYPEMISMATCH;
    const char* end = digits.data() + digits.size();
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
        const double low = Limits::is_signed ? -std::ldexp(1.0, Limits::digits) : 0.0;
        const double high = std::ldexp(1.0, Limits::digits);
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

HRESULT ToText(const VARIANT& value, USHORT flags, BSTR& text) {
    std::string ascii;
    if (value.vt == VT_BOOL) {
        if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
            ascii = value.boolVal ? "True" : "False";
        else
            ascii = value.boolVal ? "-1" : "0";
    } else if (value.vt == VT_R4) {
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

HRESULT ToBool(const VARIANT& value, VARIANT_BOOL& result) {
    if (value.vt == VT_BSTR) {
        std::u16string_view text = platform::BstrView(value.bstrVal);
        while (!text.empty() && IsBlank(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && IsBlank(text.back()))
            text.remove_suffix(1);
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
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

} // namespace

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
    result.vt = type;
    hr = VariantClear(destination);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    *destination = result;
    return S_OK;
}
