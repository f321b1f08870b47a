#pragma once
// The diagnostic printout of a camera definition, line by line to a print function of the caller.

#include "libs/framegrabber/CameraRecord.h"

#include <functional>

namespace pellix {

using PrintFunction = std::function<void(const char* line)>;

void PrintCamera(const CameraRecord& camera, const PrintFunction& print);

} // namespace pellix
