/*
 * Keeps one process-wide test in a function-local static; installing a new one swaps out the
 * previous, so an installer can put it back.
 */
#include "commands/core/AiryDisc.h"

namespace {

AiryDiscHook& Hook() {
    static AiryDiscHook hook;
    return hook;
}

} // namespace

AiryDiscHook SetAiryDiscHook(AiryDiscHook hook) {
    std::swap(hook, Hook());
    return hook;
}

bool CanSetAiryDisc() {
    const AiryDiscHook& hook = Hook();
    return hook && hook();
}
