#pragma once
// The scan settings' on/off flag of a laser line whose intensity can only be switched (a 405 nm line
// whose AOTF has a single intensity value): what a ROI-scan region stores for that line, 1 or 0.

#include <atomic>

class CSwitchedLineSetting {
public:
    static bool IsOn() { return s_on; }
    static void SetOn(bool on) { s_on = on; }

private:
    static inline std::atomic<bool> s_on{false};
};
