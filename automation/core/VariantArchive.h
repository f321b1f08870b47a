#pragma once
// The class library's archive form of a variant: the type word, then the value in the type's own
// width; a string as its byte count and its UTF-16 bytes. Objects, arrays and references to objects
// cannot be archived and raise CArchiveException.

#include "platform/classlib/Archive.h"
#include "platform/com/Variant.h"

#include <vector>

void StoreVariant(CArchive& archive, const VARIANT& value);
// Clears the variant first; damaged data raise CArchiveException and leave it empty.
void LoadVariant(CArchive& archive, VARIANT& value);
// Exactly size bytes, read in bounded steps so that a damaged count cannot ask for more memory than
// the archive holds; endOfFile when they are not all there.
std::vector<BYTE> ReadArchiveBytes(CArchive& archive, DWORD size);
