/*
 * Keeps the run-long state of the FLIP, FRAP-XT, FRET acceptor-bleach and FRET sensitized-emission
 * wizards. Each constructor ends up in its Reset, which releases the stored settings, restores
 * defaults, names the files in the user-settings folder and deletes some of them. Region lists
 * must exist before anything empties them, so they are created in the constructors or, for FRET,
 * by the first Reset. Masks are built on first use and then kept across resets. The two FRET
 * records also count detection channels and load sequential methods into the instrument, which the
 * caller passes in and which may be null.
 */
#include "Applications/bleachwizards/App_PersistentInformation_Wizards.h"

#include "Applications/bleachwizards/App_WizardInstrument.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "jobs/scancore/ISAChangeConditions.h"
#include "jobs/scancore/ISAScanField.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIs.h"

namespace {

using WizardWorkingCopies::Delete;
using WizardWorkingCopies::PathOf;

// 2^bits - 1 of the scanner's bit depth, 255 without a scanner.
int32_t MaximumImageValue() {
    const std::shared_ptr<CApp_WizardInstrument> scanner = CApp_WizardInstrument::Create();
    const LONG bits = scanner ? scanner->GetScanBits() : 8;
    // 8 bits give 255 and 12 bits give 4095. The range is tested before the shift because shifting
    // a 32-bit value by a negative count or by 32 or more is undefined; a depth outside 1 to 30
    // falls back to 255.
    return bits > 0 && bits < 31 ? int32_t((1u << bits) - 1) : 255;
}

// Leaves a usable empty list in either case. The FRET record relies on this to get its lists
// during construction, and its destructor then dereferences them without a test.
void DeleteRegions(std::unique_ptr<CROIs>& list) {
    if (list)
        list->DeleteAll();
    else
        list = std::make_unique<CROIs>();
}

// Calls the maker only while the slot is empty. The slot, a member of the record, owns the mask,
// so the returned reference lives as long as the record. A maker takes no arguments, so a mask
// that depends on the instrument cannot be built this way.
const CInstrumentSettingsMask& LazyMask(std::unique_ptr<CInstrumentSettingsMask>& mask,
                                        std::unique_ptr<CInstrumentSettingsMask> (*make)()) {
    if (!mask)
        mask = make();
    return *mask;
}

std::unique_ptr<CInstrumentSettingsMask> AcquireMask() {
    return MakeWizardMask(WizardMaskGroups::kAcquire);
}

std::unique_ptr<CInstrumentSettingsMask> BleachLightMask() {
    return MakeWizardMask(WizardMaskGroups::kBleachLight);
}

std::unique_ptr<CInstrumentSettingsMask> BleachLightZoomMask() {
    const auto& light = WizardMaskGroups::kBleachLight;
    return MakeWizardMask(std::array<int, 4>{light[0], light[1], light[2], WizardMaskGroups::kGalvoZoom});
}

std::unique_ptr<CInstrumentSettingsMask> ZoomMask() {
    return MakeWizardMask(std::array<int, 1>{WizardMaskGroups::kGalvoZoom});
}

// Works the other way round from MakeWizardMask: there is no ClearAll, so the mask keeps what
// Initialize selects and loses only the groups listed here.
std::unique_ptr<CInstrumentSettingsMask> FretBleachSettingMask() {
    auto mask = std::make_unique<CInstrumentSettingsMask>();
    mask->Initialize();
    for (int group : {22000, 15500, 16000, 18000, 27000, 3000, WizardMaskGroups::kGalvoZoom, 15000})
        mask->SetGroup(group, false);
    return mask;
}

std::unique_ptr<CInstrumentSettingsMask> FretRoiConfigurationMask() {
    return MakeWizardMask(std::array<int, 1>{28000});
}

std::unique_ptr<CInstrumentSettingsMask> FretRoiScanMask() {
    return MakeWizardMask(
        std::array<int, 8>{WizardMaskGroups::kGalvoZoom, 12000, 24000, 13000, 15000, 14000, 29000, 5000});
}

} // namespace

CApp_PersistentInformation_FLIP::CApp_PersistentInformation_FLIP(const CString& name)
    : CApp_PersistentInformation(name), loadedRegions(std::make_unique<CROIs>()),
      bleachTimeRegions(std::make_unique<CROIs>()), committedRegions(std::make_unique<CROIs>()),
      bleachRoiSwitch(std::make_unique<CISASwitchROI>()) {
    Reset();
}

CApp_PersistentInformation_FLIP::~CApp_PersistentInformation_FLIP() {
    // The loop runs over addresses because a unique_ptr cannot be copied into an initializer list.
    for (auto* list : {&loadedRegions, &bleachTimeRegions, &committedRegions})
        (*list)->DeleteAll();
}

// The region lists, lastStepReached and initSettingValid are left as they are, so a caller that
// wants the regions gone has to empty the lists itself.
void CApp_PersistentInformation_FLIP::Reset() {
    initSetting.Release();
    bleachSetting.Release();
    bleachSettingValid = false;
    imagingLines.clear();
    bleachLines.clear();
    combinedLines.clear();
    coordinateRank = 4;
    bleachFrames = 4;
    periods = {};
    // Holds part of the bleach period, so it is cleared together with the periods above.
    bleachPeriodMilliseconds = 0;
    formatChange = false;
    initSettingPath = PathOf(L"FLIPInit.IPS");
    bleachSettingPath = PathOf(L"FLIPBleach.IPS");
    // Only the name is set here; the file itself is not deleted, unlike the two working copies
    // below.
    preWizardSettingPath = PathOf(L"FlipAcquire.IPS");
    Delete(initSettingPath);
    Delete(bleachSettingPath);
    preBleachImageName.Empty();
    bleachImageName.Empty();
    commonLines = 0;
}

const CInstrumentSettingsMask& CApp_PersistentInformation_FLIP::GetAcquireMask() {
    return LazyMask(m_acquireMask, AcquireMask);
}

const CInstrumentSettingsMask& CApp_PersistentInformation_FLIP::GetBleachLightMask() {
    return LazyMask(m_bleachLightMask, BleachLightMask);
}

CApp_PersistentInformation_FRAPXT::CApp_PersistentInformation_FRAPXT(const CString& name)
    : CApp_PersistentInformation(name), bleachRois(std::make_unique<CROIs>()),
      secondRois(std::make_unique<CROIs>()), imagingAction(std::make_unique<CISAChangeSeqHighAotf>()),
      bleachAction(std::make_unique<CISAChangeSeqHighAotf>()) {
    Reset();
}

CApp_PersistentInformation_FRAPXT::~CApp_PersistentInformation_FRAPXT() {
    bleachRois->DeleteAll();
    secondRois->DeleteAll();
}

void CApp_PersistentInformation_FRAPXT::Reset() {
    initSetting.Release();
    bleachSetting.Release();
    // Both flags fall together with the two settings released above; the FLIP reset clears only
    // the bleach flag.
    bleachSettingValid = initSettingValid = false;
    imagingLines.clear();
    bleachLines.clear();
    pageCount = 1;
    lines = {32, 16, 160};
    // Repeats the third entry of lines, the post-bleach count; change both defaults together.
    postBleachLineCopy = 160;
    pages = {0, 1, 0};
    coordinateRank = 4;
    // The last entry is the total of the first three: 0.5 + 0.25 + 0.5 = 1.25 seconds.
    durations = {0.5, 0.25, 0.5, 1.25};
    fitLinesToFormat = 1;
    initSettingPath = PathOf(L"FrapXTInit.IPS");
    bleachSettingPath = PathOf(L"FrapXTBleach.IPS");
    Delete(initSettingPath);
    Delete(bleachSettingPath);
}

const CInstrumentSettingsMask& CApp_PersistentInformation_FRAPXT::GetAcquireMask() {
    return LazyMask(m_acquireMask, AcquireMask);
}

const CInstrumentSettingsMask& CApp_PersistentInformation_FRAPXT::GetBleachLightMask() {
    return LazyMask(m_bleachLightMask, BleachLightZoomMask);
}

CApp_PersistentInformation_FRET::CApp_PersistentInformation_FRET(const CString& name)
    : CApp_PersistentInformation(name) {
    Reset();
    // Has to follow Reset, which sets the flag to true. A new record thus starts with false, and a
    // later Reset leaves true.
    resetAveragesOnEntry = false;
}

CApp_PersistentInformation_FRET::~CApp_PersistentInformation_FRET() {
    for (auto* list : {&bleachRois, &bleachRoiCopy, &zoomRois})
        (*list)->DeleteAll();
    // Both sequence files go with the record, while the four ".IPS" files named in settingPaths
    // stay on disk.
    Delete(sequentialMethodPath);
    Delete(bleachSequencePath);
}

void CApp_PersistentInformation_FRET::Reset() {
    for (auto* list : {&bleachRois, &bleachRoiCopy, &zoomRois})
        DeleteRegions(*list);
    // This region is a copy held outside the lists, so emptying them does not remove it.
    singleAotfRoi.reset();
    for (CApp_ScannerSettings* setting :
         {&entrySetting, &donorSetting, &acceptorSetting, &bleachSetting, &spareSetting, &bleachLaserSetting})
        setting->Release();
    sequentialMethodPath = PathOf(L"BasicFRED.seq");
    bleachSequencePath = PathOf(L"BleachFRED.seq");
    Delete(sequentialMethodPath);
    Delete(bleachSequencePath);
    // ApplyRegulatedSequence picks from this array by index, 0 and 1 or 2 and 3, so the order is
    // fixed.
    settingPaths = {PathOf(L"Donor.IPS"), PathOf(L"Acceptor.IPS"), PathOf(L"Bleach.IPS"),
                    PathOf(L"BleachMeasuring.IPS")};
    frameAverage = lineAverage = sections = 1;
    bleachAverageNumber = 1;
    currentDye = 0;
    lastPageLeft = -1;
    lastPageEntered = 0;
    intensityLevel = 0.5;
    maximumImageValue = MaximumImageValue();
    resetAveragesOnEntry = true;
    // These flags say which settings have been kept, so they have to drop whenever the settings
    // are released.
    donorStored = acceptorStored = bleachStored = bleachLaserStored = false;
    regulator = zoomInBleach = formatZoomInWasOn = false;
    donorChannelCount = acceptorChannelCount = 0;
    dyeFrameProduct = bleachFrameProduct = 1;
}

// The three locals only satisfy the output parameters; the total, transmission included, is what
// is stored. A null instrument stores 0 and so overwrites an earlier count.
int32_t CApp_PersistentInformation_FRET::CountDyeChannels(CApp_WizardInstrument* instrument, bool donor) {
    LONG confocal = 0, transmission = 0, nonDescanned = 0;
    const int32_t total = instrument != nullptr
                              ? int32_t(instrument->CountActiveChannels(confocal, transmission, nonDescanned))
                              : 0;
    (donor ? donorChannelCount : acceptorChannelCount) = total;
    return total;
}

bool CApp_PersistentInformation_FRET::ApplyRegulatedSequence(CApp_WizardInstrument* instrument,
                                                             bool regulated) {
    if (instrument == nullptr)
        return false;
    // Older methods are removed first so that the two added below stand alone, in the order they
    // are added.
    if (instrument->GetSequentialMethodCount() > 0)
        instrument->RemoveAllSequentialMethods();
    // Regulated uses entries 2 and 3, Bleach.IPS and BleachMeasuring.IPS; otherwise entries 0 and
    // 1, Donor.IPS and Acceptor.IPS. The first of the pair is also applied at once, and the result
    // of that step does not affect the return value.
    const CString& first = settingPaths[regulated ? 2 : 0];
    instrument->AddSequentialMethod(first);
    instrument->AddSequentialMethod(settingPaths[regulated ? 3 : 1]);
    WizardWorkingCopies::ExecuteSetting(instrument, first, GetRoiScanMask());
    return true;
}

const CInstrumentSettingsMask& CApp_PersistentInformation_FRET::GetBleachSettingMask() {
    return LazyMask(m_bleachSettingMask, FretBleachSettingMask);
}

const CInstrumentSettingsMask& CApp_PersistentInformation_FRET::GetRoiConfigurationMask() {
    return LazyMask(m_roiConfigurationMask, FretRoiConfigurationMask);
}

const CInstrumentSettingsMask& CApp_PersistentInformation_FRET::GetRoiScanMask() {
    return LazyMask(m_roiScanMask, FretRoiScanMask);
}

const CInstrumentSettingsMask&
CApp_PersistentInformation_FRET::GetBleachScanMask(const CApp_WizardInstrument& instrument) {
    // The instrument is consulted on the first call only: its current mask is copied and five
    // groups are added. Later calls return the same mask, whichever instrument is passed.
    if (!m_bleachScanMask) {
        m_bleachScanMask = std::make_unique<CInstrumentSettingsMask>(instrument.GetCurrentSettingMask());
        for (int group : {12000, 13000, 28000, WizardMaskGroups::kGalvoZoom, 5000})
            m_bleachScanMask->SetGroup(group, true);
    }
    return *m_bleachScanMask;
}

const CInstrumentSettingsMask& CApp_PersistentInformation_FRET::GetZoomMask() {
    return LazyMask(m_zoomMask, ZoomMask);
}

CApp_PersistentInformation_FRET_SEM::CApp_PersistentInformation_FRET_SEM(const CString& name)
    : CApp_PersistentInformation(name) {
    // Each slot needs a list from the start, since ClearRegionLists dereferences all of them
    // unchecked. They are not replaced afterwards, only emptied.
    for (auto& list : m_regionLists)
        list = std::make_unique<CROIs>();
    Reset();
}

CApp_PersistentInformation_FRET_SEM::~CApp_PersistentInformation_FRET_SEM() {
    ClearRegionLists();
    Delete(sequentialMethodPath);
    // Removes the files at indexes 1 to 3; index 0, DonorLaserD.IPS, remains on disk.
    for (size_t kept : {1u, 2u, 3u})
        Delete(settingPaths[kept]);
}

// Region lists, calibration means, zoom and job handle are not touched; the lists are emptied
// separately through ClearRegionLists.
void CApp_PersistentInformation_FRET_SEM::Reset() {
    for (CApp_ScannerSettings& setting : settings)
        setting.Release();
    sequentialMethodPath = PathOf(L"SequMethodSensEm.seq");
    Delete(sequentialMethodPath);
    currentDye = calibrationMode = 0;
    factorA = factorB = factorC = 0.0;
    thresholdA = thresholdB = thresholdC = 0.0;
    filterBeforeCalculation = true;
    factorEmission = factorEfficiency = 1.0;
    backgroundA = backgroundB = backgroundC = 0.0;
    maximumImageValue = MaximumImageValue();
    settingPaths = {PathOf(L"DonorLaserD.IPS"), PathOf(L"AcceptorLaserD.IPS"), PathOf(L"AcceptorLaserA.IPS"),
                    PathOf(L"DonorLaserDAcceptorLaserD.IPS")};
    channelSets.fill(CString(L"DonorExc1 AcceptorExc1Exc2"));
    donorChannels = acceptorChannels = SDyeChannels{};
    donorStored = acceptorStored = resetAveragesOnEntry = false;
    frameAverage = lineAverage = sections = 1;
    lastPageLeft = -1;
    lastPageEntered = 0;
}

int32_t CApp_PersistentInformation_FRET_SEM::CountDyeChannels(CApp_WizardInstrument* instrument, bool donor) {
    SDyeChannels& counts = donor ? donorChannels : acceptorChannels;
    // Cleared before the null test, so a call without an instrument leaves zeros and not the
    // counts of an earlier setting.
    counts = SDyeChannels{};
    if (instrument == nullptr)
        return 0;
    LONG confocal = 0, transmission = 0, nonDescanned = 0;
    instrument->CountActiveChannels(confocal, transmission, nonDescanned);
    // Transmission is kept apart: 2 confocal, 1 non-descanned and 1 transmission channel give
    // channels 3, detectors 2 and transmitted 1, and 3 is returned. The FRET record's method of
    // the same name would store the full total.
    counts.channels = int32_t(confocal + nonDescanned);
    counts.detectors = int32_t(confocal);
    counts.transmitted = int32_t(transmission);
    counts.firstChannel = int32_t(instrument->GetFirstActiveChannel());
    return counts.channels;
}

// Reset deletes the sequence file, so it has to be written again before this is called. True says
// that an instrument was there, not that the load succeeded.
bool CApp_PersistentInformation_FRET_SEM::LoadSequentialMethod(CApp_WizardInstrument* instrument) {
    if (instrument == nullptr)
        return false;
    if (instrument->GetSequentialMethodCount() > 0)
        instrument->RemoveAllSequentialMethods();
    instrument->LoadSequenceFile(sequentialMethodPath);
    return true;
}

void CApp_PersistentInformation_FRET_SEM::ClearRegionLists() {
    for (auto& list : m_regionLists)
        list->DeleteAll();
}

CROIs* CApp_PersistentInformation_FRET_SEM::GetRegionList(int mode) const {
    // Modes count from 1 and slots from 0: mode 1 gives slot 0, mode 6 slot 5, and 0 or 7 gives
    // null. The record keeps ownership; the pointer outlives ClearRegionLists but not the record.
    return mode >= 1 && mode <= kRegionModes ? m_regionLists[size_t(mode - 1)].get() : nullptr;
}
