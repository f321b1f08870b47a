/*
 * Keeps the one registered application pointer in an atomic, so Set and Get may run on different
 * threads; nothing here deletes it.
 */
#include "automation/core/ApplicationFace.h"

#include <atomic>

namespace {

std::atomic<CMirellApplicationFace*>& Slot() {
    static std::atomic<CMirellApplicationFace*> application{nullptr};
    return application;
}

} // namespace

CMirellApplicationFace* CMirellApplicationFace::Get() {
    return Slot().load();
}

void CMirellApplicationFace::Set(CMirellApplicationFace* application) {
    Slot() = application;
}
