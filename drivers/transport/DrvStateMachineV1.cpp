#include "drivers/transport/DrvStateMachineV1.h"

IMPLEMENT_SERIAL(CDrvStateMachineV1, CDrvStateMachineBase, 1)

CDrvStateMachineV1::CDrvStateMachineV1()
    : CDrvStateMachineGeneration(L"State Machine V1", L"DrvStateMachineV1") {}
