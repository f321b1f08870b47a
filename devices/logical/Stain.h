#pragma once
// A fluorescent dye of the stains folder, described by its spectra. It drives nothing: it holds the
// spectra, keeps them in the hardware-tree file and shows its sampling to automation clients.

#include "automation/core/ItemInterfaces.h"
#include "devices/framework/LogicalDevice.h"
#include "render3d/spectrum/SpectrumGraph.h"

class CStain : public CLogicalDeviceDispatch<CLogicalDevice, IStain> {
    DECLARE_SERIAL(CStain)
public:
    static constexpr LONG kStateBase = 84;

    CStain();

    // Empties the spectrum and samples it from the first to the last wavelength, every value 0.
    void InitSpectrum(CSpectrumGraph& spectrum) const;
    LONG GetSpectrumBegin() const { return m_spectrumBegin; }
    LONG GetSpectrumEnd() const { return m_spectrumEnd; }
    LONG GetSpectrumStepSize() const { return m_spectrumStepSize; }
    CSpectrumGraph& GetEmissionSpectrum() { return m_emissionSpectrum; }
    const CSpectrumGraph& GetEmissionSpectrum() const { return m_emissionSpectrum; }
    CSpectrumGraph& GetOtherSpectrum() { return m_otherSpectrum; }
    const CSpectrumGraph& GetOtherSpectrum() const { return m_otherSpectrum; }
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }

    // A stain has no driver, and a setting neither records nor changes it.
    void OnLinkChanged() override {}
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    bool LoadFilterSetting(CFilterSetting&, const CInstrumentSettingsMask&) override { return false; }
    // Writes version 2; version 0 held no spectra, version 1 no flag (its stains are read-only).
    void Serialize(CArchive& archive) override;

    // IStain.
    HRESULT get_SpectrumBegin(LONG* value) override;
    HRESULT get_SpectrumEnd(LONG* value) override;
    HRESULT get_SpectrumStepSize(LONG* value) override;
    HRESULT get_ReadOnly(LONG* value) override;
    HRESULT put_ReadOnly(LONG value) override;
    HRESULT get_ReadOnly_Choices(VARIANT* choices) override;

private:
    CSpectrumGraph m_otherSpectrum;
    CSpectrumGraph m_emissionSpectrum;
    const LONG m_spectrumBegin = 300;
    const LONG m_spectrumEnd = 800;
    const LONG m_spectrumStepSize = 10;
    bool m_bReadOnly = false;
};
