#pragma once
// The pinhole's DAC on the board. The driver converts nothing: the logical pinhole maps between the
// DAC range and the diameter range. The ranges are not kept in the hardware-tree file.

#include "devices/logical/DrvLinearDevice.h"
#include "drivers/transport/DrvSMSubDevice.h"

class CDrvSMPinhole : public CSMSubDeviceDispatch<IDrvSMPinhole>, public IDrvLinearDevice {
    DECLARE_SERIAL(CDrvSMPinhole)
public:
    static constexpr LONG kStateBase = 27;

    CDrvSMPinhole();

    // IDrvLinearDevice.
    LONG GetDevMin() override { return m_devMin; }
    LONG GetDevMax() override { return m_devMax; }
    // 0x20009001 outside the DAC range.
    void MoveTo(LONG position) override;
    // The last value set: the board does not read the DAC back.
    LONG GetPosition() override;
    double GetPhysicalMin() override { return m_min; }
    double GetPhysicalMax() override { return m_max; }
    CString GetUnit() override { return L"m"; }
    CString GetLaserNames() override { return CString(); }
    // The DAC settles without a busy state.
    bool IsReady(LONG) override { return true; }

    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override { return L"Pinhole"; }
    // Version 0: the base only.
    void Serialize(CArchive& archive) override;

    // IDrvSMPinhole: the ranges, stored unchecked.
    HRESULT get_PositionDevMax(LONG* value) override { return GetAutomationValue(value, GetDevMax()); }
    HRESULT put_PositionDevMax(LONG value) override { return PutAutomationValue(m_devMax, value); }
    HRESULT get_PositionDevMin(LONG* value) override { return GetAutomationValue(value, GetDevMin()); }
    HRESULT put_PositionDevMin(LONG value) override { return PutAutomationValue(m_devMin, value); }
    HRESULT get_PositionMax(double* value) override { return GetAutomationValue(value, GetPhysicalMax()); }
    HRESULT put_PositionMax(double value) override { return PutAutomationValue(m_max, value); }
    HRESULT get_PositionMax_Unit(BSTR* unit) override { return GetAutomationText(unit, GetUnit()); }
    HRESULT get_PositionMin(double* value) override { return GetAutomationValue(value, GetPhysicalMin()); }
    HRESULT put_PositionMin(double value) override { return PutAutomationValue(m_min, value); }
    HRESULT get_PositionMin_Unit(BSTR* unit) override { return GetAutomationText(unit, GetUnit()); }

protected:
    const wchar_t* Unit() const override { return L"DrvSMPinhole"; }

private:
    LONG m_devMin = 0;
    LONG m_devMax = 255;
    double m_min = 0.00002;
    double m_max = 0.0006;
};
