#pragma once
// The number helpers of the exchange controls: number texts in the C locale (never the user's). The
// linear map between a value range and a shown range and the rounding helpers live with the numerics'
// and the foundation's.

#include "foundation/NumberHelpers.h"
#include "numerics/core/LinearMapping.h"

#include <string>

// Reads a number as the C scan "%lf" does: leading white space skipped, trailing characters ignored.
bool StringToDouble(const std::wstring& text, double& value);
// "%.<decimals>lf", or "%.<decimals>le" when exponential.
std::wstring FormatDouble(double value, int decimals, bool exponential);
