#pragma once
// Profiles leveled by the leveling tool: a straight line through the profile fitted and subtracted.

#include <memory>

class CNDMultiDimImage;

// The leveled profile; the input is consumed only then. Null, the input kept, when the tool fails.
std::unique_ptr<CNDMultiDimImage> LevelProfile(std::unique_ptr<CNDMultiDimImage>& profile);
