#pragma once
// What a library of message texts in another language exports: one lookup of a text by its number.

#include <cstdint>

// Copies the text of the number into the buffer, cut to size - 1 bytes and terminated; returns its
// length, 0 when the library has no text of that number.
using MessageTextLookup = int32_t (*)(int32_t number, char* buffer, int32_t size);
inline constexpr const char* kMessageTextLookupName = "LoadMessageText";
