#pragma once
// What the stand-alone autofocus library's own exports reach of the autofocus engine it is built with.

#include "libs/standutil/Zundel.h"

#include <cstdint>

namespace pelmora::autofocus {

// The settings of "mic/Tindra.ini": loaded (0 without a root directory) and saved when changed.
int32_t LoadSettings();
int32_t SaveSettings();
bool NotConfigured();
// The configured autofocus mode; 0 is none.
int32_t AutofocusMode();
// The stand handle the last open kept, and forgetting it.
void* OpenedStand();
void ForgetOpenedStand();
// The far step width of the objective in the light path.
int32_t CurrentFarStepWidth();
// The score source alone: bound when needed and opened (the record explains the outcome), closed with
// its binding released, one score read.
int32_t OpenScoreSource(StandErrorRecord* record);
int32_t CloseScoreSource();
int32_t ReadOneScore();
bool ScoreSourceOpen();
// The score server's own answer whether it is enabled; 0 without one.
int32_t ScoreServerEnabled();
// A text shown in a message box.
void ShowText(const char* text);
// The component handles the stand-alone library's open keeps.
void KeepHandles(void* focus, void* turret, void* stage);

} // namespace pelmora::autofocus
