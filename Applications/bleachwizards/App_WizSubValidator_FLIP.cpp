/*
 * Runs the FLIP wizard in four steps: set up imaging, choose the region to bleach, scan the
 * series, evaluate it. The steps share one record, which carries settings, laser lines, regions
 * and frame counts from step to step, while values shown to the user travel through the subject's
 * parameters. Step 1 saves the scanner's settings on the first entry and puts them back when it is
 * destroyed; lastStepReached in the record tells it how far the wizard came. Step 2 merges imaging
 * and bleach lines for the scan, step 3 tags the acquired image, and step 4 recognises the image
 * by that tag.
 */
#include "Applications/bleachwizards/App_WizSubValidator_FLIP.h"

#include "Applications/bleachwizards/FrapMeasurementTags.h"
#include "Applications/bleachwizards/WizardTiming.h"
#include "Applications/core/ImageDescription.h"
#include "automation/reports/App_ROISet.h"
#include "commands/core/ErrorBox.h"
#include "foundation/LErrorPtr.h"
#include "imagemodel/NDMultiDimImage.h"
#include "jobs/scancore/ISAChangeConditions.h"
#include "jobs/scancore/ISAScanField.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <typeinfo>

namespace {

using F = SFlipParamIds;
using namespace FlipConfiguration;
using ROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;

constexpr LONG kTimeCalculation = 3;
// The tag of the measurement's series and its bleach frame count.
constexpr const wchar_t* kKind = L"FLIP";
// Step 3 writes this role into the image's tag and step 4 evaluates only an image that has it, so
// both must use the same value.
constexpr DWORD kRecordId = 2;
constexpr const wchar_t* kBleachFrames = L"NumBleachFrames";
// One region to bleach and one to watch. The index arithmetic below, 1 minus an index for the
// other region, holds only for exactly two.
constexpr size_t kRegionCount = 2;

// A setting group failing is not worth stopping the wizard for; the layer that raised it logged it.
template <class Work> void IgnoringErrors(Work work) {
    // Only CLErrorPtr is caught; an exception of another type passes through, which matters to the
    // destructors that call this.
    try {
        work();
    } catch (const CLErrorPtr&) {
    }
}

bool FileExists(const CString& path) {
    // The overload with an error code does not throw a filesystem_error, which IgnoringErrors
    // would let through. A path that cannot be examined counts as absent.
    std::error_code error;
    return std::filesystem::exists(path.ToUtf8(), error);
}

void CopyRegions(const CROIs& source, CROIs& target) {
    // The target is emptied before the source is read, so the two must be different lists. The
    // target receives clones and shares no region with the source.
    target.DeleteAll();
    for (const CROI* region : source)
        target.AddTail(region->Clone().release());
}

} // namespace

// Step 1 -------------------------------------------------------------------------------------------------

CApp_WizSubValidator_FLIP_SetLowIntParams::~CApp_WizSubValidator_FLIP_SetLowIntParams() {
    // Puts the scanner back as it was before the wizard. What step 1 set is stored first, since
    // applying the pre-wizard file would overwrite it. After a later step OnEnter brings the
    // imaging state back; as lastStepReached is then above 0, it does not save over the pre-wizard
    // file. OnEnter writes parameters, hence the test for a subject.
    IgnoringErrors([this] {
        if (m_record.lastStepReached == 1)
            CApp_PersistentInformation_FLIP::StoreCurrentSettings(m_scanner.get(), m_record.initSettingPath);
        else if (m_record.lastStepReached > 1 && GetSubject() != nullptr)
            OnEnter();
        if (FileExists(m_record.preWizardSettingPath))
            m_record.ExecuteBleachLightSetting(m_scanner.get(), m_record.preWizardSettingPath);
    });
    // Stands outside the guarded work, so it is reached after a caught error too. With 0 the next
    // first entry saves the pre-wizard settings afresh.
    m_record.lastStepReached = 0;
}

bool CApp_WizSubValidator_FLIP_SetLowIntParams::CanEnter() {
    GetSubject()->SetValue(m_nextTextId, CString(L"Next"));
    return true;
}

bool CApp_WizSubValidator_FLIP_SetLowIntParams::OnEnter() {
    // Only the first entry may save here. On a return from step 2 the scanner already has the
    // wizard's settings, and saving them would lose the state to be restored.
    if (m_record.lastStepReached == 0)
        CApp_PersistentInformation_FLIP::StoreCurrentSettings(m_scanner.get(), m_record.preWizardSettingPath);
    m_record.lastStepReached = 1;
    Write(F::eIsOfflineMode, false);
    if (!m_scanner)
        return true;
    try {
        m_scanner->StopScanning(1);
        m_wasScanning = false;
        // True when a scan still runs after the stop request. IsNextAllowed uses it to keep that
        // scan's image from being renamed as the pre-bleach image.
        m_scanFromBefore = m_scanner->IsScanRunning();
        m_entryScanMode = m_scanner->GetScanMode();
        if (m_entryScanMode == L"xyzt") {
            m_record.coordinateRank = 5;
        } else {
            m_record.coordinateRank = 4;
            if (m_entryScanMode != L"xyt") {
                m_scanner->SetScanMode(L"xyt");
                // Read back rather than assumed, because CanLeaveForward compares the scanner's
                // mode with this value.
                m_entryScanMode = m_scanner->GetScanMode();
            }
        }
        BleachWizardSteps::PrepareImagingScan(*m_scanner);
        if (m_record.initSettingValid)
            m_record.initSetting.Apply(&m_record.GetBleachLightMask());
        // Asked for only after mode, directions and init setting are in place. With a recorded
        // period of 0.5 and a shortest of 0.8, the parameter becomes 0.8; the record takes it over
        // in Check or on leaving.
        const double shortest = ShortestPeriod(true);
        if (m_record.BleachPeriod() < shortest)
            Write(F::eTFramesBleach, shortest);
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
        return false;
    }
    m_record.bleachFrames = Read<int32_t>(F::eFramesBleach);
    return true;
}

// With a request, the scanner is asked for a period of zero and the period it then reports is
// taken as the shortest. Without one, its present period is just read. The request changes the
// scanner's time setting, which CanLeaveForward later replaces with the chosen period. The scanner
// must not be null; the callers test for that.
double CApp_WizSubValidator_FLIP_SetLowIntParams::ShortestPeriod(bool request) {
    SYSTEMTIME period{};
    LONG frames = request ? m_record.bleachFrames : 0;
    SYSTEMTIME unit{};
    if (request)
        m_scanner->SetTimePeriod(period, frames, unit, kTimeCalculation);
    m_scanner->GetTimePeriod(period, frames, unit);
    return WizardTiming::ToSeconds(period);
}

void CApp_WizSubValidator_FLIP_SetLowIntParams::Check() {
    if (!m_scanner)
        return;
    bool changed = false;
    const LONG speed = m_scanner->GetScanSpeed();
    LONG width = 0;
    LONG height = 0;
    m_scanner->GetScanFormat(width, height);
    const LONG direction = m_scanner->GetScanDirection();
    // The shortest period is asked for again only when speed, format or direction differ from the
    // last check, as asking changes the scanner's time setting.
    if (speed != m_lastSpeed || width != m_lastWidth || height != m_lastHeight ||
        direction != m_lastDirection) {
        m_lastSpeed = speed;
        m_lastWidth = width;
        m_lastHeight = height;
        m_lastDirection = direction;
        m_shortestPeriod = ShortestPeriod(true);
        changed = true;
    }
    if (m_shortestPeriod == 0.0)
        m_shortestPeriod = ShortestPeriod(false);
    m_record.BleachPeriod() = Read<double>(F::eTFramesBleach);
    // After a scanner change the period follows the new shortest one even if it was longer. With a
    // shortest of 0.8, an entered 2.0 stays and 0.5 becomes 0.8; a speed change that gives 1.2
    // turns 2.0 into 1.2. The record holds the value read before this correction until the next
    // check or the leaving.
    if (m_record.BleachPeriod() < m_shortestPeriod || changed)
        Write(F::eTFramesBleach, m_shortestPeriod);
}

// Besides answering, this follows a scan from one call to the next: a running scan is noted and
// blocks the step, and the first call after its end names its image.
bool CApp_WizSubValidator_FLIP_SetLowIntParams::IsNextAllowed() {
    if (!m_scanner)
        return true;
    if (m_scanner->IsScanRunning()) {
        m_wasScanning = !m_scanFromBefore;
        return false;
    }
    m_scanFromBefore = false;
    if (m_wasScanning) {
        // Cleared before the renaming, so a finished scan is named once. A further scan in this
        // step sets it again, and its image then becomes the pre-bleach image.
        m_wasScanning = false;
        m_record.preBleachImageName = m_scanner->RenameActiveImage(L"FLIP Pre-bleach");
    }
    return true;
}

bool CApp_WizSubValidator_FLIP_SetLowIntParams::CanLeaveForward() {
    // Offline nothing is scanned, so neither the checks nor the time settings below apply.
    if (Read<bool>(F::eIsOfflineMode))
        return true;
    const auto refuse = [](const wchar_t* key) {
        ShowWarning(key);
        return false;
    };
    if (!m_scanner || !m_scanner->HasImageViewer())
        return refuse(L"__Wizard_Error_NoViewer");
    if (!m_scanner->HasActiveImage())
        return refuse(L"__No_Image_Selected");
    // The coordinate rank in the record was derived from the mode at entry, so a mode changed
    // since then is refused.
    if (m_scanner->GetScanMode() != m_entryScanMode)
        return refuse(L"__FLIP_Error_NoXYT_Mode");
    m_record.bleachFrames = Read<int32_t>(F::eFramesBleach);
    m_record.BleachPeriod() = Read<double>(F::eTFramesBleach);
    // The series consists of the bleach frames alone; there is no separate count of frames before
    // or after them.
    m_record.seriesFrames = m_record.bleachFrames;
    m_record.bleachPeriodMilliseconds = WizardTiming::Milliseconds(m_record.BleachPeriod());
    SYSTEMTIME period{};
    LONG frames = 0;
    SYSTEMTIME unit{};
    // The scanner's own period and unit are fetched first, so that only the interval and the frame
    // count are replaced. This also undoes the zero period that ShortestPeriod asked for.
    m_scanner->GetTimePeriod(period, frames, unit);
    period = WizardTiming::WithInterval(period, m_record.BleachPeriod());
    frames = m_record.seriesFrames;
    m_scanner->SetTimePeriod(period, frames, unit, kTimeCalculation);
    return true;
}

bool CApp_WizSubValidator_FLIP_SetLowIntParams::OnLeave(bool) {
    // The direction does not matter: going back or on, the imaging settings are kept, and a
    // failure to keep them is the answer.
    return KeepImagingSettings();
}

bool CApp_WizSubValidator_FLIP_SetLowIntParams::LoadConfiguration(const CString& path) {
    auto& r = m_record;
    // The braces fill SConfigurationTarget by position, so their order must follow its fields. The
    // init file is applied with the acquire mask, not the bleach-light mask used in OnEnter.
    return BleachWizardSteps::ReadConfiguration(m_scanner.get(), path, kRoot, kAttributes,
                                                {r.initSetting, r.initSettingValid, r.initSettingPath,
                                                 r.bleachSetting, r.bleachSettingValid, r.bleachSettingPath,
                                                 r.loadedRegions, r.firstLoadedRegion, r.GetAcquireMask()});
}

// Step 2 -------------------------------------------------------------------------------------------------

CApp_WizSubValidator_FLIP_SetBleachParams::CApp_WizSubValidator_FLIP_SetBleachParams(
    uint32_t uiId, const SFlipParamIds& ids, CApp_PersistentInformation_FLIP& record, uint32_t nextTextId,
    uint32_t roiSetDescriptionId)
    : CApp_WizSubValidator_FLIP(uiId, ids, record), m_nextTextId(nextTextId),
      m_roiSetDescriptionId(roiSetDescriptionId), m_roiSet(std::make_unique<CApp_ROISet>(L"FLIP", 4)) {
    // typeid is taken of the pointer, which gives the static type, so the registered name is the
    // same for each instance of this step.
    m_roiSetResourceId = GetROISetManager().RegisterName(CString::FromUtf8(typeid(this).name()));
    // The manager gets a plain pointer while this step keeps ownership. The destructor unregisters
    // it in its body, before the members, and with them the ROI set, are destroyed.
    GetROISetManager().SetObject(m_roiSetResourceId, m_roiSet.get());
}

CApp_WizSubValidator_FLIP_SetBleachParams::~CApp_WizSubValidator_FLIP_SetBleachParams() {
    if (m_scanner)
        IgnoringErrors([this] {
            m_scanner->EnableRoiScan(false);
            if (m_scanner->IsRoiZoomInEnabled())
                m_scanner->EnableRoiZoomIn(false);
        });
    GetROISetManager().Unregister(m_roiSetResourceId);
}

bool CApp_WizSubValidator_FLIP_SetBleachParams::IsTransparent(const CROI& region) {
    return !region.m_opaqueBackground;
}

bool CApp_WizSubValidator_FLIP_SetBleachParams::CanEnter() {
    // OnEnter uses the scanner without testing it and relies on this check.
    if (m_scanner && m_scanner->HasActiveImage())
        return true;
    ShowWarning(L"__No_Image_Selected");
    return false;
}

bool CApp_WizSubValidator_FLIP_SetBleachParams::OnEnter() {
    m_record.lastStepReached = 2;
    GetSubject()->SetValue(m_nextTextId, CString(L"Run"));
    try {
        // The imaging lines must be read before the bleach setting is applied below, or they would
        // hold the bleach intensities.
        m_scanner->ReadLaserLines(m_record.imagingLines, 0);
        m_scanner->ClearBleachRegions();
        m_scanner->EnableRoiScan(true);
        if (FileExists(m_record.bleachSettingPath))
            m_record.ExecuteBleachLightSetting(m_scanner.get(), m_record.bleachSettingPath);
        // The bleach setting file may have brought other intensities, so the imaging ones just
        // read are set again line by line.
        for (const SLaserLineSetting& line : m_record.imagingLines)
            m_scanner->SetLaserLineIntensity(line.AotfKind, line.LineIndex, line.Intensity, 1);
        m_scanner->EnableZoomIn(false);
        m_scanner->EnableRoiZoomIn(false);
        // The record decides on entry: scanner and parameter are brought into line with it. In
        // Check it is the other way round, and the parameter decides.
        if (m_scanner->IsChangeFormatZoomInEnabled() != m_record.formatChange)
            m_scanner->SetChangeFormatZoomIn(m_record.formatChange);
        if (Read<bool>(F::eDoFormatChange) != m_record.formatChange)
            Write(F::eDoFormatChange, m_record.formatChange);
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
        return false;
    }
    // The change stamp goes along with the resource id, so the parameter's value differs once the
    // set has changed.
    GetSubject()->SetValue(m_roiSetDescriptionId,
                           ROISetDescription{m_roiSetResourceId, m_roiSet->GetChangeStamp()});
    return true;
}

void CApp_WizSubValidator_FLIP_SetBleachParams::Check() {
    const bool formatChange = Read<bool>(F::eDoFormatChange);
    if (m_scanner && formatChange != m_record.formatChange) {
        m_scanner->SetChangeFormatZoomIn(formatChange);
        m_record.formatChange = formatChange;
    }
}

// Rebuilds the ROI set from the regions drawn in the viewer, selection included. Without a scanner
// the set stays as it is.
void CApp_WizSubValidator_FLIP_SetBleachParams::TakeTheDrawnRegions() {
    if (!m_scanner)
        return;
    CROIContainer& container = m_roiSet->GetROIContainer();
    container.DeleteAllROIs();
    CROIs drawn;
    m_scanner->CopyBleachRegions(drawn);
    const LONG selected = m_scanner->GetSelectedBleachRegion();
    LONG index = 0;
    for (CROI* region : drawn) {
        container.AddROI(region);
        // The selection is matched by position in the copied list; a negative index matches
        // nothing and leaves the set without a selection.
        if (index++ == selected)
            container.GetSelection()->SelectROI(region, false);
    }
    // RemoveAll and not DeleteAll: the container now holds these same regions, and the local list
    // must let go of them without destroying them.
    drawn.RemoveAll();
}

bool CApp_WizSubValidator_FLIP_SetBleachParams::AcceptSelection() {
    CROIContainer& container = m_roiSet->GetROIContainer();
    if (container.GetROICount() != int(kRegionCount))
        return false;
    std::array<CROI*, kRegionCount> regions{};
    std::copy_n(container.GetROIs()->begin(), kRegionCount, regions.begin());
    const CROISelection* selection = container.GetSelection();
    std::optional<size_t> selected;
    // The first selected region wins, so with both selected index 0 is taken.
    for (size_t i = 0; i < kRegionCount && selection != nullptr; ++i)
        if (selection->Contains(regions[i]))
            selected = selected ? selected : i;
    // Without a selection the regions still tell the bleach region when an earlier pass drew only the
    // watched one transparent; otherwise nothing says which region to bleach.
    if (!selected && IsTransparent(*regions[0]) != IsTransparent(*regions[1]))
        selected = IsTransparent(*regions[0]) ? 1 : 0;
    if (!selected)
        return false;
    // Set only on success and always 0 or 1, which the 1 minus index steps elsewhere depend on.
    m_selectedRegion = *selected;
    for (size_t i = 0; i < kRegionCount; ++i)
        regions[i]->SetName(CString(L"ROI " + std::to_wstring(i + 1)));
    // Published again after the naming, so that the description has the set's present stamp.
    GetSubject()->SetValue(m_roiSetDescriptionId,
                           ROISetDescription{m_roiSetResourceId, m_roiSet->GetChangeStamp()});
    return true;
}

// Strict means that AcceptSelection found no region to bleach. Two regions then end in the same
// warning as three or more, while none and one have warnings of their own.
bool CApp_WizSubValidator_FLIP_SetBleachParams::TestBleachConditions(bool strict) {
    CROIContainer& container = m_roiSet->GetROIContainer();
    switch (container.GetROICount()) {
    case 0:
        ShowWarning(L"__Wizard_Error_BleachCondition1");
        return false;
    case 1:
        ShowWarning(L"__Wizard_Error_BleachCondition3");
        return false;
    case int(kRegionCount):
        if (strict)
            break;
        {
            size_t index = 0;
            // Only the watched region becomes transparent. With region 0 selected, 1 - 0 is 1, so
            // region 0 stays opaque and region 1 does not. AcceptSelection can read this mark on a
            // later pass.
            for (CROI* region : *container.GetROIs())
                region->m_opaqueBackground = index++ != 1 - m_selectedRegion;
        }
        return true;
    default:
        break;
    }
    ShowWarning(L"__Wizard_Error_BleachCondition2");
    return false;
}

bool CApp_WizSubValidator_FLIP_SetBleachParams::CanLeaveForward() {
    TakeTheDrawnRegions();
    // AcceptSelection runs first, as it makes up the argument; it sets m_selectedRegion, which the
    // marking inside TestBleachConditions uses.
    if (!TestBleachConditions(!AcceptSelection()))
        return false;
    if (m_scanner) {
        // The drawn regions are replaced by clones of the accepted ones, so names and marks reach
        // the viewer as well.
        m_scanner->ClearBleachRegions();
        for (const CROI* region : *m_roiSet->GetROIContainer().GetROIs())
            m_scanner->AddBleachRegion(region->Clone());
    }
    CopyRegions(*m_roiSet->GetROIContainer().GetROIs(), *m_record.committedRegions);
    return true;
}

bool CApp_WizSubValidator_FLIP_SetBleachParams::OnLeave(bool forward) {
    if (!m_scanner)
        return true;
    try {
        // The lines and the setting file are kept in both directions, so a later entry finds the
        // bleach setting again. An error is shown but does not hold the user in this step.
        m_scanner->ReadLaserLines(m_record.bleachLines, 0);
        CApp_PersistentInformation_FLIP::StoreCurrentSettings(m_scanner.get(), m_record.bleachSettingPath);
        m_record.bleachSettingValid = true;
        if (forward) {
            // The order counts: the first call rearranges the imaging lines, the second merges
            // them with the bleach lines, and the third sends the merged lines to the scanner.
            PrepareLaserLines();
            MergeCombinedLines();
            PrepareBleachScan();
        }
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
    return true;
}

void CApp_WizSubValidator_FLIP_SetBleachParams::PrepareLaserLines() {
    m_bleachRegion = m_selectedRegion == 0 ? 0 : 1;
    m_imagingRegion = 1 - m_bleachRegion;
    CLaserLineSettingArray& imaging = m_record.imagingLines;
    const CLaserLineSettingArray& bleach = m_record.bleachLines;
    int32_t common = 0;
    // Lines are compared by position. A wavelength of 488 with intensities 5 and 80 counts as
    // common; with 0.5 and 80 it does not, as both must reach 1.
    for (size_t i = 0; i < imaging.size() && i < bleach.size(); ++i)
        if (imaging[i].Wavelength > 0 && imaging[i].Wavelength == bleach[i].Wavelength &&
            imaging[i].AotfKind == bleach[i].AotfKind && imaging[i].Intensity >= 1 &&
            bleach[i].Intensity >= 1)
            ++common;
    m_record.commonLines = common;
    // The scan engine's ROI configuration starts anew for each region that carries its own lines.
    const LONG shown = m_scanner->GetBleachRegionCount();
    // An index at or beyond the number of regions in the viewer does nothing.
    const auto handleRegionLines = [&](size_t region) {
        if (LONG(region) < shown)
            m_scanner->ResetRoiConfiguration();
    };
    if (common != 0) {
        // Both cases come to region 0: with region 0 selected m_bleachRegion is 0, and with region
        // 1 selected m_imagingRegion is 1 - 1 = 0.
        handleRegionLines(m_selectedRegion == 0 ? m_bleachRegion : m_imagingRegion);
        // With common lines the imaging values move into the ROI fields and the ROI values out: 10
        // and 0 become 0 and 10. Without common lines both fields get the imaging value, 10 and
        // 10. OnEnter reads the lines anew, so a second pass does not swap them back.
        for (SLaserLineSetting& line : imaging) {
            std::swap(line.Intensity, line.RoiIntensity);
            std::swap(line.WelvarValue, line.RoiWelvarValue);
        }
    } else {
        for (SLaserLineSetting& line : imaging) {
            line.RoiIntensity = line.Intensity;
            line.RoiWelvarValue = line.WelvarValue;
        }
        handleRegionLines(m_imagingRegion);
        handleRegionLines(m_bleachRegion);
    }
}

void CApp_WizSubValidator_FLIP_SetBleachParams::MergeCombinedLines() {
    CLaserLineSettingArray& combined = m_record.combinedLines;
    combined.clear();
    const CLaserLineSettingArray& imaging = m_record.imagingLines;
    const CLaserLineSettingArray& bleach = m_record.bleachLines;
    if (imaging.size() != bleach.size())
        return;
    // Here lines are matched by wavelength, value set and AOTF kind, not by position.
    for (const SLaserLineSetting& line : imaging) {
        const auto match =
            std::find_if(bleach.begin(), bleach.end(), [&line](const SLaserLineSetting& entry) {
                return entry.Wavelength == line.Wavelength && entry.ValueSet == line.ValueSet &&
                       entry.AotfKind == line.AotfKind;
            });
        if (match == bleach.end())
            return;
        // Starts from the bleach line and keeps the larger of each pair: a bleach line with 80 and
        // ROI 0 and a swapped imaging line with 0 and ROI 10 give 80 and ROI 10.
        SLaserLineSetting merged = *match;
        merged.Intensity = std::max(merged.Intensity, line.Intensity);
        merged.RoiIntensity = std::max(merged.RoiIntensity, line.RoiIntensity);
        merged.WelvarValue = std::max(merged.WelvarValue, line.WelvarValue);
        merged.RoiWelvarValue = std::max(merged.RoiWelvarValue, line.RoiWelvarValue);
        merged.DoubleMode = BYTE(merged.DoubleMode | line.DoubleMode);
        combined.push_back(merged);
    }
}

void CApp_WizSubValidator_FLIP_SetBleachParams::PrepareBleachScan() {
    m_scanner->EnableRoiZoomIn(false);
    m_record.formatChange = Read<bool>(F::eDoFormatChange);
    m_scanner->SetChangeFormatZoomIn(m_record.formatChange);
    if (m_scanner->HasImageViewer()) {
        m_scanner->MirrorBleachRegions();
        m_record.bleachTimeRegions->DeleteAll();
        // Copied after the mirroring; step 4 shows this list in offline mode.
        m_scanner->CopyBleachRegions(*m_record.bleachTimeRegions);
    }
    // Switched on for the scan; step 3 switches it off again on leaving.
    m_record.bleachRoiSwitch->SetSwitchROI(true, true);
    CISAChangeSeqAotf combined;
    combined.SetLaserLines(m_record.combinedLines, false);
    combined.Execute(nullptr);
    // Replaces the regions CanLeaveForward committed with those the scanner holds now, after any
    // mirroring. The ROI configuration is refreshed last, once lines and regions are final.
    m_record.committedRegions->DeleteAll();
    m_scanner->CopyBleachRegions(*m_record.committedRegions);
    m_scanner->RefreshRoiConfiguration();
}

// Step 3 -------------------------------------------------------------------------------------------------

bool CApp_WizSubValidator_FLIP_ScanBleach::CanEnter() {
    return m_scanner && m_scanner->CanStartSeriesScan();
}

bool CApp_WizSubValidator_FLIP_ScanBleach::OnEnter() {
    m_record.backCaption = L"Stop";
    m_started = false;
    try {
        m_scanner->EnableTimingError(false);
        // The scanner may have changed since CanEnter, so its readiness is asked again; a refusal
        // or an error leaves m_started false, which becomes the answer.
        m_started = m_scanner->CanStartSeriesScan() && m_scanner->StartSeriesScan();
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
    if (m_started)
        SetWaitingForScan();
    return m_started;
}

bool CApp_WizSubValidator_FLIP_ScanBleach::OnLeave(bool forward) {
    // Must be worked out before the waiting state is cleared. A scan left while still being waited
    // for is not acquired, so its image is neither tagged nor renamed.
    const bool acquired = m_started && !IsWaitingForScan();
    ClearWaitingForScan();
    m_started = false;
    try {
        if (!forward && m_scanner->IsScanRunning())
            m_scanner->StopScanning(0);
        if (acquired && m_scanner->HasActiveImage()) {
            CString measurementId;
            // The base name joins the kind and the present image name: an image called "Series003"
            // gets the base "FLIP Series003". The frame count goes with it, for step 4 to read
            // back.
            m_record.bleachImageName = BleachWizardSteps::TagAcquiredImage(
                *m_scanner, kKind, kRecordId, {{kBleachFrames, m_record.bleachFrames}},
                CString(kKind) + L" " + m_scanner->GetActiveImageName(), measurementId);
            Write(F::eCurrentMeasurementID, measurementId);
        }
        m_record.bleachRoiSwitch->SetSwitchROI(false, true);
        m_scanner->EnableRoiScan(false);
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
    // Undoes the "Stop" caption set on entry, also after an error.
    m_record.backCaption = L"Back";
    return true;
}

// Step 4 -------------------------------------------------------------------------------------------------

CApp_WizSubValidator_FLIP_Eval::CApp_WizSubValidator_FLIP_Eval(uint32_t uiId, const SFlipParamIds& ids,
                                                               CApp_PersistentInformation_FLIP& record,
                                                               uint32_t coordinatePositionId,
                                                               uint32_t roiSetDescriptionId)
    : CApp_WizSubValidator_FLIP(uiId, ids, record), m_coordinatePositionId(coordinatePositionId),
      m_roiSetDescriptionId(roiSetDescriptionId),
      m_evaluation(std::make_unique<CApp_BleachEvaluation>(L"CApp_WizSubValidator_FLIP_Eval")) {}

CApp_WizSubValidator_FLIP_Eval::~CApp_WizSubValidator_FLIP_Eval() = default;

bool CApp_WizSubValidator_FLIP_Eval::Initialise() {
    m_evaluation->Initialise(m_ids[F::eQuantificationDescription], m_ids[F::eStatistic],
                             m_roiSetDescriptionId, m_coordinatePositionId);
    Attach();
    return true;
}

// Called at initialisation, at each entry and at each check, so it has to bear repetition. The
// description names the calculation type that GetCalculation casts to.
void CApp_WizSubValidator_FLIP_Eval::Attach() {
    m_evaluation->Attach(GetSubject(), TCApp_QuantiCalculationDescription<CApp_QuantiCalculation_FLIP>());
}

CApp_QuantiCalculation_FLIP* CApp_WizSubValidator_FLIP_Eval::GetCalculation() const {
    // Null when there is no calculation or it is of another type; EvaluateMeasurement then does
    // nothing.
    return dynamic_cast<CApp_QuantiCalculation_FLIP*>(m_evaluation->GetCalculation());
}

bool CApp_WizSubValidator_FLIP_Eval::OnEnter() {
    Attach();
    Write(F::eShowChartView, true);
    if (!m_scanner || !m_scanner->HasImageViewer() || m_scanner->GetBleachRegionCount() < 0)
        return true;
    const bool offline = Read<bool>(F::eIsOfflineMode);
    const CROIs& regions = offline ? *m_record.bleachTimeRegions : *m_record.committedRegions;
    // Online without common lines the viewer keeps the regions it has. Otherwise they are
    // replaced, by clones, so the record's lists stay intact for the next entry.
    if (offline || m_record.commonLines != 0) {
        m_scanner->ClearBleachRegions();
        for (const CROI* region : regions)
            m_scanner->AddBleachRegion(region->Clone());
    }
    // Offline too the measurement is evaluated over the regions shown.
    m_evaluation->TakeBleachRegions(*m_scanner);
    return true;
}

void CApp_WizSubValidator_FLIP_Eval::Check() {
    Attach();
    CNDMultiDimImage* image = m_scanner ? m_scanner->GetActiveImage() : nullptr;
    const LONG handle = m_evaluation->BindImage(0, image);
    // Without an image the description is still written, with an empty name and a count of 0, so
    // no earlier image remains in the parameter.
    Write(F::eViewerImageDescription,
          SImageDescription(image ? image->GetName() : CString(), int32_t(handle), image ? 1 : 0));
    EvaluateMeasurement();
}

void CApp_WizSubValidator_FLIP_Eval::EvaluateMeasurement() {
    CApp_QuantiCalculation_FLIP* calculation = GetCalculation();
    if (calculation == nullptr || !m_scanner)
        return;
    // These defaults stand when the image has no FLIP tag or another role; the calculation then
    // runs with no input and zero frames.
    int32_t bleachFrames = 0;
    std::vector<SInputImage> inputs;
    CNDMultiDimImage* shown = m_scanner->GetActiveImage();
    if (const auto tag = FrapMeasurementTags::Read(shown, kKind)) {
        // The scale is fitted only when the measurement id is new, so repeated checks leave a
        // scale changed since then alone.
        if (m_evaluation->IsNewMeasurement(tag->first))
            SetScaleToValueRange(*GetSubject(), m_ids[F::eScaleParam], *shown);
        if (tag->second == kRecordId) {
            // The count stored in the image comes first; the wizard's current parameter only fills
            // in for an image without one.
            bleachFrames =
                FrapMeasurementTags::GetCount(shown, kBleachFrames).value_or(Read<int32_t>(F::eFramesBleach));
            const LONG handle = m_evaluation->BindImage(0, shown);
            inputs.push_back({L"All", uint32_t(handle), 0});
        }
    }
    // The frame count must be set before Run, which starts the calculation that uses it.
    calculation->SetBleachFrames(bleachFrames);
    m_evaluation->Run(inputs);
}

bool CApp_WizSubValidator_FLIP_Eval::OnLeave(bool) {
    // The counterpart of OnEnter, which switched the chart view on.
    Write(F::eShowChartView, false);
    return true;
}
