/*
 * Each class turns its typed calls into a pointer to a driver method and hands it to the shared
 * base, which finds the driver and makes the call. Operations go through Forward and raise an
 * error before initialisation, while the manual and simulated queries go through Flag and answer
 * true instead. No position or name is cached here, so repeated queries reach the driver again.
 */
#pragma once
// The stand's optical components besides the objective turret and the z-drive, each a logical device
// that forwards to its stand driver: positions, names and counts are whatever the driver reports.

#include "automation/core/StandDeviceInterfaces.h"
#include "devices/logical/DrvStandComponentDevices.h"
#include "devices/logical/StandComponent.h"

// The class passes itself to its base as Derived, which lets the base read the three constants
// below without virtual calls.
class CCondenserTurret
    : public CStandComponent<CCondenserTurret, IDrvCondenserTurretDevice, ICondenserTurret> {
    // MFC writes the class name into archives, so renaming the class would stop stored objects
    // from being read back.
    DECLARE_SERIAL(CCondenserTurret)
public:
    // The constants must stay public, because the base template reads them from outside the class.
    // This one goes to the initialisation, the driver check and the serialisation as the unit's
    // name.
    static constexpr const wchar_t* kUnit = L"CondenserTurret";
    // The only value the base passes to GetStateIndex, so it is what sets this component's states
    // apart; the five bases in these classes all differ.
    static constexpr LONG kStateBase = 150;
    static constexpr bool kReportsProgress = true;

    // True may also mean that the device is not initialised yet, so it does not prove that the
    // turret is moved by hand.
    bool IsManual() const { return Flag(&IDrvCondenserTurretDevice::IsManual); }
    LONG GetPosition() const { return Forward(&IDrvCondenserTurretDevice::GetPosition); }
    // The result is the driver's own answer, which is passed on without being compared with the
    // requested position.
    LONG SetPosition(LONG position) { return Forward(&IDrvCondenserTurretDevice::SetPosition, position); }
    LONG GetPositionCount() const { return Forward(&IDrvCondenserTurretDevice::GetPositionCount); }
    // The condenser has no magnification and no position types: constants, without any check.
    double GetMagnification(LONG /*position*/) const { return 0.0; }
    // Answers even before initialisation, unlike the position queries around it, which raise
    // 0x20002009 then.
    LONG GetPositionType(LONG /*position*/) const { return -1; }
    CString GetPositionName(LONG position) const {
        return Forward(&IDrvCondenserTurretDevice::GetPositionName, position);
    }
    LONG GetPositionFromName(const CString& name) const {
        return Forward(&IDrvCondenserTurretDevice::GetPositionFromName, name);
    }
    bool IsSimulated() const { return Flag(&IDrvCondenserTurretDevice::IsSimulated); }
    // The polarizer has its own pair of calls, separate from the turret position.
    void SetPolarizerPosition(LONG position) {
        Forward(&IDrvCondenserTurretDevice::SetPolarizerPosition, position);
    }
    LONG GetPolarizerPosition() const { return Forward(&IDrvCondenserTurretDevice::GetPolarizerPosition); }
};

class CDICTurret : public CStandComponent<CDICTurret, IDrvDICTurretDevice, IDICTurret> {
    DECLARE_SERIAL(CDICTurret)
public:
    static constexpr const wchar_t* kUnit = L"DICTurret";
    static constexpr LONG kStateBase = 147;
    static constexpr bool kReportsProgress = true;

    bool IsManual() const { return Flag(&IDrvDICTurretDevice::IsManual); }
    LONG GetPosition() const { return Forward(&IDrvDICTurretDevice::GetPosition); }
    LONG SetPosition(LONG position) { return Forward(&IDrvDICTurretDevice::SetPosition, position); }
    LONG GetPositionCount() const { return Forward(&IDrvDICTurretDevice::GetPositionCount); }
    // Asks the driver, so unlike the condenser's constant it needs an initialised device.
    LONG GetPositionType(LONG position) const {
        return Forward(&IDrvDICTurretDevice::GetPositionType, position);
    }
    CString GetPositionName(LONG position) const {
        return Forward(&IDrvDICTurretDevice::GetPositionName, position);
    }
    LONG GetPositionFromName(const CString& name) const {
        return Forward(&IDrvDICTurretDevice::GetPositionFromName, name);
    }
    bool IsSimulated() const { return Flag(&IDrvDICTurretDevice::IsSimulated); }
};

// The tube's positions are its exits (ports), each served by one of its switching prisms.
class CTube : public CStandComponent<CTube, IDrvTubeDevice, ITube> {
    DECLARE_SERIAL(CTube)
public:
    static constexpr const wchar_t* kUnit = L"Tube";
    static constexpr LONG kStateBase = 132;
    static constexpr bool kReportsProgress = true;

    bool IsManual() const { return Flag(&IDrvTubeDevice::IsManual); }
    // A position is asked for per prism, so there is no single position for the whole tube.
    LONG GetPosition(LONG prism) const { return Forward(&IDrvTubeDevice::GetPosition, prism); }
    // Position comes before prism. Both are LONG, so swapped arguments would compile without
    // complaint.
    LONG SetPosition(LONG position, LONG prism) {
        return Forward(&IDrvTubeDevice::SetPosition, position, prism);
    }
    // The text is forwarded as an lvalue, so the driver can work on the caller's own string as
    // well as return the count.
    LONG GetPositionCount(CString& text) const { return Forward(&IDrvTubeDevice::GetPositionCount, text); }
    // Before initialisation this raises the error rather than answering false, so it cannot serve
    // as a harmless probe.
    bool IsValidPort(LONG port, LONG prism) const {
        return Forward(&IDrvTubeDevice::IsValidPort, port, prism);
    }
    // 100, with an empty text, when the tube has no such port.
    LONG GetPortName(CString& text, LONG port, LONG prism) const {
        return Forward(&IDrvTubeDevice::GetPortName, text, port, prism);
    }
    LONG GetSensorMode() const { return Forward(&IDrvTubeDevice::GetSensorMode); }
    bool IsSimulated() const { return Flag(&IDrvTubeDevice::IsSimulated); }
};

// A changer of tube magnifications.
class CTubeOptic : public CStandComponent<CTubeOptic, IDrvTubeOpticDevice, ITubeOptic> {
    DECLARE_SERIAL(CTubeOptic)
public:
    static constexpr const wchar_t* kUnit = L"TubeOptic";
    static constexpr LONG kStateBase = 135;
    static constexpr bool kReportsProgress = true;

    bool IsManual() const { return Flag(&IDrvTubeOpticDevice::IsManual); }
    LONG GetPosition() const { return Forward(&IDrvTubeOpticDevice::GetPosition); }
    LONG SetPosition(LONG position) { return Forward(&IDrvTubeOpticDevice::SetPosition, position); }
    LONG GetPositionCount() const { return Forward(&IDrvTubeOpticDevice::GetPositionCount); }
    // The magnification belongs to the position passed in, which need not be the current one; pass
    // GetPosition's result to ask about that.
    double GetMagnification(LONG position) const {
        return Forward(&IDrvTubeOpticDevice::GetMagnification, position);
    }
    LONG GetPositionType(LONG position) const {
        return Forward(&IDrvTubeOpticDevice::GetPositionType, position);
    }
    CString GetPositionName(LONG position) const {
        return Forward(&IDrvTubeOpticDevice::GetPositionName, position);
    }
    bool IsSimulated() const { return Flag(&IDrvTubeOpticDevice::IsSimulated); }
    // A query only: this class offers no call to change the scan position, whereas the
    // fluorescence module has both a getter and a setter for its scan cube.
    LONG GetScanPosition() const { return Forward(&IDrvTubeOpticDevice::GetScanPosition); }
};

// A turret of filter cubes with its own shutter.
class CFluorescenceModule
    : public CStandComponent<CFluorescenceModule, IDrvFluorescenceModuleDevice, IFluorescenceModule> {
    DECLARE_SERIAL(CFluorescenceModule)
public:
    static constexpr const wchar_t* kUnit = L"FluorescenceModule";
    static constexpr LONG kStateBase = 138;
    static constexpr bool kReportsProgress = true;

    bool IsManual() const { return Flag(&IDrvFluorescenceModuleDevice::IsManual); }
    // Asked separately from IsManual, since the driver reports one flag for the turret and another
    // for the shutter. Before initialisation both are true.
    bool IsShutterManual() const { return Flag(&IDrvFluorescenceModuleDevice::IsShutterManual); }
    LONG GetShutterPosition() const { return Forward(&IDrvFluorescenceModuleDevice::GetShutterPosition); }
    // Moves the shutter through its own driver call; the cube turret is moved by SetPosition.
    LONG SetShutterPosition(LONG position) {
        return Forward(&IDrvFluorescenceModuleDevice::SetShutterPosition, position);
    }
    LONG GetPosition() const { return Forward(&IDrvFluorescenceModuleDevice::GetPosition); }
    LONG SetPosition(LONG position) { return Forward(&IDrvFluorescenceModuleDevice::SetPosition, position); }
    LONG GetPositionCount() const { return Forward(&IDrvFluorescenceModuleDevice::GetPositionCount); }
    CString GetPositionName(LONG position) const {
        return Forward(&IDrvFluorescenceModuleDevice::GetPositionName, position);
    }
    LONG GetScanCube() const { return Forward(&IDrvFluorescenceModuleDevice::GetScanCube); }
    // Handled apart from SetPosition: the driver receives the scan cube through a call of its own,
    // and its answer is returned unchanged.
    LONG SetScanCube(LONG position) { return Forward(&IDrvFluorescenceModuleDevice::SetScanCube, position); }
    bool IsSimulated() const { return Flag(&IDrvFluorescenceModuleDevice::IsSimulated); }
};
