#pragma once
// The DIC prism turret of a stand reached through the hardware-model core. Positions are 0-based towards
// the program and 1-based towards the model; a motorised turret runs to its first and last position and
// back when it is initialised, a coded one (turned by hand) does not move.

#include "devices/logical/DrvStandComponentDevices.h"
#include "drivers/stand/DrvPrativModuleDriver.h"

class CDrvPrativDICTurret : public CDrvPrativModuleDriver<IDrvDICTurretDevice, IDrvPrativDICTurret> {
    DECLARE_SERIAL(CDrvPrativDICTurret)
public:
    CDrvPrativDICTurret();

    // IDrvDICTurretDevice.
    LONG GetPositionType(LONG) override { return -1; }
    // Of the 1-based position: "Pos 2: 0.0x unknown", or "pos 0 don´t exist" outside 1 to the slot count.
    CString GetPositionName(LONG position) override;
    // The status-flag byte, set from construction.
    bool IsSimulated() override { return m_statusFlag != 0; }
    // The position of the first record of that exact name; -1 when none.
    LONG GetPositionFromName(const CString& name) override { return Module().GetPositionByName(name); }
    // The driver's own slots after the interface's.
    virtual double GetMagnification(LONG) { return 0.0; }
    virtual LONG QueryStatusFlag(LONG* flag);
    virtual LONG SetStatusValue(LONG value);
    virtual LONG QueryStatusValue(LONG* value);

protected:
    // Version 0 lacks the scan position.
    LONG& LastArchivedValue() override { return m_scanPosition; }

private:
    BYTE m_statusFlag = 1;
    LONG m_statusValue = 0;
    LONG m_scanPosition = 0;
};
