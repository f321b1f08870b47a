#pragma once
// What a detector driver offers whose controller can correct the signal by a reference channel.

#include "devices/framework/DrvBase.h"
#include "platform/wintypes.h"

class IDrvReferenceDevice : public IDrvBase {
public:
    virtual void EnableReferenceCorrection() = 0;
    virtual void DisableReferenceCorrection() = 0;
    // The state last switched.
    virtual bool IsReferenceCorrectionEnabled() = 0;
    virtual bool IsReferenceCorrectionSupported() = 0;
    // The detector channel that carries the reference signal.
    virtual LONG GetReferenceChannel() = 0;
};
