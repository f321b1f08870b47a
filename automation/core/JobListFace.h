#pragma once
// What the job thread knows of the job list above it (jobs/ implements it): the start event the list
// signals whenever a job is to run, the run of its current job, and the stop of a running one.

#include "platform/ManualResetEvent.h"

// The list sets it whenever a job is to run; the job thread's wait also ends when the thread stops.
using CJobStartEvent = platform::ManualResetEvent;

class CJobListFace {
public:
    virtual CJobStartEvent& GetStartEvent() = 0;
    // Runs on the job thread.
    virtual void RunCurrentJob() = 0;
    // Asks the job that runs to end soon; called from another thread.
    virtual void StopCurrentJob() = 0;

protected:
    ~CJobListFace() = default;
};
