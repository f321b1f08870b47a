/*
 * Turns text into doubles and doubles into text; the parser runs in a fixed C locale, so "1.5"
 * reads alike under each user setting.
 */
#include "controls/exchange/ExchangeNumbers.h"

#include "platform/Utf.h"
#include "platform/classlib/Format.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {

locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace

bool StringToDouble(const std::wstring& text, double& value) {
    const std::string narrow = platform::WideToUtf8(text);
    char* end = nullptr;
    const double number = strtod_l(narrow.c_str(), &end, CLocale());
    if (end == narrow.c_str())
        return false;
    value = number;
    return true;
}

std::wstring FormatDouble(double value, int decimals, bool exponential) {
    // The first pass builds the format for the second: 3 decimals without exponential give
    // "%.3lf".
    const std::wstring format = platform::Format(L"%%.%dl%s", decimals, exponential ? L"e" : L"f");
    return platform::Format(std::wstring_view(format), value);
}
