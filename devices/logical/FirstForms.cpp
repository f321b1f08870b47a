#include "devices/logical/Laser.h"
#include "devices/logical/Rotator.h"

IMPLEMENT_DYNAMIC(CRotator, CLogicalDevice)
IMPLEMENT_DYNAMIC(CLaser, CLogicalDevice)
