#pragma once
// The z positioner of a stack (or of a y series in the xz modes): a scan actuator used as positioning
// galvo, or the stand's z-wide drive. The scan settings set the device in force; every operation goes
// to it and throws while none is set. Neither device is owned.

#include "foundation/LPublisher.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"
#include "scanning/core/ZPositionerFace.h"

#include <functional>

class CPanelBoxSelectivityArray;
class CScanActuator;
class CZDriveActuator;
struct SZPositionerInfo;

class CPositionInterface : public CLPublisher, public CZPositionerFace {
public:
    static constexpr LONG kNotSet = -1;
    static constexpr LONG kGalvo = 0;
    static constexpr LONG kZWide = 1;
    // A galvo settles within this time, whatever the distance.
    static constexpr double kGalvoMoveSeconds = 0.0041;

    // The total magnification that a y galvo's knob steps are built for.
    explicit CPositionInterface(std::function<double()> totalMagnification = [] { return 1.0; })
        : m_totalMagnification(std::move(totalMagnification)) {}

    // A new, non-null device becomes the one in force and TM_SCN_Positioner announces its mode; the
    // device already held, or null, changes nothing.
    void SetGalvo(CScanActuator* galvo);
    void SetZWide(CZDriveActuator* drive);
    // No mode, no device, no message.
    void Reset();
    LONG GetMode() const { return m_mode; }
    CScanActuator* GetGalvo() const { return m_galvo; }
    CZDriveActuator* GetZWide() const { return m_drive; }
    bool IsYGalvoPositioner() const;
    // "Z-Use-Mode not initialized.", "No positioning galvo found." or "No z-wide found.".
    void CheckMode() const;
    bool IsValid() const;

    // Positions in the device's units.
    LONG GetMinPosition() const;
    LONG GetMaxPosition() const;
    LONG GetRange() const;
    LONG GetPosition() const;
    // Length per device unit.
    double GetResolution() const;
    CPanelBoxSelectivityArray* GetSelectivityArray() const;
    // For the galvo, `publish` says whether it announces its position; `wait` and `flag` go to the drive.
    void SetPosition(LONG position, bool publish, bool wait = false, bool flag = false);
    // Between two scans of a series: waits for the drive, announces nothing.
    void MoveTo(LONG position) override { SetPosition(position, false, true); }
    // Answers the amount.
    LONG MoveRelative(LONG amount, bool publish);
    bool QueryZWideState() const;
    bool QueryZWideReady() const;
    double GetMoveTime(double distance) const;
    double ToPhysical(LONG position, bool flag) const;
    LONG ToDevice(double length) const;
    CString GetUnitText() const;
    void GetPositionerRecord(SZPositionerInfo& record) const;

private:
    std::function<double()> m_totalMagnification;
    LONG m_mode = kNotSet;
    CScanActuator* m_galvo = nullptr;
    CZDriveActuator* m_drive = nullptr;
};
