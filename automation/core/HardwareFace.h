#pragma once
// What the layers below the object model need of the hardware model: its sub-models, the scan phase
// and rotation that the knobs drive, and the switch to virtual mode that the scanner model passes on.
// The root hands it out (CMirellApplicationFace::GetHardwareFace). An implementation may answer the
// sub-model getters with its own model classes.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

class CMicroscopeFace;
class CPanelboxFace;
class CPinholeFace;
class CSignalFace;

class CHardwareFace {
public:
    virtual CSignalFace* GetSignal() const = 0;
    virtual CPinholeFace* GetPinhole() const = 0;
    virtual CMicroscopeFace* GetMicroscope() const = 0;
    virtual CPanelboxFace* GetPanelbox() const = 0;

    // In device units; in virtual mode the current virtual settings record's phase.
    virtual LONG GetPhaseDev() const = 0;
    virtual void SetPhaseDev(LONG phase, bool publish) = 0;
    virtual void SetPhaseYDev(LONG phase, bool publish) = 0;
    virtual LONG GetPhaseDevMin() const = 0;
    virtual LONG GetPhaseDevMax() const = 0;
    // Highest minus lowest device value plus one.
    virtual LONG GetPhaseStepCount() const = 0;
    virtual double PhaseToUnits(LONG phase) const = 0;
    virtual CString GetPhaseUnit() const = 0;
    // Without a rotator a generic error is thrown.
    virtual void SetRotationAngleDev(LONG position) = 0;

    // Passed on to the sub-models that work on the virtual settings; the context is the scanner's.
    virtual void SetVirtualMode(bool on, LONG context) = 0;

protected:
    ~CHardwareFace() = default;
};
