#pragma once
// The stand's fluorescence module reached through the stand library: a turret of filter cubes with a
// shutter of its own. Its initialisation finds out whether changer and shutter are motorised and names
// the filter cubes below it in the hardware tree (child p - 1 describes position p) from the stand.

#include "automation/core/StandTurretDriverInterfaces.h"
#include "devices/logical/DrvStandComponentDevices.h"
#include "drivers/stand/DrvSDKDevice.h"

#include <string>

class CDrvFilterCube;

class CDrvSDKFluorescenceModule : public IDrvFluorescenceModuleDevice,
                                  public CSDKDeviceDispatch<CDrvSDKDevice, IDrvSDKFluorescenceModule> {
    DECLARE_SERIAL(CDrvSDKFluorescenceModule)
public:
    CDrvSDKFluorescenceModule() = default;
    ~CDrvSDKFluorescenceModule() override;

    // IDrvFluorescenceModuleDevice. Positions count from 1; the shutter has positions 1 and 2. The stand
    // operations throw 0x20002009 without the module's handle.
    bool IsManual() override { return m_bManualControlMode; }
    bool IsShutterManual() override { return m_bShutterManualControlMode; }
    // -1 while the stand is not reached.
    LONG GetShutterPosition() override;
    // -1 for a position other than 1 or 2, without a stand call.
    LONG SetShutterPosition(LONG position) override;
    // 0 while the stand is not reached.
    LONG GetPosition() override;
    // Range-checked (0x20009001); the position reached, -1 when the stand did not get there.
    LONG SetPosition(LONG position) override;
    LONG GetPositionCount() override { return m_nPositionCount; }
    CString GetPositionName(LONG position) override;
    // 0 chooses the cube automatically; positions outside the module keep the old value.
    LONG GetScanCube() override { return m_nScanCube; }
    LONG SetScanCube(LONG position) override;
    bool IsSimulated() override { return m_bSimulated; }

    void Initialize() override;
    void DeInitialize() override;
    void CheckInitialized(bool noCheck) const override;
    CString GetDescription() const override {
        return CDrvSDKDevice::GetDescription() + L" FluorescenceModule";
    }
    CString GetDeviceType() const override { return m_strDeviceType; }
    LONG GetState() const override { return GetStateIndex(138); }
    // Version 1: the base, the control mode and the scan cube.
    void Serialize(CArchive& archive) override;

    // IDrvSDKFluorescenceModule.
    HRESULT get_ControlMode(LONG* mode) override;
    HRESULT get_ControlMode_Choices(VARIANT* choices) override;
    HRESULT get_PositionCount(LONG* count) override { return GetAutomationValue(count, m_nPositionCount); }
    HRESULT put_PositionCount(LONG count) override { return PutAutomationValue(m_nPositionCount, count); }
    HRESULT get_ScanCube(LONG* position) override { return GetAutomationValue(position, m_nScanCube); }
    HRESULT put_ScanCube(LONG position) override { return PutAutomationValue(m_nScanCube, position); }
    HRESULT get_ScanCube_Choices(VARIANT* choices) override;
    HRESULT get_ShutterControlMode(LONG* mode) override;
    HRESULT get_ShutterControlMode_Choices(VARIANT* choices) override;
    HRESULT get_IsSimulated(LONG* simulated) override;
    HRESULT get_IsSimulated_Choices(VARIANT* choices) override;

private:
    // Moves the changer and the shutter away and back: each is motorised when it followed.
    void TestChanger();
    void TestShutter();
    void FillFilterCubes();
    void FillFilterCube(CDrvFilterCube& cube, const std::string& name);

    CString m_strDeviceType = L"FluorescenceModule";
    bool m_bManualControlMode = true;
    bool m_bShutterManualControlMode = true;
    LONG m_nPositionCount = 0;
    void* m_hFluo = nullptr;
    LONG m_nScanCube = 0;
    bool m_bSimulated = true;
};
