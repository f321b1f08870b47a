#pragma once
// The scan-control commands both Hadrel2 generations send alike: stop, trigger, the controller's timer,
// the image-data-lost check and the realtime period.

#include "drivers/scanhead/Hadrel2CommandChannel.h"

namespace hadrel2 {

// A generic error with the text, from the source unit.
[[noreturn]] void ThrowGenericError(const CString& text, const wchar_t* unit, int line);

// A refused stop is fatal for the scan, except while the galvanometers are being calibrated.
void StopScan(const CHadrel2CommandChannel& channel, bool calibrating);
void TriggerScan(const CHadrel2CommandChannel& channel);
void CheckImageDataLost(const CHadrel2CommandChannel& channel);
// 0.0 when the reply holds no number.
double ReadRealtimePeriod(const CHadrel2CommandChannel& channel);
void StartTimer(const CHadrel2CommandChannel& channel, LONG first, LONG second);
void StopTimer(const CHadrel2CommandChannel& channel);

} // namespace hadrel2
