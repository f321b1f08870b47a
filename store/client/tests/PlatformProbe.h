#pragma once
// A library built as the store's libraries are (its own symbols hidden, the platform linked to it),
// standing for code inside them that uses the platform's process-wide tables.

#include "platform/wintypes.h"

extern "C" {
// Raises a yes/no box with the text through the platform's message-box hook; returns its answer.
int PlatformProbeShowMessageBox(const wchar_t* text);
// Waits for the named mutex without waiting time and releases it again when it got it; returns the
// wait's result.
DWORD PlatformProbeTakeNamedMutex(const wchar_t* name);
}
