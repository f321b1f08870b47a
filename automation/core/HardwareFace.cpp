/*
 * Keeps the one registered hardware model in an atomic pointer that Set replaces and Get reads;
 * the pointer is not owned, and Set(nullptr) unregisters the model.
 */
#include "automation/core/HardwareFace.h"

#include "automation/core/PanelboxFace.h"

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

void CModelHardwareFace::RefreshPanelbox() {
    if (CModelHardwareFace* hardware = Get())
        if (CPanelboxFace* panelbox = hardware->GetPanelbox())
            panelbox->UpdateDisplay();
}
