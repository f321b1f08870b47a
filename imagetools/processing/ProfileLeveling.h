#pragma once
// Profiles run through one tool of this library: leveled by the leveling tool (a straight line through
// the profile fitted and subtracted) or smoothed by the linear filter along their first dimension.

#include <cstdint>
#include <memory>

class CNDMultiDimImage;

// The leveled profile; the input is consumed only then. Null, the input kept, when the tool fails.
std::unique_ptr<CNDMultiDimImage> LevelProfile(std::unique_ptr<CNDMultiDimImage>& profile);
// The image filtered along its first dimension with the kernel, high-pass when asked; the input is
// consumed only then. Null, the input kept, when the filter fails.
std::unique_ptr<CNDMultiDimImage> SmoothProfile(std::unique_ptr<CNDMultiDimImage>& image, bool highPass,
                                                int32_t kernelSize);
