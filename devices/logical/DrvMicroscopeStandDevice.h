#pragma once
// What a stand driver offers the microscope stand device: the stand's kind and optics, its lens
// database, autofocus, the stand-error state that stops mode switching, and the contrast sub-modes of
// transmitted and reflected light. The slots the stand never calls are the drivers' own and come with
// them.

#include "devices/framework/DrvBase.h"
#include "devices/logical/DeviceAccess.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <vector>

class CMicLensSdkDB;

// One contrast sub-mode of a light path: the positions of the fluorescence module, DIC turret and
// condenser turret that make it.
struct MICROSCOPE_CS_MODES {
    LONG nSubMode = 0;
    CString shortName;
    CString description;
    LONG nCube = 0;
    LONG nDIC = 0;
    LONG nCondenser = 0;
    LONG nPolarizer = 0;
    LONG nShutter = 0;
};
using CMicCS_SubModesArray = std::vector<MICROSCOPE_CS_MODES>;

class IDrvMicroscopeStandDevice : public IDrvBase {
public:
    // True for an inverted stand.
    virtual bool GetStandModeFlag() = 0;
    virtual bool CanTurnTurret() = 0;
    // -1 when the model is not recognised.
    virtual LONG GetStandType() = 0;
    // The image-size factor of the stand's optics.
    virtual double GetMagnificationFactor() = 0;
    // Null when the stand has none.
    virtual CMicLensSdkDB* GetLensDatabase() = 0;
    // Fills the optical data of the tree's objectives.
    virtual void FillObjectives(CObjectiveArray* objectives) = 0;
    virtual bool HasAutofocus() = 0;
    // 0 samples for the driver's default; throws when no focus is found.
    virtual void StartAutofocus(LONG samples) = 0;
    // The focus drive moves the turret rather than the stage.
    virtual bool IsTurretMover() = 0;
    // A pending stand error stops a mode switch or query at once.
    virtual bool HasStandError() = 0;
    // While set, the component drivers stop commanding a stand in error.
    virtual void SetStopOnStandError(bool stop) = 0;
    // While set, the component drivers send no commands.
    virtual void SetComponentsOffline(bool offline) = 0;
    virtual void PrepareForScan() = 0;
    virtual bool HasContrastSubModes() = 0;
    virtual void RefreshState() = 0;
    virtual bool IsInScanState() = 0;
    // The sub-modes of transmitted (else reflected) light; false when the driver has none.
    virtual bool GetContrastSubModes(CMicCS_SubModesArray* modes, bool transmitted) = 0;
};
