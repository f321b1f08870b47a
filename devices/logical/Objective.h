#pragma once
// The logical device of one microscope objective: its optical data. The pinhole sizes its Airy disc
// from the magnification and the numerical aperture.

#include "devices/framework/LogicalDevice.h"

class CObjective : public CLogicalDevice {
    DECLARE_DYNAMIC(CObjective)
public:
    static constexpr LONG kStateBase = 6;

    double GetMagnification() const { return m_dMagnification; }
    void SetMagnification(double magnification) { m_dMagnification = magnification; }
    double GetNumericalAperture() const { return m_dNumericalAperture; }
    void SetNumericalAperture(double aperture) { m_dNumericalAperture = aperture; }

    LONG GetState() const override { return GetStateIndex(kStateBase); }
    bool LoadFilterSetting(CFilterSetting&, const CInstrumentSettingsMask&) override { return false; }

private:
    double m_dMagnification = 0.0;
    double m_dNumericalAperture = 1.0;
};
