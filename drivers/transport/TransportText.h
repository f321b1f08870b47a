#pragma once
// Command and reply texts of the serial and scan-head transports on the wire: one byte per character (the
// instruments' single-byte code page), a reply up to its first zero byte, and the error that refuses a
// text longer than its medium carries.

#include "foundation/LMessageBase.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <vector>

std::vector<BYTE> SingleByteText(const CString& text);
// The text up to the first zero byte, or all of the bytes when there is none.
CString TextUpToZero(const BYTE* bytes, size_t size);
// 0x20009001 with the device, the quantity, the value and its bounds 0 and the most.
CLMessageBase* OutOfRangeError(const wchar_t* unit, int line, const CString& device, const wchar_t* quantity,
                               LONG value, LONG most);
