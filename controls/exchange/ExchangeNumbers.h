#pragma once
// The number helpers of the exchange controls: number texts in the C locale (never the user's) and the
// linear map between a value range and a shown range. The rounding helpers live with the foundation's.

#include "foundation/NumberHelpers.h"

#include <string>

// Reads a number as the C scan "%lf" does: leading white space skipped, trailing characters ignored.
bool StringToDouble(const std::wstring& text, double& value);
// "%.<decimals>lf", or "%.<decimals>le" when exponential.
std::wstring FormatDouble(double value, int decimals, bool exponential);
// Maps the value from the source range onto the target range. A source or target of 0 to 0 passes the
// value through; two empty ranges give the target minimum; one empty range alone fails (out = b0).
bool MapLinear(double value, double a0, double a1, double b0, double b1, double& out);
