#pragma once
// What start-up needs of the serial micro-controller drivers: to wait until a controller has finished
// what it was asked to do.

class IMicroControllerWait {
public:
    virtual ~IMicroControllerWait() = default;
    virtual void WaitWhileBusy() = 0;
};
