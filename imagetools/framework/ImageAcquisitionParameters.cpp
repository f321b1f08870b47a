/*
 * Reads an image's filter and scanner settings into plain members and checks the detection bands
 * found against the image's channel dimension. The constructor and Analyse both lead to
 * ReadParameters, which clears the previous finds, fetches the two pinhole values by identifier,
 * then walks the filter records and picks a reader by class or object name. Detector and
 * wavelength records meet in one shared band list through GetBandRecord. CheckChannelCount has to
 * come after the walk, because it compares the finished counts and then drops the inactive bands.
 */
#include "imagetools/framework/ImageAcquisitionParameters.h"

#include "imagemodel/NDImageDescription.h"
#include "imagetools/framework/IHAnalyser.h"

#include <algorithm>
#include <cwchar>

using namespace header_values;

CImageAcquisitionParameters::CImageAcquisitionParameters(const CNDMultiDimImage* image)
    : CImageAnalyser(nullptr) {
    // The answer is dropped here; a caller that needs it has to call Analyse itself.
    Analyse(image);
}

bool CImageAcquisitionParameters::Analyse(const CNDMultiDimImage* image) {
    SetImage(image);
    return ReadParameters();
}

bool CImageAcquisitionParameters::GetChannelBand(int32_t i, double& begin, double& end) const {
    if (i < 1 || i > GetChannelCount())
        return false;
    begin = m_bands[size_t(i) - 1].begin;
    end = m_bands[size_t(i) - 1].end;
    return true;
}

bool CImageAcquisitionParameters::GetLaserLine(int32_t i, int32_t& wavelength, double& intensity) const {
    if (i < 1 || i > GetLaserLineCount())
        return false;
    wavelength = m_laserLines[size_t(i) - 1].first;
    intensity = m_laserLines[size_t(i) - 1].second;
    return true;
}

bool CImageAcquisitionParameters::ReadParameters() {
    // The found flags, counts and lists are cleared ahead of the validity test, so an invalid
    // image reports nothing left over from an earlier one.
    m_beamExpander = 0.0;
    m_pinholeAiryFound = m_beamExpanderFound = m_pinholeFound = m_objectiveFound = false;
    m_apertureFound = m_refractionFound = m_transmittedLightActive = false;
    m_beginCount = m_endCount = 0;
    // A second analysis reads the settings afresh instead of adding to the first one's lists.
    m_bands.clear();
    m_laserLines.clear();
    if (!IsImageValid())
        return false;
    const CNDImageDescription* description = GetImageDescription();
    m_filterSetting = description ? description->GetFilterSetting() : nullptr;
    m_scannerSetting = description ? description->GetScannerSetting() : nullptr;
    m_pinholeAiryFound = ReadScannerDouble(L"dblPinholeAiry", m_pinholeAiry);
    m_pinholeFound = ReadScannerDouble(L"dblPinhole", m_pinhole);
    if (m_filterSetting) {
        // Held for the whole walk, so that another holder of this lock cannot change the records
        // midway.
        std::lock_guard lock(m_filterSetting->GetLock());
        for (const auto& [key, record] : *m_filterSetting) {
            if (record.m_csClassName == L"CDetectionUnit")
                ReadDetectorState(record);
            else if (record.m_csClassName == L"CTurret")
                ReadObjective(record);
            else if (record.m_csClassName == L"CSpectrophotometerUnit")
                ReadWavelength(record);
            else if (record.m_csClassName == L"CAotf")
                ReadLaserIntensity(record);
            // Not part of the chain above: this test goes by object name, so a record may pass
            // through a class reader and this one.
            if (record.m_csObjectName == L"Beam Expander")
                ReadBeamExpander(record);
        }
    }
    return CheckChannelCount();
}

bool CImageAcquisitionParameters::ReadScannerDouble(const wchar_t* identifier, double& value) const {
    CLVariant variant;
    DWORD data = 0;
    if (!m_scannerSetting || !m_scannerSetting->GetValue(identifier, variant, data))
        return false;
    double read = 0.0;
    if (variant.GetAsDouble(read) == VT_ERROR)
        return false;
    value = read;
    return true;
}

void CImageAcquisitionParameters::ReadDetectorState(const CFilterSettingRecord& record) {
    if (!IsString(record.m_Variant))
        return;
    const bool active = record.m_Variant.GetAsString() == L"Active";
    const int32_t detector = int32_t(record.m_dwData);
    // Tested before the band lookup, since 100 lies above kMaximumBands and would be ignored
    // there. An inactive detector still gets a band slot, which counts in CheckChannelCount.
    if (detector == kTransmittedLightDetector)
        m_transmittedLightActive = active;
    else if (SBand* band = GetBandRecord(detector))
        band->active = active;
}

void CImageAcquisitionParameters::ReadObjective(const CFilterSettingRecord& record) {
    if (record.m_csAttribute == L"Objective" && IsString(record.m_Variant)) {
        m_objective = record.m_Variant.GetAsString();
        m_objectiveFound = true;
    } else if (record.m_csAttribute == L"NumericalAperture" && IsDouble(record.m_Variant)) {
        m_aperture = DoubleOf(record.m_Variant);
        m_apertureFound = true;
    } else if (record.m_csAttribute == L"RefractionIndex" && IsDouble(record.m_Variant)) {
        m_refraction = DoubleOf(record.m_Variant);
        m_refractionFound = true;
    }
}

void CImageAcquisitionParameters::ReadWavelength(const CFilterSettingRecord& record) {
    if (record.m_csAttribute != L"Wavelength" || !IsDouble(record.m_Variant))
        return;
    // Data 0 marks a begin, any other value an end. Each side has its own counter, so begins 500
    // and 600 and ends 550 and 650 give the bands 500-550 and 600-650, however the two sides
    // interleave.
    const bool isEnd = record.m_dwData != 0;
    int32_t& count = isEnd ? m_endCount : m_beginCount;
    // The counter also advances past kMaximumBands, where no band is returned; the counts then
    // differ from the list size and the check fails.
    if (SBand* band = GetBandRecord(++count))
        (isEnd ? band->end : band->begin) = DoubleOf(record.m_Variant);
}

void CImageAcquisitionParameters::ReadLaserIntensity(const CFilterSettingRecord& record) {
    if (record.m_csAttribute != L"Intensity" || record.m_csObjectName.Find(L"Welvar") >= 0 ||
        !IsDouble(record.m_Variant))
        return;
    const double intensity = DoubleOf(record.m_Variant);
    const int32_t wavelength = int32_t(record.m_dwData);
    if (intensity > 0.0 && wavelength >= kLowestLaserLine)
        m_laserLines.emplace_back(wavelength, intensity);
}

void CImageAcquisitionParameters::ReadBeamExpander(const CFilterSettingRecord& record) {
    if (!IsString(record.m_Variant))
        return;
    const CString text = record.m_Variant.GetAsString();
    // Parsing starts at the first digit, so "BE 2.5x" gives 2.5. Text without a digit leaves the
    // factor unfound.
    const int digit = text.FindOneOf(L"0123456789");
    if (digit < 0)
        return;
    double factor = 0.0;
    if (std::swscanf(text.GetString() + digit, L"%lf", &factor) == 1) {
        m_beamExpander = factor;
        m_beamExpanderFound = true;
    }
}

CImageAcquisitionParameters::SBand* CImageAcquisitionParameters::GetBandRecord(int32_t i) {
    if (i < 1 || i > kMaximumBands)
        return nullptr;
    if (m_bands.size() < size_t(i))
        m_bands.resize(size_t(i));
    return &m_bands[size_t(i) - 1];
}

bool CImageAcquisitionParameters::CheckChannelCount() {
    const int32_t n = GetChannelCount();
    if (n == 0 || n != m_beginCount || n != m_endCount)
        return false;
    // Inactive bands go only after the counts have matched, as the counts include them. Three
    // bands with one inactive, plus active transmitted light, expect 2 + 1 = 3 channels.
    std::erase_if(m_bands, [](const SBand& band) { return !band.active; });
    const uint32_t expected = uint32_t(m_bands.size()) + (m_transmittedLightActive ? 1u : 0u);
    std::pair<uint32_t, uint32_t> channels;
    return GetDimensionRange(NDKind::Channel, channels) && channels.second == expected;
}
