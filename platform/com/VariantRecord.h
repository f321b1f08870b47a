#pragma once
// The 16-byte form in which files and plug-in parameter blocks carry a VARIANT, as 32-bit Windows lays
// it out: the type word, three reserved words and 8 value bytes, little-endian, written field by field.

#include "platform/com/Variant.h"

namespace platform {

constexpr size_t kVariantRecordSize = 16;

// Values that live behind a pointer (strings, objects, arrays, references) cannot leave the process:
// their value bytes are written as zeros.
void StoreVariantRecord(const VARIANT& variant, BYTE* record);
// Clears the variant, then reads the record into it. Numbers, booleans, dates and error codes come
// back whole, a decimal from the 14 bytes after the type word; a string or object comes back as null
// (the empty string, no object); arrays, references, records, unknown types and decimals of a scale
// above 28, which a record cannot carry, give VT_EMPTY and false.
bool LoadVariantRecord(const BYTE* record, VARIANT& variant);

} // namespace platform
