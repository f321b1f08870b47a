#pragma once
// The focus drive of the Tovaro stand, in device units of 0.1 µm, commanded through the controller.
// In Manual mode, or before the stand has reported a valid position, it sends no move and only
// remembers the position asked for. The threshold pair is reachable in development mode only.

#include "devices/logical/DrvZDriveDevice.h"
#include "devices/logical/PanelBoxSelectivityArray.h"
#include "drivers/stand/DrvTovaroDevice.h"

class CDrvTovaroZDrive : public CTovaroDeviceDispatch<CDrvTovaroDevice, IDrvTovaroZDrive>,
                         public IDrvZDriveDevice {
    DECLARE_SERIAL(CDrvTovaroZDrive)
public:
    static constexpr LONG kStateBase = 51;
    static constexpr int kWaitReads = 31;

    CDrvTovaroZDrive();

    // Asks whether the drive is referenced and starts a reference run when not, both only in
    // Automatic mode, reads the position, then takes Manual or Automatic from the stand type.
    void Initialize() override;
    CString GetDescription() const override { return CDrvTovaroDevice::GetDescription() + L" Z Drive"; }
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // Version 6: the module base, the travel, the step size, control mode, development mode and the
    // direction; older versions hold the first of these.
    void Serialize(CArchive& archive) override;

    bool IsManualControl() const { return m_bManual; }
    bool IsDevelopmentMode() const { return m_bDevelopmentMode; }
    void SetDevelopmentMode(bool on) { m_bDevelopmentMode = on; }
    bool IsPositionValid() const { return m_bPositionValid; }
    void SetPositionDevMax(LONG value) { m_nPositionDevMax = value; }
    void SetPositionDevMin(LONG value) { m_nPositionDevMin = value; }
    void SetPositionMin(double value) { m_dPositionMin = value; }
    void SetPositionMax(double value) { m_dPositionMax = value; }
    void SetPositionStepSize(double value) { m_dPositionStepSize = value; }
    CPanelBoxSelectivityArray* GetSelectivityArray() { return &m_knobTable; }

    // IDrvZDriveDevice.
    LONG GetMinPosition() override { return m_nPositionDevMin; }
    LONG GetMaxPosition() override { return m_nPositionDevMax; }
    // With wait, reads until the drive is there, at most kWaitReads times, and answers the last read.
    LONG SetPosition(LONG target, bool wait, bool check) override;
    // A reply "50108" means no position: 0, and moves wait for a valid one. A position beyond the
    // travel widens it.
    LONG GetPosition() override;
    LONG MoveRelative(LONG step) override;
    double GetMinMicrons() override { return m_dPositionMin; }
    double GetMaxMicrons() override { return m_dPositionMax; }
    double GetStepMicrons() override { return m_dPositionStepSize; }
    CString GetUnitName() override { return L"m"; }
    double ControlToMicrons(LONG value, bool flag) override;
    LONG MicronsToControl(double metres, bool flag) override;
    bool GetThresholds(LONG& lower, LONG& upper) override;
    bool SetThresholds(LONG& lower, LONG& upper) override;
    bool IsUpperThresholdSet() override { return m_bDevelopmentMode; }
    bool IsZWideMode() override { return m_bDevelopmentMode; }
    void GetZWideStatus(SZPositionerInfo& status, bool flag) override;
    LONG MoveFocusLowering(bool lower) override;
    const std::vector<CString>* GetPositionModes() override { return nullptr; }
    void SetAutomaticMode(LONG stage) override;
    LONG MicronsToControlUnits(LONG) override { return -1; }
    LONG ControlUnitsToMicrons(LONG) override { return -1; }
    // A change negates the physical travel.
    void SetDirection(bool inverted) override;
    bool PublishesPositions() override { return false; }
    double GetSettleTime(double) override { return 0.5; }

    // IDrvTovaroZDrive: stored without checks.
    HRESULT get_PositionDevMax(LONG* value) override { return GetAutomationValue(value, m_nPositionDevMax); }
    HRESULT put_PositionDevMax(LONG value) override { return PutAutomationValue(m_nPositionDevMax, value); }
    HRESULT get_PositionDevMin(LONG* value) override { return GetAutomationValue(value, m_nPositionDevMin); }
    HRESULT put_PositionDevMin(LONG value) override { return PutAutomationValue(m_nPositionDevMin, value); }
    HRESULT get_PositionMax(double* value) override { return GetAutomationValue(value, m_dPositionMax); }
    HRESULT put_PositionMax(double value) override { return PutAutomationValue(m_dPositionMax, value); }
    HRESULT get_PositionMax_Unit(BSTR* unit) override { return GetAutomationText(unit, L"m"); }
    HRESULT get_PositionMin(double* value) override { return GetAutomationValue(value, m_dPositionMin); }
    HRESULT put_PositionMin(double value) override { return PutAutomationValue(m_dPositionMin, value); }
    HRESULT get_PositionMin_Unit(BSTR* unit) override { return GetAutomationText(unit, L"m"); }
    HRESULT get_PositionStepSize(double* value) override {
        return GetAutomationValue(value, m_dPositionStepSize);
    }
    HRESULT put_PositionStepSize(double value) override {
        return PutAutomationValue(m_dPositionStepSize, value);
    }
    HRESULT get_PositionStepSize_Unit(BSTR* unit) override { return GetAutomationText(unit, L"m"); }
    // 1 Manual, 0 Automatic.
    HRESULT get_ControlMode(LONG* mode) override { return GetAutomationValue(mode, LONG(m_bManual ? 1 : 0)); }
    HRESULT get_ControlMode_Choices(VARIANT* choices) override;
    HRESULT get_DevelopmentMode(LONG* mode) override;
    // On exactly for 1.
    HRESULT put_DevelopmentMode(LONG mode) override;
    HRESULT get_DevelopmentMode_Choices(VARIANT* choices) override;

private:
    void CheckPosition(LONG position, int line) const;
    bool IsReferenced();

    LONG m_nPositionDevMax = 72000;
    LONG m_nPositionDevMin = -72000;
    double m_dPositionMin = -0.007;
    double m_dPositionMax = 0.007;
    double m_dPositionStepSize = 1e-7;
    bool m_bManual = true;
    bool m_bDevelopmentMode = false;
    LONG m_nLastPosition = 0;
    bool m_bPositionValid = false;
    LONG m_nLowerThreshold = 20000;
    LONG m_nUpperThreshold = 0;
    LONG m_nSavedPosition = -72000;
    bool m_bInverted = false;
    CPanelBoxSelectivityArray m_knobTable;
};
