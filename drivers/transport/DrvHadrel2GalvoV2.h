#pragma once
// The driver of one galvanometer scanner (X, Y or Z) on a generation-2 Hadrel2 controller. It gives the
// scan actuator the gain (scan amplitude) and the offset (position) in device units, converts between
// scan-field size and gain, switches the galvanometer on and off, reads and writes the controller's
// calibration values, delays long Z moves by a settling time, and builds the position knob's steps.

#include "devices/logical/DrvScanActuatorDevice.h"
#include "devices/logical/PanelBoxSelectivityArray.h"
#include "drivers/transport/DrvHadrel2ControllerDevice.h"
#include "drivers/transport/core/GalvoCalibration.h"

#include <chrono>
#include <functional>

class CDrvHadrel2GalvoV2 : public CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2GalvoV2>,
                           public IDrvScanActuatorDevice,
                           public IDrvGalvoCalibration {
    DECLARE_SERIAL(CDrvHadrel2GalvoV2)
public:
    static constexpr LONG kStateBase = 48;
    // Kinds on the controller; 0 to 2 are X, Y and Z of the older kind.
    static constexpr LONG kX = 3;
    static constexpr LONG kY = 4;
    static constexpr LONG kZ = 5;
    static constexpr LONG kResonantCode = 5;
    // The time-out of a calibration run, in the transport's seconds.
    static constexpr LONG kCalibrationTimeout = 80;

    using SettlingWait = std::function<void(std::chrono::milliseconds)>;

    CDrvHadrel2GalvoV2();

    // The model text of a code: "C6210", "G325D", "G120D", "CRS4", "CRS8", "4Pi Piezo" or "unknown".
    static CString CodeText(LONG code);

    LONG GetType() const { return m_type; }
    void SetType(LONG type) { m_type = type; }
    LONG GetGalvoCode() const override { return m_galvoCode; }
    LONG GetOffsetCal() const { return m_offsetCal; }
    LONG GetFarMoveThreshold() const { return m_farMoveThreshold; }
    CString GetFarMoveDelayUnit() const { return L"ms"; }
    // How a long Z move waits for the mirror; the calling thread sleeps unless the test says otherwise.
    void SetSettlingWait(SettlingWait wait) { m_settlingWait = std::move(wait); }

    void SetGalvoCalibration(LONG a, LONG b, LONG c, LONG d);
    void GetGalvoCalibration(LONG& a, LONG& b, LONG& c, LONG& d);
    void SetOffsetCalibration(LONG a, LONG b, LONG c, LONG d);
    void GetOffsetCalibration(LONG& a, LONG& b, LONG& c, LONG& d);
    // True when the controller's result is 0 or more.
    bool Calibrate();
    // Writes the controller's calibration into its flash.
    void SaveCalibrationValue() override;

    // IDrvScanActuatorDevice.
    void Refresh() override {}
    // Mode 01, then the last gain again.
    void Activate() override;
    // Mode 03, then the largest gain.
    void Deactivate() override;
    bool IsActive() override { return m_active; }
    bool SupportsTimeLineScan() override { return true; }
    // The smallest gain, then mode 0.
    void SwitchOff() override;
    double GetGainMin() override { return m_gainMin; }
    double GetGainMax() override { return m_gainMax; }
    LONG GetGainDevMin() override { return m_gainDevMin; }
    LONG GetGainDevMax() override { return m_gainDevMax; }
    LONG GetGainDevSpan() override { return m_gainDevMax - m_gainDevMin + 1; }
    void SetGain(LONG gain) override;
    LONG GetGain() override { return m_gain; }
    void CheckGain(LONG gain) override;
    void GetGainChoices(std::vector<double>& zooms) override;
    double GetScanFieldSize(LONG gain) override;
    LONG GetGainForScanFieldSize(double size) override;
    double GetOffsetMin() override { return m_offsetMin; }
    double GetOffsetMax() override { return m_offsetMax; }
    LONG GetOffsetDevMin() override { return m_offsetDevMin; }
    LONG GetOffsetDevMax() override { return m_offsetDevMax; }
    LONG GetOffsetDevSpan() override { return m_offsetDevMax - m_offsetDevMin + 1; }
    // Not range-checked: the scan actuator checks it first.
    void SetOffset(LONG position) override;
    LONG GetOffset() override { return m_position; }
    void CheckOffset(LONG offset) override;
    bool IsOffsetAdjustable() override { return m_galvoCode != kResonantCode; }
    LONG GetPositionDevMin() override { return m_positionDevMin; }
    LONG GetPositionDevMax() override { return m_positionDevMax; }
    LONG GetAxis() override { return m_type < kX ? m_type : m_type - kX; }
    bool IsResonant() override { return m_resonant; }
    LONG GetSettlingTime() override { return m_dampingDelay; }
    void SetRanges(const SScanActuatorRanges& ranges) override;
    CPanelBoxSelectivityArray* GetPanelBoxSelectivity() override { return &m_stepTable; }
    // A factor that gives no finite step size leaves the table as it is.
    void UpdatePanelBoxSelectivity(double turnsFactor) override;
    bool GetModeFlag() override;
    double GetZStep(double) override { return 0.0041; }
    LONG GetPositionExtension() override { return m_dynamicSwingBuffer; }
    // Process-wide.
    void SetModeFlag(bool flag) override;

    void OnLinkChanged() override;
    void Initialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override;
    // Version 5; versions 0 to 4 are read.
    void Serialize(CArchive& archive) override;

    // IDrvHadrel2GalvoV2.
    HRESULT get_Type(LONG* value) override;
    HRESULT put_Type(LONG value) override;
    HRESULT get_Type_Choices(VARIANT* choices) override;
    HRESULT get_GainDevMin(LONG* value) override;
    HRESULT put_GainDevMin(LONG value) override;
    HRESULT get_GainDevMax(LONG* value) override;
    HRESULT put_GainDevMax(LONG value) override;
    HRESULT get_GainMin(double* value) override;
    HRESULT put_GainMin(double value) override;
    HRESULT get_GainMax(double* value) override;
    HRESULT put_GainMax(double value) override;
    HRESULT get_OffsetMin(double* value) override;
    HRESULT put_OffsetMin(double value) override;
    HRESULT get_OffsetMax(double* value) override;
    HRESULT put_OffsetMax(double value) override;
    HRESULT get_OffsetDevMin(LONG* value) override;
    HRESULT put_OffsetDevMin(LONG value) override;
    HRESULT get_OffsetDevMax(LONG* value) override;
    HRESULT put_OffsetDevMax(LONG value) override;
    HRESULT get_PositionDevMin(LONG* value) override;
    HRESULT put_PositionDevMin(LONG value) override;
    HRESULT get_PositionDevMax(LONG* value) override;
    HRESULT put_PositionDevMax(LONG value) override;
    HRESULT get_OffsetMin_Unit(BSTR* unit) override;
    HRESULT get_OffsetMax_Unit(BSTR* unit) override;
    HRESULT get_CodeID(BSTR* text) override;
    HRESULT get_DampingDelay(LONG* value) override;
    HRESULT put_DampingDelay(LONG value) override;
    HRESULT get_DampingDelay_Unit(BSTR* unit) override;
    HRESULT get_ZGalvoFarMoveDelay(LONG* value) override;
    HRESULT put_ZGalvoFarMoveDelay(LONG value) override;
    HRESULT get_GainCalValue(LONG* value) override;
    // Writes the value into the controller's calibration, for the 4Pi piezo only.
    HRESULT put_GainCalValue(LONG value) override;
    HRESULT get_DynamicSwingBuffer(LONG* value) override;
    HRESULT put_DynamicSwingBuffer(LONG value) override;

private:
    // The controller's number of the galvanometer.
    LONG Number() const { return m_type - kX; }
    bool IsOnController() const { return m_type >= kX; }
    // "X", "Y", "Z" or "?" after the kind.
    const wchar_t* AxisLetter() const;
    // The command with the number in front of the values, or the empty line for the older kinds.
    template <typename... Values> CString NumberedCommand(const wchar_t* format, Values... values) const;
    void SendActivation(const wchar_t* mode);
    // The controller's zoom ratio for this galvanometer.
    double ZoomRatio() const;
    [[noreturn]] void ThrowDivisionByZero(int line, const wchar_t* what) const;

    CPanelBoxSelectivityArray m_stepTable;
    LONG m_type = -1;
    bool m_active = false;
    LONG m_position = 2048;
    LONG m_gain = 4095;
    LONG m_offsetCal = 2048;
    double m_gainMin = 1.0;
    double m_gainMax = 32.0;
    LONG m_gainDevMin = 127;
    LONG m_gainDevMax = 4095;
    double m_offsetMin = -0.005;
    double m_offsetMax = 0.005;
    LONG m_offsetDevMin = 512;
    LONG m_offsetDevMax = 3583;
    LONG m_positionDevMin = 0;
    LONG m_positionDevMax = 4095;
    LONG m_galvoCode = 0;
    bool m_resonant = false;
    LONG m_dampingDelay = 10;
    LONG m_zFarMoveDelay = 0;
    LONG m_farMoveThreshold = 200;
    LONG m_gainCalValue = 16384;
    LONG m_dynamicSwingBuffer = 512;
    SettlingWait m_settlingWait;
};
