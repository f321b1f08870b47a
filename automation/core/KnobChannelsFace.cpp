/*
 * Holds the one registered face in an atomic pointer; Set replaces it.
 */
#include "automation/core/KnobChannelsFace.h"

#include <atomic>

namespace {

std::atomic<CKnobChannelsFace*> s_face{nullptr};

} // namespace

CKnobChannelsFace* CKnobChannelsFace::Get() {
    return s_face.load();
}

void CKnobChannelsFace::Set(CKnobChannelsFace* face) {
    s_face = face;
}
