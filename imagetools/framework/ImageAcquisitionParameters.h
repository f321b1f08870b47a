/*
 * Keeps the acquisition values of one image next to flags telling which of them were found.
 * Analyse can be called again with another image and replaces the finds; the getters then read the
 * stored members without touching the settings. Bands and laser lines are kept in lists that
 * callers index from 1.
 */
#pragma once
// What an image's settings say about its acquisition: pinhole, objective, beam expander, detection
// bands and laser lines, read once when the parameters are made.

#include "imagetools/framework/core/ImageAnalyser.h"

#include <deque>
#include <utility>

class CFilterSetting;
class CFilterSettingRecord;
class CScannerSetting;

class CImageAcquisitionParameters : public CImageAnalyser {
public:
    static constexpr int32_t kMaximumBands = 80;
    // Lies outside 1 to kMaximumBands, so it can never collide with a band number.
    static constexpr int32_t kTransmittedLightDetector = 100;
    // Inclusive: a line at 51 is kept, one at 50 is dropped.
    static constexpr int32_t kLowestLaserLine = 51;

    explicit CImageAcquisitionParameters(const CNDMultiDimImage* image);

    // True when the settings describe as many channels as the image holds.
    bool Analyse(const CNDMultiDimImage* image);

    // Each gives the value and whether it was found.
    bool GetPinholeAiry(double& value) const { return Give(m_pinholeAiry, m_pinholeAiryFound, value); }
    bool GetPinhole(double& value) const { return Give(m_pinhole, m_pinholeFound, value); }
    bool GetObjective(CString& value) const { return Give(m_objective, m_objectiveFound, value); }
    bool GetNumericalAperture(double& value) const { return Give(m_aperture, m_apertureFound, value); }
    bool GetRefractionIndex(double& value) const { return Give(m_refraction, m_refractionFound, value); }
    bool GetBeamExpander(double& value) const { return Give(m_beamExpander, m_beamExpanderFound, value); }

    // Counts active bands after a successful analysis. If the wavelength counts did not match, the
    // inactive bands are still included.
    int32_t GetChannelCount() const { return int32_t(m_bands.size()); }
    // i from 1; false out of range.
    bool GetChannelBand(int32_t i, double& begin, double& end) const;
    int32_t GetLaserLineCount() const { return int32_t(m_laserLines.size()); }
    bool GetLaserLine(int32_t i, int32_t& wavelength, double& intensity) const;

private:
    // Filled from separate records: the wavelengths by order of arrival, the active flag by
    // detector number. A band without a detector record stays inactive.
    struct SBand {
        double begin = 0.0;
        double end = 0.0;
        bool active = false;
    };

    // Writes the stored value even when it was not found, so callers must test the answer before
    // using it.
    template <typename Value> static bool Give(const Value& stored, bool found, Value& value) {
        value = stored;
        return found;
    }

    bool ReadParameters();
    bool ReadScannerDouble(const wchar_t* identifier, double& value) const;
    void ReadDetectorState(const CFilterSettingRecord& record);
    void ReadObjective(const CFilterSettingRecord& record);
    void ReadWavelength(const CFilterSettingRecord& record);
    void ReadLaserIntensity(const CFilterSettingRecord& record);
    void ReadBeamExpander(const CFilterSettingRecord& record);
    SBand* GetBandRecord(int32_t i);
    bool CheckChannelCount();

    const CFilterSetting* m_filterSetting = nullptr;
    const CScannerSetting* m_scannerSetting = nullptr;
    double m_pinholeAiry = 0.0;
    bool m_pinholeAiryFound = false;
    double m_beamExpander = 0.0;
    bool m_beamExpanderFound = false;
    double m_pinhole = 0.0;
    bool m_pinholeFound = false;
    CString m_objective;
    bool m_objectiveFound = false;
    bool m_transmittedLightActive = false;
    double m_aperture = 0.0;
    bool m_apertureFound = false;
    double m_refraction = 0.0;
    bool m_refractionFound = false;
    // Wavelength records met so far on each side; the running count is also the number of the band
    // to fill.
    int32_t m_beginCount = 0;
    int32_t m_endCount = 0;
    std::deque<SBand> m_bands;
    // Wavelength first, then intensity, in the order met; repeated wavelengths are kept as
    // separate entries.
    std::deque<std::pair<int32_t, double>> m_laserLines;
};
