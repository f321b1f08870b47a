#pragma once
// Numbers typed into the range properties dialog, read in the C locale.

#include "platform/wintypes.h"

#include <string>

// The number when the whole text is a decimal integer; false leaves the value alone.
bool ParseWholeInteger(const std::wstring& text, int32_t& value);
// The decimal number the text starts with (after blanks), 0 when it starts with none.
double ParseLeadingDouble(const std::wstring& text);
