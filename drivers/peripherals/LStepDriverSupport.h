#pragma once
// What the parts of the LStep stage driver share: its error source, the texts of the library's error
// codes, the port text and the conversion of the library's positions to whole device units.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <cstdint>

namespace lstep {

inline constexpr const wchar_t* kUnit = L"DrvLStepStageController";

// The library's error code as a text naming the stage: "Timeout detected on Stage" and the like.
CString LibraryErrorText(int32_t code);

// "COM%d" for a port above 0, else "none".
CString PortText(LONG port);

// Truncated toward zero, limited to the range of LONG; an infinite value
// (a length over a step size of 0) or one that is not a number gives 0.
LONG TruncateToLong(double value);

} // namespace lstep
