#pragma once
// One galvanometer channel of the board (0 X, 1 Y, 2 Z): the gain DACs set the scan amplitude, the
// offset DACs the field centre. The board keeps the values set last; the driver checks the ranges,
// converts between gain and scan-field size and builds the position knob's steps.

#include "devices/logical/DrvScanActuatorDevice.h"
#include "devices/logical/PanelBoxSelectivityArray.h"
#include "drivers/transport/DrvSMSubDevice.h"

class CDrvSMGalvo : public CSMSubDeviceDispatch<IDrvSMGalvo>, public IDrvScanActuatorDevice {
    DECLARE_SERIAL(CDrvSMGalvo)
public:
    static constexpr LONG kStateBase = 48;

    CDrvSMGalvo();

    const SScanActuatorRanges& GetRanges() const { return m_ranges; }

    // IDrvScanActuatorDevice.
    // Sends the enable state again.
    void Refresh() override;
    // Enables the channel; the board applies the stored gain again.
    void Activate() override;
    // Disables the channel: both gain DACs get 0.
    void Deactivate() override;
    bool IsActive() override;
    bool SupportsTimeLineScan() override { return true; }
    void SwitchOff() override {}
    double GetGainMin() override { return m_ranges.GainMin; }
    double GetGainMax() override { return m_ranges.GainMax; }
    LONG GetGainDevMin() override { return m_ranges.GainDevMin; }
    LONG GetGainDevMax() override { return m_ranges.GainDevMax; }
    LONG GetGainDevSpan() override { return m_ranges.GainDevMax - m_ranges.GainDevMin + 1; }
    // 0x20009001 outside the gain DAC range; nothing is sent then.
    void SetGain(LONG gain) override;
    LONG GetGain() override;
    void CheckGain(LONG gain) override;
    void GetGainChoices(std::vector<double>& zooms) override;
    double GetScanFieldSize(LONG gain) override;
    // 0x20009001 for a zoom outside GainMin .. GainMax.
    LONG GetGainForScanFieldSize(double size) override;
    double GetOffsetMin() override { return m_ranges.OffsetMin; }
    double GetOffsetMax() override { return m_ranges.OffsetMax; }
    LONG GetOffsetDevMin() override { return m_ranges.OffsetDevMin; }
    LONG GetOffsetDevMax() override { return m_ranges.OffsetDevMax; }
    LONG GetOffsetDevSpan() override { return m_ranges.OffsetDevMax - m_ranges.OffsetDevMin + 1; }
    // Not range-checked: the board clamps to its DAC.
    void SetOffset(LONG offset) override;
    LONG GetOffset() override;
    void CheckOffset(LONG offset) override;
    bool IsOffsetAdjustable() override { return true; }
    LONG GetPositionDevMin() override { return m_ranges.PositionDevMin; }
    LONG GetPositionDevMax() override { return m_ranges.PositionDevMax; }
    LONG GetAxis() override { return m_number; }
    bool IsResonant() override { return false; }
    LONG GetSettlingTime() override { return m_dampingDelay; }
    void SetRanges(const SScanActuatorRanges& ranges) override { m_ranges = ranges; }
    CPanelBoxSelectivityArray* GetPanelBoxSelectivity() override { return &m_stepTable; }
    // A factor or range that gives no finite step size leaves the table as it is.
    void UpdatePanelBoxSelectivity(double turnsFactor) override;
    bool GetModeFlag() override { return false; }
    double GetZStep(double) override { return 0.0041; }
    LONG GetPositionExtension() override { return m_ranges.PositionDevMax - m_ranges.OffsetDevMax; }
    void SetModeFlag(bool) override {}

    // Parks the channel (largest gain, centred offset) first; when parking fails, the error is
    // dropped and the device stays as it is.
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override;
    // Version 2: base, number and the ranges, then the damping delay; version 1 lacks the delay,
    // version 0 held the number and four words that are dropped. Rebuilds the step table after a load.
    void Serialize(CArchive& archive) override;

    // IDrvSMGalvo: stored unchecked, nothing sent; a new number renames the device.
    HRESULT get_ActuatorNumber(LONG* value) override { return GetAutomationValue(value, m_number); }
    HRESULT put_ActuatorNumber(LONG value) override { return PutAndRename(m_number, value); }
    HRESULT get_GainDevMin(LONG* value) override { return GetAutomationValue(value, GetGainDevMin()); }
    HRESULT put_GainDevMin(LONG value) override { return PutAutomationValue(m_ranges.GainDevMin, value); }
    HRESULT get_GainDevMax(LONG* value) override { return GetAutomationValue(value, GetGainDevMax()); }
    HRESULT put_GainDevMax(LONG value) override { return PutAutomationValue(m_ranges.GainDevMax, value); }
    HRESULT get_GainMin(double* value) override { return GetAutomationValue(value, GetGainMin()); }
    HRESULT put_GainMin(double value) override { return PutAutomationValue(m_ranges.GainMin, value); }
    HRESULT get_GainMax(double* value) override { return GetAutomationValue(value, GetGainMax()); }
    HRESULT put_GainMax(double value) override { return PutAutomationValue(m_ranges.GainMax, value); }
    HRESULT get_OffsetMin(double* value) override { return GetAutomationValue(value, GetOffsetMin()); }
    HRESULT put_OffsetMin(double value) override { return PutAutomationValue(m_ranges.OffsetMin, value); }
    HRESULT get_OffsetMax(double* value) override { return GetAutomationValue(value, GetOffsetMax()); }
    HRESULT put_OffsetMax(double value) override { return PutAutomationValue(m_ranges.OffsetMax, value); }
    HRESULT get_OffsetDevMin(LONG* value) override { return GetAutomationValue(value, GetOffsetDevMin()); }
    HRESULT put_OffsetDevMin(LONG value) override { return PutAutomationValue(m_ranges.OffsetDevMin, value); }
    HRESULT get_OffsetDevMax(LONG* value) override { return GetAutomationValue(value, GetOffsetDevMax()); }
    HRESULT put_OffsetDevMax(LONG value) override { return PutAutomationValue(m_ranges.OffsetDevMax, value); }
    HRESULT get_PositionDevMin(LONG* value) override {
        return GetAutomationValue(value, GetPositionDevMin());
    }
    HRESULT put_PositionDevMin(LONG value) override {
        return PutAutomationValue(m_ranges.PositionDevMin, value);
    }
    HRESULT get_PositionDevMax(LONG* value) override {
        return GetAutomationValue(value, GetPositionDevMax());
    }
    HRESULT put_PositionDevMax(LONG value) override {
        return PutAutomationValue(m_ranges.PositionDevMax, value);
    }
    HRESULT get_OffsetMin_Unit(BSTR* unit) override { return GetAutomationText(unit, L"m"); }
    HRESULT get_OffsetMax_Unit(BSTR* unit) override { return GetAutomationText(unit, L"m"); }
    HRESULT get_DampingDelay(LONG* value) override { return GetAutomationValue(value, m_dampingDelay); }
    HRESULT put_DampingDelay(LONG value) override { return PutAutomationValue(m_dampingDelay, value); }
    HRESULT get_DampingDelay_Unit(BSTR* unit) override { return GetAutomationText(unit, L"ms"); }

protected:
    LONG GetNumberField() const override { return m_number; }
    const wchar_t* Unit() const override { return L"DrvSMGalvo"; }

private:
    [[noreturn]] void ThrowDivisionByZero(int line, const wchar_t* what) const;

    LONG m_number = kUnset;
    SScanActuatorRanges m_ranges{127, 4095, 1.0, 32.0, 512, 3583, -0.005, 0.005, 0, 4095};
    LONG m_dampingDelay = 350;
    CPanelBoxSelectivityArray m_stepTable;
};
