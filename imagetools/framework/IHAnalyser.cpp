/*
 * Extracts values from the filter and scanner settings stored in an image's description.
 * CIHAnalyserSet::Run walks the records, finds the analyser registered for each and hands the
 * record to its Analyse; the results are then read from the analysers themselves. Analysers gather
 * state over many records and keep it between runs, so ResetAll belongs before a run that should
 * start afresh. The set stores plain pointers, so registered analysers must outlive its use of
 * them.
 */
#include "imagetools/framework/IHAnalyser.h"

#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"

#include <algorithm>

using namespace header_values;

namespace {

// The one-value analysers: keep the value of the expected type and report whether one was found.
template <typename Value> bool Take(bool matches, Value read, Value& value, bool& found) {
    // A record of another type leaves the earlier value alone, and the result tells whether any
    // record matched since the flag was last cleared, not whether this one did. Among several
    // matches the last wins. The caller evaluates the value to read before the type check is
    // looked at here.
    if (matches) {
        value = read;
        found = true;
    }
    return found;
}

// The output is written even when nothing was found; after a Reset it then becomes 0 or an empty
// string, so callers must go by the result.
template <typename Value> bool Give(const Value& stored, bool found, Value& value) {
    value = stored;
    return found;
}

} // namespace

void CIHAnalyser_FilterSettingRecord_double::Reset() {
    CIHAnalyser::Reset();
    m_value = 0.0;
}
bool CIHAnalyser_FilterSettingRecord_double::Analyse(const CFilterSettingRecord& record) {
    return Take(IsDouble(record.m_Variant), DoubleOf(record.m_Variant), m_value, m_found);
}
bool CIHAnalyser_FilterSettingRecord_double::GetValue(double& value) const {
    return Give(m_value, m_found, value);
}

void CIHAnalyser_FilterSettingRecord_CString::Reset() {
    CIHAnalyser::Reset();
    m_value = CString();
}
bool CIHAnalyser_FilterSettingRecord_CString::Analyse(const CFilterSettingRecord& record) {
    return Take(IsString(record.m_Variant), record.m_Variant.GetAsString(), m_value, m_found);
}
bool CIHAnalyser_FilterSettingRecord_CString::GetValue(CString& value) const {
    return Give(m_value, m_found, value);
}

void CIHAnalyser_ScannerSettingRecord_double::Reset() {
    CIHAnalyser::Reset();
    m_value = 0.0;
}
bool CIHAnalyser_ScannerSettingRecord_double::Analyse(const CScannerSettingRecord& record) {
    return Take(IsDouble(record.m_Variant), DoubleOf(record.m_Variant), m_value, m_found);
}
bool CIHAnalyser_ScannerSettingRecord_double::GetValue(double& value) const {
    return Give(m_value, m_found, value);
}

void CIHAnalyser_ScannerSettingRecord_int::Reset() {
    CIHAnalyser::Reset();
    m_value = 0;
}
bool CIHAnalyser_ScannerSettingRecord_int::Analyse(const CScannerSettingRecord& record) {
    // lVal shares its storage with the variant's other types, so it is read only when the type tag
    // says VT_I4.
    const bool isInteger = record.m_Variant.vt == VT_I4;
    return Take(isInteger, isInteger ? int32_t(record.m_Variant.lVal) : 0, m_value, m_found);
}
bool CIHAnalyser_ScannerSettingRecord_int::GetValue(int32_t& value) const {
    return Give(m_value, m_found, value);
}

void CIHAnalyser_ScannerSettingRecord_CString::Reset() {
    CIHAnalyser::Reset();
    m_value = CString();
}
bool CIHAnalyser_ScannerSettingRecord_CString::Analyse(const CScannerSettingRecord& record) {
    return Take(IsString(record.m_Variant), record.m_Variant.GetAsString(), m_value, m_found);
}
bool CIHAnalyser_ScannerSettingRecord_CString::GetValue(CString& value) const {
    return Give(m_value, m_found, value);
}

// Three keys lead to this one analyser, so a detector's properties arrive in separate records and
// are merged by detector number.
CIHAnalyser_FilterSettingRecord_ActivePMTs::CIHAnalyser_FilterSettingRecord_ActivePMTs() {
    for (const wchar_t* attribute : {L"State", L"VideoOffset", L"HighVoltage"})
        AddKey(L"CDetectionUnit", attribute);
}

void CIHAnalyser_FilterSettingRecord_ActivePMTs::Reset() {
    CIHAnalyser::Reset();
    m_detectors.clear();
    m_transmittedLightActive = false;
}

// Keeps the list sorted by number and free of duplicates, which the binary search relies on: with
// detectors 1 and 3, asking for 2 inserts it between them. The pointer holds only until the next
// insertion, as that may move the elements.
SIHDetector* CIHAnalyser_FilterSettingRecord_ActivePMTs::FindOrInsert(int32_t number) {
    if (number < 1)
        return nullptr;
    const auto at = std::lower_bound(m_detectors.begin(), m_detectors.end(), number,
                                     [](const SIHDetector& d, int32_t n) { return d.number < n; });
    if (at != m_detectors.end() && at->number == number)
        return &*at;
    return &*m_detectors.insert(at, SIHDetector{number});
}

bool CIHAnalyser_FilterSettingRecord_ActivePMTs::Analyse(const CFilterSettingRecord& record) {
    SIHDetector* detector = FindOrInsert(int32_t(record.m_dwData));
    // Records with a number below 1 are skipped yet count as success, so they do not turn the
    // result of Run false.
    if (!detector)
        return true;
    if (record.m_csAttribute == L"State" && IsString(record.m_Variant)) {
        const bool active = record.m_Variant.GetAsString() == L"Active";
        if (detector->number == kTransmittedLightDetector)
            m_transmittedLightActive = active;
        if (active)
            detector->active = TRUE;
    } else if (IsDouble(record.m_Variant)) {
        if (record.m_csAttribute == L"VideoOffset")
            detector->videoOffset = DoubleOf(record.m_Variant);
        else if (record.m_csAttribute == L"HighVoltage")
            detector->highVoltage = DoubleOf(record.m_Variant);
    }
    return true;
}

CIHAnalyser_FilterSettingRecord_SpectrophotometerUnit::
    CIHAnalyser_FilterSettingRecord_SpectrophotometerUnit() {
    AddKey(L"CSpectrophotometerUnit", L"Wavelength");
}

void CIHAnalyser_FilterSettingRecord_SpectrophotometerUnit::Reset() {
    CIHAnalyser::Reset();
    m_bands.clear();
    m_beginCount = 0;
    m_endCount = 0;
}

// Band numbers start at 1, and the list grows to reach the one asked for. Growth may move the
// bands, so a returned pointer is good only until the next call.
SIHBand* CIHAnalyser_FilterSettingRecord_SpectrophotometerUnit::GetBand(int32_t i) {
    if (i < 1 || i > kMaximumBands)
        return nullptr;
    if (m_bands.size() < size_t(i))
        m_bands.resize(size_t(i));
    return &m_bands[size_t(i) - 1];
}

bool CIHAnalyser_FilterSettingRecord_SpectrophotometerUnit::Analyse(const CFilterSettingRecord& record) {
    if (!IsDouble(record.m_Variant))
        return false;
    // Begin and end records are counted apart and paired by their order: begins 500 and 600 with
    // ends 550 and 650 give bands 500 to 550 and 600 to 650, however the two kinds interleave.
    const bool isEnd = record.m_dwData != 0;
    int32_t& count = isEnd ? m_endCount : m_beginCount;
    SIHBand* band = GetBand(++count);
    if (!band)
        return false;
    (isEnd ? band->endWavelength : band->beginWavelength) = DoubleOf(record.m_Variant);
    return true;
}

CIHAnalyser_FilterSettingRecord_Laser::CIHAnalyser_FilterSettingRecord_Laser() {
    AddKey(L"CAotf", L"Intensity");
}

void CIHAnalyser_FilterSettingRecord_Laser::Reset() {
    CIHAnalyser::Reset();
    m_lines.clear();
    m_lowPowerLines.clear();
}

bool CIHAnalyser_FilterSettingRecord_Laser::Analyse(const CFilterSettingRecord& record) {
    if (!IsDouble(record.m_Variant))
        return false;
    const double intensity = DoubleOf(record.m_Variant);
    // Lines with no intensity and objects with Welvar in their name are passed over without being
    // reported as failures.
    if (intensity > 0.0 && record.m_csObjectName.Find(L"Welvar") < 0)
        (record.m_csObjectName.Find(L"Low") >= 0 ? m_lowPowerLines : m_lines)
            .push_back(SIHLaserLine{L"Laser", int32_t(record.m_dwData), intensity});
    return true;
}

// An analyser is entered once under each of its keys; a later one with the same key replaces the
// earlier.
void CIHAnalyserSet::AddFilterAnalyser(CIHAnalyser_FilterSettingRecord& analyser) {
    for (const CString& key : analyser.GetKeys())
        m_filterAnalysers[key] = &analyser;
}

void CIHAnalyserSet::AddScannerAnalyser(const CString& identifier,
                                        CIHAnalyser_ScannerSettingRecord& analyser) {
    m_scannerAnalysers[identifier] = &analyser;
}

// An analyser with several keys is reset once per key, so Reset has to bear repetition.
void CIHAnalyserSet::ResetAll() {
    for (auto& [key, analyser] : m_filterAnalysers)
        analyser->Reset();
    for (auto& [key, analyser] : m_scannerAnalysers)
        analyser->Reset();
}

bool CIHAnalyserSet::Run() {
    const CNDImageDescription* description = m_image ? m_image->GetDescription() : nullptr;
    if (!description)
        return false;
    // Analyse stands to the left of && below, so analysers go on receiving records after one has
    // returned false. A missing filter or scanner setting is no failure.
    bool result = true;
    if (const CFilterSetting* filter = description->GetFilterSetting()) {
        // Held for the whole walk over the records and released before the scanner setting's lock
        // is taken, so the two are not held together here.
        std::lock_guard lock(filter->GetLock());
        for (const auto& [key, record] : *filter) {
            // Class name and attribute are joined without a separator, so registered keys must
            // have the form CAotfIntensity to be found.
            const auto found = m_filterAnalysers.find(record.m_csClassName + record.m_csAttribute);
            if (found != m_filterAnalysers.end())
                result = found->second->Analyse(record) && result;
        }
    }
    if (const CScannerSetting* scanner = description->GetScannerSetting()) {
        std::lock_guard lock(scanner->GetLock());
        for (const auto& [key, record] : *scanner) {
            const auto found = m_scannerAnalysers.find(record.m_csIdentifier);
            if (found != m_scannerAnalysers.end())
                result = found->second->Analyse(record) && result;
        }
    }
    return result;
}
