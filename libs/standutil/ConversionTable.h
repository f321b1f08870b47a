#pragma once
// Loading a conversion table of an INI-style section into a caller's ConversionHandle and converting
// between its logical and physical values.

#include "libs/standutil/Zundel.h"

#include <cstdint>
#include <string_view>

namespace zundel {

// The bytes a handle of the section's table needs; 0 for a table whose lengths are negative or whose
// handle would reach 65536 bytes.
int32_t HandleSize(std::string_view section, std::string_view file);

// Fills the handle, never beyond the size HandleSize gives; false (handle untouched) for a table of
// size 0 or when the control or the requested column is not among the column names.
bool InitHandle(std::string_view section, std::string_view file, std::string_view column,
                ConversionHandle& handle);

// Switches the handle to another logical column of the same table; false when there is no such column.
bool SwitchLogicalColumn(std::string_view section, std::string_view file, std::string_view column,
                         ConversionHandle& handle);

int32_t LogicalToPhysical(int32_t value, ConversionHandle& handle);
int32_t PhysicalToLogical(int32_t value, ConversionHandle& handle);

} // namespace zundel
