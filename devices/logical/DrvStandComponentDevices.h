#pragma once
// What the stand drivers offer the stand's component devices: condenser turret, DIC turret, tube, tube
// optics and fluorescence module. Position numbers, names, counts and flags are the drivers' own (the
// devices pass them through); "manual" means the part is moved by hand (the drivers' ControlMode 1).
// Slots the devices do not call are declared where their place in the order is known; drivers add
// their own slots behind these.

#include "devices/framework/DrvBase.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

class IDrvCondenserTurretDevice : public IDrvBase {
public:
    virtual bool IsManual() = 0;
    // Negative when the hardware cannot be reached.
    virtual LONG GetPosition() = 0;
    // Answers the position reached.
    virtual LONG SetPosition(LONG position) = 0;
    virtual LONG GetPositionCount() = 0;
    virtual double GetPositionValue() = 0;
    virtual LONG GetPositionType(LONG position) = 0;
    // Empty for a position without a name.
    virtual CString GetPositionName(LONG position) = 0;
    // -1 when no position carries the name.
    virtual LONG GetPositionFromName(const CString& name) = 0;
    virtual bool IsSimulated() = 0;
    // The transmitted-light polarizer that the condenser carries; -1 without one.
    virtual void SetPolarizerPosition(LONG position) = 0;
    virtual LONG GetPolarizerPosition() = 0;
};

class IDrvDICTurretDevice : public IDrvBase {
public:
    virtual bool IsManual() = 0;
    virtual LONG GetPosition() = 0;
    virtual LONG SetPosition(LONG position) = 0;
    virtual LONG GetPositionCount() = 0;
    // The type of the prism there; -1 when unknown.
    virtual LONG GetPositionType(LONG position) = 0;
    virtual CString GetPositionName(LONG position) = 0;
    virtual bool IsSimulated() = 0;
    virtual LONG GetPositionFromName(const CString& name) = 0;
};

// Every operation names one of the tube's switching prisms besides the exit (port).
class IDrvTubeDevice : public IDrvBase {
public:
    virtual bool IsManual() = 0;
    // The exit that the prism serves.
    virtual LONG GetPosition(LONG prism) = 0;
    // Answers the exit reached; an exit the prism cannot serve is refused with 0x20009002.
    virtual LONG SetPosition(LONG position, LONG prism) = 0;
    // The number of active exits; the driver fills the text.
    virtual LONG GetPositionCount(CString& text) = 0;
    virtual bool IsValidPort(LONG port, LONG prism) = 0;
    // Fills the port's display name and answers a code: 100, with an empty text, for no such port.
    virtual LONG GetPortName(CString& text, LONG port, LONG prism) = 0;
    virtual LONG GetSensorMode() = 0;
    virtual bool IsSimulated() = 0;
};

class IDrvTubeOpticDevice : public IDrvBase {
public:
    virtual bool IsManual() = 0;
    virtual LONG GetPosition() = 0;
    virtual LONG SetPosition(LONG position) = 0;
    virtual LONG GetPositionCount() = 0;
    // The magnification factor of the position.
    virtual double GetMagnification(LONG position) = 0;
    virtual LONG GetPositionType(LONG position) = 0;
    virtual CString GetPositionName(LONG position) = 0;
    virtual bool IsSimulated() = 0;
    // The position used for scanning.
    virtual LONG GetScanPosition() = 0;
};

// A turret of filter cubes with a shutter of its own.
class IDrvFluorescenceModuleDevice : public IDrvBase {
public:
    virtual bool IsManual() = 0;
    // The shutter is operated by hand (the drivers' ShutterControlMode 1).
    virtual bool IsShutterManual() = 0;
    virtual LONG GetShutterPosition() = 0;
    virtual LONG SetShutterPosition(LONG position) = 0;
    virtual LONG GetPosition() = 0;
    virtual LONG SetPosition(LONG position) = 0;
    virtual LONG GetPositionCount() = 0;
    virtual CString GetPositionName(LONG position) = 0;
    // The filter cube used for scanning; SetScanCube answers it after the call.
    virtual LONG GetScanCube() = 0;
    virtual LONG SetScanCube(LONG position) = 0;
    virtual bool IsSimulated() = 0;
};
