#pragma once
// Fills a LUT image with the colours that a LUT description names: a composite of two tables of the
// catalogue, a built-in scheme or a LUT file the catalogue read; inverted when the description says so.

#include "imagemodel/NDLUTDescription.h"

class CDBLookUpTables;
class CNDLookUpTable;

// Nothing happens for an invalid description or a null table. A LUT that is neither built in nor a
// readable file of the catalogue leaves the entries as they are. A composite keeps the table's name.
void FillLookUpTable(const CNDLUTDescription& description, CNDLookUpTable* table, CDBLookUpTables& catalogue);
// The colours of the description's LUT file, resampled to the table's entry count; false when the
// file gives none.
bool FillFromFile(const CNDLUTDescription& description, CNDLookUpTable& table);
