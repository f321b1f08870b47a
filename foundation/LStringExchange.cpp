/*
 * Turns values into text or text into values, as the direction flag says. An exchangeable object
 * is handed this converter and the text, and calls back the method for its type. Text is written
 * by printf-style formatting and numbers are read by std::from_chars.
 */
#include "foundation/LStringExchange.h"

#include <cctype>
#include <charconv>
#include <string>

namespace {

// Like scanf: leading white space and a plus sign are skipped, the number ends where its characters
// end. A number out of range is no number.
template <typename T> bool ParseLeading(const CString& text, T& value) {
    std::string narrow = text.ToUtf8();
    const char* first = narrow.c_str();
    const char* last = first + narrow.size();
    while (first != last && std::isspace(static_cast<unsigned char>(*first)))
        ++first;
    // std::from_chars takes a minus but no plus, so the plus is skipped here: "+5" reads as 5. In
    // "+-5" the plus stays and the parse fails.
    if (first != last && *first == '+' && first + 1 != last && *(first + 1) != '-')
        ++first;
    // Parsing into a local leaves the caller's value alone on failure. For an int, "12abc" gives
    // 12.
    T parsed{};
    auto [end, error] = std::from_chars(first, last, parsed);
    if (error != std::errc())
        return false;
    value = parsed;
    return true;
}

} // namespace

bool CLStringExchange::Exchange(CString& text, CLStringExchangeable* object) {
    if (!IsValidChecked(this) || !CLStringExchangeable::IsValidChecked(object))
        return false;
    return object->Exchange(*this, text);
}

bool CLStringExchange::ExchangeString(CString& text, CString& value) {
    if (m_toText)
        text = value;
    else
        value = text;
    return true;
}

bool CLStringExchange::ExchangeDouble(CString& text, double& value) {
    if (!m_toText)
        return ParseLeading(text, value);
    text = platform::Format(L"%lf", value);
    return true;
}

bool CLStringExchange::ExchangeBool(CString& text, bool& value) {
    // Starts from the current value, so that a failed read puts the same truth value back.
    int number = value ? 1 : 0;
    bool result = ExchangeInt(text, number);
    value = number != 0;
    return result;
}

bool CLStringExchange::ExchangeInt(CString& text, int& value) {
    if (!m_toText)
        return ParseLeading(text, value);
    text = platform::Format(L"%d", value);
    return true;
}
