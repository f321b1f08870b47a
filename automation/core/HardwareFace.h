#pragma once
// What the layers below the object model need of the hardware model: the switch between the instrument
// and the virtual settings record and the y-line selection (the scanner model), its sub-models and the
// scan phase and rotation that the knobs drive. The hardware model registers itself; null before and
// after. An implementation may answer the sub-model getters with its own model classes.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

class CMicroscopeFace;
class CPanelboxFace;
class CPinholeFace;
class CSignalFace;

class CModelHardwareFace {
public:
    // Passes the mode on to the hardware model's children; capture fills the record from them.
    virtual void SetVirtualMode(bool virtualMode, bool capture) = 0;
    virtual bool IsYLineSelectionOffered() const = 0;
    virtual bool IsYLineSelectionEnabled() const = 0;
    // The y-line selection acts: chosen, and not set aside since by a tool that takes the picture's
    // regions, until the next scan.
    bool IsYLineSelectionInForce() const { return IsYLineSelectionEnabled() && IsYLineSelectionOffered(); }
    virtual void EnableYLineSelection(bool on) = 0;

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

    // The system type number of the scan control unit, -1 without one.
    virtual LONG GetSystemType() const = 0;
    virtual bool HasFCSDevice() const = 0;
    virtual bool HasSpectrumAnalyzer() const = 0;

    static CModelHardwareFace* Get();
    static void Set(CModelHardwareFace* hardware);
    // The full refresh of the panel box's display, when there is a hardware model with a panel box.
    static void RefreshPanelbox();

protected:
    ~CModelHardwareFace() = default;
};
