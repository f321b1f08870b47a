#pragma once
// One entry for every reader of outside hardware-tree bytes, as the loader's fuzz target and the tests
// of damaged input drive it: the bytes are read as a hardware-tree file and as clipboard data into a
// fresh container.

#include "platform/wintypes.h"

#include <span>

struct SHardwareTreeInputResult {
    bool loadedAsFile = false;
    bool insertedAsClipboardData = false;
};

// Never throws for damaged input; every failure is the readers' own clean refusal.
SHardwareTreeInputResult ReadHardwareTreeInput(std::span<const BYTE> bytes);
