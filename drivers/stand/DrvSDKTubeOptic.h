#pragma once
// The stand's tube optics reached through the stand library: a magnification changer of a few
// positions, each with its factor and kind (plain, Bertrand lens, UV). Initialisation reads the
// description and the positions and finds out by a test movement whether the changer is motorised.

#include "automation/core/StandSDKTubeInterfaces.h"
#include "devices/logical/DrvStandComponentDevices.h"
#include "drivers/stand/DrvSDKTubeShared.h"

class CDrvSDKTubeOptic : public IDrvTubeOpticDevice,
                         public CSDKDeviceDispatch<CDrvSDKTubePart, IDrvSDKTubeOptic> {
    DECLARE_SERIAL(CDrvSDKTubeOptic)
public:
    CDrvSDKTubeOptic() { m_strDeviceType = L"TubeOptic"; }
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
    LONG GetState() const override { return GetStateIndex(135); }
    CString GetDescription() const override { return CDrvSDKDevice::GetDescription() + L" TubeOptic"; }

    // IDrvSDKTubeOptic.
    HRESULT get_ControlMode(LONG* mode) override { return AnswerControlMode(mode); }
    HRESULT get_ControlMode_Choices(VARIANT* choices) override { return AnswerControlModeChoices(choices); }
    HRESULT get_VariousMagnificationCount(LONG* count) override;
    HRESULT put_VariousMagnificationCount(LONG count) override;
    HRESULT get_ScanMag(LONG* position) override;
    HRESULT put_ScanMag(LONG position) override;
    // " automatic" (0), and once initialised every position by its text.
    HRESULT get_ScanMag_Choices(VARIANT* choices) override;
    HRESULT get_IsSimulated(LONG* simulated) override { return AnswerSimulated(simulated); }
    HRESULT get_IsSimulated_Choices(VARIANT* choices) override { return AnswerSimulatedChoices(choices); }

protected:
    const wchar_t* Unit() const override { return L"DrvSDKTubeOptic"; }
    // The position chosen for scanning.
    LONG& RecordValue() override { return m_nScanMag; }

private:
    // Moves to the lowest other position and back; motorised when it got there.
    void TestChanger();

    LONG m_nPositions = 1;
    LONG m_nScanMag = 0;
};
