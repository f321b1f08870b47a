/*
 * Holds two spectra sampled on one wavelength grid, stores them with the read-only flag, and
 * answers automation queries about the grid. The constructor fills both spectra with zeros, and
 * loading an archive then replaces them from version 1 on.
 */
#include "devices/logical/Stain.h"

IMPLEMENT_SERIAL(CStain, CLogicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"Stain";
constexpr DWORD kVersion = 2;

} // namespace

CStain::CStain() {
    InitSpectrum(m_otherSpectrum);
    InitSpectrum(m_emissionSpectrum);
}

void CStain::InitSpectrum(CSpectrumGraph& spectrum) const {
    spectrum.RemoveAll();
    // Both ends are included: 300, 310 and so on to 800 gives 51 points.
    for (LONG wavelength = m_spectrumBegin; wavelength <= m_spectrumEnd; wavelength += m_spectrumStepSize)
        spectrum.Add({wavelength, 0.0});
}

void CStain::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kVersion;
        CLogicalDevice::Serialize(archive);
        m_otherSpectrum.Serialize(archive, GetName());
        m_emissionSpectrum.Serialize(archive, GetName());
        archive << DWORD(m_bReadOnly ? 1 : 0);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kVersion, kUnit, GetName());
    CLogicalDevice::Serialize(archive);
    // The spectra stay as they were before loading, zeros in a new stain, and the flag is not
    // touched.
    if (version == 0)
        return;
    // The order must match the storing branch, since the archive is read sequentially.
    m_otherSpectrum.Serialize(archive, GetName());
    m_emissionSpectrum.Serialize(archive, GetName());
    DWORD readOnly = 1;
    if (version == 2)
        archive >> readOnly;
    m_bReadOnly = readOnly == 1;
}

HRESULT CStain::get_SpectrumBegin(LONG* value) {
    return AutomationCall([&] { return AnswerValue(value, m_spectrumBegin); });
}

HRESULT CStain::get_SpectrumEnd(LONG* value) {
    return AutomationCall([&] { return AnswerValue(value, m_spectrumEnd); });
}

HRESULT CStain::get_SpectrumStepSize(LONG* value) {
    return AutomationCall([&] { return AnswerValue(value, m_spectrumStepSize); });
}

HRESULT CStain::get_ReadOnly(LONG* value) {
    return AutomationCall([&] { return AnswerValue(value, LONG(m_bReadOnly ? 1 : 0)); });
}

HRESULT CStain::put_ReadOnly(LONG value) {
    return AutomationCall([&] {
        // Only 1 sets the flag; any other value clears it, including -1, the value of
        // VARIANT_TRUE.
        m_bReadOnly = value == 1;
        return S_OK;
    });
}

HRESULT CStain::get_ReadOnly_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Yes", 1}, {L"No", 0}}); });
}
