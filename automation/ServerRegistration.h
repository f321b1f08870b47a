#pragma once
// The registration of the automation server under the classes root: the application id, the
// program's key, the two ProgIDs and the class key with its local-server path. Applied by the
// "registerserver" and "unregisterserver" options.

#include "platform/wintypes.h"

#include <string>

namespace automation {

// ERROR_SUCCESS, or the first failing registry call's code.
LONG RegisterServer(const std::wstring& programPath);
// Removes what RegisterServer wrote; the key "AppID" itself stays. Missing keys are no failure.
LONG UnregisterServer();

} // namespace automation
