#pragma once
// What start-up needs of the state-machine scan boards: to initialise their stepper motors, which a
// micro-controller does instead where one is present.

class IStateMachineSteppers {
public:
    virtual ~IStateMachineSteppers() = default;
    virtual void InitSteppers() = 0;
};
