#pragma once
// Test drivers of the microscope stand and its turret, and component drivers that keep the positions
// they are moved to: a stand driver with sub-mode tables and a stand-error switch, a turret of a given
// hole count and identity, a tube, tube optic, fluorescence module and DIC turret with state, and a
// z-drive whose position reads (from any thread) can be waited for.

#include "devices/logical/DrvMicroscopeStandDevice.h"
#include "devices/logical/DrvTurretDevice.h"
#include "devices/logical/tests/TestStandDrivers.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

class CTestStandDriver : public CTestRecordingDriver, public IDrvMicroscopeStandDevice {
    DECLARE_SERIAL(CTestStandDriver)
public:
    CTestStandDriver();

    bool GetStandModeFlag() override;
    bool CanTurnTurret() override;
    LONG GetStandType() override;
    double GetMagnificationFactor() override;
    CMicLensSdkDB* GetLensDatabase() override;
    void FillObjectives(CObjectiveArray* objectives) override;
    bool HasAutofocus() override;
    void StartAutofocus(LONG samples) override;
    bool IsTurretMover() override;
    bool HasStandError() override;
    void SetStopOnStandError(bool stop) override;
    void SetComponentsOffline(bool offline) override;
    void PrepareForScan() override;
    bool HasContrastSubModes() override;
    void RefreshState() override;
    bool IsInScanState() override;
    bool GetContrastSubModes(CMicCS_SubModesArray* modes, bool transmitted) override;

    LONG m_standType = 104;
    bool m_inverted = false;
    bool m_autofocus = false;
    bool m_standError = false;
    bool m_subModes = true;
    bool m_inScanState = true;
    bool m_canTurnTurret = true;
    // The names of the objectives FillObjectives was given.
    std::vector<std::string> m_filledObjectives;
    CMicCS_SubModesArray m_transmitted;
    CMicCS_SubModesArray m_reflected;
};

class CTestTurretDriver : public CTestRecordingDriver, public IDrvTurretDevice {
    DECLARE_SERIAL(CTestTurretDriver)
public:
    LONG GetHoleCount() override;
    void SetPosition(LONG hole) override;
    LONG GetPosition() override;
    bool IsManual() override;
    LONG GetTurretId() override;
    void SetHoleObjective(LONG hole, CObjective* objective) override;
    LONG GetParfocality(LONG hole) override;
    void SetParfocality(LONG value, LONG hole) override;
    LONG GetFocusLowering(LONG hole) override;
    void SetFocusLowering(LONG value, LONG hole) override;
    bool HasHomePosition() override;
    void SetLampManagement(bool on) override;
    bool GetLampManagement() override;
    bool HasLampManagement() override;
    bool SetLampAdjustOnMove(bool on) override;
    bool HasDipIn() override;
    bool SetDipIn(LONG hole, LONG value) override;
    LONG GetDipIn(LONG hole) override;

    LONG m_holes = 6;
    LONG m_identity = 0;
    LONG m_position = 0;
    bool m_lamp = false;
    bool m_manual = false;
};

class CTestPositionedTubeDriver : public CTestTubeDriver {
    DECLARE_SERIAL(CTestPositionedTubeDriver)
public:
    LONG GetPosition(LONG prism) override;
    LONG SetPosition(LONG position, LONG prism) override;

    LONG m_port = 3;
};

class CTestPositionedOpticDriver : public CTestTubeOpticDriver {
    DECLARE_SERIAL(CTestPositionedOpticDriver)
public:
    LONG GetPosition() override;
    LONG SetPosition(LONG position) override;
    double GetMagnification(LONG position) override;
    LONG GetPositionType(LONG position) override;
    LONG GetScanPosition() override;

    LONG m_position = 2;
    // Positions 1 to 3.
    double m_magnifications[3] = {1.5, 1.0, 1.0};
    LONG m_types[3] = {1, 1, 3};
    LONG m_scanPosition = 7;
};

class CTestPositionedFluorescenceDriver : public CTestFluorescenceDriver {
    DECLARE_SERIAL(CTestPositionedFluorescenceDriver)
public:
    LONG GetShutterPosition() override;
    LONG SetShutterPosition(LONG position) override;
    LONG GetPosition() override;
    LONG SetPosition(LONG position) override;

    LONG m_cube = 5;
    LONG m_shutter = 2;
};

class CTestPrismDICDriver : public CTestDICDriver {
    DECLARE_SERIAL(CTestPrismDICDriver)
public:
    // -1 for a prism it does not hold.
    LONG GetPositionFromName(const CString& name) override;

    std::map<std::wstring, LONG> m_prisms = {{L"D", 2}};
};

// Position reads count from every thread; they are not recorded as calls.
class CTestWatchedZDriveDriver : public CTestZDriveDriver {
    DECLARE_SERIAL(CTestWatchedZDriveDriver)
public:
    LONG GetPosition() override;
    // Lowering answers m_lowering, the way back 1.
    LONG MoveFocusLowering(bool lower) override;
    // False when fewer reads than that came within the time.
    bool WaitForReads(int reads, std::chrono::milliseconds timeout);
    int Reads();

    LONG m_lowering = 1;

private:
    std::mutex m_lock;
    std::condition_variable m_read;
    int m_reads = 0;
};
