/*
 * Runs the first step of the FRAP wizard, in which the scanner is put into a time series mode and
 * the frame counts and intervals of the phases are chosen. OnEnter stores the instrument's
 * settings, prepares the scanner and publishes the stored timing; Check then copies the parameters
 * into the shared record while holding the intervals at or above the scanner's minimum.
 * CanLeaveForward tests the choices and derives the totals, and OnLeave captures the imaging
 * settings for later use. The record's wizardStage ties these together: it decides whether the
 * instrument's settings are stored on entering and what the destructor restores. LoadConfiguration
 * fills the same record and parameters from a file.
 */
#include "Applications/bleachwizards/App_WizSubValidator_FRAP.h"

#include "Applications/bleachwizards/FrapConfigurationAttributes.h"
#include "Applications/bleachwizards/WizardConfigurationFile.h"
#include "Applications/bleachwizards/WizardTiming.h"
#include "Applications/core/App_ApplicationManager.h"
#include "commands/core/ErrorBox.h"
#include "platform/UiHooks.h"
#include "roi/core/ROIs.h"
#include "roi/core/RoiAotf.h"
#include "roi/core/RoiXMLWriter.h"
#include "workspace/core/MessageBox.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace {

using E = SFrapParamIds;
namespace A = FrapConfigurationAttributes;

constexpr LONG kTimeCalculation = 3;

// A setting group failing is not worth stopping the wizard for; its error is logged by the layer
// that raised it.
template <class Work> void IgnoringErrors(Work work) {
    // An error ends the work at the throwing call, so the steps after it in the same lambda are
    // skipped. Exceptions of other types pass through.
    try {
        work();
    } catch (const CLErrorPtr&) {
    }
}

} // namespace

// The scanner may be absent. The set-up step can then still be entered, but CanLeaveForward
// refuses unless offline mode is on.
CApp_WizSubValidator_FRAP::CApp_WizSubValidator_FRAP(uint32_t uiId, const SFrapParamIds& ids,
                                                     CApp_PersistentInformation_FRAP& record)
    : CApp_WizSubValidator(uiId), m_scanner(CApp_WizardInstrument::Create()), m_ids(ids), m_record(record) {}

CApp_WizSubValidator_FRAP_SetLowIntParams::CApp_WizSubValidator_FRAP_SetLowIntParams(
    uint32_t uiId, const SFrapParamIds& ids, CApp_PersistentInformation_FRAP& record, uint32_t nextTextId)
    : CApp_WizSubValidator_FRAP(uiId, ids, record), m_nextTextId(nextTextId) {}

// What is restored depends on how far the wizard got. At stage 1 the current settings are the
// imaging settings and are captured as they stand; at a later stage OnEnter brings back the
// captured ones. OnEnter does not overwrite the acquire setting here, because the stage is not 0.
CApp_WizSubValidator_FRAP_SetLowIntParams::~CApp_WizSubValidator_FRAP_SetLowIntParams() {
    IgnoringErrors([this] {
        if (m_record.wizardStage == 1) {
            m_record.initSetting.Capture();
            CApp_PersistentInformation_FRAP::StoreCurrentSettings(m_scanner.get(), m_record.initSettingPath);
        } else if (m_record.wizardStage > 1 && GetSubject() != nullptr) {
            // Back to the imaging state of the first step with the init setting applied again.
            OnEnter();
        }
        // This comes last because both branches above deal with the imaging state, while the
        // acquire setting holds what the instrument had when the wizard began.
        m_record.ExecuteBleachLightSetting(m_scanner.get(), m_record.acquireSettingPath);
    });
    // Stands outside the guarded work so that it also happens after an error. With stage 0 the
    // next OnEnter stores the instrument's settings afresh.
    m_record.wizardStage = 0;
}

bool CApp_WizSubValidator_FRAP_SetLowIntParams::CanEnter() {
    GetSubject()->SetValue(m_nextTextId, CString(L"Next"));
    return true;
}

// Prepares the scanner for the series. A scanner error inside the guarded part is shown and
// refuses the entry; without a scanner the step opens with nothing to prepare.
bool CApp_WizSubValidator_FRAP_SetLowIntParams::OnEnter() {
    // Must run before the scanner is changed below. Coming back from a later step finds a stage
    // other than 0, so the settings from before the wizard are not replaced by the wizard's own.
    if (m_record.wizardStage == 0)
        CApp_PersistentInformation_FRAP::StoreCurrentSettings(m_scanner.get(), m_record.acquireSettingPath);
    m_record.wizardStage = 1;
    Write(E::eIsOfflineMode, false);
    if (!m_scanner)
        return true;
    try {
        m_scanner->StopScanning(1);
        if (m_scanner->IsSequentialScan())
            m_scanner->EnableSequentialScan(false);
        m_entryScanMode = m_scanner->GetScanMode();
        // An xyzt series is kept, with rank 5. Any other mode becomes xyt with rank 4; starting
        // from xyz, for example, the step switches to xyt and reads the mode back, since
        // CanLeaveForward compares against m_entryScanMode.
        if (m_entryScanMode == L"xyzt") {
            m_record.coordinateRank = 5;
        } else {
            m_record.coordinateRank = 4;
            if (m_entryScanMode != L"xyt") {
                m_scanner->SetScanMode(L"xyt");
                m_entryScanMode = m_scanner->GetScanMode();
            }
        }
        // Direction 2 on either axis is kept if the scanner reports fast mode as free, and is
        // otherwise set back to 1.
        const bool fastFree = m_scanner->IsFastModeFree();
        if (m_scanner->GetScanDirection() == 2 && !fastFree)
            m_scanner->SetScanDirection(1);
        if (m_scanner->GetScanDirectionY() == 2 && !fastFree)
            m_scanner->SetScanDirectionY(1);
        m_scanner->EnableRoiScan(false);
        m_scanner->SetApplicationMode(1);
        // Valid once OnLeave has captured the settings or a configuration has been loaded.
        // Applying it after the mode changes lets a return to this step bring back its earlier
        // imaging state.
        if (m_record.initSettingValid)
            m_record.initSetting.Apply(&m_record.GetBleachLightMask());
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
        return false;
    }
    // Remembering both switches here lets Check act on a later change of them instead of on their
    // starting values.
    m_lastFast = Read<bool>(E::eUseFastAsCan);
    m_scanner->SetFastMode(m_lastFast);
    m_lastFly = Read<bool>(E::eUseFlyModeUni);
    // The result is not needed here. The call makes the scanner work out its period again, so that
    // PublishStoredTiming can read it without another request.
    MinimumInterval(true);
    m_scanner->EndQuantification();
    PublishStoredTiming();
    return true;
}

// With request set, the scanner is asked for a period of zero and the period it settles on is read
// back as the minimum, in seconds. Without it the period now set is read, which is the minimum
// only if nothing longer was set since. The frame count is a local copy, so the record keeps its
// own.
double CApp_WizSubValidator_FRAP_SetLowIntParams::MinimumInterval(bool request) {
    SYSTEMTIME period{};
    LONG frames = m_record.frames[eFrapPreBleach];
    SYSTEMTIME unit{};
    if (request)
        m_scanner->SetTimePeriod(period, frames, unit, kTimeCalculation);
    m_scanner->GetTimePeriod(period, frames, unit);
    return WizardTiming::ToSeconds(period);
}

// Shows the record's timing, with intervals raised to the minimum: a stored 0.2 s with a minimum
// of 0.5 s is shown as 0.5 s. The record itself is not changed here. The parameter ids are reached
// by adding the phase to the first id, so the ids of the phases must stay consecutive and in phase
// order.
void CApp_WizSubValidator_FRAP_SetLowIntParams::PublishStoredTiming() {
    const double minimum = m_scanner ? MinimumInterval(false) : 0.0;
    for (size_t phase = 0; phase < kFrapPhaseCount; ++phase)
        Write(E::eTFramesPreBleach + phase, std::max(m_record.intervals[phase], minimum));
    for (size_t phase = 0; phase < kFrapPhaseCount; ++phase)
        Write(E::eFramesPreBleach + phase, m_record.frames[phase]);
    Write(E::ePostBleachExtended, m_record.postBleachExtended);
}

// Brings parameters, record and scanner into line. The order matters: the minimum is settled
// first, the intervals are held to it next, and the fast mode then overrides them.
void CApp_WizSubValidator_FRAP_SetLowIntParams::Check() {
    if (!m_scanner)
        return;
    m_minimumRefreshed = false;
    const LONG speed = m_scanner->GetScanSpeed();
    LONG width = 0;
    LONG height = 0;
    m_scanner->GetScanFormat(width, height);
    const LONG direction = m_scanner->GetScanDirection();
    // The shortest interval depends on speed, format and direction, so the scanner is asked again
    // only when one of them differs from the last values seen.
    if (speed != m_record.lastScanSpeed || width != m_record.lastScanWidth ||
        height != m_record.lastScanHeight || direction != m_lastScanDirection) {
        m_record.lastScanSpeed = speed;
        m_record.lastScanWidth = width;
        m_record.lastScanHeight = height;
        m_lastScanDirection = direction;
        m_minimumInterval = MinimumInterval(true);
        m_minimumRefreshed = true;
    }
    // Zero stands for a minimum not yet known.
    if (m_minimumInterval == 0.0)
        m_minimumInterval = MinimumInterval(false);
    for (size_t phase = 0; phase < kFrapPhaseCount; ++phase) {
        const double interval = Read<double>(E::eTFramesPreBleach + phase);
        m_record.intervals[phase] = interval;
        // A refreshed minimum replaces every interval, longer ones too: if it moves from 0.5 s to
        // 0.8 s, an interval of 2 s becomes 0.8 s. Without a refresh, just the intervals below it
        // are raised. The record holds the value read before this correction until the parameters
        // are read again.
        if (m_minimumRefreshed || interval < m_minimumInterval)
            Write(E::eTFramesPreBleach + phase, m_minimumInterval);
    }
    m_record.postBleachExtended = Read<bool>(E::ePostBleachExtended);
    m_record.useFastAsCan = Read<bool>(E::eUseFastAsCan);
    const bool fly = Read<bool>(E::eUseFlyModeUni);
    // Fast mode is switched on for fast without fly. If fly mode is available, fast alone gives
    // direction 2 and fast with fly gives direction 1; if it is not available, the direction is 1.
    // A direction changed here differs from the one remembered above, so the next Check asks for a
    // new minimum.
    if (m_record.useFastAsCan != m_lastFast || fly != m_lastFly) {
        m_lastFast = m_record.useFastAsCan;
        m_lastFly = fly;
        m_scanner->SetFastMode(m_record.useFastAsCan && !fly);
        const bool flyAvailable = m_scanner->IsFlyModeAvailable();
        if (!flyAvailable)
            m_scanner->SetScanDirection(1);
        else if (m_record.useFastAsCan)
            m_scanner->SetScanDirection(fly ? 1 : 2);
    }
    // Fast acquisition runs these three phases at the minimum. The two extended post-bleach phases
    // keep their intervals, as they do not count towards the frames in this mode.
    if (m_record.useFastAsCan)
        for (size_t phase : {eFrapPreBleach, eFrapBleach, eFrapPostBleach1})
            Write(E::eTFramesPreBleach + phase, m_minimumInterval);
    ReadFrameCounts();
    Write(E::eIsEnabledFormat, !m_record.useFastAsCan);
    Write(E::eIsEnabledZoom, !m_record.useFastAsCan && Read<bool>(E::eCanDoZoomIn));
}

void CApp_WizSubValidator_FRAP_SetLowIntParams::ReadFrameCounts() {
    for (size_t phase = 0; phase < kFrapPhaseCount; ++phase)
        m_record.frames[phase] = Read<int32_t>(E::eFramesPreBleach + phase);
}

// Needed besides the reading in Check, which stores each interval before writing a corrected one
// back to the parameter.
void CApp_WizSubValidator_FRAP_SetLowIntParams::ReadIntervals() {
    for (size_t phase = 0; phase < kFrapPhaseCount; ++phase)
        m_record.intervals[phase] = Read<double>(E::eTFramesPreBleach + phase);
}

// Tests the settings, then derives the frame total, the milliseconds and the interval flags in the
// record. Each refusal shows its own warning and keeps the operator on the step. In offline mode
// it agrees at once and derives nothing.
bool CApp_WizSubValidator_FRAP_SetLowIntParams::CanLeaveForward() {
    if (Read<bool>(E::eIsOfflineMode))
        return true;
    const auto refuse = [](const wchar_t* key) {
        ShowWarning(key);
        return false;
    };
    if (!m_scanner || !m_scanner->HasImageViewer())
        return refuse(L"__Wizard_Error_NoViewer");
    // The record's coordinateRank was chosen from the mode on entering and would no longer match a
    // mode changed since.
    if (m_scanner->GetScanMode() != m_entryScanMode)
        return refuse(L"__FRAP_Error_NoXYT_Mode");
    // Fast acquisition is accepted with at most one detector, no sequential scan and at least the
    // minimum speed.
    if (m_record.useFastAsCan) {
        LONG a = 0;
        LONG b = 0;
        LONG c = 0;
        const LONG channels = CApp_PersistentInformation_FRAP::CountDetectors(m_scanner.get(), a, b, c);
        if (channels > 1)
            return refuse(L"__FRAP_Error_Too_Many_Channels_For_FastAsCan_Mode");
        Write(E::eUsedChannels, int32_t(channels));
        if (m_scanner->IsSequentialScan())
            return refuse(L"__FRAP_Error_Sequential_For_FastAsCan_Mode");
        if (m_scanner->GetScanSpeed() < kFastAsCanMinimumSpeed)
            return refuse(L"__FRAP_Error_Speed_To_Low_For_FastAsCan_Mode");
    }
    // Read again so that values edited or corrected since the last Check are the ones used below.
    ReadFrameCounts();
    ReadIntervals();
    const auto& frames = m_record.frames;
    // Counts of 5, 10 and 20 give 35 frames; the extended phases with 10 each make it 55, unless
    // fast mode is on. One frame in each of the three phases gives 3 and is refused.
    int32_t total = frames[eFrapPreBleach] + frames[eFrapBleach] + frames[eFrapPostBleach1];
    if (m_record.postBleachExtended && !m_record.useFastAsCan)
        total += frames[eFrapPostBleach2] + frames[eFrapPostBleach3];
    m_record.totalFrames = total;
    if (total <= 3)
        return refuse(L"__FRAP_Error_NotEnoughTime");
    for (size_t phase = 0; phase < kFrapPhaseCount; ++phase)
        m_record.intervalMilliseconds[phase] = WizardTiming::Milliseconds(m_record.intervals[phase]);
    SYSTEMTIME period{};
    LONG frameCount = 0;
    SYSTEMTIME unit{};
    // The current values are read first because the unit is handed back as it was; the interval is
    // replaced by that of the pre-bleach phase and the count by the total.
    m_scanner->GetTimePeriod(period, frameCount, unit);
    period = WizardTiming::WithInterval(period, m_record.intervals[eFrapPreBleach]);
    frameCount = total;
    m_scanner->SetTimePeriod(period, frameCount, unit, kTimeCalculation);
    const auto& t = m_record.intervals;
    // With the extended phases, intervals of 0.5, 0.5, 0.5, 2 and 2 s set firstThreeEqual but not
    // allIntervalsEqual. Without them firstThreeEqual stays false even for three equal intervals,
    // and allIntervalsEqual tells of them instead.
    m_record.firstThreeEqual = false;
    if (m_record.postBleachExtended) {
        m_record.allIntervalsEqual = t[1] == t[0] && t[2] == t[0] && t[3] == t[0] && t[4] == t[0];
        m_record.firstThreeEqual = t[1] == t[0] && t[2] == t[1];
    } else {
        m_record.allIntervalsEqual = t[1] == t[0] && t[2] == t[0];
    }
    return true;
}

// Does the same whether the operator goes forward or back. The scan is stopped and the direction
// settled before the settings are captured, so the capture holds the direction the fast mode
// needs.
bool CApp_WizSubValidator_FRAP_SetLowIntParams::OnLeave(bool) {
    if (m_scanner) {
        IgnoringErrors([this] {
            m_scanner->StopScanning(0);
            if (m_record.useFastAsCan) {
                const LONG direction = m_scanner->GetScanDirection();
                if (!m_lastFly && direction != 2)
                    m_scanner->SetScanDirection(2);
                else if (m_lastFly && direction != 1)
                    m_scanner->SetScanDirection(1);
            }
        });
    }
    if (CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager()) {
        manager->PostFrameNotice(kParameterPanelId, kParameterPanelHidden);
        manager->PostFrameNotice(kTimePanelId, kTimePanelClosed);
    }
    IgnoringErrors([this] {
        m_record.initSetting.Capture();
        // Set between capturing and storing: if writing the file fails, the setting in memory
        // still counts as valid, and if the capture fails the flag keeps its former value.
        m_record.initSettingValid = true;
        CApp_PersistentInformation_FRAP::StoreCurrentSettings(m_scanner.get(), m_record.initSettingPath);
    });
    // Format change and zoom on bleaching are turned off for fast acquisition and for a format
    // that is not square, such as 512 by 256. Parameters and record are cleared together so that
    // they agree.
    if (m_record.useFastAsCan || m_record.lastScanWidth != m_record.lastScanHeight) {
        Write(E::eDoFormatChange, false);
        m_record.changeFormatOnBleaching = false;
        // The record mirrors "DoZoomIn"; the bleach page would bring the zoom back from it.
        Write(E::eDoZoomIn, false);
        m_record.useRoiZoomIn = false;
        Write(E::eIsEnabledZoom, false);
        Write(E::eDoBackGrd, false);
    }
    Write(E::eCanDoDoBackGrd, true);
    return true;
}

bool CApp_WizSubValidator_FRAP_SetLowIntParams::IsNextAllowed() {
    return !m_scanner || !m_scanner->IsScanRunning();
}

// Reads the names of the companion files, the timing and the flags, then hands over to
// ReadConfigurationFiles. A missing attribute gives false. The timing is published as parameters
// once all of it has been read.
bool CApp_WizSubValidator_FRAP_SetLowIntParams::LoadConfiguration(const CString& path) {
    const platform::WaitCursor waiting;
    CWizardConfigurationFile file(A::kRoot);
    if (!file.Load(path, A::kRoot))
        return false;
    CString initName;
    CString bleachName;
    CString roisName;
    bool ok = file.GetAttribute(A::kInit, initName);
    ok = ok && file.GetAttribute(A::kBleach, bleachName);
    ok = ok && file.GetAttribute(A::kBleachRois, roisName);
    for (size_t phase = 0; phase < kFrapPhaseCount && ok; ++phase)
        ok = file.GetAttribute(A::kFrames[phase], m_record.frames[phase]);
    for (size_t phase = 0; phase < kFrapPhaseCount && ok; ++phase)
        ok = file.GetAttribute(A::kIntervals[phase], m_record.intervals[phase]);
    for (size_t phase = 0; phase < kFrapPhaseCount && ok; ++phase)
        ok = file.GetAttribute(A::kMilliseconds[phase], m_record.intervalMilliseconds[phase]);
    if (!ok)
        return false;
    for (size_t phase = 0; phase < kFrapPhaseCount; ++phase) {
        Write(E::eFramesPreBleach + phase, m_record.frames[phase]);
        Write(E::eTFramesPreBleach + phase, m_record.intervals[phase]);
    }
    // Ties an attribute to its record field and its parameter, so that one loop sets both to the
    // same value.
    struct SFlag {
        const char16_t* attribute;
        bool CApp_PersistentInformation_FRAP::*field;
        size_t parameter;
    };
    constexpr std::array<SFlag, 4> kFlags{{
        {A::kChangeFormat, &CApp_PersistentInformation_FRAP::changeFormatOnBleaching, E::eDoFormatChange},
        {A::kRoiZoomIn, &CApp_PersistentInformation_FRAP::useRoiZoomIn, E::eDoZoomIn},
        {A::kFastAsCan, &CApp_PersistentInformation_FRAP::useFastAsCan, E::eUseFastAsCan},
        {A::kExtended, &CApp_PersistentInformation_FRAP::postBleachExtended, E::ePostBleachExtended},
    }};
    for (const SFlag& flag : kFlags) {
        int32_t value = 0;
        if (!file.GetAttribute(flag.attribute, value))
            return false;
        // The value 1 means on; any other number means off.
        m_record.*flag.field = value == 1;
        Write(flag.parameter, value == 1);
    }
    return ReadConfigurationFiles(CWizardConfigurationFile::FolderOf(path), initName, bleachName, roisName);
}

bool CApp_WizSubValidator_FRAP_SetLowIntParams::ReadConfigurationFiles(const CString& folder,
                                                                       const CString& initName,
                                                                       const CString& bleachName,
                                                                       const CString& roisName) {
    CString initPath;
    CString bleachPath;
    CString roisPath;
    // All three paths are resolved before the regions, the scanner or the settings are touched, so
    // a name that cannot be resolved changes none of them.
    if (!CWizardConfigurationFile::CompanionPath(folder, initName, initPath) ||
        !CWizardConfigurationFile::CompanionPath(folder, bleachName, bleachPath) ||
        !CWizardConfigurationFile::CompanionPath(folder, roisName, roisPath))
        return false;
    IgnoringErrors([&] {
        CRoiXMLWriter reader;
        if (std::unique_ptr<CROIs> rois = reader.Read(roisPath)) {
            // Reached once the file has given a set of regions; if reading fails, the former
            // regions stay.
            m_record.bleachRois->DeleteAll();
            m_record.bleachRois = std::move(rois);
        }
    });
    // ShowBleachRegions adds to what the scanner has, so the earlier regions must go first.
    if (m_scanner) {
        m_scanner->ClearBleachRegions();
        if (m_scanner->GetScanRoiCount() > 0)
            m_scanner->RemoveAllScanRois();
    }
    bool ok = true;
    try {
        // One failure makes ok false for good, so a later setting is still loaded but its copy is
        // not saved.
        const auto loadInto = [&ok](CApp_ScannerSettings& setting, const CString& source,
                                    const CString& copy) {
            bool loaded = false;
            try {
                loaded = setting.Load(source);
            } catch (const CLErrorPtr&) {
                loaded = false;
            }
            ok = ok && loaded;
            if (ok)
                setting.Save(copy, true);
        };
        loadInto(m_record.initSetting, initPath, m_record.initSettingPath);
        m_record.initSettingValid = ok;
        loadInto(m_record.bleachSetting, bleachPath, m_record.bleachSettingPath);
        if (m_scanner)
            m_scanner->ExecuteSetting(initPath, m_record.GetAcquireMask());
        // Must follow the execution of the init setting, because the region copies take the laser
        // lines in effect at that moment.
        ShowBleachRegions();
    } catch (const CLErrorPtr&) {
        const std::wstring text = fmt::format(L"Execution of IPS {} failed:", initPath.Str());
        ShowMessageBox(text, nullptr, 0x800);
        return false;
    }
    return ok;
}

// Hands the scanner a numbered copy of each bleach region; the record keeps its own set. With no
// regions, firstBleachRoi stays null.
void CApp_WizSubValidator_FRAP_SetLowIntParams::ShowBleachRegions() {
    m_record.firstBleachRoi.reset();
    for (const CROI* region : *m_record.bleachRois) {
        // The copy takes the region's shape and the laser lines now in effect.
        auto copy = std::make_unique<CRoiAotf>(*region, false);
        // Asked for anew in each pass, after the previous copy was added, so that numbers already
        // taken are known to the scanner. Without a scanner the number is 1.
        copy->SetNumber(m_scanner ? m_scanner->GetFreeBleachRegionNumber() : 1, true);
        // A separate copy is kept because the original is moved to the scanner below.
        if (!m_record.firstBleachRoi)
            m_record.firstBleachRoi = std::make_unique<CRoiAotf>(*copy, true);
        if (m_scanner)
            m_scanner->AddBleachRegion(std::move(copy));
    }
}
