#pragma once
// The first generation of the state-machine board: the board as it is, under its own name.

#include "drivers/transport/DrvStateMachineGeneration.h"

class CDrvStateMachineV1 : public CDrvStateMachineGeneration<IDrvStateMachineV1> {
    DECLARE_SERIAL(CDrvStateMachineV1)
public:
    CDrvStateMachineV1();
};
