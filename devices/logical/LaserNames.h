#pragma once
// The names of the lasers below a driver in the hardware tree, as the AOTF and board motor drivers
// report them: the name of each child that is a laser driver, joined by "/".

#include "platform/classlib/CString.h"

class CDevice;

// A "/" goes before every laser but a first child; the joined text has no "//".
CString GetLaserNamesBelow(const CDevice& device);
