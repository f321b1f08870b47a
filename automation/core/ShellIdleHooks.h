#pragma once
// The shell's idle processing, which a nested message loop runs while no message waits. The idle step
// gets the number of idle calls since idling last started and answers whether it wants another; the
// restart test answers whether the messages just delivered start idling again; the exit processing
// runs when a nested loop meets the application's quit. The shell installs them; without them idling
// ends at once.

#include "platform/wintypes.h"

#include <functional>

struct SShellIdleHooks {
    std::function<bool(LONG count)> idle;
    std::function<bool()> restartsIdle;
    std::function<void()> exit;
};

void SetShellIdleHooks(SShellIdleHooks hooks);
SShellIdleHooks GetShellIdleHooks();
