#pragma once
// The interface of devices that the hardware poller asks for their state at regular intervals, and the
// free functions through which they register with the program's one poller.

#include <cstdint>

class CPollableDevice {
public:
    virtual ~CPollableDevice() = default;
    // Runs on the poller thread; a poll that throws is reported and its registration dropped.
    virtual void Poll(int32_t context) = 0;
};

// A period of 0 (or less) registers nothing.
void RegisterPollableDevice(CPollableDevice* device, int32_t context, int32_t period);
void UnregisterPollableDevice(CPollableDevice* device, int32_t context);
