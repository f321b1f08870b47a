#pragma once
// The model of one AOTF of the scan head: the hardware model binds it to the AOTF of a kind when the
// hardware comes up, and the settings model and the hardware model's members reach the laser lines
// through it. Without a bound device every operation answers 0, 0.0 or the empty text and setters do
// nothing. In virtual mode the laser-line intensities belong to the line of the model's kind in the
// store's current record: without a record they read 0 and writes go nowhere, so the hardware is never
// driven meanwhile.

#include "automation/core/AotfModelFace.h"
#include "automation/core/Model.h"
#include "automation/hardware/VirtualMode.h"

class CAotf;

class CModelAotf : public CModel, public CAotfModelFace {
    DECLARE_DYNAMIC(CModelAotf)
public:
    explicit CModelAotf(CVirtualScannerSettingsStore* store) : m_virtualMode(store) {}

    // Keeps the kind and binds the tree's AOTF of that kind, if any.
    void BindDevice(LONG kind);
    CAotf* GetDevice() const { return m_pDevice; }
    // A device is bound and initialised.
    bool IsReady() const override;
    // The context is not used.
    void SetVirtualMode(bool on, LONG context) { m_virtualMode.SetVirtualMode(on, context); }
    bool IsVirtualMode() const { return m_virtualMode.IsVirtual(); }
    // "unknown" without a device.
    CString GetDeviceName() const;

    // The kind it was bound with; 0 before.
    LONG GetAotfType() override { return m_nKind; }
    LONG GetLaserLineCount() override;
    LONG GetLaserLineWavelength(LONG line) override;
    LONG GetLaserLineIntensity(LONG line, LONG valueSet) override;
    LONG GetLaserLineLowIntensity(LONG line) override;
    void SetLaserLineIntensity(LONG line, LONG value, bool publish, LONG valueSet) override;
    void SetLaserLineLowIntensity(LONG line, LONG value, bool publish) override;
    // The display colour of a wavelength; 0 without a device.
    COLORREF GetLaserLineColour(LONG wavelength) const;
    double DevToPhysicalIntensity(LONG value) override;
    LONG PhysicalToDevIntensity(double value) override;
    double GetIntensityMin() override;
    double GetIntensityMax() override;
    LONG GetIntensityDevMin() const;
    LONG GetIntensityDevMax() const;
    // The device range is more than one value.
    bool HasIntensityRange() const { return GetIntensityDevMin() != GetIntensityDevMax(); }
    // "%"; empty without a device.
    CString GetIntensityRangeUnit() const;
    CString GetIntensityUnit() override;
    // The names of the lasers below the AOTF as its driver gives them.
    CString GetLaserNames() const;
    CString GetWavelengthUnit() override;

    // One entry of the device's ROI line table: the laser line, the image line, the first and last pixel
    // and whether the light is on there; false without a device or where the driver refuses.
    bool SendLineSettings(LONG line, LONG y, LONG from, LONG to, LONG on);
    // The phase calibration's switch of the x-flyback blanking: 0 ends it, any other value latches it.
    void SendCalibrationValue(LONG value);

private:
    // The device's answer; the neutral value without a device.
    template <class T, class Body> T OnDevice(T neutral, Body&& body) const;

    LONG m_nKind = 0;
    // A device of the hardware tree, not owned.
    CAotf* m_pDevice = nullptr;
    CVirtualMode m_virtualMode;
};
