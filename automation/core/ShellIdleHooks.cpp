/*
 * Keeps one set of idle hooks behind a mutex; readers get a copy, unaffected by later replacement.
 */
#include "automation/core/ShellIdleHooks.h"

#include <mutex>

namespace {

std::mutex s_lock;
SShellIdleHooks s_hooks;

} // namespace

void SetShellIdleHooks(SShellIdleHooks hooks) {
    std::lock_guard lock(s_lock);
    s_hooks = std::move(hooks);
}

SShellIdleHooks GetShellIdleHooks() {
    std::lock_guard lock(s_lock);
    return s_hooks;
}
