#pragma once
// Number texts and system error texts as store strings.

#include "platform/wintypes.h"
#include "store/base/VeskString.h"
#include "store/base/VessamoExport.h"

namespace KetraVessamo {

class VESSAMO_BASE_API CVeskStringHelper {
public:
    // Decimal text in the C locale; LONG and ULONG are these same 32-bit types.
    static CVeskString IntString(int32_t value);
    static CVeskString IntString(uint32_t value);
    // The system's text for an errno-style code, or "No Message" when it has none.
    static CVeskString DecodeError(DWORD code);
};

} // namespace KetraVessamo
