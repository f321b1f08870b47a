#pragma once
// What a window implements that can name the help context for a point under the cursor, for the
// what's-this help.

#include "platform/wintypes.h"

class CSupportSensitiveHelp {
public:
    virtual ~CSupportSensitiveHelp() = default;

    // The point in screen co-ordinates; -1 when nothing there has help.
    virtual LONG GetHelpContext(POINT screenPoint) const = 0;
};
