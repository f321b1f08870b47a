#pragma once
// Frame intervals in seconds against the scanner's time-period record (year, month, day of week, day,
// hour, minute, second, millisecond). An interval is rounded to the nearest millisecond, with the carry
// into the seconds, and its whole seconds spread over the day, hour, minute and second words as the scan
// settings read them back, so that neither 2.3 s turns into 2.299 s nor a long interval wraps.

#include "platform/wintypes.h"

namespace WizardTiming {

// The millisecond part of the rounded interval, 0 to 999; 0 for a negative interval.
int32_t Milliseconds(double seconds);
// The record with its day, hour, minute, second and millisecond words replaced by the interval; the
// other words stay. The day word stops at its largest value.
SYSTEMTIME WithInterval(const SYSTEMTIME& record, double seconds);
// The interval a period record holds, in seconds.
double ToSeconds(const SYSTEMTIME& record);

} // namespace WizardTiming
