#pragma once
// The condenser turret of a stand reached through the hardware-model core, with the condenser's second
// positioning unit (its polarizer), whose positions pass through unchanged. The turret's positions are
// 0-based towards the program and 1-based towards the model; it settles for half a second after a move
// before its position is read back.

#include "devices/logical/DrvStandComponentDevices.h"
#include "drivers/stand/DrvPrativModuleDriver.h"

class CDrvPrativCondenserTurret
    : public CDrvPrativModuleDriver<IDrvCondenserTurretDevice, IDrvPrativCondenserTurret> {
    DECLARE_SERIAL(CDrvPrativCondenserTurret)
public:
    CDrvPrativCondenserTurret();

    // IDrvCondenserTurretDevice.
    double GetPositionValue() override { return -1.0; }
    LONG GetPositionType(LONG) override { return -1; }
    // Empty when the stand does not name the position.
    CString GetPositionName(LONG position) override { return Module().GetPositionName(position); }
    // -1 when no position carries exactly that name.
    LONG GetPositionFromName(const CString& name) override { return Module().GetPositionByName(name); }
    // Moves the second unit; nothing without it.
    void SetPolarizerPosition(LONG position) override;
    // -1 without the second unit.
    LONG GetPolarizerPosition() override;

protected:
    LONG& LastArchivedValue() override { return m_reservedValue; }
    // The stand must have the second unit: its lookup fails the initialisation.
    void FindFurtherUnits() override;
    void ConnectFurtherUnits() override;
    void ForgetFurtherUnits() override;

private:
    solvik::Positioning* SecondPositioner() const { return GetUnit() ? m_secondPositioner : nullptr; }

    solvik::Unit* m_secondUnit = nullptr;
    solvik::Positioning* m_secondPositioner = nullptr;
    LONG m_reservedValue = 0;
};
