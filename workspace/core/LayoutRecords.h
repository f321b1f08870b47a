#pragma once
// What the records of the saved workspace share: rectangles, skipped fields, and the profile error of a
// record the reader cannot take, with the record's source and line.

#include "platform/classlib/Archive.h"
#include "platform/wintypes.h"

[[noreturn]] void ThrowLayoutFormatError(const wchar_t* source, int line);
// Fields an older record holds that nothing reads any more.
void SkipBytes(CArchive& archive, UINT bytes);
void WriteRect(CArchive& archive, const RECT& rect);
RECT ReadRect(CArchive& archive);
