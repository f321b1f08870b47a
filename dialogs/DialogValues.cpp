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

} // namespace

std::wstring Format(double value, int decimals) {
    wchar_t buffer[64];
    std::swprintf(buffer, std::size(buffer), L"%.*f", decimals, value);
    return buffer;
}

std::optional<double> ReadDouble(const platform::DialogRecord& record, UINT item) {
    const std::wstring text = Trimmed(record, item);
    if (text.empty())
        return std::nullopt;
    wchar_t* end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

std::optional<long> ReadInteger(const platform::DialogRecord& record, UINT item) {
    const std::wstring text = Trimmed(record, item);
    if (text.empty())
        return std::nullopt;
    wchar_t* end = nullptr;
    const long value = std::wcstol(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

} // namespace dialog_values
