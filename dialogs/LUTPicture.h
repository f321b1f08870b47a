#pragma once
// A colour table of the catalogue as a picture of one row, for the buttons and strips that show one.

#include <QImage>

#include <cstdint>

class CNDLUTDescription;

// The table's entries from left to right; a null image when the catalogue cannot make the table.
QImage LUTRowPicture(const CNDLUTDescription& description, int32_t entries);
