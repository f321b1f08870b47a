/*
 * Keeps one hook in a function-local static; installing swaps it, so the caller can later restore
 * the previous one.
 */
#include "commands/core/ProgressView.h"

namespace {

ProgressViewHook& Hook() {
    static ProgressViewHook hook;
    return hook;
}

} // namespace

ProgressViewHook SetProgressViewHook(ProgressViewHook hook) {
    std::swap(hook, Hook());
    return hook;
}

void ShowProgressView(int kind) {
    if (const ProgressViewHook& hook = Hook())
        hook(kind);
}

void EndProgressView() {
    ShowProgressView(kProgressEnded);
}
