/*
 * Keeps the one source, shared program-wide, that mode queries are passed to.
 */
#include "workspace/core/PanelModes.h"

namespace {

const CPanelModeSource* s_source = nullptr;

} // namespace

int CPanelModeSource::PanelMode(int kind) {
    return s_source != nullptr ? s_source->GetPanelMode(kind) : kShow;
}

// The source isn't owned and must outlive its registration; null restores the kShow answer.
void CPanelModeSource::Register(const CPanelModeSource* source) {
    s_source = source;
}

const CPanelModeSource* CPanelModeSource::GetRegistered() {
    return s_source;
}
