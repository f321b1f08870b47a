#pragma once
// Interface of motorised logical devices: whether the motor has come to rest.

class CMotorState {
public:
    virtual ~CMotorState() = default;
    // Waits at most timeout milliseconds for the motor; true when it is ready.
    virtual bool IsMotorReady(int timeout) {
        static_cast<void>(timeout);
        return true;
    }
};
