#pragma once
// Texts that a wrapping label or message box must show on one line: a number with its unit, a range
// ("0.9 <= NA <= 1.9"). Their parts are joined by the space no line breaks at.

#include <QString>
#include <algorithm>
#include <string>

namespace platform {

inline constexpr char16_t kUnbreakableSpace = u'\u00a0';

// The text with each of its plain spaces one that no line breaks at.
inline std::wstring KeptOnOneLine(std::wstring text) {
    std::replace(text.begin(), text.end(), L' ', wchar_t(kUnbreakableSpace));
    return text;
}
inline QString KeptOnOneLine(QString text) {
    return text.replace(u' ', kUnbreakableSpace);
}

} // namespace platform
