#pragma once
// Texts inside the data blocks of the image model: counted UTF-16 texts whose counts come from the
// file and are checked against the bytes left, and quantities written so that they read back exactly.

#include "foundation/IODataBlockGenerator.h"
#include "foundation/Quantity.h"

// The number in its shortest form that reads back to the same double, a blank and the unit text
// ("0.0256 m"); the bare number for a dimensionless value.
CString FormatQuantityExact(const CQuantity& quantity);

// A u32 count of UTF-16 units including the terminating zero, then the units.
bool WriteUnitCountedText(CIODataBlockGenerator& generator, const CString& text);
// The form above; a count of 0, above maxUnits or beyond the bytes left is refused.
bool ReadUnitCountedText(CIODataBlockGenerator& generator, CString& text, DWORD maxUnits = 0xFFFFFFFF);
// A unit-counted text holding a quantity in any form CQuantity::FromString takes.
bool ReadUnitCountedQuantity(CIODataBlockGenerator& generator, CQuantity& quantity);

// Reads the version word of a record and accepts only the given one.
bool ReadVersion(CIODataBlockGenerator& generator, DWORD expected);
