/*
 * Holds one instrument state in two objects, a filter setting and a scanner setting, and passes
 * them to the scan engine's responder to be filled, saved or applied. Prepare empties both before
 * Capture or Load fills them; Save and Apply refuse until one of these has run.
 */
#include "Applications/framework/App_ScannerSettings.h"

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"

#include <mutex>

namespace {

// The groups a record always puts back; "Galvo-Zoom" brings "Speed, Phase" and its phase calibration.
constexpr int kFrameAverage = 12000;
constexpr int kLineAverage = 13000;
constexpr int kRoiConfiguration = 28000;

CScanSettingsResponder& Responder() {
    return CScanND::GetInstance()->GetResponder();
}

template <typename Setting> void Empty(Setting& setting) {
    std::lock_guard lock(setting.GetLock());
    setting.clear();
}

} // namespace

CApp_ScannerSettings::CApp_ScannerSettings()
    : m_mask(std::make_unique<CInstrumentSettingsMask>(Responder().GetCurrentSetting())) {
    for (int group :
         {kFrameAverage, kLineAverage, kRoiConfiguration, CInstrumentSettingsMask::kGroupGalvoZoom})
        m_mask->SetGroup(group, true);
}

CApp_ScannerSettings::~CApp_ScannerSettings() {
    Release();
}

// Existing objects are emptied, not replaced, so a pointer from GetScannerSetting stays valid
// until Release. The old content is gone even when the capture or load that follows fails.
void CApp_ScannerSettings::Prepare() {
    if (!m_filter)
        m_filter = std::make_unique<CFilterSetting>();
    if (!m_scanner)
        m_scanner = std::make_unique<CScannerSetting>();
    Empty(*m_filter);
    Empty(*m_scanner);
}

bool CApp_ScannerSettings::Capture() {
    Prepare();
    return Responder().CaptureSetting(*m_filter, *m_scanner);
}

bool CApp_ScannerSettings::Load(const CString& path) {
    Prepare();
    return CScanSettingsResponder::LoadSettingFile(*m_filter, *m_scanner, path);
}

bool CApp_ScannerSettings::Save(const CString& path, bool announce) {
    // The test is for the objects, not for their content: after a failed Load both exist but are
    // empty, and the call goes on.
    if (!m_filter || !m_scanner)
        return false;
    return Responder().SaveSettingFile(*m_filter, *m_scanner, path, announce);
}

bool CApp_ScannerSettings::Apply(const CInstrumentSettingsMask* mask) {
    if (!m_filter || !m_scanner)
        return false;
    return Responder().ApplySetting(*m_filter, *m_scanner, mask ? *mask : *m_mask);
}

void CApp_ScannerSettings::Release() {
    m_filter.reset();
    m_scanner.reset();
}
