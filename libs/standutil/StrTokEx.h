#pragma once
// A re-entrant tokenizer over its own copy of a text; the delimiter set stays the caller's.

#include <string>

struct StrTokEx {
    std::string text;
    const char* delimiters;
    size_t position = 0;

    // The next token, terminated in the copy, or null at the end of the text.
    char* Next();
};
