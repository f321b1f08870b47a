#include "libs/standutil/StrTokEx.h"

#include <cstring>

char* StrTokEx::Next() {
    const auto isDelimiter = [this](char c) { return std::strchr(delimiters, c) != nullptr && c != '\0'; };
    while (position < text.size() && isDelimiter(text[position]))
        text[position++] = '\0';
    if (position >= text.size())
        return nullptr;
    const size_t start = position;
    while (position < text.size() && !isDelimiter(text[position]))
        ++position;
    while (position < text.size() && isDelimiter(text[position]))
        text[position++] = '\0';
    return text.data() + start;
}
