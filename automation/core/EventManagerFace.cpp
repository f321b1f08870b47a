/*
 * Holds the registered event manager in one atomic pointer that does not own it and starts out
 * null.
 */
#include "automation/core/EventManagerFace.h"

#include <atomic>

namespace {

std::atomic<CEventManagerFace*>& Slot() {
    static std::atomic<CEventManagerFace*> manager{nullptr};
    return manager;
}

} // namespace

CEventManagerFace* CEventManagerFace::Get() {
    return Slot().load();
}

void CEventManagerFace::Set(CEventManagerFace* manager) {
    Slot() = manager;
}
