#pragma once
// The logical device of one acousto-optical tunable filter of the scan head, or, with kind 60, of the
// acousto-optical beam splitter. It knows the laser lines that pass the crystal (wavelength, an
// intensity per bank, a low intensity), converts intensities between device units and percent,
// publishes every change, stores and applies its share of an instrument parameter setting and passes
// the scan engine's blanking, switching and ROI-mask requests to its driver. Its crystals are
// initialised and released with it.

#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DrvAotfDevice.h"

class CFilterSettingRecord;

class CAotf : public CLogicalDeviceDispatch<CLogicalDevice, IAotf> {
    DECLARE_SERIAL(CAotf)
public:
    static constexpr LONG kKindVisible = 10;
    static constexpr LONG kKindMultiphoton = 50;
    static constexpr LONG kKindBeamSplitter = 60;

    // "Visible", "UV", "Visible and UV", "MP", "BS", "Chaser Vis", "Chaser UV" or "unknown".
    static CString KindText(LONG kind);
    // A colour to draw a line of that wavelength (nm) with.
    static COLORREF GetLineColour(LONG wavelength);

    // The stored ranges and what follows from them; no driver call.
    LONG GetIntensityDevMin() const { return m_nIntensityDevMin; }
    LONG GetIntensityDevMax() const { return m_nIntensityDevMax; }
    LONG GetIntensityDevRange() const { return m_nIntensityDevMax - m_nIntensityDevMin; }
    double GetIntensityMin() const { return m_dIntensityMin; }
    double GetIntensityMax() const { return m_dIntensityMax; }
    double GetIntensityRange() const { return m_dIntensityMax - m_dIntensityMin; }
    // Percent per device step; an empty device range gives the quotient by zero, not an error.
    double GetIntensityResolution() const;
    CString GetIntensityPhysicalUnit() const { return L"%"; }
    LONG GetUVThreshold() const { return m_nUVThreshold; }

    // Forwarded to the driver; without one 0, false or the empty text.
    LONG GetLaserLineCount() const;
    LONG GetLaserLineWavelength(LONG line) const;
    void GetWavelengthUnit(CString& unit) const;
    void GetLaserNames(CString& names) const;
    LONG GetAotfType() const;
    bool IsChaserAotf() const;
    // The first line of that wavelength; -1 when none has it.
    LONG FindLaserLine(LONG wavelength) const;

    // After the initialisation check (0x20002009); 0 or nothing without a driver.
    LONG GetLaserLineIntensity(LONG line, LONG bank) const;
    LONG GetLaserLineLowValue(LONG line) const;
    // Blanking on, latched (the driver's EnableBlanking).
    void BlankingOn();
    // When latched: output off; the latch cleared (the driver's DisableBlanking).
    void BlankingOffIfOn();
    // The blanking during the x flyback: on latches it, off ends a latched one.
    void EnableXBlanking(bool on) { on ? BlankingOn() : BlankingOffIfOn(); }
    // Output on without blanking (the driver's SwitchOn).
    void BlankingMode2();
    // Output off (the driver's SwitchOff).
    void BlankingOff();
    // The output is on; false without a driver.
    bool IsSwitchedOn() const;
    void SetBlankingMode(bool first, bool second);
    bool IsBlankingEnabled() const;

    // Without a driver nothing, false or 0.0.
    void EnableRoiMask(bool enable);
    bool WriteRoiMaskEntry(LONG line, LONG a, LONG b, LONG c, LONG d);
    bool PrepareRoiMask(LONG a, LONG b, LONG c);
    bool ResetRoiMask() { return PrepareRoiMask(0, 0, 0); }
    // Whether the driver scans ROIs: the drivers answer a preparation for speed 0 with it.
    bool IsRoiCapable() { return ResetRoiMask(); }
    void SetRoiMode(bool on);
    double GetRoiTiming(LONG a, LONG b) const;

    // After the initialisation check; a value the driver already holds sends and publishes nothing.
    // A change publishes TM_HW_Aotf, or TM_HW_Welvar for the beam splitter, when asked.
    void SetLaserLineIntensity(LONG line, LONG value, bool publish, LONG bank);
    void SetLowIntensity(LONG line, LONG value, bool publish);

    // Linear between the stored ranges: a value outside its range raises 0x20009001; an empty range
    // gives 0. Device values round half up.
    double DevToPhysicalIntensity(LONG dev) const;
    LONG PhysicalToDevIntensity(double percent) const;
    // Inclusive, bounds in either order.
    bool IsIntensityDevInRange(LONG dev) const;
    // The closed interval [IntensityMin, IntensityMax].
    bool IsIntensityInRange(double percent) const;

    // Reads the crystal temperatures after the initialisation check; a crystal out of regulation is
    // recorded as a general error, never thrown.
    void CheckTemperatureRegulation();

    // Replaces the device's records of the setting by the values of the bank.
    void ReplaceFilterSetting(CFilterSetting* setting, LONG unused, LONG bank);
    // Applies a setting without publishing.
    bool ApplyFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) {
        return LoadFilterSetting(setting, mask, false);
    }
    using CLogicalDevice::LoadFilterSetting;
    using CLogicalDevice::SaveFilterSetting;
    // Two records per line: the intensity of the bank and, where the driver has one, the low intensity.
    void SaveFilterSetting(CFilterSetting& setting, LONG bank);
    // True when a value changed. Lines that go dark are switched first (unless the mask keeps dark
    // lines), lines that go up afterwards; the beam splitter applies no intensity records.
    bool LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask, bool publish);

    bool IsInitialized() const override;
    // Initialises the driver and the crystals below, then blanking and output off and every line dark.
    // A failure sets the error flag, de-initialises and is thrown on.
    void Initialize() override;
    // Releases crystals, output and lines as Initialize set them, then the driver; errors are dropped.
    void DeInitialize() override;
    void OnDeviceRemoved(CDevice* device) override;
    void SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& /*mask*/) override {
        SaveFilterSetting(setting, 0);
    }
    bool LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override {
        return LoadFilterSetting(setting, mask, true);
    }
    void GetPhysicalDeviceChoices(VARIANT* choices) override;
    // Version 1; version 0 had no UV threshold.
    void Serialize(CArchive& archive) override;

    // IAotf.
    HRESULT get_Type(BSTR* type) override;
    HRESULT get_NumberOfLaserLines(LONG* count) override;
    HRESULT get_IntensityDevMin(LONG* value) override;
    HRESULT put_IntensityDevMin(LONG value) override;
    HRESULT get_IntensityDevMax(LONG* value) override;
    HRESULT put_IntensityDevMax(LONG value) override;
    HRESULT get_IntensityMin(double* value) override;
    HRESULT put_IntensityMin(double value) override;
    HRESULT get_IntensityMax(double* value) override;
    HRESULT put_IntensityMax(double value) override;
    HRESULT get_IntensityMin_Unit(BSTR* unit) override;
    HRESULT get_IntensityMax_Unit(BSTR* unit) override;
    HRESULT get_UVThreshold(LONG* value) override;
    HRESULT put_UVThreshold(LONG value) override;
    HRESULT get_UVThreshold_Unit(BSTR* unit) override;

private:
    // The driver after the initialisation check; null without one.
    IDrvAotfDevice* CheckedDriver() const;
    void PublishChange(LONG line, LONG bank, LONG value, bool low);
    // Every line of bank 0 at the driver's minimum.
    void DarkenAllLines();
    CFilterSettingRecord NewRecord(LONG line, const CString& objectName, double percent) const;
    // One pass of LoadFilterSetting over the records of the key, for the normal or the low intensity.
    bool ApplyRecords(const CFilterSetting& setting, const CInstrumentSettingsMask& mask, bool publish,
                      bool low);
    template <class T> static HRESULT Get(T* value, T field);
    static HRESULT GetUnit(BSTR* unit);
    template <class T> HRESULT Put(T& field, T value);

    // The linked driver's interface while initialised; not owned.
    IDrvAotfDevice* m_pDriver = nullptr;
    LONG m_nIntensityDevMin = 0;
    LONG m_nIntensityDevMax = 255;
    double m_dIntensityMin = 0.0;
    double m_dIntensityMax = 100.0;
    LONG m_nUVThreshold = 400;
};
