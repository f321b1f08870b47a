#pragma once
// Automation strings: UTF-16 code units with a 32-bit byte count in front of the first one and a
// terminating zero unit behind the last; they may hold zero units inside. A null BSTR is the empty
// string. Every BSTR comes from these functions and goes back through SysFreeString.

#include "platform/wintypes.h"

#include <string>
#include <string_view>

using OLECHAR = char16_t;
using BSTR = OLECHAR*;

// Null when out of memory (or, for SysAllocString, for a null text).
BSTR SysAllocString(const OLECHAR* text);
// A copy of length units of text; with a null text the units are zero.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

namespace platform {

// A new BSTR holding the text as UTF-16 (null when out of memory).
BSTR AllocBstr(std::wstring_view text);
std::wstring BstrToWide(BSTR text);
std::u16string_view BstrView(BSTR text);

} // namespace platform
