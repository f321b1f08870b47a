#pragma once
// The class library's archive form of a variant: the type word, then the value in the type's own
// width (a date as its double, currency as its 64-bit count, a decimal as scale, sign, high 32 and low
// 64 bits of its magnitude); a string as its byte count and its UTF-16 bytes. Objects, arrays and
// records, which live behind pointers and their descriptions, cannot be archived and raise
// CArchiveException; a reference is archived as the value it refers to.

#include "platform/classlib/Archive.h"
#include "platform/com/Variant.h"

#include <vector>

void StoreVariant(CArchive& archive, const VARIANT& value);
// Clears the variant first; damaged data raise CArchiveException and leave it empty.
void LoadVariant(CArchive& archive, VARIANT& value);
// Exactly size bytes, read in bounded steps so that a damaged count cannot ask for more memory than
// the archive holds; endOfFile when they are not all there.
std::vector<BYTE> ReadArchiveBytes(CArchive& archive, DWORD size);
