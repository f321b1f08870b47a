#pragma once
// Every single-axis actuator of the simulated instrument - scan mirrors, pinhole, z drive, wheels, beam
// expander, scan-field rotator - as one class configured by its actuator type. Values are range-checked
// and kept in the object; moves complete at once. The scan field follows the simulated frame format of
// the scan controller.

#include "automation/core/MotionSimulatorInterfaces.h"
#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/DrvDeviceInfo.h"
#include "devices/logical/DrvLinearDevice.h"
#include "devices/logical/DrvScanActuatorDevice.h"
#include "devices/logical/DrvSpectrumDevice.h"
#include "devices/logical/PanelBoxSelectivityArray.h"

class CDrvActuatorSimulator : public CDeviceDispatch<CPhysicalDevice, IDrvActuatorSimulator>,
                              public IDrvLinearDevice,
                              public IDrvScanActuatorDevice,
                              public IDrvDeviceInfo,
                              public IDrvSpectrumDevice {
    DECLARE_SERIAL(CDrvActuatorSimulator)
public:
    static constexpr LONG kStateBase = 48;
    static constexpr LONG kUnconfigured = -1;
    static constexpr LONG kXScanActuator = 0;
    static constexpr LONG kScanFieldRotator = 21;
    static constexpr LONG kResonantXScanActuator = 100;

    CDrvActuatorSimulator();

    LONG GetActuatorType() const { return m_actuatorType; }
    // The detection channel of a barrier or detection beam-splitter wheel; -1 for the others.
    LONG GetChannelNumber() const;

    // IDrvLinearDevice.
    LONG GetDevMin() override { return m_positionDevMin; }
    LONG GetDevMax() override { return m_positionDevMax; }
    // 0x20009001 outside the position range.
    void MoveTo(LONG position) override;
    LONG GetPosition() override;
    double GetPhysicalMin() override { return m_positionMin; }
    double GetPhysicalMax() override { return m_positionMax; }
    // "m"; "°" for the scan-field rotator.
    CString GetUnit() override;
    CString GetLaserNames() override;
    bool IsReady(LONG) override { return true; }

    // IDrvScanActuatorDevice.
    void Refresh() override {}
    void Activate() override;
    void Deactivate() override;
    bool IsActive() override;
    bool SupportsTimeLineScan() override { return true; }
    void SwitchOff() override {}
    double GetGainMin() override { return m_gainPhysicalMin; }
    double GetGainMax() override { return m_gainPhysicalMax; }
    LONG GetGainDevMin() override { return m_gainMin; }
    LONG GetGainDevMax() override { return m_gainMax; }
    LONG GetGainDevSpan() override { return m_gainMax - m_gainMin; }
    void SetGain(LONG gain) override;
    LONG GetGain() override;
    void CheckGain(LONG gain) override;
    void GetGainChoices(std::vector<double>& zooms) override;
    // The deflection span over the zoom of the gain; a Y-like axis scales it by the frame's aspect.
    double GetScanFieldSize(LONG gain) override;
    LONG GetGainForScanFieldSize(double size) override;
    double GetOffsetMin() override { return m_offsetPhysicalMin; }
    double GetOffsetMax() override { return m_offsetPhysicalMax; }
    LONG GetOffsetDevMin() override { return m_offsetMin; }
    LONG GetOffsetDevMax() override { return m_offsetMax; }
    LONG GetOffsetDevSpan() override { return m_offsetMax - m_offsetMin; }
    // Stored without a range check.
    void SetOffset(LONG offset) override;
    LONG GetOffset() override;
    void CheckOffset(LONG offset) override;
    bool IsOffsetAdjustable() override { return true; }
    LONG GetPositionDevMin() override { return m_scanPosDevMin; }
    LONG GetPositionDevMax() override { return m_scanPosDevMax; }
    LONG GetAxis() override;
    bool IsResonant() override { return m_actuatorType == kResonantXScanActuator; }
    LONG GetSettlingTime() override { return m_dampingDelay; }
    // The position range of the record is not taken.
    void SetRanges(const SScanActuatorRanges& ranges) override;
    CPanelBoxSelectivityArray* GetPanelBoxSelectivity() override { return &m_selectivity; }
    // A factor that gives no finite step size leaves the table as it is.
    void UpdatePanelBoxSelectivity(double factor) override;
    bool GetModeFlag() override { return true; }
    double GetZStep(double) override { return 0.0041; }
    LONG GetPositionExtension() override { return GetPositionDevMax() - GetOffsetDevMax(); }
    void SetModeFlag(bool) override {}

    // IDrvDeviceInfo.
    LONG GetDeviceKind() override;

    // IDrvSpectrumDevice: a second position with a fixed range, unchecked.
    void SetAngle(LONG dev) override { m_spectrumPosition = dev; }
    LONG GetAngle() override { return m_spectrumPosition; }
    LONG GetAngleDevMin() override { return 1000; }
    LONG GetAngleDevMax() override { return 4000; }
    double GetAngleMin() override { return -90.0; }
    double GetAngleMax() override { return 90.0; }
    CString GetAngleUnit() override { return L"°"; }

    // The description followed by " (Sim)".
    void OnLinkChanged() override;
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // In its checking form, also 0x20002009 while no actuator type is chosen.
    void CheckInitialized(bool noCheck) const override;
    CString GetDescription() const override;
    // Version 3; versions 0 to 2 are read.
    void Serialize(CArchive& archive) override;

    // IDrvActuatorSimulator.
    HRESULT get_ActuatorType(LONG* value) override;
    HRESULT put_ActuatorType(LONG value) override;
    HRESULT get_ActuatorType_Choices(VARIANT* choices) override;
    HRESULT get_DeviceNumber(LONG* value) override;
    HRESULT get_GainMin(LONG* value) override;
    HRESULT put_GainMin(LONG value) override;
    HRESULT get_GainMax(LONG* value) override;
    HRESULT put_GainMax(LONG value) override;
    HRESULT get_OffsetMin(LONG* value) override;
    HRESULT put_OffsetMin(LONG value) override;
    HRESULT get_OffsetMax(LONG* value) override;
    HRESULT put_OffsetMax(LONG value) override;
    HRESULT get_PositionDevMin(LONG* value) override;
    HRESULT put_PositionDevMin(LONG value) override;
    HRESULT get_PositionDevMax(LONG* value) override;
    HRESULT put_PositionDevMax(LONG value) override;
    HRESULT get_PositionMin(double* value) override;
    HRESULT put_PositionMin(double value) override;
    HRESULT get_PositionMax(double* value) override;
    HRESULT put_PositionMax(double value) override;
    HRESULT get_PositionMin_Unit(BSTR* unit) override;
    HRESULT get_PositionMax_Unit(BSTR* unit) override;
    HRESULT get_ScanPosDevMin(LONG* value) override;
    HRESULT put_ScanPosDevMin(LONG value) override;
    HRESULT get_ScanPosDevMax(LONG* value) override;
    HRESULT put_ScanPosDevMax(LONG value) override;
    HRESULT get_DampingDelay(LONG* value) override;
    HRESULT put_DampingDelay(LONG value) override;
    HRESULT get_DampingDelay_Unit(BSTR* unit) override;

private:
    // Whether the frame's aspect scales the field, and the frame's width over its height.
    bool UsesFrameAspect(double& widthOverHeight) const;
    void CheckRange(LONG value, LONG bound1, LONG bound2, int line, const wchar_t* what) const;
    [[noreturn]] void ThrowZeroDivisor(int line, const wchar_t* what) const;

    double m_gainPhysicalMin = 1.0;
    double m_gainPhysicalMax = 32.0;
    LONG m_gainMin = 127;
    LONG m_gainMax = 4095;
    double m_offsetPhysicalMin = -0.005;
    double m_offsetPhysicalMax = 0.005;
    LONG m_offsetMin = 512;
    LONG m_offsetMax = 3583;
    LONG m_scanPosDevMin = 0;
    LONG m_scanPosDevMax = 4095;
    LONG m_positionDevMin = 0;
    LONG m_positionDevMax = 4095;
    double m_positionMin = 0.0;
    double m_positionMax = 0.0001;
    LONG m_position = 0;
    bool m_active = false;
    LONG m_gain = -1;
    LONG m_offset = -1;
    LONG m_actuatorType = kUnconfigured;
    LONG m_spectrumPosition = 2500;
    CPanelBoxSelectivityArray m_selectivity;
    LONG m_dampingDelay = 10;
};
