#pragma once
// Numbers in the text fields of a dialog record: written with the decimals a field shows, read back
// only when the whole text is a number.

#include "platform/DialogHook.h"

#include <optional>
#include <string>

namespace dialog_values {

std::wstring Format(double value, int decimals);
// Empty when the item is missing or its text is not a number.
std::optional<double> ReadDouble(const platform::DialogRecord& record, UINT item);
std::optional<long> ReadInteger(const platform::DialogRecord& record, UINT item);

} // namespace dialog_values
