#include "automation/core/HardwareFace.h"

#include <atomic>

namespace {

std::atomic<CModelHardwareFace*> s_hardware{nullptr};

} // namespace

CModelHardwareFace* CModelHardwareFace::Get() {
    return s_hardware.load();
}

void CModelHardwareFace::Set(CModelHardwareFace* hardware) {
    s_hardware = hardware;
}
