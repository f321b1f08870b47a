#pragma once
// Status numbers that the wrapper itself sets in the device's status word.

#include "libs/framegrabber/camera/CommandArguments.h"

#include <cstdint>

namespace pellix {

using platform::camera::kStatusBadArgument;
// "SelCamera" of a camera that is not defined.
constexpr uint16_t kStatusUnknownCamera = 16440;
// What the board reports when a filter or gain does not apply; the wrapper clears it.
constexpr uint16_t kStatusNotApplicable = 50;

} // namespace pellix
