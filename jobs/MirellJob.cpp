/*
 * Implements the job that runs other jobs in sequence and the job that captures, stores and
 * applies instrument settings. The collection forwards its calls to its members in their order.
 * The settings job holds a filter setting for the devices and a scanner setting for the scan;
 * Capture or LoadFromFile fills them, and Run or ApplyTimeLapseSettings applies them under a mask
 * taken from the scan settings' responder.
 */
#include "jobs/MirellJob.h"

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "devices/framework/Hardware.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"

#include <mutex>

void CMirellJobCollection::Prepare() {
    for (CMirellJob* member : m_members)
        member->Prepare();
}

bool CMirellJobCollection::Run() {
    for (CMirellJob* member : m_members) {
        const bool succeeded = member->Run();
        // The wait comes before the result is checked, so even a failed member's scan has ended
        // when the collection returns. If the second of three members fails, the third never
        // starts; an empty collection succeeds.
        member->WaitForScanEnd();
        if (!succeeded)
            return false;
    }
    return true;
}

// The base version is not called, so GetExperiment on the collection does not show the experiment
// passed here.
CMirellExperiment* CMirellJobCollection::SetExperiment(CMirellExperiment* experiment) {
    for (CMirellJob* member : m_members)
        member->SetExperiment(experiment);
    return experiment;
}

void CMirellJobCollection::Stop(bool keepData) {
    for (CMirellJob* member : m_members)
        member->Stop(keepData);
}

namespace {

CScanSettingsResponder& Responder() {
    return CScanND::GetInstance()->GetResponder();
}

// The lock covers one setting and is released on return, so Undefine never holds both locks at
// once.
template <class Setting> void ClearUnderItsLock(Setting& setting) {
    std::lock_guard lock(setting.GetLock());
    setting.clear();
}

} // namespace

CMirellJobChangeSettings::CMirellJobChangeSettings(LONG number)
    : CMirellJob(L"JOB_CHANGESETTINGS", number),
      m_mask(std::make_unique<CInstrumentSettingsMask>(CInstrumentSettingsMask::kInstrumentSetting)),
      m_filterSetting(std::make_unique<CFilterSetting>()),
      m_scannerSetting(std::make_unique<CScannerSetting>()) {}

// Defined here because the header only declares the setting types, and unique_ptr needs them
// complete to delete them.
CMirellJobChangeSettings::~CMirellJobChangeSettings() = default;

bool CMirellJobChangeSettings::Run() {
    const CInstrumentSettingsMask& mask = Responder().GetCurrentSetting();
    Responder().ReadSetting(*m_scannerSetting, mask);
    LoadFilterSettingOfAllDevices(*m_filterSetting, mask);
    return true;
}

bool CMirellJobChangeSettings::ApplyTimeLapseSettings() {
    const CInstrumentSettingsMask& mask = Responder().GetTimeLapseMask();
    LoadFilterSettingOfAllDevices(*m_filterSetting, mask);
    Responder().ReadSetting(*m_scannerSetting, mask);
    return true;
}

void CMirellJobChangeSettings::Undefine() {
    ClearUnderItsLock(*m_filterSetting);
    ClearUnderItsLock(*m_scannerSetting);
}

// Clearing first ensures that nothing from an earlier capture or file remains among the new
// values.
void CMirellJobChangeSettings::Capture() {
    Undefine();
    CInstrumentSettingsMask every(CInstrumentSettingsMask::kInstrumentSetting);
    every.Initialize();
    every.SetAll();
    SaveFilterSettingOfAllDevices(*m_filterSetting, every);
    Responder().WriteSetting(*m_scannerSetting, -1);
}

bool CMirellJobChangeSettings::SaveToFile(const CString& path) {
    return Responder().SaveSettingFile(*m_filterSetting, *m_scannerSetting, path, false);
}

// Only fills the held settings; the instrument changes when the job is run or applied.
bool CMirellJobChangeSettings::LoadFromFile(const CString& path) {
    return CScanSettingsResponder::LoadSettingFile(*m_filterSetting, *m_scannerSetting, path);
}
