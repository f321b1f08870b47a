#pragma once
// The fluorescence module of a stand reached through the hardware-model core: the changer of filter
// cubes and, where the stand has one, its shutter, whose states pass through unchanged. The shutter is
// set to 0, to 1 and back when the module is initialised; a stand without a shutter leaves the module
// working without one.

#include "devices/logical/DrvStandComponentDevices.h"
#include "drivers/stand/DrvPrativModuleDriver.h"

class CDrvPrativFluorescenceModule
    : public CDrvPrativModuleDriver<IDrvFluorescenceModuleDevice, IDrvPrativFluorescenceModule> {
    DECLARE_SERIAL(CDrvPrativFluorescenceModule)
public:
    CDrvPrativFluorescenceModule();

    // IDrvFluorescenceModuleDevice.
    bool IsShutterManual() override { return m_bShutterManualControl; }
    // -1 without the shutter.
    LONG GetShutterPosition() override;
    // The state read back after the move; -1 without the shutter.
    LONG SetShutterPosition(LONG state) override;
    CString GetPositionName(LONG) override { return CString(); }
    LONG GetScanCube() override { return m_scanCube; }
    // Takes a cube from 1 to the slot count (0 is the automatic choice, set only through automation);
    // answers the scan cube.
    LONG SetScanCube(LONG cube) override;
    CString GetDeviceType() const override { return L"FluorescenceModule"; }

    // IDrvPrativFluorescenceModule.
    HRESULT get_ScanCube(LONG* value) override { return GetAutomationValue(value, m_scanCube); }
    HRESULT put_ScanCube(LONG value) override { return PutAutomationValue(m_scanCube, value); }
    // " automatic", then "Pos <n>: " for each 1-based position up to the slot count.
    HRESULT get_ScanCube_Choices(VARIANT* choices) override;
    HRESULT get_ShutterControlMode(LONG* value) override {
        return GetAutomationValue(value, LONG(m_bShutterManualControl ? 1 : 0));
    }
    HRESULT get_ShutterControlMode_Choices(VARIANT* choices) override;
    HRESULT get_IsSimulated(LONG* value) override {
        return GetAutomationValue(value, LONG(IsSimulated() ? 1 : 0));
    }
    HRESULT get_IsSimulated_Choices(VARIANT* choices) override;

protected:
    LONG& LastArchivedValue() override { return m_scanCube; }
    // Finds and exercises the shutter. A shutter the stand lacks, or one without its interface, is
    // dropped; a model exception fails the initialisation.
    void InitializeFurther() override;
    void ForgetFurtherUnits() override { m_shutter = nullptr; }

private:
    void ConnectShutter(solvik::Unit& unit);
    solvik::Positioning* Shutter() const { return GetUnit() ? m_shutter : nullptr; }

    bool m_bShutterManualControl = true;
    solvik::Positioning* m_shutter = nullptr;
    LONG m_scanCube = 0;
};
