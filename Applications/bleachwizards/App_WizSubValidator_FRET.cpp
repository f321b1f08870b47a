/*
 * Runs an acceptor-bleaching FRET measurement as a chain of wizard steps: settings for both dyes,
 * the bleach regions and light, the scans before, during and after the bleach, and the evaluation.
 * The steps hand everything on through the shared record, whose setting paths hold the donor, the
 * acceptor, the bleach and the regulated pre-bleach scan in that order. The step that scans before
 * the bleach creates a measurement id, and images are tagged with that id and a role. The
 * evaluation finds them again by these tags, not by pointers kept from the scans. Later steps rely
 * on what leaving the earlier ones stored, above all the two sequential methods, donor first.
 */
#include "Applications/bleachwizards/App_WizSubValidator_FRET.h"

#include "Applications/bleachwizards/App_WizSubValidator_Bleach.h"
#include "Applications/bleachwizards/FretConfigurationAttributes.h"
#include "Applications/bleachwizards/WizardConfigurationFile.h"
#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/IgnoreAotfUpdate.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/ResourceManager.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_ROISet.h"
#include "foundation/LErrorPtr.h"
#include "foundation/SystemUtilities.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageToolMultiDataTypes.h"
#include "imagetools/framework/core/MergeDimList.h"
#include "imagetools/framework/core/ToolRun.h"
#include "imagetools/processing/NDILToolCPFRETCalc.h"
#include "imagetools/processing/NDILToolCPMerging.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "roi/core/RoiAotf.h"
#include "roi/core/RoiXMLWriter.h"

#include <array>

namespace {

using E = SFretParamIds;

// The viewer's set that shows the bleach regions while they are scanned and bleached.
constexpr int32_t kRegionScanRoiSet = 10;
// The scan engine's ROI-list entries the regulation flag marks: the reference scan, the bleach.
constexpr LONG kReferenceScanEntry = 0, kBleachEntry = 1, kNoEntry = -1;
// The sequential mask the acceptor's method is applied under before the post-bleach scan.
constexpr LONG kAcceptorMethodSelector = 1;

// The merge's target depth for the image's; false for a depth it cannot take.
bool MergeResolution(int32_t bits, EITBitConverterOptionTyp& resolution) {
    // A 10-bit image, for example, takes the default branch: the result is false, resolution is
    // left alone and CalcMerge() makes no merge.
    switch (bits) {
    case 8:
        resolution = eITC__8_Bit;
        return true;
    case 12:
        resolution = eITC_12_Bit;
        return true;
    case 16:
        resolution = eITC_16_Bit;
        return true;
    default:
        return false;
    }
}

} // namespace

CApp_WizSubValidator_FRET::CApp_WizSubValidator_FRET(uint32_t uiId, const SFretParamIds& ids,
                                                     CApp_PersistentInformation_FRET& record)
    : TCApp_WizTableStep(uiId, ids), m_record(record) {}

// Without a scanner the answer is false, so the callers then refuse to go on.
bool CApp_WizSubValidator_FRET::IsXyzMode() const {
    return m_scanner && m_scanner->GetScanMode().CompareNoCase(L"xyz") == 0;
}

// The image gets the measurement id current at this moment, so the id must have been written
// before the scan step is left. Without a viewer the name is empty.
CString CApp_WizSubValidator_FRET::NameAndTagActiveImage(const CString& base, EFretImageRole role) {
    if (!m_scanner || !m_scanner->HasImageViewer())
        return CString();
    return BleachWizardSteps::NameAndTagActiveImage(*m_scanner, kFretMeasurementKind,
                                                    Read<CString>(E::eCurrentMeasurementID), role, base);
}

CApp_WizSubValidator_FRETSetDonor::CApp_WizSubValidator_FRETSetDonor(uint32_t uiId, const SFretParamIds& ids,
                                                                     CApp_PersistentInformation_FRET& record)
    : CApp_WizSubValidator_FRET(uiId, ids, record) {}

CApp_WizSubValidator_FRETSetDonor::~CApp_WizSubValidator_FRETSetDonor() = default;

const CInstrumentSettingsMask& CApp_WizSubValidator_FRETSetDonor::GetSettingMask(bool full) {
    return m_mask.Get(full, m_entered);
}

// Whatever is not the acceptor gives the donor's path.
const CString& CApp_WizSubValidator_FRETSetDonor::SettingPath(int32_t dye) const {
    return m_record.settingPaths[dye == eAcceptor ? 1 : 0];
}

void CApp_WizSubValidator_FRETSetDonor::ApplyDyeSetting(int32_t dye, bool full) {
    WizardWorkingCopies::ExecuteSetting(m_scanner.get(), SettingPath(dye), GetSettingMask(full));
}

// The dye being left is worked out from the argument and not from the record. Call it with the dye
// the instrument does not show; with the shown one, its settings would be stored under the other
// dye's path.
void CApp_WizSubValidator_FRETSetDonor::SwitchDyeScanMode(int32_t dye) {
    m_record.currentDye = dye;
    Write(E::eCurDyeScanMode, dye);
    // The dye being left keeps what the instrument shows now.
    const int32_t left = dye == eAcceptor ? eDonor : eAcceptor;
    bool& leftStored = left == eDonor ? m_record.donorStored : m_record.acceptorStored;
    // The flag is only raised here: a store that fails leaves an earlier true standing, along with
    // the earlier file.
    if (WizardWorkingCopies::StoreCurrentSettings(m_scanner.get(), SettingPath(left)))
        leftStored = true;
    // Counted before the new dye's setting is applied, while the instrument still shows the
    // channels of the dye being left.
    m_record.CountDyeChannels(m_scanner.get(), left == eDonor);
    // A dye with no stored setting starts from what the instrument has now, that is from the other
    // dye's settings.
    if (dye == eDonor ? m_record.donorStored : m_record.acceptorStored)
        ApplyDyeSetting(dye, false);
}

bool CApp_WizSubValidator_FRETSetDonor::OnEnter() {
    Write(E::eIsOfflineMode, false);
    StopRunningScan();
    if (m_scanner) {
        // The page edits one dye at a time, so the sequence that OnLeave() switched on is switched
        // off again.
        if (m_scanner->IsSequentialScan())
            m_scanner->EnableSequentialScan(false);
        m_scanner->SetScanMode(L"xyz");
        m_scanner->EnableRoiScan(false);
    }
    // Happens once: the flag is cleared with the reset, so averages chosen by the operator survive
    // later visits.
    if (m_record.resetAveragesOnEntry) {
        m_record.resetAveragesOnEntry = false;
        m_record.frameAverage = m_record.lineAverage = m_record.sections = 1;
    }
    // Equal values mean that the page entered last was also left, as on coming back from the
    // bleach page. The instrument then still has other settings, so the shown dye's setting and
    // averages are put back.
    if (m_record.lastPageEntered != m_record.lastPageLeft) {
        // The validator switched it off when the wizard opened.
        m_record.formatZoomInWasOn =
            m_record.formatZoomInAtOpening || (m_scanner && m_scanner->IsChangeFormatZoomInEnabled());
    } else {
        if (m_record.currentDye == eAcceptor ? m_record.acceptorStored : m_record.donorStored)
            ApplyDyeSetting(m_record.currentDye, false);
        ApplyDyeAveraging(m_record);
    }
    Write(E::eSequMethod, m_record.sequentialMethodPath);
    m_record.lastPageEntered = eFretPageDyes;
    // Set after the settings above were applied, so the mask chosen for them still goes by the
    // state before entry.
    m_entered = true;
    return true;
}

// Compares the page's choice with the record, so a switch is carried out once per change and not
// on every call.
void CApp_WizSubValidator_FRETSetDonor::Check() {
    // A value that is neither dye is read as the donor.
    int32_t dye = Read<int32_t>(E::eCurDyeScanMode);
    if (dye != eDonor && dye != eAcceptor)
        dye = eDonor;
    if (dye != m_record.currentDye) {
        // Choosing the acceptor stores the donor's setting as the instrument shows it: one that no
        // measurement can use is refused before it is stored, and the choice shows the donor again. The
        // warning speaks of the choice the person made, which the instrument's channels keep from them.
        if (dye == eAcceptor && m_record.CountDyeChannels(m_scanner.get(), true) != 1) {
            // Writing the old choice back also makes the next call find no difference, so the
            // warning is not repeated.
            Write(E::eCurDyeScanMode, m_record.currentDye);
            Refuse(L"__FRET_Error_AcceptorChosenBeforeOneDonorChannel");
        } else {
            SwitchDyeScanMode(dye);
        }
    }
    if (Read<int32_t>(E::eDoLoadSaveConfig) == 1)
        Write(E::eDoLoadSaveConfig, int32_t(0));
    // Without a scanner no scan can be running, and the dialog stays enabled.
    Write(E::eEnableConfigDialog, !(m_scanner && m_scanner->IsScanRunning()));
}

bool CApp_WizSubValidator_FRETSetDonor::IsNextAllowed() {
    return !(m_scanner && m_scanner->IsScanRunning());
}

// The shown dye's channels are counted anew, as they may have been changed since the last switch.
// The other dye's count stands from the moment its setting was stored.
bool CApp_WizSubValidator_FRETSetDonor::CanLeaveForward() {
    // Offline there is nothing to be scanned, so none of the instrument's conditions apply.
    if (Read<bool>(E::eIsOfflineMode))
        return true;
    bool ok = m_record.donorStored && m_record.acceptorStored;
    if (m_record.currentDye == eDonor) {
        m_record.CountDyeChannels(m_scanner.get(), true);
        if (!m_record.acceptorStored)
            return Refuse(L"__Wizard_Error_NoDonorSettings");
    } else {
        m_record.CountDyeChannels(m_scanner.get(), false);
        // The acceptor's settings are stored on leaving.
        if (!m_record.acceptorStored)
            ok = true;
    }
    // The donor needs exactly one channel, while the acceptor may have one or two.
    if (m_record.donorChannelCount != 1)
        return Refuse(L"__Wizard_Error_ToMuchDonorChannels");
    if (m_record.acceptorChannelCount < 1 || m_record.acceptorChannelCount > 2)
        return Refuse(L"__Wizard_Error_ToMuchAcceptorChannels");
    if (!m_scanner || !m_scanner->HasImageViewer())
        return Refuse(L"__Wizard_Error_NoViewer");
    if (!m_scanner->HasActiveImage())
        return Refuse(L"__No_Image_Selected");
    if (!IsXyzMode())
        return Refuse(L"__FRET_Error_NoXYZ_Mode");
    return ok;
}

// Both settings must reach their files before they are loaded into the record. The switches do
// that: each one stores the dye it leaves. The instrument then ends on the acceptor, whichever dye
// was shown at the start.
bool CApp_WizSubValidator_FRETSetDonor::OnLeave(bool /*forward*/) {
    m_record.lastPageLeft = eFretPageDyes;
    StopRunningScan();
    // Donor first, then the acceptor, whose settings the instrument shows at the end.
    if (m_record.currentDye == eDonor)
        SwitchDyeScanMode(eAcceptor);
    // Showing the acceptor, this stores the acceptor and the next call the donor. Showing the
    // donor, the extra switch before has already brought the acceptor up, so the same two calls
    // fit.
    SwitchDyeScanMode(eDonor);
    SwitchDyeScanMode(eAcceptor);
    if (m_scanner) {
        m_scanner->EnableSequentialScan(true);
        // Left-over methods would be scanned too. The order of the two added next counts: the scan
        // after the bleach takes the acceptor's as the one at index 1.
        m_scanner->RemoveAllSequentialMethods();
        m_scanner->AddSequentialMethod(SettingPath(eDonor));
        m_scanner->AddSequentialMethod(SettingPath(eAcceptor));
        m_scanner->SetSequentialScanMode(0);
    }
    // Read from the files that the switches above have just written, so the record and the working
    // copies agree.
    m_record.donorSetting.Load(SettingPath(eDonor));
    m_record.acceptorSetting.Load(SettingPath(eAcceptor));
    // Captured once the sequence is in place. The bleach page and the bleach scan return the
    // instrument to this state.
    m_record.entrySetting.Capture();
    KeepDyeAveraging(m_record);
    // Sets how much of the progress the dye scans take: 3 sections, line average 2 and frame
    // average 4 give 24.
    m_record.dyeFrameProduct = m_record.sections * m_record.lineAverage * m_record.frameAverage;
    m_entered = false;
    if (CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager())
        manager->PostFrameNotice(kParameterPanelId, kParameterPanelClosed);
    return true;
}

// The attributes are all read before the record is touched, so a file that lacks one changes
// nothing. An error thrown while the companion files are read becomes a plain false.
bool CApp_WizSubValidator_FRETSetDonor::LoadConfiguration(const CString& path) {
    namespace A = FretConfigurationAttributes;
    CWizardConfigurationFile file(A::kRoot);
    if (!file.Load(path, A::kRoot))
        return false;
    std::array<CString, A::kFileCount> names;
    int32_t frames = 0;
    for (size_t index = 0; index < names.size(); ++index)
        if (!file.GetAttribute(A::kFiles[index], names[index]))
            return false;
    if (!file.GetAttribute(A::kBleachAverageNumber, frames))
        return false;
    m_record.bleachAverageNumber = frames;
    Write(E::eBleachAverageNumber, frames);
    try {
        return ReadCompanionFiles(CWizardConfigurationFile::FolderOf(path), names);
    } catch (const CLErrorPtr&) {
        return false;
    }
}

// All paths are resolved before the first setting is loaded, so a name that cannot be resolved
// stops the load before the instrument or the record changes.
bool CApp_WizSubValidator_FRETSetDonor::ReadCompanionFiles(const CString& folder,
                                                           const std::array<CString, 5>& names) {
    namespace A = FretConfigurationAttributes;
    std::array<CString, A::kFileCount> paths;
    for (size_t index = 0; index < names.size(); ++index)
        if (!CWizardConfigurationFile::CompanionPath(folder, names[index], paths[index]))
            return false;
    // Each setting is kept in the record and, but for the bleach laser's, in its working copy; a
    // failing one stops the later ones.
    struct SSetting {
        CApp_ScannerSettings& setting;
        const CString* copy;
        bool& stored;
    };
    // The order must match that of the configuration's file names, since paths are taken by the
    // same index. The regions are the fifth file and are read separately below.
    const std::array<SSetting, 4> settings{
        SSetting{m_record.donorSetting, &m_record.settingPaths[0], m_record.donorStored},
        SSetting{m_record.acceptorSetting, &m_record.settingPaths[1], m_record.acceptorStored},
        SSetting{m_record.bleachSetting, &m_record.settingPaths[2], m_record.bleachStored},
        SSetting{m_record.bleachLaserSetting, nullptr, m_record.bleachLaserStored}};
    for (size_t index = 0; index < settings.size(); ++index) {
        const SSetting& entry = settings[index];
        // Loading comes first and the copy is written from the loaded setting. The bleach laser's
        // entry has a null copy and is just loaded.
        if (!entry.setting.Load(paths[index]) || (entry.copy && !entry.setting.Save(*entry.copy, false)))
            return false;
        entry.stored = true;
    }
    // The dye not shown is applied first, merely to have its channels counted. The shown dye is
    // applied at the end, so the instrument finishes on what the page displays.
    const int32_t other = m_record.currentDye == eDonor ? eAcceptor : eDonor;
    ApplyDyeSetting(other, true);
    m_record.CountDyeChannels(m_scanner.get(), other == eDonor);
    // If no regions can be read, the record keeps the ones it has, and those are shown again
    // below.
    if (std::unique_ptr<CROIs> rois = CRoiXMLWriter().Read(paths[A::eBleachRois])) {
        m_record.bleachRois->DeleteAll();
        m_record.bleachRois = std::move(rois);
    }
    if (m_scanner) {
        // ShowBleachRegions() adds to the scanner's list, so the old regions have to go first.
        m_scanner->ClearBleachRegions();
        if (m_scanner->GetScanRoiCount() > 0)
            m_scanner->RemoveAllScanRois();
    }
    m_record.bleachLaserSetting.Apply(&m_record.GetBleachSettingMask());
    ShowBleachRegions();
    // The same setting is applied a second time under another mask, now that the scanner has the
    // new regions for the ROI configuration.
    m_record.bleachLaserSetting.Apply(&m_record.GetRoiConfigurationMask());
    ApplyDyeSetting(m_record.currentDye, true);
    m_record.CountDyeChannels(m_scanner.get(), m_record.currentDye == eDonor);
    return true;
}

// Gives the scanner copies and leaves the record's list as it is. The first region is also kept by
// itself in singleAotfRoi, which stays empty when there are no regions.
void CApp_WizSubValidator_FRETSetDonor::ShowBleachRegions() {
    if (!m_scanner)
        return;
    m_record.singleAotfRoi.reset();
    for (const CROI* region : *m_record.bleachRois) {
        auto copy = std::make_unique<CRoiAotf>(*region, false);
        // The free number is asked for inside the loop, because the region before has been added
        // by then and has taken its number.
        copy->SetNumber(m_scanner->GetFreeBleachRegionNumber(), true);
        if (!m_record.singleAotfRoi)
            m_record.singleAotfRoi = std::make_unique<CRoiAotf>(*copy, true);
        // Ownership goes to the scanner here, so singleAotfRoi has to be made from the copy before
        // this line.
        m_scanner->AddBleachRegion(std::move(copy));
    }
}

CApp_WizSubValidator_FRETSetBleachConfig::CApp_WizSubValidator_FRETSetBleachConfig(
    uint32_t uiId, const SFretParamIds& ids, CApp_PersistentInformation_FRET& record, uint32_t nextTextId)
    : CApp_WizSubValidator_FRET(uiId, ids, record), m_nextTextId(nextTextId) {}

// OnEnter() and the methods it calls use the scanner without testing it and rely on this check.
bool CApp_WizSubValidator_FRETSetBleachConfig::CanEnter() {
    if (!m_scanner || !m_scanner->HasImageViewer())
        return Refuse(L"__Wizard_Error_NoViewer");
    return true;
}

void CApp_WizSubValidator_FRETSetBleachConfig::PrepareBleachScan() {
    m_scanner->ClearSecondIntensities();
    m_scanner->EnableRoiScan(true);
    // The light kept from an earlier visit or a loaded configuration is preferred. With none
    // stored the operator starts from the acceptor's setting, the dye to be bleached.
    CApp_ScannerSettings& source =
        m_record.bleachLaserStored ? m_record.bleachLaserSetting : m_record.acceptorSetting;
    if (source.GetScannerSetting() != nullptr)
        source.Apply(&m_record.GetBleachSettingMask());
}

bool CApp_WizSubValidator_FRETSetBleachConfig::OnEnter() {
    PrepareBleachScan();
    m_record.lastPageEntered = eFretPageBleach;
    GetSubject()->SetValue(m_nextTextId, CString(L"Run"));
    m_scanner->EnableZoomIn(false);
    if (!m_scanner->IsRoiZoomInEnabled())
        m_scanner->EnableRoiZoomIn(true);
    return true;
}

void CApp_WizSubValidator_FRETSetBleachConfig::Check() {
    // The record's own value is the default, so a parameter that cannot be read leaves the record
    // unchanged.
    m_record.bleachAverageNumber = Read<int32_t>(E::eBleachAverageNumber, m_record.bleachAverageNumber);
    m_record.regulator = Read<bool>(E::eRegulator, m_record.regulator);
    m_record.intensityLevel = Read<double>(E::eIntensityLevel, m_record.intensityLevel);
    // Saving goes through the same checks and preparation as leaving forward. If either fails the
    // command is withdrawn. On success it stays set, and ApplyBleachConfiguration() reads it to
    // know that the page remains open.
    if (Read<EFRET_AB_Command>(E::eDoCommand) == eFRET_AB_SaveConfiguration &&
        !(CanLeaveForward() && ApplyBleachConfiguration(true)))
        Write(E::eDoCommand, eFRET_AB_None);
}

bool CApp_WizSubValidator_FRETSetBleachConfig::CanLeaveForward() {
    if (!m_scanner || !m_scanner->HasImageViewer())
        return Refuse(L"__Wizard_Error_NoViewer");
    // A negative count and a count of 0 are different answers, one for no ROI scan and one for no
    // region drawn, and each has its own message.
    const LONG regions = m_scanner->GetBleachRegionCount();
    if (regions < 0)
        return Refuse(L"__Wizard_Error_NoROIScan");
    if (regions == 0)
        return Refuse(L"__Wizard_Error_NoROI");
    if (!IsXyzMode())
        return Refuse(L"__FRET_Error_NoXYZ_Mode");
    return true;
}

bool CApp_WizSubValidator_FRETSetBleachConfig::OnLeave(bool forward) {
    m_record.lastPageLeft = eFretPageBleach;
    // The bleach's share of the progress: 1 section, line average 2 and 30 bleach frames give 60.
    // ProgressWeights() uses it when the bleach is not regulated.
    m_record.bleachFrameProduct = m_record.sections * m_record.lineAverage * m_record.bleachAverageNumber;
    GetSubject()->SetValue(m_nextTextId, CString(L"Next"));
    return ApplyBleachConfiguration(forward);
}

// Fixes the bleach in the record and returns the instrument to the imaging field. Going forward it
// sets the averages, takes the regions, zooms in to capture settings and shapes, then zooms out.
// Settings are captured before each step that would undo them.
bool CApp_WizSubValidator_FRETSetBleachConfig::ApplyBleachConfiguration(bool forward) {
    m_scanner->EnableZoomIn(false);
    if (!m_scanner->IsRoiZoomInEnabled())
        m_scanner->EnableRoiZoomIn(true);
    // On the way back just the light is kept for the next visit. The bleach setting counts as not
    // stored until the page is left forward or saved.
    if (!forward) {
        m_record.bleachLaserSetting.Capture();
        m_record.bleachLaserStored = true;
        m_record.bleachStored = false;
        return true;
    }
    const bool saving = Read<EFRET_AB_Command>(E::eDoCommand) == eFRET_AB_SaveConfiguration;
    // The bleach's frames: one for the regulated bleach, which repeats until its level is reached.
    CApp_WizardInstrument::SAveraging averaging = m_scanner->GetAveraging();
    averaging.frameAverage = m_record.regulator ? 1 : m_record.bleachAverageNumber;
    // The sections stay as the instrument reported them, since only the two averages in this
    // structure are replaced.
    averaging.lineAverage = 1;
    m_scanner->SetAveraging(averaging);
    // Saving stays on the page, which goes on with the dyes' averages.
    const auto keepDyeAveragingWhenSaving = [&] {
        if (saving)
            m_scanner->SetAveraging({m_record.frameAverage, m_record.lineAverage, averaging.sections});
    };
    const auto takeRegions = [this](CROIs& list) {
        list.DeleteAll();
        m_scanner->CopyBleachRegions(list);
    };
    // Without the ROI zoom the bleach scans the regions in the field as it is.
    m_record.zoomInBleach = m_scanner->IsRoiZoomInEnabled();
    // The zoom was switched on at the top, so this branch is for an instrument that still reports
    // it as off. There is no zoomed field then, and zoomRois is left alone.
    if (!m_record.zoomInBleach) {
        takeRegions(*m_record.bleachRois);
        takeRegions(*m_record.bleachRoiCopy);
        // The settings are captured with the ROI scan still on, so it must not be switched off
        // before this.
        KeepBleachSettings();
        if (!saving)
            m_scanner->EnableRoiScan(false);
        keepDyeAveragingWhenSaving();
        return true;
    }
    m_scanner->ClearBleachSelection();
    takeRegions(*m_record.bleachRoiCopy);
    if (m_scanner->GetBleachRegionCount() > 0) {
        if (const CROI* first = m_record.bleachRoiCopy->GetHead())
            m_record.singleAotfRoi = std::make_unique<CRoiAotf>(*first, true);
        // The regions in the unzoomed field, taken before the zoom. The bleach scan step later
        // gives the scanner its shapes back from the equal bleachRoiCopy.
        takeRegions(*m_record.bleachRois);
        m_scanner->ZoomInToRoi();
        // Captured after the zoom, so that the setting describes the zoomed field the bleach will
        // use.
        m_record.bleachLaserSetting.Capture();
        m_record.bleachLaserStored = true;
        // The regions as the zoomed field shows them.
        takeRegions(*m_record.zoomRois);
    }
    // Has to come before the zoom out: the bleach setting, and for a regulated bleach the two
    // files, must describe the zoomed field.
    KeepBleachSettings();
    m_scanner->ZoomOutOfRoi();
    // When the page is being left the whole entry setting returns. When saving, the page goes on
    // being used, so just the zoom is put back and the bleach light stays.
    if (m_record.entrySetting.GetScannerSetting() != nullptr) {
        if (saving) {
            m_record.entrySetting.Apply(&m_record.GetZoomMask());
        } else {
            m_scanner->EnableRoiScan(false);
            m_record.entrySetting.Apply();
        }
    }
    keepDyeAveragingWhenSaving();
    return true;
}

void CApp_WizSubValidator_FRETSetBleachConfig::KeepBleachSettings() {
    // The bleach acquires with one detector.
    m_scanner->KeepFirstActiveChannelOnly();
    // Follows the reduction to one channel, so the captured setting contains it.
    m_record.bleachSetting.Capture();
    if (m_record.regulator)
        StoreRegulatedSettings();
    m_record.bleachStored = true;
}

// Writes two settings for one field. The third path gets the bleach as it is; then the acceptor's
// setting is applied under the bleach mask and the result goes to the fourth path, which the scan
// before a regulated bleach uses. Running the third path's file at the end gives the instrument
// its bleach settings back.
void CApp_WizSubValidator_FRETSetBleachConfig::StoreRegulatedSettings() {
    CApp_WizardInstrument* scanner = m_scanner.get();
    const CString& bleach = m_record.settingPaths[2];
    WizardWorkingCopies::StoreCurrentSettings(scanner, bleach);
    WizardWorkingCopies::ExecuteSetting(scanner, m_record.settingPaths[1], m_record.GetBleachSettingMask());
    WizardWorkingCopies::StoreCurrentSettings(scanner, m_record.settingPaths[3]);
    WizardWorkingCopies::ExecuteSetting(scanner, bleach, m_record.GetBleachSettingMask());
}

CApp_WizSubValidator_FRETScan::CApp_WizSubValidator_FRETScan(uint32_t uiId, const SFretParamIds& ids,
                                                             CApp_PersistentInformation_FRET& record,
                                                             uint32_t enableScanStopButtonId, bool continuous)
    : CApp_WizSubValidator_FRET(uiId, ids, record), m_enableScanStopButtonId(enableScanStopButtonId),
      m_continuous(continuous) {}

// A running scan is stopped before the scanner is asked, as it could itself be the reason a new
// one cannot start. The OnEnter() methods of the scan steps rely on the scanner test made here.
bool CApp_WizSubValidator_FRETScan::CanEnter() {
    if (!m_scanner || !m_scanner->HasImageViewer())
        return Refuse(L"__Wizard_Error_NoViewer");
    StopRunningScan();
    if (!m_scanner->CanStartScan(m_continuous))
        return Refuse(L"__Wizard_Error_ScanNotStarted");
    return true;
}

// The waiting flag is set before the start, so that a scan which reports back at once finds it. A
// failed start clears it again, and the bleach step reads it afterwards to learn whether its scan
// is running.
void CApp_WizSubValidator_FRETScan::StartStepScan(bool stopButton) {
    EnableStopButton(stopButton);
    SetWaitingForScan();
    if (!m_scanner->StartScan(m_continuous)) {
        ClearWaitingForScan();
        ShowWarning(L"__Wizard_Error_ScanNotStarted");
    }
}

void CApp_WizSubValidator_FRETScan::StartDyeScan() {
    ApplyDyeAveraging(m_record);
    m_scanner->EnableSequentialScan(true);
    StartStepScan(false);
}

void CApp_WizSubValidator_FRETScan::EnableStopButton(bool on) {
    GetSubject()->SetValue(m_enableScanStopButtonId, on);
}

// Selected regions are released first. With the zoom the scanner's regions take the shapes of the
// zoomed field, which the bleach step undoes on leaving; without it they already fit and are
// copied to the viewer's set.
void CApp_WizSubValidator_FRETScan::PrepareBleachRegionSets(const CROIs& zoomedShapes) {
    m_scanner->ClearBleachSelection();
    if (m_record.zoomInBleach)
        m_scanner->ReshapeBleachRegions(zoomedShapes);
    else
        m_scanner->CopyBleachRegionsToSet(kRegionScanRoiSet);
}

bool CApp_WizSubValidator_FRET_PreBleach_ROI::OnEnter() {
    // Reset on each entry, because OnLeave() may run more than once per visit when the level is
    // refused.
    m_named = m_levelRefused = false;
    m_scanner->ClearSecondIntensities();
    m_scanner->EnableRoiScan(true);
    // The file holds the acceptor's settings in the bleach's field, written by
    // StoreRegulatedSettings(). It gives the reference from which the stop level is measured.
    WizardWorkingCopies::ExecuteSetting(m_scanner.get(), m_record.settingPaths[3], m_record.GetRoiScanMask());
    PrepareBleachRegionSets(*m_record.zoomRois);
    StartStepScan(false);
    return true;
}

bool CApp_WizSubValidator_FRET_PreBleach_ROI::OnLeave(bool forward) {
    // A refused level keeps the step; the image is named once.
    if (!m_named) {
        // The bleach step writes its own image's name to the same parameter later, so this name
        // stands until then.
        Write(E::eNameAcceptorBleach, NameAndTagActiveImage(L"ROIPreBleach", eFretImageBleach));
        m_named = true;
    }
    if (!forward)
        return true;
    // Returning false keeps the wizard here, as the regulated bleach could not know when to stop
    // without a level.
    if (HandOverStopLevel(m_scanner->GetActiveImage()))
        return true;
    m_levelRefused = true;
    return false;
}

// Builds the check that ends a regulated bleach. Ownership goes to the scanner just on success; on
// a failure the check stays here long enough for its status to be read and is then destroyed.
bool CApp_WizSubValidator_FRET_PreBleach_ROI::HandOverStopLevel(CNDMultiDimImage* image) {
    using Check = CNDILAlgorithmBleachLevelCheck;
    auto regulator = std::make_unique<Check>();
    // The reference was scanned in the zoomed field if the zoom is used, so the regions must be
    // the zoomed shapes to lie on the same pixels.
    const CROIs* regions = m_record.zoomInBleach ? m_record.zoomRois.get() : m_record.bleachRois.get();
    if (image != nullptr && regulator->SetReference(image, regions, m_record.intensityLevel)) {
        m_scanner->SetScanRoiRegulation(kReferenceScanEntry);
        m_scanner->SetBleachRegulator(std::move(regulator));
        return true;
    }
    // The check's own statuses leave 2 for the image that is missing.
    const int32_t status = image == nullptr ? 2 : regulator->GetStatus();
    static constexpr const wchar_t* kKeys[] = {L"__FRET_Error_NoBleachROI", L"__FRET_Error_NoImage",
                                               L"__FRET_Error_NoValidImage", L"__FRET_Error_NoValidImageData",
                                               L"__FRET_Error_Unknowen"};
    // Statuses count from 1 and the table from 0: a null image gives status 2 and so the second
    // key. A status outside 1 to 5 shows no warning.
    if (status >= 1 && status <= int32_t(std::size(kKeys)))
        ShowWarning(kKeys[status - 1]);
    return false;
}

void CApp_WizSubValidator_FRETBleach_ROI::PublishAotfUpdateIgnore(bool ignore) {
    CLPublisher::PublishNew(new TM_UI_IGNORE_TM_HW_AotfUpdate(ignore));
}

// A regulated bleach runs as a sequence until the level is reached; the other one runs a fixed
// number of iterations with the captured setting. The regulation flag and the iterations are set
// before the start, as the scan begins at the end of this method.
bool CApp_WizSubValidator_FRETBleach_ROI::OnEnter() {
    m_scanner->ClearSecondIntensities();
    m_scanner->EnableRoiScan(true);
    if (m_record.regulator) {
        m_record.ApplyRegulatedSequence(m_scanner.get(), true);
        m_scanner->EnableSequentialScan(true);
    } else if (m_record.bleachSetting.GetScannerSetting() != nullptr) {
        m_record.bleachSetting.Apply(&m_record.GetBleachScanMask(*m_scanner));
    }
    PrepareBleachRegionSets(*m_record.zoomRois);
    if (m_record.regulator) {
        m_scanner->SetScanRoiRegulation(kBleachEntry);
        PublishAotfUpdateIgnore(true);
    } else {
        m_scanner->SetBleachIterations(m_record.bleachAverageNumber);
    }
    // Of the scan steps here this is the one that offers the stop button; OnLeave() takes it away
    // again.
    StartStepScan(true);
    // A bleach that did not start has nothing to stop the laser views following the AOTFs for.
    if (m_record.regulator && !IsWaitingForScan())
        PublishAotfUpdateIgnore(false);
    return true;
}

// Undoes what OnEnter() set up, under the same regulated or fixed choice: the AOTF updates, the
// regulation flag, the settings and, with the zoom, the shapes of the regions. The scan after the
// bleach needs the unzoomed field.
bool CApp_WizSubValidator_FRETBleach_ROI::OnLeave(bool /*forward*/) {
    if (m_record.regulator) {
        PublishAotfUpdateIgnore(false);
        m_scanner->SetScanRoiRegulation(kNoEntry);
    }
    EnableStopButton(false);
    Write(E::eNameAcceptorBleach, NameAndTagActiveImage(L"ROIBleach", eFretImageBleach));
    m_scanner->EnableRoiScan(false);
    if (m_record.regulator)
        m_record.ApplyRegulatedSequence(m_scanner.get(), false);
    else if (m_record.entrySetting.GetScannerSetting() != nullptr)
        m_record.entrySetting.Apply(&m_record.GetBleachScanMask(*m_scanner));
    // bleachRoiCopy was taken before the zoom, so it holds the shapes that fit the field again
    // now.
    if (m_record.zoomInBleach)
        m_scanner->ReshapeBleachRegions(*m_record.bleachRoiCopy);
    return true;
}

CApp_WizSubValidator_FRETScanDonorAcceptor_Pre::CApp_WizSubValidator_FRETScanDonorAcceptor_Pre(
    uint32_t uiId, const SFretParamIds& ids, CApp_PersistentInformation_FRET& record,
    const SCommonIds& common)
    : CApp_WizSubValidator_FRETScan(uiId, ids, record, common.enableScanStopButton), m_common(common) {}

// The shares add up to 1. Before and after the bleach both dyes are scanned, hence 2 * n. With n =
// 2 and 8 bleach frames k is 1/16 and the shares are 0.25, 0.5 and 0.25. Regulated with n = 2, k
// is 1/14 and the shares are 4, 2, 4 and 4 fourteenths.
std::vector<std::pair<CString, double>>
CApp_WizSubValidator_FRETScanDonorAcceptor_Pre::ProgressWeights(int32_t dyeFrames, int32_t bleachFrames,
                                                                bool regulated) {
    const double n = dyeFrames;
    if (regulated) {
        // The regulated bleach counts as four frames.
        const double k = 1.0 / (5 * n + 4);
        return {{L"Pre", 2 * n * k}, {L"PreBleach", n * k}, {L"Bleach", 4 * k}, {L"Post", 2 * n * k}};
    }
    const double k = 1.0 / (4 * n + bleachFrames);
    return {{L"Pre", 2 * n * k}, {L"Bleach", bleachFrames * k}, {L"Post", 2 * n * k}};
}

// The new id is written before the first scan, since this step and the later ones read it when
// they tag their images.
bool CApp_WizSubValidator_FRETScanDonorAcceptor_Pre::OnEnter() {
    CString id;
    CreateUniqueID(id);
    Write(E::eCurrentMeasurementID, id);
    StopRunningScan();
    CLSubject relations(true);
    for (const auto& [name, weight] :
         ProgressWeights(m_record.dyeFrameProduct, m_record.bleachFrameProduct, m_record.regulator))
        relations.AddParamTyped(name, weight);
    CLSubject* subject = GetSubject();
    subject->SetValue(m_common.scanProgressRelations, relations);
    // The count is raised after the weights are published, so whoever reacts to the count finds
    // the weights of this run. With no count stored yet the first run writes 1.
    int32_t starts = 0;
    subject->GetValue(m_common.startProgressCount, starts);
    subject->SetValue(m_common.startProgressCount, starts + 1);
    StartDyeScan();
    return true;
}

bool CApp_WizSubValidator_FRETScanDonorAcceptor_Pre::OnLeave(bool /*forward*/) {
    // The bleach steps set up their own scan; StartDyeScan() switches the sequence on again for
    // the images after the bleach.
    m_scanner->EnableSequentialScan(false);
    Write(E::eNameDonorAndAcceptorPre, NameAndTagActiveImage(L"DonorAcceptorPre", eFretImagePre));
    return true;
}

// Index 1 is the acceptor because the dye page adds the donor's method first. With a number of
// methods other than two the index would say nothing, and the update is left out.
bool CApp_WizSubValidator_FRETScanDonorAcceptor_Post::OnEnter() {
    // The acceptor's method as its dye setting stored it, after the bleach's settings.
    if (const std::vector<CString> methods = m_scanner->GetSequentialMethods(); methods.size() == 2)
        m_scanner->UpdateSequentialMethod(methods[1], kAcceptorMethodSelector);
    StartDyeScan();
    return true;
}

bool CApp_WizSubValidator_FRETScanDonorAcceptor_Post::OnLeave(bool /*forward*/) {
    Write(E::eNameDonorAndAcceptorPost, NameAndTagActiveImage(L"DonorAcceptorPost", eFretImagePost));
    return true;
}

// The position in this table is also the index into the handles, the kept channels and the
// sources, so a new entry must keep them all in step. Channel 0 of a dye image is the donor and 1
// the acceptor.
const CApp_WizSubValidator_FRETEvaluation::SView CApp_WizSubValidator_FRETEvaluation::kViews[5] = {
    {eFretImageEfficiency, 0, E::eViewerImageDescription_Eff},
    {eFretImagePre, 0, E::eViewerImageDescription_DonorPre},
    {eFretImagePre, 1, E::eViewerImageDescription_AcceptorPre},
    {eFretImagePost, 0, E::eViewerImageDescription_DonorPost},
    {eFretImagePost, 1, E::eViewerImageDescription_AcceptorPost}};

// Registers one image handle per view and a ROI set, through which the viewers find what this step
// shows. The set object stays owned by the step; the manager is given a plain pointer.
CApp_WizSubValidator_FRETEvaluation::CApp_WizSubValidator_FRETEvaluation(
    uint32_t uiId, const SFretParamIds& ids, CApp_PersistentInformation_FRET& record,
    uint32_t roiSetDescriptionId)
    : CApp_WizSubValidator_FRET(uiId, ids, record), m_roiSetDescriptionId(roiSetDescriptionId),
      m_roiSet(std::make_unique<CApp_ROISet>(L"NoName", 0)) {
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        for (LONG& handle : m_handles)
            handle = images->RegisterImage(L"CApp_WizSubValidator_FRETEvaluation");
    m_roiSetId = GetROISetManager().RegisterName(L"CApp_WizSubValidator_FRETEvaluation");
    GetROISetManager().SetObject(m_roiSetId, m_roiSet.get());
}

CApp_WizSubValidator_FRETEvaluation::~CApp_WizSubValidator_FRETEvaluation() {
    // The pointer is withdrawn before the name, and both before the member that owns the set is
    // destroyed, so the manager does not keep the address of a deleted object.
    GetROISetManager().SetObject(m_roiSetId, nullptr);
    GetROISetManager().Unregister(m_roiSetId);
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        for (LONG handle : m_handles)
            if (handle != 0)
                images->RemoveImage(handle);
}

bool CApp_WizSubValidator_FRETEvaluation::OnEnter() {
    // An 8-bit image gives 255 and a deeper one 4095. Without a valid image the earlier value
    // stays.
    if (const CNDMultiDimImage* pre = MeasurementImage(eFretImagePre);
        pre != nullptr && CImageAnalyser(pre).IsImageValid())
        Write(E::eMaximumImageValue, int32_t(pre->GetBitsPerSample() > 8 ? 4095 : 255));
    // Offline the existing images are shown as they are and no results are computed.
    if (!Read<bool>(E::eIsOfflineMode)) {
        CalcEfficiency();
        CalcMerge();
    }
    PublishEvaluationROISet();
    m_record.lastPageEntered = eFretPageEvaluation;
    return true;
}

bool CApp_WizSubValidator_FRETEvaluation::OnLeave(bool /*forward*/) {
    m_record.lastPageLeft = eFretPageEvaluation;
    // This also forgets the view's source, so the efficiency image is set up afresh on the next
    // visit.
    ClearViewerDescription(0);
    return true;
}

// Looks the image up by its tags on each call, so a closed image gives null and not an old
// pointer. An empty id gives null as well, which is how the views are emptied for images of other
// kinds.
CNDMultiDimImage* CApp_WizSubValidator_FRETEvaluation::MeasurementImage(EFretImageRole role) const {
    const CString measurement = Read<CString>(E::eCurrentMeasurementID);
    if (!m_scanner || measurement.IsEmpty())
        return nullptr;
    return m_scanner->FindExperimentImage(kFretMeasurementKind, measurement, role);
}

CString CApp_WizSubValidator_FRETEvaluation::AddResultImage(OwnedImage image, const CString& base,
                                                            EFretImageRole role) {
    CNDMultiDimImage* result = image ? image->AsMultiDimImage() : nullptr;
    if (result == nullptr || result->GetDescription() == nullptr)
        return CString();
    const CString measurement = Read<CString>(E::eCurrentMeasurementID);
    // Tagged before the image is handed over, because the lookup below finds the added image by
    // this very tag.
    result->GetDescription()->SetExperimentInformation(kFretMeasurementKind, measurement, role);
    // Ownership passes to the viewer here and result is not used after this line. An empty name
    // means that nothing was added.
    const CString name = m_scanner->AddImageToActiveViewer(std::move(image), base);
    if (!name.IsEmpty())
        if (CNDMultiDimImage* added = m_scanner->FindExperimentImage(kFretMeasurementKind, measurement, role))
            added->WriteHardwareSettings();
    return name;
}

void CApp_WizSubValidator_FRETEvaluation::CalcEfficiency() {
    CNDMultiDimImage* pre = MeasurementImage(eFretImagePre);
    CNDMultiDimImage* post = MeasurementImage(eFretImagePost);
    // One channel in each image is the least the calculation needs; otherwise no result is added
    // and the name parameter keeps its value.
    if (GetImageChannelCount(pre) < 1 || GetImageChannelCount(post) < 1)
        return;
    CNDILToolCPFRETCalc efficiency;
    efficiency.SetParameters({Read<double>(E::eCalcFRET_Threshold),
                              Read<bool>(E::eCalcFRET_DoFiltering) ? 1u : 0u,
                              Read<int32_t>(E::eCalcFRET_FilterMaskSize, 5)});
    const CString name =
        AddResultImage(RunToolOnImages(efficiency, {pre, post}), L"FRET_Eff", eFretImageEfficiency);
    if (!name.IsEmpty())
        Write(E::eNameFRET_Eff, name);
}

void CApp_WizSubValidator_FRETEvaluation::CalcMerge() {
    CNDMultiDimImage* pre = MeasurementImage(eFretImagePre);
    CNDMultiDimImage* post = MeasurementImage(eFretImagePost);
    EITBitConverterOptionTyp resolution = eITC__8_Bit;
    // The validity tests stand before the uses of pre, since the lookup returns null when a role
    // has no image.
    if (!CImageAnalyser(pre).IsImageValid() || !CImageAnalyser(post).IsImageValid() ||
        !pre->GetDescription() || !MergeResolution(pre->GetBitsPerSample(), resolution))
        return;
    const CNDSampleDescription& samples = pre->GetDescription()->GetSampleDescription();
    // Donor and acceptor channels of both images side by side.
    CImageToolMergeChannels channels;
    // With two channels before the bleach the entry is 1 and 3: the second image's channels start
    // right behind the first one's, so none overlap.
    channels.SetEntry(SMergeChannelEntry{1, GetImageChannelCount(pre) + 1});
    CITMergeDimList dimensions;
    dimensions.Add(channels);
    double minimum = samples.GetMinimum().GetValue();
    double maximum = samples.GetMaximum().GetValue();
    // An image that states no value range covers its full scale.
    if (maximum <= minimum) {
        // For 12 bits the maximum becomes 4095, for 16 bits 65535. The shift is done in 64 bits,
        // so it does not overflow at greater depths.
        minimum = 0.0;
        maximum = double((uint64_t(1) << pre->GetBitsPerSample()) - 1);
    }
    CNDILToolCPMerging merging;
    merging.SetParameters({&dimensions, minimum, minimum, maximum, maximum, eITCMaximum, resolution});
    AddResultImage(RunToolOnImages(merging, {pre, post}), L"FRET_Merge", eFretImageMerge);
}

// Makes the measurement follow the active image. An image without the tag, or of another kind,
// clears the id, and the views then go empty. With no active image the id stays as it is.
void CApp_WizSubValidator_FRETEvaluation::SyncMeasurementID() {
    CNDMultiDimImage* image = m_scanner ? m_scanner->GetActiveImage() : nullptr;
    if (image == nullptr || image->GetDescription() == nullptr)
        return;
    CString kind;
    CString measurement;
    DWORD role = 0;
    const bool tagged = image->GetDescription()->GetExperimentInformation(kind, measurement, role);
    Write(E::eCurrentMeasurementID, tagged && kind == kFretMeasurementKind ? measurement : CString());
}

void CApp_WizSubValidator_FRETEvaluation::Check() {
    // Has to come before the loop, as every view looks up its image by the id written here.
    SyncMeasurementID();
    for (size_t view = 0; view < std::size(kViews); ++view)
        ShowMeasurementImage(view);
}

void CApp_WizSubValidator_FRETEvaluation::ShowMeasurementImage(size_t view) {
    const SView& shown = kViews[view];
    CNDMultiDimImage* image = MeasurementImage(shown.role);
    // The views keep what they show until the measurement image changes.
    if (image != nullptr && image == m_sources[view])
        return;
    // The split owns the channel images and channelImage just points into it. It must be kept in
    // m_channels for as long as the image manager shows the channel.
    OwnedImage channels = image ? CImageAnalyser(image).SplitAlongDimension(NDKind::Channel) : nullptr;
    CNDImageCollection* split = channels ? channels->AsImageCollection() : nullptr;
    CNDAImage* channel = split && shown.channel < split->GetCount() ? split->GetAt(shown.channel) : nullptr;
    CNDMultiDimImage* channelImage = channel ? channel->AsMultiDimImage() : nullptr;
    // Done before the null test, so a view whose image or channel is not there goes empty. It also
    // takes the old channel from the image manager before the split owning it is replaced.
    ClearViewerDescription(view);
    if (channelImage == nullptr)
        return;
    const CNDLUTAttachment* luts =
        image->GetDescription() ? image->GetDescription()->GetLUTAttachment() : nullptr;
    if (luts != nullptr && shown.channel < luts->GetSize() && channelImage->GetDescription()) {
        // The channel image has a single channel, so it gets a table list with one entry: for the
        // acceptor views that is element 1 of the original list.
        auto own = std::make_unique<CNDLUTAttachment>();
        own->Add(luts->ElementAt(shown.channel));
        channelImage->GetDescription()->SetLUTAttachment(std::move(own));
    }
    m_channels[view] = std::move(channels);
    // Remembered for the early return above, which saves splitting the image again on each
    // Check().
    m_sources[view] = image;
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance(); images && m_handles[view] != 0)
        images->SetImage(m_handles[view], channelImage);
    Write(shown.parameter, SImageDescription(image->GetName(), m_handles[view], 0));
}

// The description goes first, then the manager's pointer, and the channels are freed last, so
// nothing is left pointing at a deleted image.
void CApp_WizSubValidator_FRETEvaluation::ClearViewerDescription(size_t view) {
    Write(kViews[view].parameter, SImageDescription());
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance(); images && m_handles[view] != 0)
        images->SetImage(m_handles[view], nullptr);
    m_channels[view].reset();
    m_sources[view] = nullptr;
}

// Fills the step's own set with copies of the bleach regions, so that changes made during the
// evaluation do not reach the record.
void CApp_WizSubValidator_FRETEvaluation::PublishEvaluationROISet() {
    CROIContainer& own = m_roiSet->GetROIContainer();
    own.DeleteAllROIs();
    CROIs copies;
    m_record.bleachRois->AppendTo(copies, false, false, true);
    for (CROI* region : copies)
        own.AddROI(region);
    // The regions now belong to the set's container. RemoveAll() lets go of them without deleting,
    // whereas the temporary list would otherwise delete them when it goes out of scope.
    copies.RemoveAll();
    // The stamp is read after the regions were added. The id stays the same between visits, so the
    // stamp is what shows that the content has changed.
    GetSubject()->SetValue(m_roiSetDescriptionId, TCApp_ResourceManager<CApp_ROISet>::SResourceDescription{
                                                      m_roiSetId, m_roiSet->GetChangeStamp()});
}
