#pragma once
// The hardware and microscope models as the knob handlers see them: the sub-models the test hands them,
// nothing else. The hardware model registers itself while it lives.

#include "automation/core/MicroscopeFace.h"
#include "automation/core/testing/NullHardwareFace.h"

// The microscope model with the objective and the stage model the test hands it.
class CKnobMicroscope : public CMicroscopeFace {
public:
    CObjective* GetCurrentObjective() const override { return objective; }
    CStageFace* GetStage() const override { return stage; }
    CObjective* objective = nullptr;
    CStageFace* stage = nullptr;
};

class CKnobHardware : public CNullHardwareFace {
public:
    CSignalFace* GetSignal() const override { return signal; }
    CPinholeFace* GetPinhole() const override { return pinhole; }
    CMicroscopeFace* GetMicroscope() const override { return microscope; }

    CSignalFace* signal = nullptr;
    CPinholeFace* pinhole = nullptr;
    CMicroscopeFace* microscope = nullptr;
};
