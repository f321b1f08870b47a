#pragma once
// The logical device of one scan mirror (X, Y or Z): gain (the scan amplitude, a zoom factor in
// physical units), offset (the centre of a scanning line, metres) and position (where a resting
// mirror holds the beam; the same driver value as the offset). It checks values against its ranges,
// converts between device and physical units, drives the linked driver's IDrvScanActuatorDevice,
// takes part in instrument parameter settings and announces set positions with
// TM_HW_ActuatorPosition.

#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DrvScanActuatorDevice.h"

class CScanActuator : public CLogicalDeviceDispatch<CLogicalDevice, IScanActuator> {
    DECLARE_SERIAL(CScanActuator)
public:
    static constexpr LONG kStateBase = 48;

    // The stored ranges, without an initialisation check.
    LONG GetGainDevMin() const { return m_ranges.GainDevMin; }
    LONG GetGainDevMax() const { return m_ranges.GainDevMax; }
    double GetGainMin() const { return m_ranges.GainMin; }
    double GetGainMax() const { return m_ranges.GainMax; }
    LONG GetOffsetDevMin() const { return m_ranges.OffsetDevMin; }
    LONG GetOffsetDevMax() const { return m_ranges.OffsetDevMax; }
    double GetOffsetMin() const { return m_ranges.OffsetMin; }
    double GetOffsetMax() const { return m_ranges.OffsetMax; }
    LONG GetPositionDevMin() const { return m_ranges.PositionDevMin; }
    LONG GetPositionDevMax() const { return m_ranges.PositionDevMax; }
    const SScanActuatorRanges& GetRanges() const { return m_ranges; }
    // Ranges of a mirror other than the default one, set before the first initialisation hands them
    // to the driver.
    void SetRanges(const SScanActuatorRanges& ranges) { m_ranges = ranges; }
    // The position range follows from the offset scale; both -1.0 for an empty device offset range.
    double GetPositionMin() const;
    double GetPositionMax() const;
    double GetOffsetRange() const { return GetOffsetMax() - GetOffsetMin(); }
    LONG GetPositionDevRange() const { return GetPositionDevMax() - GetPositionDevMin(); }
    double GetPositionRange() const { return GetPositionMax() - GetPositionMin(); }
    CString GetPositionUnit() const { return L"m"; }
    CString GetOffsetUnit() const { return L"m"; }
    // 0x2000000F for an empty device position range.
    double GetPositionResolution() const;
    bool IsRangesFromDriver() const { return m_rangesFromDriver; }
    bool IsPositionInverted() const { return m_positionInverted; }
    void SetPositionInverted(bool inverted) { m_positionInverted = inverted; }

    // Range checks: 0x20009001 outside, bounds in either order. A device offset outside the offset
    // range is tried against the position range when the driver's position extension is smaller
    // than PositionDevMax - OffsetDevMax.
    void CheckGainDev(LONG gain) const;
    void CheckGain(double zoom) const;
    void CheckOffset(double offset) const;
    void CheckOffsetDev(LONG offset) const;
    void CheckPositionDev(LONG position) const;
    void CheckPosition(double position) const;

    // Conversions, each after the check of its input; 0x2000000F for an empty range. The offset from
    // device units asks the driver and so needs an initialised actuator.
    double DevToPhysicalGain(LONG gain) const;
    LONG PhysicalToDevGain(double zoom) const;
    double DevToPhysicalOffset(LONG offset) const;
    LONG PhysicalToDevOffset(double offset) const;
    double DevToPhysicalPosition(LONG position) const;
    LONG PhysicalToDevPosition(double position) const;

    // Driver operations, each after the initialisation check (0x20002009, also when the driver no
    // longer offers the capability).
    void SetGain(LONG gain);
    LONG GetGain() const;
    void SetOffset(LONG offset);
    LONG GetOffset() const;
    LONG GetPosition() const { return GetOffset(); }
    // Sets the driver's offset; publishes TM_HW_ActuatorPosition when asked.
    void SetPosition(LONG position, bool notify);
    // Checks the driver's current offset first.
    void Activate();
    void Deactivate();
    void SwitchOff();
    void Refresh();
    bool IsActive() const;
    bool IsOffsetAdjustable() const;
    bool SupportsTimeLineScan() const;
    LONG GetSettlingTime() const;
    LONG GetPositionExtension() const;
    void GetGainChoices(std::vector<double>& zooms) const;
    // The driver's zoom factors as device gains, in the driver's order.
    void GetGainChoicesDev(std::vector<LONG>& gains) const;
    CPanelBoxSelectivityArray* GetPanelBoxSelectivity() const;
    void UpdatePanelBoxSelectivity(double magnification);
    bool GetModeFlag() const;
    void SetModeFlag(bool flag);
    double GetZStep(double value) const;
    // Without the initialisation check.
    double GetScanFieldSize(LONG gain) const;
    LONG GetGainForScanFieldSize(double size) const;
    // 1 X, 2 Y, 3 Z; 0 without a driver offering the capability or for another axis.
    LONG GetActuatorAxis() const;
    bool IsResonant() const;

    bool IsInitialized() const override;
    // Refuses a missing driver, or one without the capability, with 0x20002008. Hands the ranges to
    // the driver once and reads them back ever after; a first initialisation then deactivates,
    // centres the offset and sets zoom 1. A failure sets the error flag, de-initialises and is
    // thrown on.
    void Initialize() override;
    // Smallest amplitude, output off, the driver de-initialised; errors are caught.
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // "ScanPlane", then "Position" at rest or "Gain" and "Offset" while scanning.
    void SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    // "ScanPlane" under either galvo group, "Position" under "Galvo-Position", "Gain" and "Offset"
    // under "Galvo-Zoom"; values are clamped into their ranges.
    bool LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    void GetPhysicalDeviceChoices(VARIANT* choices) override;
    // Version 3 written; 0 to 3 read.
    void Serialize(CArchive& archive) override;

    // IScanActuator.
    HRESULT get_GainDevMin(LONG* value) override;
    HRESULT get_GainDevMax(LONG* value) override;
    HRESULT get_GainMin(double* value) override;
    HRESULT get_GainMax(double* value) override;
    HRESULT get_OffsetMin(double* value) override;
    HRESULT get_OffsetMax(double* value) override;
    HRESULT get_OffsetDevMin(LONG* value) override;
    HRESULT get_OffsetDevMax(LONG* value) override;
    HRESULT get_PositionMin(double* value) override;
    HRESULT get_PositionMax(double* value) override;
    HRESULT get_PositionDevMin(LONG* value) override;
    HRESULT get_PositionDevMax(LONG* value) override;
    HRESULT get_PositionMax_Unit(BSTR* unit) override;
    HRESULT get_PositionMin_Unit(BSTR* unit) override;
    HRESULT get_OffsetMin_Unit(BSTR* unit) override;
    HRESULT get_OffsetMax_Unit(BSTR* unit) override;
    // Stores the two values without a check and without telling the driver.
    HRESULT SetOffsetMinMax(double offsetMin, double offsetMax) override;

private:
    IDrvScanActuatorDevice* CheckedDriver() const;
    void SynchronizeRanges(IDrvScanActuatorDevice& driver);
    [[noreturn]] void ThrowEmptyRange(const wchar_t* quantity) const;
    // The driver's position extension is smaller than PositionDevMax - OffsetDevMax.
    bool UsesPositionRangeForOffsets() const;
    template <class T> HRESULT GetValue(T* value, T stored);
    HRESULT GetUnit(BSTR* unit);

    SScanActuatorRanges m_ranges{127, 4095, 1.0, 32.0, 512, 3583, -0.005, 0.005, 0, 4095};
    bool m_rangesFromDriver = false;
    bool m_positionInverted = false;
};
