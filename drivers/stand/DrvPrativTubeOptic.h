#pragma once
// The tube optic (magnification changer) of a stand reached through the hardware-model core. The stand
// names each position and gives its magnification; a motorised changer runs to its first and last
// position and back when it is initialised.

#include "devices/logical/DrvStandComponentDevices.h"
#include "drivers/stand/DrvPrativModuleDriver.h"

class CDrvPrativTubeOptic : public CDrvPrativModuleDriver<IDrvTubeOpticDevice, IDrvPrativTubeOptic> {
    DECLARE_SERIAL(CDrvPrativTubeOptic)
public:
    CDrvPrativTubeOptic();

    // IDrvTubeOpticDevice.
    double GetMagnification(LONG) override { return 0.0; }
    LONG GetPositionType(LONG) override { return -1; }
    // Of the 1-based position: "Pos 2: 0.0x unknown", or "pos 0 don´t exist" outside 1 to the slot count.
    CString GetPositionName(LONG position) override;
    LONG GetScanPosition() override { return m_scanPosition; }

    // IDrvPrativTubeOptic.
    HRESULT get_ScanPosition(LONG* value) override { return GetAutomationValue(value, m_scanPosition); }
    HRESULT put_ScanPosition(LONG value) override { return PutAutomationValue(m_scanPosition, value); }
    // "Pos <0-based position>" for each position the stand names, valued by its index; empty until the
    // driver is initialised.
    HRESULT get_ScanPosition_Choices(VARIANT* choices) override;

protected:
    // Version 0 lacks the scan position.
    LONG& LastArchivedValue() override { return m_scanPosition; }

private:
    LONG m_scanPosition = 0;
};
