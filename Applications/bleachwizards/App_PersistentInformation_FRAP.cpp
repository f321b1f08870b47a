/*
 * Sets up the state the FRAP wizard works from and moves instrument settings to and from ".IPS"
 * files. The free functions resolve, delete, store and apply these files and need no record, so
 * the other wizards' records use them as well. Constructing a record creates its region lists and
 * inter-scan actions and then runs Reset, which sets defaults, names the working copies and
 * removes stale ones. The masks are built on first request, and the bleach-light mask is what the
 * record hands to ExecuteSetting when it applies a setting.
 */
#include "Applications/bleachwizards/App_PersistentInformation_FRAP.h"

#include "Applications/bleachwizards/App_WizardInstrument.h"
#include "automation/core/AppEnvironment.h"
#include "commands/core/ErrorBox.h"
#include "jobs/scancore/ISAScanField.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIs.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace WizardWorkingCopies {

CString PathOf(const wchar_t* fileName) {
    return CAppEnvironment::GetInstance().GetUserSettingsPath() + fileName;
}

// With the error_code overload a file that is missing or cannot be removed raises no exception, so
// resets and destructors can call this unconditionally.
void Delete(const CString& path) {
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(path.ToUtf8()), ignored);
}

bool StoreCurrentSettings(CApp_WizardInstrument* instrument, const CString& path) {
    if (instrument == nullptr)
        return false;
    // Only CLErrorPtr is turned into a message box and false; an exception of another type passes
    // on to the caller.
    try {
        return instrument->StoreSetting(path);
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
        return false;
    }
}

bool ExecuteSetting(CApp_WizardInstrument* instrument, const CString& path,
                    const CInstrumentSettingsMask& mask) {
    // Opening the file is just a test, and the temporary stream is closed again before the
    // instrument reads the path. A file that cannot be opened gives false without a message,
    // whereas an error while applying it is shown.
    if (instrument == nullptr || !std::ifstream(std::filesystem::path(path.ToUtf8())).is_open())
        return false;
    try {
        return instrument->ExecuteSetting(path, mask);
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
        return false;
    }
}

} // namespace WizardWorkingCopies

CApp_PersistentInformation_FRAP::CApp_PersistentInformation_FRAP(const CString& name)
    : CApp_PersistentInformation(name), restoreRoiSwitch(std::make_unique<CISASwitchROI>()),
      bleachRoiSwitch(std::make_unique<CISASwitchROI>()),
      restoreZoom(std::make_unique<CISAChangeGalvoZoom>()),
      bleachZoom(std::make_unique<CISAChangeGalvoZoom>()),
      restoreFormat(std::make_unique<CISAChangeFormat>()), bleachFormat(std::make_unique<CISAChangeFormat>()),
      bleachRois(std::make_unique<CROIs>()), savedRois(std::make_unique<CROIs>()) {
    // The temporary returned by Create lives until the end of this statement, long enough for
    // Reset, which reads two capabilities and keeps no pointer.
    Reset(CApp_WizardInstrument::Create().get());
}

CApp_PersistentInformation_FRAP::~CApp_PersistentInformation_FRAP() {
    bleachRois->DeleteAll();
    savedRois->DeleteAll();
}

void CApp_PersistentInformation_FRAP::Reset(const CApp_WizardInstrument* scanner) {
    initSetting.Release();
    bleachSetting.Release();
    bleachLinesStored = false;
    flag = false;
    imagingLines.clear();
    bleachLines.clear();
    darkLines.clear();
    counts = {1, 1};
    totalFrames = 4;
    // Indexed by EFrapPhase: 1 frame pre-bleach, 2 bleach, then 2, 4 and 4 for the post-bleach
    // phases.
    frames = {1, 2, 2, 4, 4};
    coordinateRank = 4;
    // All intervals start at zero and are therefore equal, which is why the two equality flags
    // below start true.
    intervals = {};
    intervalMilliseconds = {};
    allIntervalsEqual = true;
    firstThreeEqual = true;
    useRoiZoomIn = false;
    formatChangeJob = false;
    postBleachExtended = false;
    changeFormatOnBleaching = false;
    useFastAsCan = false;
    fastCapability = scanner != nullptr && scanner->HasCapability(3);
    capability12 = scanner != nullptr && scanner->HasCapability(12);
    lastScanSpeed = lastScanWidth = lastScanHeight = 0;
    // The paths must be assigned before the deletions below, because a newly constructed record
    // has none yet.
    initSettingPath = WizardWorkingCopies::PathOf(L"FrapInit.IPS");
    bleachSettingPath = WizardWorkingCopies::PathOf(L"FrapBleach.IPS");
    acquireSettingPath = WizardWorkingCopies::PathOf(L"FrapAcquire.IPS");
    WizardWorkingCopies::Delete(initSettingPath);
    WizardWorkingCopies::Delete(bleachSettingPath);
    seriesNames = {CString(L"FRAP Series"), CString(L"FRAP Pb2 Series"), CString(L"FRAP Pb3 Series")};
}

// Without a scanner the result is the sum of what the caller passed in: 2, 1 and 0 give 3, so
// start from zeros to get 0.
LONG CApp_PersistentInformation_FRAP::CountDetectors(const CApp_WizardInstrument* scanner, LONG& a, LONG& b,
                                                     LONG& c) {
    if (scanner == nullptr)
        return a + b + c;
    return scanner->CountActiveChannels(a, b, c);
}

// The mask is built once and survives Reset, which is sound because its groups are compile-time
// constants. The reference stays valid as long as the record.
const CInstrumentSettingsMask& CApp_PersistentInformation_FRAP::GetAcquireMask() {
    if (!m_acquireMask)
        m_acquireMask = MakeWizardMask(WizardMaskGroups::kAcquire);
    return *m_acquireMask;
}

const CInstrumentSettingsMask& CApp_PersistentInformation_FRAP::GetBleachLightMask() {
    if (!m_bleachLightMask)
        m_bleachLightMask = MakeWizardMask(WizardMaskGroups::kBleachLight);
    return *m_bleachLightMask;
}

const CInstrumentSettingsMask& CApp_PersistentInformation_FRAP::GetZoomMask() {
    if (!m_zoomMask)
        m_zoomMask = MakeWizardMask(std::array<int, 1>{WizardMaskGroups::kGalvoZoom});
    return *m_zoomMask;
}
