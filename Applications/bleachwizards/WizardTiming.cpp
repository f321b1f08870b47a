/*
 * Converts intervals between seconds and a SYSTEMTIME period, splitting them as whole milliseconds
 * so that rounding carries into the larger units.
 */
#include "Applications/bleachwizards/WizardTiming.h"

#include <algorithm>
#include <cmath>

namespace WizardTiming {

namespace {

int64_t RoundedMilliseconds(double seconds) {
    // NaN and infinity give 0; the upper bound keeps the product at 1e15, well within int64_t.
    return std::isfinite(seconds) ? std::llround(std::clamp(seconds, 0.0, 1e12) * 1000.0) : 0;
}

} // namespace

int32_t Milliseconds(double seconds) {
    return int32_t(RoundedMilliseconds(seconds) % 1000);
}

SYSTEMTIME WithInterval(const SYSTEMTIME& record, double seconds) {
    // For example, 90061.5 s is 90061500 ms and splits into 500 ms, 1 s, 1 min, 1 h and 1 day.
    int64_t rest = RoundedMilliseconds(seconds);
    SYSTEMTIME period = record;
    period.wMilliseconds = WORD(rest % 1000);
    rest /= 1000;
    period.wSecond = WORD(rest % 60);
    rest /= 60;
    period.wMinute = WORD(rest % 60);
    rest /= 60;
    period.wHour = WORD(rest % 24);
    period.wDay = WORD(std::min<int64_t>(rest / 24, 0xFFFF));
    return period;
}

double ToSeconds(const SYSTEMTIME& record) {
    return ((record.wDay * 24.0 + record.wHour) * 60.0 + record.wMinute) * 60.0 + record.wSecond +
           record.wMilliseconds * 0.001;
}

} // namespace WizardTiming
