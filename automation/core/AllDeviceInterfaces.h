#pragma once
// Every automation interface of devices, drivers and device containers, in type-library order: the one
// list that the program's type library and the tests' device library both take.

#include "platform/com/TypeLib.h"

#include <vector>

std::vector<const platform::com::InterfaceInfo*> AllDeviceInterfaces();
// The records their members pass.
std::span<const platform::com::RecordInfoDesc* const> AllDeviceRecords();
