#pragma once
// The image windows' lines of the program's type library beyond the window and collection interfaces
// listed with the application's: ImageWindow, the ROI interfaces, Quantification and the enumerations
// they use.

#include "platform/com/TypeLib.h"

#include <span>

std::span<const platform::com::InterfaceInfo* const> WindowLibraryInterfaces();
std::span<const platform::com::EnumInfo* const> WindowLibraryEnums();
