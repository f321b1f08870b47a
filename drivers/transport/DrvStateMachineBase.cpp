#include "drivers/transport/DrvStateMachineBase.h"

IMPLEMENT_SERIAL(CDrvStateMachineBase, CPhysicalDevice, 1)
