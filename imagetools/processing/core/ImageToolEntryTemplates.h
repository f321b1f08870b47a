#pragma once
// The entry templates of the tools' structured parameters: a dimension of a separation, a dimension
// of a merge, a channel of the brightness and contrast tool. Each call gives a new copy.

#include "foundation/LSubject.h"

// "Start" 0, "End" 0, "Step" 1 (integers).
CLSubject SeparationEntryTemplate();
// "Start1", "Start2", "Length1", "Length2" 0.0 and "ResultElements" 0.
CLSubject MergingEntryTemplate();
// "Brightness" 0.0, "Contrast" 0.0, "IsLinearModel" true.
CLSubject BrightnessAndContrastChannelTemplate();

// Read or write "Start", "End" and "Step" of a separation entry; true when all three exist.
bool GetStartEndStep(const CLSubject& entry, int& start, int& end, int& step);
bool SetStartEndStep(CLSubject& entry, int start, int end, int step);
