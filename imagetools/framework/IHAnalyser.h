#pragma once
// Image-header analysers: small visitors over the filter and scanner setting records of an image that
// learn which lasers, detectors and detection bands an acquisition used. A set routes each record to
// the analyser registered for its key.

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"

#include <map>
#include <vector>

class CNDMultiDimImage;

// The kinds of value a setting record's variant holds.
namespace header_values {
inline bool IsDouble(const CLVariant& variant) {
    return variant.vt == VT_R8;
}
inline bool IsString(const CLVariant& variant) {
    return variant.vt == VT_BSTR;
}
inline double DoubleOf(const CLVariant& variant) {
    double value = 0.0;
    variant.GetAsDouble(value);
    return value;
}
} // namespace header_values

class CIHAnalyser {
public:
    virtual ~CIHAnalyser() = default;
    virtual void Reset() { m_found = false; }
    bool IsFound() const { return m_found; }

protected:
    bool m_found = false;
};

class CIHAnalyser_FilterSettingRecord : public CIHAnalyser {
public:
    virtual bool Analyse(const CFilterSettingRecord& record) = 0;
    // The key is the class name followed directly by the attribute.
    void AddKey(const CString& className, const CString& attribute) {
        m_keys.push_back(className + attribute);
    }
    const std::vector<CString>& GetKeys() const { return m_keys; }

private:
    std::vector<CString> m_keys;
};

class CIHAnalyser_ScannerSettingRecord : public CIHAnalyser {
public:
    virtual bool Analyse(const CScannerSettingRecord& record) = 0;
};

class CIHAnalyser_FilterSettingRecord_double : public CIHAnalyser_FilterSettingRecord {
public:
    CIHAnalyser_FilterSettingRecord_double(const CString& className, const CString& attribute) {
        AddKey(className, attribute);
    }
    void Reset() override;
    bool Analyse(const CFilterSettingRecord& record) override;
    bool GetValue(double& value) const;

private:
    double m_value = 0.0;
};

class CIHAnalyser_FilterSettingRecord_CString : public CIHAnalyser_FilterSettingRecord {
public:
    CIHAnalyser_FilterSettingRecord_CString(const CString& className, const CString& attribute) {
        AddKey(className, attribute);
    }
    void Reset() override;
    bool Analyse(const CFilterSettingRecord& record) override;
    bool GetValue(CString& value) const;

private:
    CString m_value;
};

class CIHAnalyser_ScannerSettingRecord_double : public CIHAnalyser_ScannerSettingRecord {
public:
    void Reset() override;
    bool Analyse(const CScannerSettingRecord& record) override;
    bool GetValue(double& value) const;

private:
    double m_value = 0.0;
};

class CIHAnalyser_ScannerSettingRecord_int : public CIHAnalyser_ScannerSettingRecord {
public:
    void Reset() override;
    bool Analyse(const CScannerSettingRecord& record) override;
    bool GetValue(int32_t& value) const;

private:
    int32_t m_value = 0;
};

class CIHAnalyser_ScannerSettingRecord_CString : public CIHAnalyser_ScannerSettingRecord {
public:
    void Reset() override;
    bool Analyse(const CScannerSettingRecord& record) override;
    bool GetValue(CString& value) const;

private:
    CString m_value;
};

struct SIHDetector {
    int32_t number = 0;
    BOOL active = FALSE;
    double videoOffset = 0.0;
    double highVoltage = 0.0;
};

struct SIHBand {
    double beginWavelength = 0.0;
    double endWavelength = 0.0;
};

// The detectors met, sorted by number, with their state, offset and voltage.
class CIHAnalyser_FilterSettingRecord_ActivePMTs : public CIHAnalyser_FilterSettingRecord {
public:
    static constexpr int32_t kTransmittedLightDetector = 100;

    CIHAnalyser_FilterSettingRecord_ActivePMTs();
    void Reset() override;
    bool Analyse(const CFilterSettingRecord& record) override;
    // Null for numbers below 1; a zero record is inserted in order for a new number.
    SIHDetector* FindOrInsert(int32_t number);
    const std::vector<SIHDetector>& GetDetectors() const { return m_detectors; }
    bool IsTransmittedLightActive() const { return m_transmittedLightActive; }

private:
    std::vector<SIHDetector> m_detectors;
    bool m_transmittedLightActive = false;
};

// The detection bands met, numbered from 1 by the order of their begin and end wavelengths.
class CIHAnalyser_FilterSettingRecord_SpectrophotometerUnit : public CIHAnalyser_FilterSettingRecord {
public:
    static constexpr int32_t kMaximumBands = 80;

    CIHAnalyser_FilterSettingRecord_SpectrophotometerUnit();
    void Reset() override;
    bool Analyse(const CFilterSettingRecord& record) override;
    // Band i (1 to 80), the list grown with zero bands up to it; null otherwise.
    SIHBand* GetBand(int32_t i);
    const std::vector<SIHBand>& GetBands() const { return m_bands; }
    int32_t GetBeginCount() const { return m_beginCount; }
    int32_t GetEndCount() const { return m_endCount; }

private:
    std::vector<SIHBand> m_bands;
    int32_t m_beginCount = 0;
    int32_t m_endCount = 0;
};

// A laser line in use: its kind, wavelength in nm (the record's data) and intensity in percent.
struct SIHLaserLine {
    CString kind;
    int32_t wavelength = 0;
    double intensity = 0.0;
};

// One "Laser" entry per laser line with a positive intensity, the low-power lines apart.
class CIHAnalyser_FilterSettingRecord_Laser : public CIHAnalyser_FilterSettingRecord {
public:
    CIHAnalyser_FilterSettingRecord_Laser();
    void Reset() override;
    bool Analyse(const CFilterSettingRecord& record) override;
    const std::vector<SIHLaserLine>& GetLines() const { return m_lines; }
    const std::vector<SIHLaserLine>& GetLowPowerLines() const { return m_lowPowerLines; }

private:
    std::vector<SIHLaserLine> m_lines;
    std::vector<SIHLaserLine> m_lowPowerLines;
};

// Analysers registered by key (not owned), run over the settings of one image.
class CIHAnalyserSet {
public:
    explicit CIHAnalyserSet(const CNDMultiDimImage* image) : m_image(image) {}

    // Under each of the analyser's keys; a later analyser of a key replaces the earlier one.
    void AddFilterAnalyser(CIHAnalyser_FilterSettingRecord& analyser);
    void AddScannerAnalyser(const CString& identifier, CIHAnalyser_ScannerSettingRecord& analyser);
    void ResetAll();
    // Every record of the image's settings goes to the analyser of its key; the AND of their answers.
    // False for an image without a description.
    bool Run();

private:
    const CNDMultiDimImage* m_image;
    std::map<CString, CIHAnalyser_FilterSettingRecord*> m_filterAnalysers;
    std::map<CString, CIHAnalyser_ScannerSettingRecord*> m_scannerAnalysers;
};
