#include "devices/logical/Objective.h"

IMPLEMENT_DYNAMIC(CObjective, CLogicalDevice)
