#pragma once
// The messages after which the instrument panel's views look again whether the instrument is busy: a
// change of the scan state, and the end of a job. A time-lapse's last scan ends while its job still runs,
// so only the job's end tells that the instrument is free again.

#include "foundation/LSubscriptive.h"
#include "jobs/JobMessages.h"
#include "scanning/engine/ScanEngineMessages.h"

inline bool MayChangeTheBusyState(CLSubscriptive* message) {
    return dynamic_cast<TM_SCN_ScanState*>(message) != nullptr ||
           dynamic_cast<TM_JobsFinished*>(message) != nullptr;
}
