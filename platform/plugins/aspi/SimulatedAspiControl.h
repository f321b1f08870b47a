#pragma once
// The test face of the simulated ASPI library: exports beyond the two entry points through which tests
// set up host adapters and the devices on their targets, script the scan head among them and look at
// the requests made.

#include <cstdint>

extern "C" {
// No adapters, no script, no requests.
using AspiSimResetFunction = void (*)();
// A host adapter whose inquiry reports that many targets; its number.
using AspiSimAddAdapterFunction = int (*)(uint8_t targets);
// A device at the target; with checkCondition it answers TEST UNIT READY with a check condition.
using AspiSimAddDeviceFunction = void (*)(int adapter, uint8_t target, const char* vendor,
                                          const char* product, const char* revision, int checkCondition);
// The scan head's reply to a command line (without its terminator).
using AspiSimExpectFunction = void (*)(const char* line, const char* reply);
using AspiSimSetReadDataFunction = void (*)(const uint8_t* data, uint32_t size);
// From now on SCSI commands to the scan head's channels end with that status (0: normally).
using AspiSimFailCommandsFunction = void (*)(uint8_t status, uint8_t targetStatus);
// The requests so far; one request's block (80 bytes) and the data it sent (returns its size).
using AspiSimRequestCountFunction = uint32_t (*)();
using AspiSimRequestFunction = uint32_t (*)(uint32_t index, uint8_t* block, uint8_t* data, uint32_t capacity);
}
