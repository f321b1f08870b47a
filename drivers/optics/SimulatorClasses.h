#pragma once
// The run-time classes of the simulated instrument's drivers. A program that reads a hardware tree
// calls this once, so that the linker keeps every simulator's class record (and with it the class
// registry's entry) even where nothing else in the program names the class.

#include "platform/classlib/RuntimeClass.h"

#include <span>

std::span<const CRuntimeClass* const> GetSimulatorClasses();
