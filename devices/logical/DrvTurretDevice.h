#pragma once
// What an objective-turret driver offers the turret device. Holes of SetPosition and GetPosition count
// from 0; the holes of the per-hole focus data are the driver's and count from 1. The drivers range-check
// (0x20009001); the slots the turret never calls are the drivers' own and come with them.

#include "devices/framework/DrvBase.h"
#include "platform/wintypes.h"

class CObjective;

class IDrvTurretDevice : public IDrvBase {
public:
    virtual LONG GetHoleCount() = 0;
    virtual void SetPosition(LONG hole) = 0;
    // -1 when the driver cannot tell.
    virtual LONG GetPosition() = 0;
    virtual bool IsManual() = 0;
    // 2 selects the second list of hole assignments.
    virtual LONG GetTurretId() = 0;
    // The objective of a hole, null for an empty one; the driver may keep its data.
    virtual void SetHoleObjective(LONG hole, CObjective* objective) = 0;
    // -1 when none.
    virtual LONG GetParfocality(LONG hole) = 0;
    virtual void SetParfocality(LONG value, LONG hole) = 0;
    virtual LONG GetFocusLowering(LONG hole) = 0;
    virtual void SetFocusLowering(LONG value, LONG hole) = 0;
    virtual bool HasHomePosition() = 0;
    // Per-objective lamp brightness.
    virtual void SetLampManagement(bool on) = 0;
    virtual bool GetLampManagement() = 0;
    virtual bool HasLampManagement() = 0;
    // The driver adjusts the lamp after each turn.
    virtual bool SetLampAdjustOnMove(bool on) = 0;
    virtual bool HasDipIn() = 0;
    // Values 0, 5, 10, 15 for 0.0, 0.5, 1.0, 1.5 mm.
    virtual bool SetDipIn(LONG hole, LONG value) = 0;
    virtual LONG GetDipIn(LONG hole) = 0;
};
