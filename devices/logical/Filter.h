#pragma once
// A passive optical item of the hardware tree (a filter, a beam splitter, a lens) that sits in a
// position of a filter wheel through a filter slot. It records what the optics does and names itself
// from those values, unless its name is the user's own (Simple).

#include "automation/core/ItemInterfaces.h"
#include "devices/framework/LogicalDevice.h"

#include <vector>

class CFilter : public CLogicalDeviceDispatch<CLogicalDevice, IFilter1> {
    DECLARE_SERIAL(CFilter)
public:
    static constexpr LONG kStateBase = 87;

    CFilter();

    const CString& GetInternalName() const { return m_internalName; }
    const CString& GetType() const { return m_type; }
    double GetWaveLength1() const { return m_waveLength1; }
    double GetWaveLength2() const { return m_waveLength2; }
    double GetWaveLength3() const { return m_waveLength3; }
    double GetBandpassWidth() const { return m_bandpassWidth; }
    double GetReflection() const { return m_reflection; }
    double GetTransmission() const { return m_transmission; }
    double GetMagnification() const { return m_magnification; }
    bool IsSimple() const { return m_bSimple; }

    // Builds the name from the values ("%g", C locale), unless Simple is set.
    void OnLinkChanged() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    bool LoadFilterSetting(CFilterSetting&, const CInstrumentSettingsMask&) override { return false; }
    // Writes version 5; reads 0 to 5, and after versions 0 to 4 takes Simple from a lens name.
    void Serialize(CArchive& archive) override;

    // IFilter1.
    HRESULT get_InternalName(BSTR* value) override;
    HRESULT put_InternalName(BSTR value) override;
    HRESULT get_Type(BSTR* value) override;
    HRESULT put_Type(BSTR value) override;
    HRESULT get_WaveLength1(double* value) override;
    HRESULT put_WaveLength1(double value) override;
    HRESULT get_WaveLength2(double* value) override;
    HRESULT put_WaveLength2(double value) override;
    HRESULT get_WaveLength3(double* value) override;
    HRESULT put_WaveLength3(double value) override;
    HRESULT get_BandpassWidth(double* value) override;
    HRESULT put_BandpassWidth(double value) override;
    HRESULT get_Reflection(double* value) override;
    HRESULT put_Reflection(double value) override;
    HRESULT get_Transmission(double* value) override;
    HRESULT put_Transmission(double value) override;
    HRESULT get_WaveLength1_Unit(BSTR* unit) override;
    HRESULT get_WaveLength2_Unit(BSTR* unit) override;
    HRESULT get_WaveLength3_Unit(BSTR* unit) override;
    HRESULT get_BandpassWidth_Unit(BSTR* unit) override;
    HRESULT get_Reflection_Unit(BSTR* unit) override;
    HRESULT get_Transmission_Unit(BSTR* unit) override;
    HRESULT get_Magnification(double* value) override;
    HRESULT put_Magnification(double value) override;
    HRESULT get_Simple(LONG* value) override;
    HRESULT put_Simple(LONG value) override;
    HRESULT get_Simple_Choices(VARIANT* choices) override;

private:
    // Sets or clears Simple when the trimmed name is one of the known lens names.
    void UpdateSimpleFromName();
    // Stores the value and rebuilds the name.
    HRESULT PutRenaming(double& field, double value);

    CString m_internalName;
    CString m_type = L"??";
    double m_waveLength1 = 0.0;
    double m_waveLength2 = 0.0;
    double m_waveLength3 = 0.0;
    double m_bandpassWidth = 0.0;
    double m_reflection = 0.0;
    double m_transmission = 0.0;
    double m_magnification = 0.0;
    bool m_bSimple = false;
};

// The filters of a changer's slots in slot order; an entry may be null.
class CFilterArray : public std::vector<CFilter*> {
public:
    // The index of the first filter whose name equals that name, case-sensitive and without trailing
    // white space on either side; empty slots are skipped; -1 when there is none.
    LONG FindByName(const CString& name) const;
};
