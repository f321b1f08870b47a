#pragma once
// The answers of a turret driver that keeps no per-hole data (no parfocality, focus lowering, dip-in
// or lamp adjustment): constants, and a lamp-per-objective flag that is only stored.

#include "devices/logical/DrvTurretDevice.h"

class CMotorlessTurretSlots : public IDrvTurretDevice {
public:
    LONG GetTurretId() override { return 1; }
    void SetHoleObjective(LONG, CObjective*) override {}
    LONG GetParfocality(LONG) override { return 0; }
    void SetParfocality(LONG, LONG) override {}
    LONG GetFocusLowering(LONG) override { return 0; }
    void SetFocusLowering(LONG, LONG) override {}
    bool HasHomePosition() override { return false; }
    void SetLampManagement(bool on) override { m_bLampPerObjective = on; }
    bool GetLampManagement() override { return m_bLampPerObjective; }
    bool HasLampManagement() override { return false; }
    bool SetLampAdjustOnMove(bool) override { return false; }
    bool HasDipIn() override { return false; }
    bool SetDipIn(LONG, LONG) override { return false; }
    LONG GetDipIn(LONG) override { return 0; }

private:
    bool m_bLampPerObjective = true;
};
