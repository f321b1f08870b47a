#pragma once
// The stand's tube optics reached through the stand library: a magnification changer of a few
// positions, each with its factor and kind (plain, Bertrand lens, UV). Initialisation reads the
// description and the positions and finds out by a test movement whether the changer is motorised.

#include "automation/core/StandSDKTubeInterfaces.h"
#include "devices/logical/DrvStandComponentDevices.h"
#include "drivers/stand/DrvSDKDevice.h"

class CDrvSDKTubeOptic : public IDrvTubeOpticDevice,
                         public CSDKDeviceDispatch<CDrvSDKDevice, IDrvSDKTubeOptic> {
    DECLARE_SERIAL(CDrvSDKTubeOptic)
public:
    ~CDrvSDKTubeOptic() override;

    // IDrvTubeOpticDevice.
    bool IsManual() override { return m_bManual; }
    // 0 while stand access is off.
    LONG GetPosition() override;
    // Positions outside 1 .. count throw 0x20009001 before any stand call; -1 when the changer did not
    // get there or stand access is off.
    LONG SetPosition(LONG position) override;
    LONG GetPositionCount() override { return m_nPositions; }
    // 0.0 before initialisation, on a stand error or without stand access.
    double GetMagnification(LONG position) override;
    // 1 before initialisation; -1 on a stand error or without stand access.
    LONG GetPositionType(LONG position) override;
    // "Pos 2: 1.6x (Bertrand lens)"; for a position the changer lacks "pos 9 don´t exist".
    CString GetPositionName(LONG position) override;
    bool IsSimulated() override { return m_bSimulated; }
    LONG GetScanPosition() override { return m_nScanMag; }

    void Initialize() override;
    void DeInitialize() override;
    // 0x20002009 without the component's handle, whatever noCheck says.
    void CheckInitialized(bool noCheck) const override;
    LONG GetState() const override { return GetStateIndex(135); }
    CString GetDescription() const override { return CDrvSDKDevice::GetDescription() + L" TubeOptic"; }
    CString GetDeviceType() const override { return m_strOpticDescription; }
    // Version 1: the driver base, the control mode and the scan position.
    void Serialize(CArchive& archive) override;

    // IDrvSDKTubeOptic.
    HRESULT get_ControlMode(LONG* mode) override;
    HRESULT get_ControlMode_Choices(VARIANT* choices) override;
    HRESULT get_VariousMagnificationCount(LONG* count) override;
    HRESULT put_VariousMagnificationCount(LONG count) override;
    HRESULT get_ScanMag(LONG* position) override;
    HRESULT put_ScanMag(LONG position) override;
    // " automatic" (0), and once initialised every position by its text.
    HRESULT get_ScanMag_Choices(VARIANT* choices) override;
    HRESULT get_IsSimulated(LONG* simulated) override;
    HRESULT get_IsSimulated_Choices(VARIANT* choices) override;

private:
    // Moves to the lowest other position and back; motorised when it got there.
    void TestChanger();

    CString m_strOpticDescription = L"TubeOptic";
    bool m_bManual = true;
    void* m_hTubeOptic = nullptr;
    LONG m_nPositions = 1;
    bool m_bSimulated = true;
    LONG m_nScanMag = 0;
};
