/*
 * Converts between numbers and the texts of a dialog record. ReadDouble and ReadInteger share
 * ReadWhole, which trims the text, runs the C parser on it and accepts the number only when the
 * parser stopped at the very end, so a caller gets either a full number or nothing.
 */
#include "dialogs/DialogValues.h"

#include <cwchar>
#include <cwctype>

namespace dialog_values {

namespace {

// The text of the item without surrounding blanks; empty when there is none.
std::wstring Trimmed(const platform::DialogRecord& record, UINT item) {
    const auto found = record.find(item);
    if (found == record.end())
        return {};
    const std::wstring& text = found->second;
    size_t first = 0, last = text.size();
    while (first < last && std::iswspace(text[first]))
        ++first;
    while (last > first && std::iswspace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// The number the parser reads from the item's whole text.
template <class Parse>
auto ReadWhole(const platform::DialogRecord& record, UINT item, Parse parse)
    -> std::optional<decltype(parse(nullptr, nullptr))> {
    const std::wstring text = Trimmed(record, item);
    if (text.empty())
        return std::nullopt;
    wchar_t* end = nullptr;
    const auto value = parse(text.c_str(), &end);
    // Trailing characters refuse the text: ReadInteger stops at the point of "1.5" and gives
    // nothing, while " 15 " is trimmed first and gives 15.
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::wstring Format(double value, int decimals) {
    wchar_t buffer[64];
    // The decimal sign follows the C locale, as it does for wcstod in ReadDouble; with a point,
    // Format(2.5, 2) gives "2.50".
    std::swprintf(buffer, std::size(buffer), L"%.*f", decimals, value);
    return buffer;
}

std::optional<double> ReadDouble(const platform::DialogRecord& record, UINT item) {
    return ReadWhole(record, item, [](const wchar_t* text, wchar_t** end) { return std::wcstod(text, end); });
}

std::optional<long> ReadInteger(const platform::DialogRecord& record, UINT item) {
    return ReadWhole(record, item,
                     [](const wchar_t* text, wchar_t** end) { return std::wcstol(text, end, 10); });
}

} // namespace dialog_values
