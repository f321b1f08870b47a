#pragma once
// The driver of one motorised changer on a generation-2 Hadrel2 controller (filter wheels, beam
// expander, wave plates): a slot motor that, for the wave plates, also drives a continuous angle
// between the last two slots.

#include "devices/logical/DrvSpectrumDevice.h"
#include "drivers/scanhead/DrvScanHeadSlotMotor.h"

class CDrvHadrel2MotorV2 : public CHadrel2SlotMotorBase, public IDrvSpectrumDevice {
    DECLARE_SERIAL(CDrvHadrel2MotorV2)
public:
    CDrvHadrel2MotorV2();

    // IDrvSpectrumDevice: raw positions inside the centre of the last two slots' travel.
    void SetAngle(LONG raw) override;
    LONG GetAngle() override { return GetMotorPosition(); }
    LONG GetAngleDevMin() override;
    LONG GetAngleDevMax() override;
    double GetAngleMin() override { return m_spectrumPosMin; }
    double GetAngleMax() override { return m_spectrumPosMax; }
    CString GetAngleUnit() override { return L"\u00b0"; }

    // Version 4; versions 0 to 3 are read.
    void Serialize(CArchive& archive) override;

    HRESULT get_SpectrumPosMin(double* value) override { return GetAutomationValue(value, m_spectrumPosMin); }
    HRESULT put_SpectrumPosMin(double value) override { return PutAutomationValue(m_spectrumPosMin, value); }
    HRESULT get_SpectrumPosMin_Unit(BSTR* unit) override { return GetAutomationText(unit, GetAngleUnit()); }
    HRESULT get_SpectrumPosMax(double* value) override { return GetAutomationValue(value, m_spectrumPosMax); }
    HRESULT put_SpectrumPosMax(double value) override { return PutAutomationValue(m_spectrumPosMax, value); }
    HRESULT get_SpectrumPosMax_Unit(BSTR* unit) override { return GetAutomationText(unit, GetAngleUnit()); }
    HRESULT get_SpectrumPhysicalRange(double* value) override {
        return GetAutomationValue(value, m_spectrumPhysicalRange);
    }
    HRESULT put_SpectrumPhysicalRange(double value) override {
        return PutAutomationValue(m_spectrumPhysicalRange, value);
    }
    HRESULT get_SpectrumPhysicalRange_Unit(BSTR* unit) override {
        return GetAutomationText(unit, GetAngleUnit());
    }

protected:
    void LoadTypeDefaults(const SMotorType& type) override;

private:
    // The raw positions of the last two slots' calibration points.
    void SpectrumTravel(LONG& lower, LONG& upper);
    // The part of the travel's ends that lies outside the usable angle, halved.
    LONG SpectrumMargin(LONG lower, LONG upper) const;

    double m_spectrumPosMin = 0.0;
    double m_spectrumPosMax = 0.0;
    double m_spectrumPhysicalRange = 0.0;
};
