#pragma once
// Sorvane: byte-stream access to an AOTF controller through its kernel device. A null result of
// AotfOpen means the controller is not there. Every call taking a handle fails on a null handle.

#include "platform/wintypes.h"

#include <cstdint>

class AotfController;

#define SORVANE_EXPORT __attribute__((visibility("default")))

extern "C" {

// The opened controller `index` with its reader thread; null when it does not open.
SORVANE_EXPORT AotfController* AotfOpen(int index);
// Closes and destroys the controller; the close result.
SORVANE_EXPORT BOOL AotfClose(AotfController* controller);
// The controller index, -1 when closed.
SORVANE_EXPORT int AotfGetInstance(AotfController* controller);
// Sends the bytes and waits for the transfer; 0 when the device refuses them.
SORVANE_EXPORT BOOL AotfWrite(AotfController* controller, uint32_t count, const uint8_t* buffer);
// Takes up to maxCount received bytes; their number goes to countOut when given.
SORVANE_EXPORT BOOL AotfRead(AotfController* controller, uint32_t maxCount, uint8_t* buffer,
                             uint32_t* countOut);
// 1 when received bytes wait to be read.
SORVANE_EXPORT BOOL AotfIsReadDataAvailable(AotfController* controller);
}
