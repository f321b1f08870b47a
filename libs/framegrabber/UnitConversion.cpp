#include "libs/framegrabber/UnitConversion.h"

#include <algorithm>
#include <limits>

namespace pellix {
namespace {

uint32_t Rounded(double value) {
    return uint32_t(std::min(value + 0.5, double(std::numeric_limits<uint32_t>::max())));
}

} // namespace

uint32_t CountToTime(uint32_t count, uint32_t rate) {
    return Rounded(double(count) * 1000.0 / (rate / 1000.0));
}

uint32_t TimeToCount(uint32_t time, uint32_t rate) {
    return Rounded(double(time) * (rate / 1000.0) / 1000.0);
}

} // namespace pellix
