#pragma once
// The continuous scan as the calibration dialogs and pages drive it: through the scan command, made,
// executed at once and dropped, so that nothing is logged or recorded.

namespace continuous_scan {

bool IsRunning();
bool CanStart();
// Starts a stopped continuous scan, stops a running one.
void Toggle();
void Stop();

} // namespace continuous_scan
